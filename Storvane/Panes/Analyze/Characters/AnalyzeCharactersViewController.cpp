#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"
#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"

#include "Kit/Lists/CharacterListViewController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Package/PackageAssetLocator.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>

AnalyzeGenericFilterViewController::Controls AnalyzeSceneDetails::elementControls()
{
    AnalyzeGenericFilterViewController::Controls controls;
    controls.fontSize = true;
    controls.newPageAfterEachElement = true;
    controls.showMedia = true;
    controls.footnote = true;
    controls.characterPicture = true;
    controls.paper = true;
    controls.showCards = true;
    controls.showGray = true;
    controls.scenes = true;
    controls.sceneDetails = true;
    return controls;
}

AnalyzeCharactersFilterViewController::AnalyzeCharactersFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(AnalyzeSceneDetails::elementControls(), parent)
{
    setObjectName(QStringLiteral("AnalyzeCharactersFilterViewController"));
    m_summary = addCheckBox(tr("Summary"));
    m_chDescription = addCheckBox(tr("Description"));
    m_arcBeats = addCheckBox(tr("Arc beats"));
    m_attributes = addCheckBox(tr("Attributes"));
    m_facts = addCheckBox(tr("Facts"));
    m_sociograms = addCheckBox(tr("Sociograms"));
    AnalyzeSceneDetails::startWithPicturesAndScenes(*this);
}

void AnalyzeSceneDetails::adaptTo(AnalyzeGenericFilterViewController &panel, bool bookBased)
{
    if (bookBased) {
        panel.scenes()->setText(loc(LocalizedString::SECTION));
        return;
    }
    panel.onlyChapters()->setVisible(false);
    panel.maxDetails()->setVisible(false);
    panel.alsoSections()->setVisible(false);
}

void AnalyzeSceneDetails::startWithPicturesAndScenes(AnalyzeGenericFilterViewController &panel)
{
    panel.characterPicture()->setChecked(true);
    panel.scenes()->setChecked(true);
    for (QRadioButton *detail : {panel.onlyChapters(), panel.alsoSections(), panel.maxDetails()})
        detail->setEnabled(true);
}

bool AnalyzeSceneDetails::holdsWholeFontSize(const QJsonObject &json)
{
    const QJsonValue size = json.value(rawValue(FilterNames::fontSize));
    return size.isDouble() && size.toDouble() == double(size.toInt());
}

void AnalyzeSceneDetails::restore(AnalyzeGenericFilterViewController &panel, const QJsonObject &json)
{
    QRadioButton *const details[] = {panel.onlyChapters(), panel.alsoSections(), panel.maxDetails()};
    // The three details are one exclusive group, which would refuse a stored "off": the group is opened
    // while they are set, and afterwards exactly one of them is on again.
    QButtonGroup *group = panel.onlyChapters()->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    AnalyzeGenericFilterViewController::restoreControl(details[0], json, FilterNames::onlyChapters);
    AnalyzeGenericFilterViewController::restoreControl(details[1], json, FilterNames::alsoSections);
    AnalyzeGenericFilterViewController::restoreControl(details[2], json, FilterNames::maxDetails);
    QRadioButton *chosen = nullptr;
    for (QRadioButton *detail : details) {
        if (detail->isChecked() && !chosen)
            chosen = detail;
        else
            detail->setChecked(false);
    }
    (chosen ? chosen : details[0])->setChecked(true);
    if (group)
        group->setExclusive(exclusive);
    for (QRadioButton *detail : details)
        detail->setEnabled(panel.scenes()->isChecked());
}

void AnalyzeCharactersFilterViewController::adaptTo(bool bookBased)
{
    AnalyzeSceneDetails::adaptTo(*this, bookBased);
}

FilterObject AnalyzeCharactersFilterViewController::filters() const
{
    return FilterObject(FilterObject::Names{
        {FilterNames::newPageAfterEachElement, newPageAfterEachElement()->isChecked()},
        {FilterNames::showMedia, showMedia()->isChecked()},
        {FilterNames::showCards, showCards()->isChecked()},
        {FilterNames::facts, m_facts->isChecked()},
        {FilterNames::onlyChapters, onlyChapters()->isChecked()},
        {FilterNames::alsoSections, alsoSections()->isChecked()},
        {FilterNames::maxDetails, maxDetails()->isChecked()},
        {FilterNames::chDescription, m_chDescription->isChecked()},
        {FilterNames::showAttributes, m_attributes->isChecked()},
        {FilterNames::sociograms, m_sociograms->isChecked()},
        {FilterNames::showSummary, m_summary->isChecked()},
        {FilterNames::showScenes, scenes()->isChecked()},
        {FilterNames::footnote, footnote()->isChecked()},
        {FilterNames::showCharacterPictures, characterPicture()->isChecked()},
        {FilterNames::arcBeats, m_arcBeats->isChecked()},
        {FilterNames::fontSize, fontSize()->currentIndex()},
        {FilterNames::showGray, showGray()->isChecked()},
    });
}

void AnalyzeCharactersFilterViewController::restore(const QByteArray &configuration)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(configuration, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject object = json.object();
    restoreControl(newPageAfterEachElement(), object, FilterNames::newPageAfterEachElement);
    restoreControl(showMedia(), object, FilterNames::showMedia);
    restoreControl(showCards(), object, FilterNames::showCards);
    restoreControl(m_facts, object, FilterNames::facts);
    restoreControl(m_attributes, object, FilterNames::showAttributes);
    restoreControl(m_sociograms, object, FilterNames::sociograms);
    restoreControl(m_summary, object, FilterNames::showSummary);
    restoreControl(scenes(), object, FilterNames::showScenes);
    restoreControl(m_arcBeats, object, FilterNames::arcBeats);
    restoreControl(characterPicture(), object, FilterNames::showCharacterPictures);
    restoreControl(footnote(), object, FilterNames::footnote);
    restoreControl(m_chDescription, object, FilterNames::chDescription);
    restoreControl(showGray(), object, FilterNames::showGray);
    if (AnalyzeSceneDetails::holdsWholeFontSize(object))
        restoreFontSize(object);
    AnalyzeSceneDetails::restore(*this, object);
}

