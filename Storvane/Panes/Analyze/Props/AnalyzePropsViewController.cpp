#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"
#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"

#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Lists/SVTableView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/UndoStep.h"
#include "Foundation/FatalError.h"
#include "Model/ContextFactories.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Reports/ModelReportController.h"
#include "Reports/PropsReporter.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

#include <tuple>

AnalyzePropsListDelegate::AnalyzePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects,
                                                   QWidget *parentView, PackageManager &packageManager)
    : ListViewDelegate<Props>(controller, packageManager, selectionObjects, parentView)
{
}

std::shared_ptr<ListRowView> AnalyzePropsListDelegate::view(ListView<Props> &, Props *element, QSizeF, int)
{
    return std::make_shared<DefaultListViewRow<Props>>(*this, element, false);
}

void AnalyzePropsListDelegate::reuse(ListRowView &rowView, Props *element, int)
{
    auto *row = dynamic_cast<DefaultListViewRow<Props> *>(&rowView);
    if (!row)
        fatalError(QStringLiteral("The analysis props list was asked to reuse a row that is not a props row"));
    row->reuse(element);
}

void AnalyzePropsListDelegate::doubleClicked(Props *element, ListRowView *)
{
    if (element)
        action(element);
}

bool AnalyzePropsListDelegate::shouldBeShown(Props *element, const QString &string)
{
    return element && element->matches(string);
}

bool AnalyzePropsListDelegate::isSmaller(Props *element, Props *than)
{
    const auto key = [](const Props &props) {
        const QDateTime created = props.createdAt();
        return std::make_tuple(props.name().toUpper(), created.isValid() ? created.toMSecsSinceEpoch() : 0,
                               props.objectId());
    };
    return key(*element) < key(*than);
}

Props *AnalyzePropsListDelegate::create()
{
    ObjectContext *context = packageManager->objectContext();
    if (!context || !controller->editable())
        return nullptr;
    Revision *revision = &controller->revision();
    QList<std::optional<QString>> names;
    for (Props *props : Props::find(*revision)) {
        const QVariant name = props->value(QStringLiteral("name"));
        names.append(name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt);
    }
    return newProps(*context, revision, loc(LocalizedString::DOCUMENT_PROPS_UNNAMED, NamesInUse(names)));
}

void AnalyzePropsListDelegate::destroy(ListView<Props> &, Props *element)
{
    if (element && element->context())
        UndoStep::run(*controller, QStringLiteral("Delete Prop"), [element] { element->context()->deleteObject(element); });
}

int AnalyzePropsListDelegate::rowNumber(QWidget *view)
{
    ListView<Props> *list = listView();
    if (!list || !list->tableView || !view)
        return 0;
    return list->tableView->indexAt(list->tableView->viewport()->mapFromGlobal(view->mapToGlobal(QPoint(1, 1)))).row();
}

std::optional<QImage> AnalyzePropsListDelegate::icon(Props *element)
{
    return ImageCache::shared().cache(*packageManager, *element, CacheVersion::smallRoundedGrayBorder);
}

QString AnalyzePropsListDelegate::labelValue(Props *element)
{
    const QString name = element->name();
    return name.isEmpty() ? QStringLiteral("E1112") : name;
}

AnalyzePropsFilterViewController::AnalyzePropsFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(AnalyzeSceneDetails::elementControls(), parent)
{
    setObjectName(QStringLiteral("AnalyzePropsFilterViewController"));
    m_summary = addCheckBox(tr("Summary"));
    m_chDescription = addCheckBox(tr("Description"));
    m_webLinks = addCheckBox(tr("Web links"));
    AnalyzeSceneDetails::startWithPicturesAndScenes(*this);
}

void AnalyzePropsFilterViewController::adaptTo(bool bookBased)
{
    AnalyzeSceneDetails::adaptTo(*this, bookBased);
}

