/*
 * Assembles the characters group from a description and a list. kind() supplies the names, the
 * filter options and two ways to build the report: whole in one call, or in slices through
 * SlicedCharacterReport, which keeps its reporter between steps. The constructor creates the list,
 * passes it to the shared group set-up, and gives it a delegate and the group's selection objects
 * before its view loads.
 */
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include "Kit/Lists/CharacterListViewController.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"

namespace {

// The character report of one build; its document (the window's revision and page labels) lives as long.
class SlicedCharacterReport final : public AnalyzeGenericReporterViewController::SlicedPage
{
public:
    // Members are initialised in the order of their declaration, and this relies on it: the
    // reporter takes a raw pointer to the document, and m_any is the result of calling begin() on
    // the finished reporter. The document is also destroyed after the reporter. The false stands
    // where the whole report passes dark; here the appearance is given later, to page().
    SlicedCharacterReport(const AnalyzeElementReporterViewController::Sources &sources, EditorController *controller)
        : m_document(controller ? std::make_unique<ModelReportController>(&controller->revision(),
                                                                          controller->pageQueries().reportPageLabels())
                                : nullptr)
        , m_reporter(sources.view, AnalyzeGenericReporterViewController::elementsOf<Charakter>(sources.elements),
                     sources.filters, sources.locator, m_document.get(), false, sources.pictures)
        , m_any(m_reporter.begin())
    {
    }

    // When begin() returned false there is nothing to build: step() is true at once, whatever the
    // deadline, and page() gives nullopt.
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

AnalyzeElementGroupViewController::Kind AnalyzeCharactersViewController::kind()
{
    using Sources = AnalyzeElementReporterViewController::Sources;
    // The values fill Kind by position, so their order matters. QT_TRANSLATE_NOOP merely marks a
    // label for translation and leaves the source text in place, so the lookup happens later and
    // must use the same context name.
    return {
        QStringLiteral("AnalyzeCharacters"),
        QStringLiteral("_acvc"),
        SelectionObjectsKind::character,
        {QStringLiteral("AnalyzeCharactersFilterViewController"),
         {
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Summary"), FilterNames::showSummary},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Description"), FilterNames::chDescription},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Arc beats"), FilterNames::arcBeats},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Attributes"), FilterNames::showAttributes},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Facts"), FilterNames::facts},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Sociograms"), FilterNames::sociograms},
         }},
        {QStringLiteral("AnalyzeCharacterReportersViewController"), LocalizedString::ANALYZE_CHARACTERS_EMPTY_TITLE,
         LocalizedString::ANALYZE_CHARACTERS_EMPTY_TEXT, AnalyzeEmptyPictures::Kind::characters,
         [](const Sources &sources, const ReportController *document, bool dark) {
             // This reporter lives for one call and borrows the caller's document.
             return CharacterReporter(sources.view,
                                      AnalyzeGenericReporterViewController::elementsOf<Charakter>(sources.elements),
                                      sources.filters, sources.locator, document, dark, sources.pictures)
                 .report();
         },
         [](const Sources &sources, EditorController *controller) {
             // A sliced build outlasts this call, so the object makes and owns its document
             // instead of borrowing one.
             return std::make_unique<SlicedCharacterReport>(sources, controller);
         }},
    };
}

AnalyzeCharactersViewController::AnalyzeCharactersViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeElementGroupViewController(context, kind(), parent)
{
    m_list = new CharacterListViewController;
    setUpElements(m_list, context);

    // Controller and package manager are dereferenced here, so the context must carry both.
    auto delegate = std::make_unique<AnalyzeCharactersListDelegate>(*context.controller, *context.packageManager,
                                                                    selectionObjects(), this);
    delegate->emptyMessageTitle = loc(LocalizedString::ANALYZE_CHARACTERS_LIST_TITLE);
    delegate->emptyMessageText = loc(LocalizedString::ANALYZE_CHARACTERS_LIST_TEXT);
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
    m_listDelegate = delegate.get();
    m_list->listViewDelegate = std::move(delegate);
    m_list->selectionObjects = selectionObjects();
    // Loading comes last, so the view finds its delegate and selection objects already in place.
    m_list->loadViewIfNeeded();
}

ManagedObject *AnalyzeCharactersViewController::firstElement() const
{
    // The story bible is asked, not the list, so a search in the list has no influence on the
    // result; without characters it is null.
    const std::vector<Charakter *> characters = controller()->storyBible().allCharacters();
    return characters.empty() ? nullptr : characters.front();
}
