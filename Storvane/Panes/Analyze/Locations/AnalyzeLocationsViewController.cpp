#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"

#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"
#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"

#include "Components/Locations/LocationOutline.h"
#include "Kit/Panes/PaneDescription.h"

#include "Editor/EditorController.h"
#include "Model/Location.h"
#include "Reports/LocationReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

AnalyzeLocationsFilterViewController::AnalyzeLocationsFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(AnalyzeSceneDetails::elementControls(), parent)
{
    setObjectName(QStringLiteral("AnalyzeLocationsFilterViewController"));
    m_summary = addCheckBox(tr("Summary"));
    m_details = addCheckBox(tr("Details"));
    m_locationArcs = addCheckBox(tr("Location arcs"));
    AnalyzeSceneDetails::startWithPicturesAndScenes(*this);
}

void AnalyzeLocationsFilterViewController::adaptTo(bool bookBased)
{
    AnalyzeSceneDetails::adaptTo(*this, bookBased);
}

FilterObject AnalyzeLocationsFilterViewController::filters() const
{
    return FilterObject(FilterObject::Names{
        {FilterNames::newPageAfterEachElement, newPageAfterEachElement()->isChecked()},
        {FilterNames::showMedia, showMedia()->isChecked()},
        {FilterNames::details, m_details->isChecked()},
        {FilterNames::locationArcs, m_locationArcs->isChecked()},
        {FilterNames::showSummary, m_summary->isChecked()},
        {FilterNames::footnote, footnote()->isChecked()},
        {FilterNames::showCharacterPictures, characterPicture()->isChecked()},
        {FilterNames::fontSize, fontSize()->currentIndex()},
        {FilterNames::showCards, showCards()->isChecked()},
        {FilterNames::showGray, showGray()->isChecked()},
        {FilterNames::showScenes, scenes()->isChecked()},
        {FilterNames::onlyChapters, onlyChapters()->isChecked()},
        {FilterNames::alsoSections, alsoSections()->isChecked()},
        {FilterNames::maxDetails, maxDetails()->isChecked()},
    });
}

void AnalyzeLocationsFilterViewController::restore(const QByteArray &configuration)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(configuration, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject object = json.object();
    restoreControl(newPageAfterEachElement(), object, FilterNames::newPageAfterEachElement);
    restoreControl(showCards(), object, FilterNames::showCards);
    restoreControl(showMedia(), object, FilterNames::showMedia);
    restoreControl(m_details, object, FilterNames::details);
    restoreControl(scenes(), object, FilterNames::showScenes);
    restoreControl(showGray(), object, FilterNames::showGray);
    restoreControl(m_locationArcs, object, FilterNames::locationArcs);
    restoreControl(m_summary, object, FilterNames::showSummary);
    restoreControl(footnote(), object, FilterNames::footnote);
    restoreControl(characterPicture(), object, FilterNames::showCharacterPictures);
    if (AnalyzeSceneDetails::holdsWholeFontSize(object))
        restoreFontSize(object);
    AnalyzeSceneDetails::restore(*this, object);
}

AnalyzeLocationsReporterViewController::AnalyzeLocationsReporterViewController(
    std::unique_ptr<ReportRenderer> renderer, QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzeLocationsReporterViewController"));
}

std::optional<QString> AnalyzeLocationsReporterViewController::generateHTML(const Elements &elements,
                                                                           const FilterObject &filters,
                                                                           PackageManager *packageManager,
                                                                           EditorController *controller, bool dark)
{
    return withReportDocument(controller, [&](const ReportController *document) {
        return LocationReporter(this, elementsOf<Location>(elements), filters, m_assets.locator(packageManager),
                                document, dark, m_assets.pictures(packageManager))
            .report();
    });
}

AnalyzeGenericReporterViewController::Message
AnalyzeLocationsReporterViewController::messageText(const Elements &, const Elements &) const
{
    return {loc(LocalizedString::ANALYZE_LOCATIONS_EMPTY_TITLE), loc(LocalizedString::ANALYZE_LOCATIONS_EMPTY_TEXT),
            AnalyzeEmptyPictures::picture(AnalyzeEmptyPictures::Kind::locations, DarkMode::shared().dark())};
}

AnalyzeLocationsViewController::AnalyzeLocationsViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(QStringLiteral("AnalyzeLocations"));
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);

    m_tree = LocationOutline::make();
    QWidget *treeView = nullptr;
    if (m_tree) {
        m_tree->controller = context.controller;
        m_tree->selectionObjects = &context.paneDescription->selectionObjects();
        m_tree->accentIsStrong = true;
        m_tree->packageManager = context.packageManager;
        m_tree->paneDescription = context.paneDescription;
        m_tree->allowsMultiple = true;
        m_tree->allowsInsert = false;
        m_tree->allowsCreate = false;
        m_tree->setup();
        treeView = m_tree->view();
    }
    auto *filter = new AnalyzeLocationsFilterViewController;
    filter->adaptTo(context.controller->bookBased());
    setUp(treeView, new AnalyzeLocationsReporterViewController(context.renderer()), filter);
}

AnalyzeLocationsViewController::~AnalyzeLocationsViewController()
{
    // The tree's view sits in the split view; the tree deletes it, before the split view would.
    m_tree.reset();
}

ManagedObject *AnalyzeLocationsViewController::firstElement() const
{
    const std::vector<Location *> roots = Location::rootChildren(controller()->revision());
    return roots.empty() ? nullptr : roots.front();
}

QList<ManagedObject *> AnalyzeLocationsViewController::listElements() const
{
    QList<ManagedObject *> elements;
    if (m_tree)
        for (Location *location : m_tree->elements())
            elements.append(location);
    return elements;
}

void AnalyzeLocationsViewController::updated()
{
    reporterVC()->generateReport({}, listElements(), filterViewController()->filters(), false, false);
}

void AnalyzeLocationsViewController::viewDidAppear()
{
    updated();
    AnalyzeGenericViewController::viewDidAppear();
    // Appearing shows every control of the panel; the book's choice hides some again.
    static_cast<AnalyzeLocationsFilterViewController *>(filterViewController())->adaptTo(controller()->bookBased());
}