AnalyzeElementReportAssets::AnalyzeElementReportAssets() = default;
AnalyzeElementReportAssets::~AnalyzeElementReportAssets() = default;

void AnalyzeElementReportAssets::makeFor(PackageManager *packageManager)
{
    if (packageManager == m_for && m_locator)
        return;
    m_pictures.reset();
    m_locator.reset();
    m_for = packageManager;
    if (!packageManager)
        return;
    m_locator = std::make_unique<PackageAssetLocator>(*packageManager);
    m_pictures = std::make_unique<ApplicationReportPictures>(*packageManager);
}

const AssetLocator *AnalyzeElementReportAssets::locator(PackageManager *packageManager)
{
    makeFor(packageManager);
    return m_locator.get();
}

ApplicationReportPictures *AnalyzeElementReportAssets::pictures(PackageManager *packageManager)
{
    makeFor(packageManager);
    return m_pictures.get();
}

AnalyzeCharacterReportersViewController::AnalyzeCharacterReportersViewController(
    std::unique_ptr<ReportRenderer> renderer, QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzeCharacterReportersViewController"));
}

std::optional<QString> AnalyzeCharacterReportersViewController::generateHTML(const Elements &elements,
                                                                           const FilterObject &filters,
                                                                           PackageManager *packageManager,
                                                                           EditorController *controller, bool dark)
{
    return withReportDocument(controller, [&](const ReportController *document) {
        return CharacterReporter(this, elementsOf<Charakter>(elements), filters, m_assets.locator(packageManager),
                                 document, dark, m_assets.pictures(packageManager))
            .report();
    });
}

namespace {

// The character report of one build; its document (the window's revision and page labels) lives as long.
class SlicedCharacterReport final : public AnalyzeGenericReporterViewController::SlicedPage
{
public:
    SlicedCharacterReport(QObject *view, std::vector<Charakter *> characters, const FilterObject &filters,
                          const AssetLocator *locator, EditorController *controller, ReportPictureSource *pictures)
        : m_document(controller ? std::make_unique<ModelReportController>(&controller->revision(),
                                                                          controller->reportPageLabels())
                                : nullptr)
        , m_reporter(view, std::move(characters), filters, locator, m_document.get(), false, pictures)
        , m_any(m_reporter.begin())
    {
    }

    bool step(QDeadlineTimer deadline) override { return !m_any || m_reporter.step(deadline); }
    std::optional<QString> page(bool dark) override
    {
        return m_any ? m_reporter.page(dark) : std::nullopt;
    }

private:
    std::unique_ptr<ModelReportController> m_document;
    CharacterReporter m_reporter;
    bool m_any;
};

} // namespace

std::unique_ptr<AnalyzeGenericReporterViewController::SlicedPage>
AnalyzeCharacterReportersViewController::startPage(const Elements &elements, const FilterObject &filters,
                                                   PackageManager *packageManager, EditorController *controller)
{
    return std::make_unique<SlicedCharacterReport>(this, elementsOf<Charakter>(elements), filters,
                                                   m_assets.locator(packageManager), controller,
                                                   m_assets.pictures(packageManager));
}

AnalyzeGenericReporterViewController::Message
AnalyzeCharacterReportersViewController::messageText(const Elements &, const Elements &) const
{
    return {loc(LocalizedString::ANALYZE_CHARACTERS_EMPTY_TITLE), loc(LocalizedString::ANALYZE_CHARACTERS_EMPTY_TEXT),
            AnalyzeEmptyPictures::picture(AnalyzeEmptyPictures::Kind::characters, DarkMode::shared().dark())};
}

AnalyzeCharactersViewController::AnalyzeCharactersViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(QStringLiteral("AnalyzeCharacters"));
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);
    m_list = new CharacterListViewController;
    auto *filter = new AnalyzeCharactersFilterViewController;
    filter->adaptTo(context.controller->bookBased());
    setUp(m_list, new AnalyzeCharacterReportersViewController(context.renderer()), filter);

    auto delegate = std::make_unique<AnalyzeCharactersListDelegate>(*context.controller, *context.packageManager,
                                                                    selectionObjects(), this);
    delegate->emptyMessageTitle = loc(LocalizedString::ANALYZE_CHARACTERS_LIST_TITLE);
    delegate->emptyMessageText = loc(LocalizedString::ANALYZE_CHARACTERS_LIST_TEXT);
    m_listDelegate = delegate.get();
    m_list->listViewDelegate = std::move(delegate);
    m_list->selectionObjects = selectionObjects();
    m_list->loadViewIfNeeded();
}

ManagedObject *AnalyzeCharactersViewController::firstElement() const
{
    const std::vector<Charakter *> characters = controller()->storyBible().allCharacters();
    return characters.empty() ? nullptr : characters.front();
}

void AnalyzeCharactersViewController::viewDidAppear()
{
    selected();
    AnalyzeGenericViewController::viewDidAppear();
    // Appearing shows every control of the panel; the book's choice hides some again.
    static_cast<AnalyzeCharactersFilterViewController *>(filterViewController())->adaptTo(controller()->bookBased());
}