FilterObject AnalyzePropsFilterViewController::filters() const
{
    return FilterObject(FilterObject::Names{
        {FilterNames::newPageAfterEachElement, newPageAfterEachElement()->isChecked()},
        {FilterNames::footnote, footnote()->isChecked()},
        {FilterNames::fontSize, fontSize()->currentIndex()},
        {FilterNames::showCharacterPictures, characterPicture()->isChecked()},
        {FilterNames::showMedia, showMedia()->isChecked()},
        {FilterNames::chDescription, m_chDescription->isChecked()},
        {FilterNames::showSummary, m_summary->isChecked()},
        {FilterNames::showWebLinks, m_webLinks->isChecked()},
        {FilterNames::showScenes, scenes()->isChecked()},
        {FilterNames::showCards, showCards()->isChecked()},
        {FilterNames::onlyChapters, onlyChapters()->isChecked()},
        {FilterNames::maxDetails, maxDetails()->isChecked()},
        {FilterNames::alsoSections, alsoSections()->isChecked()},
        {FilterNames::showGray, showGray()->isChecked()},
    });
}

void AnalyzePropsFilterViewController::restore(const QByteArray &configuration)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(configuration, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject object = json.object();
    restoreControl(newPageAfterEachElement(), object, FilterNames::newPageAfterEachElement);
    restoreControl(showCards(), object, FilterNames::showCards);
    restoreControl(m_webLinks, object, FilterNames::showWebLinks);
    restoreControl(scenes(), object, FilterNames::showScenes);
    restoreControl(m_chDescription, object, FilterNames::chDescription);
    restoreControl(showMedia(), object, FilterNames::showMedia);
    restoreControl(m_summary, object, FilterNames::showSummary);
    restoreControl(characterPicture(), object, FilterNames::showCharacterPictures);
    restoreControl(footnote(), object, FilterNames::footnote);
    restoreControl(showGray(), object, FilterNames::showGray);
    if (AnalyzeSceneDetails::holdsWholeFontSize(object))
        restoreFontSize(object);
    AnalyzeSceneDetails::restore(*this, object);
}

AnalyzePropsReporterViewController::AnalyzePropsReporterViewController(std::unique_ptr<ReportRenderer> renderer,
                                                                       QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzePropsReporterViewController"));
}

std::optional<QString> AnalyzePropsReporterViewController::generateHTML(const Elements &elements,
                                                                        const FilterObject &filters,
                                                                        PackageManager *packageManager,
                                                                        EditorController *controller, bool dark)
{
    return withReportDocument(controller, [&](const ReportController *document) {
        return PropsReporter(this, elementsOf<Props>(elements), filters, m_assets.locator(packageManager), dark,
                             document, m_assets.pictures(packageManager))
            .report();
    });
}

AnalyzeGenericReporterViewController::Message
AnalyzePropsReporterViewController::messageText(const Elements &, const Elements &) const
{
    return {loc(LocalizedString::ANALYZE_PROPS_LIST_TITLE), loc(LocalizedString::ANALYZE_PROPS_LIST_TEXT),
            AnalyzeEmptyPictures::picture(AnalyzeEmptyPictures::Kind::props, DarkMode::shared().dark())};
}

AnalyzePropsViewController::AnalyzePropsViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(QStringLiteral("AnalyzeProps"));
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);
    m_list = new PropsListViewController;
    auto *filter = new AnalyzePropsFilterViewController;
    filter->adaptTo(context.controller->bookBased());
    setUp(m_list, new AnalyzePropsReporterViewController(context.renderer()), filter);

    auto delegate = std::make_unique<AnalyzePropsListDelegate>(*context.controller, selectionObjects(), this,
                                                               *context.packageManager);
    delegate->emptyMessageTitle = loc(LocalizedString::ANALYZE_PROPS_LIST_TITLE);
    delegate->emptyMessageText = loc(LocalizedString::ANALYZE_PROPS_LIST_TEXT);
    m_listDelegate = delegate.get();
    m_list->listViewDelegate = std::move(delegate);
    m_list->loadViewIfNeeded();
}

ManagedObject *AnalyzePropsViewController::firstElement() const
{
    const std::vector<Props *> props = controller()->storyBible().allProps();
    return props.empty() ? nullptr : props.front();
}

void AnalyzePropsViewController::viewDidAppear()
{
    selected();
    AnalyzeGenericViewController::viewDidAppear();
    // Appearing shows every control of the panel; the book's choice hides some again.
    static_cast<AnalyzePropsFilterViewController *>(filterViewController())->adaptTo(controller()->bookBased());
}
