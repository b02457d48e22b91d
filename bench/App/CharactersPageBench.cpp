// The characters page of the Organize pane in a screenplay's window: opening the page on a character
// with ten arc beats, each covered by three sociograms of twenty nodes, until the page has painted; and
// selecting another character without arc beats until the page has painted it.
#include "BenchPaintCounter.h"

#include "Panes/Organize/Characters/ArcBeatStrip.h"
#include "Panes/Organize/Characters/CharactersStackDelegate.h"
#include "Panes/Organize/Characters/OrganizeCharactersViewController.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Organize/OrganizerViewController.h"

#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QScrollArea>

#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr qint64 charactersBenchSettleMs = 1000;

// A new screenplay in its window (1,280 × 800, offscreen) with thirty scenes and twenty characters. The
// first character has an arc beat in ten of them; each of those is covered by three sociograms of all
// twenty characters (a ring with a relation from each node to the next). The Organize pane shows its
// props page until a benchmark switches.
struct CharactersBenchDocument
{
    MainQueueTestDriver queue;
    Document *document = nullptr;
    OrganizerViewController *organizer = nullptr;
    std::vector<Charakter *> cast;
    std::vector<Sociogram *> sociograms;
    QString error;

    CharactersBenchDocument()
    {
        PackageEnvironment::setCurrent(editingEnvironment());
        Document::setEnvironment({});
        Document::NewRequest request;
        request.templateName = QStringLiteral("Screenplay");
        auto made = Document::makeNew(request);
        if (!made.ok()) {
            error = made.error().message();
            return;
        }
        document = made.value();
        document->showWindow();
        document->mainWindow()->resize(1280, 800);
        EditorController &controller = *document->mainEditorController();
        ObjectContext &context = *controller.objectContext();
        Revision *revision = &controller.revision();
        for (int index = 0; index < 20; ++index) {
            Charakter *charakter = newCharakter(context, revision);
            charakter->setName(QStringLiteral("PERSON %1").arg(index + 1, 2, 10, QLatin1Char('0')));
            cast.push_back(charakter);
        }
        // Each beat's scene is followed by two scenes without beats, so that its three sociograms can end
        // on different scenes (a scene ends one sociogram only) and cover no other beat's scene.
        const auto appendScene = [&](const QString &text) {
            BaseItem *scene = createItem(context, revision, ItemType::scene, {});
            ItemCreation heading;
            heading.text = text;
            scene->append(*createItem(context, revision, ItemType::intExt, heading));
            controller.rootItem().append(*scene);
            return dynamic_cast<Scene *>(scene);
        };
        for (int index = 0; index < 10; ++index) {
            Scene *made = appendScene(QStringLiteral("PLACE %1 - DAY").arg(index + 1));
            Scene *ends[3] = {made, appendScene(QStringLiteral("PLACE %1 - DUSK").arg(index + 1)),
                              appendScene(QStringLiteral("PLACE %1 - NIGHT").arg(index + 1))};
            ArcBeat *beat = newArcBeat(context, revision);
            beat->setCharakter(cast.front());
            beat->setScene(made);
            beat->setContent(QStringLiteral("Beat %1").arg(index + 1));
            for (int which = 0; which < 3; ++which) {
                Sociogram *sociogram = newSociogram(context, revision, QStringLiteral("S%1-%2").arg(index).arg(which));
                sociogram->setStartScene(made);
                sociogram->setEndScene(ends[which]);
                std::vector<SociogramNode *> nodes;
                for (std::size_t node = 0; node < cast.size(); ++node) {
                    const double angle = 6.2832 * double(node) / double(cast.size());
                    nodes.push_back(newSociogramNode(context, revision, 10 * std::cos(angle), 10 * std::sin(angle),
                                                     std::nullopt, cast[node], sociogram, 0, 1));
                }
                for (std::size_t node = 0; node < nodes.size(); ++node)
                    newSociogramRelation(context, revision, sociogram, nodes[node], nodes[(node + 1) % nodes.size()],
                                         QStringLiteral("r"), 1, 100, 0);
                sociograms.push_back(sociogram);
            }
        }
        queue.advance(charactersBenchSettleMs);
        document->descriptions()[1]->dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), 3);
        document->segControlClicked(1);
        queue.advance(charactersBenchSettleMs);
        auto *pane = dynamic_cast<OrganizerPane *>(document->shownPane());
        organizer = pane ? pane->mainViewController() : nullptr;
        if (!organizer)
            error = QStringLiteral("the Organize pane is not shown");
        else
            document->descriptions()[1]->selectionObjects().select(
                SelectionObjectsCategory::select, SelectionObjectsKind::character,
                std::optional<SelectedObject>(static_cast<ManagedObject *>(cast.front())), true);
    }
    ~CharactersBenchDocument()
    {
        if (document) {
            document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }
    void clickTab(int tab)
    {
        organizer->simpleToolbar().clicked(organizer->simpleToolbar().items()[tab]);
    }
    OrganizeCharactersViewController *page() const
    {
        return dynamic_cast<OrganizeCharactersViewController *>(organizer->currentPage());
    }
    // Every row of the page shows its three pictures.
    bool complete() const
    {
        OrganizeCharactersViewController *shown = page();
        if (!shown || shown->charakter() != cast.front())
            return false;
        int rows = 0;
        for (const CharactersRowView &row : shown->arcBeatsDelegate().viewOwners) {
            if (!row.collectionView || row.collectionView->numberOfItems() != 3)
                return false;
            ++rows;
        }
        return rows == 10;
    }
};

// Each iteration switches from the props tab to the characters tab and paints the page: list, form,
// ten arc-beat rows with thirty sociogram pictures and the little view. `render` clears every stored
// picture first (outside the timing), so that all thirty are rendered off screen again.
void charactersPageOpen(benchmark::State &state, bool render)
{
    CharactersBenchDocument bench;
    if (!bench.organizer) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    // Kept pictures are those of an earlier opening.
    if (!render) {
        bench.clickTab(1);
        bench.queue.advance(charactersBenchSettleMs);
    }
    bool right = true;
    for (auto _ : state) {
        state.PauseTiming();
        bench.clickTab(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (render)
            for (Sociogram *sociogram : bench.sociograms)
                sociogram->hugeThumbnail.reset();
        state.ResumeTiming();
        bench.clickTab(1);
        if (OrganizeCharactersViewController *page = bench.page())
            page->window()->repaint();
        state.PauseTiming();
        right = right && bench.complete();
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the page did not show the character's thirty sociogram pictures");
}

void BM_CharactersPageOpenPicturesKept(benchmark::State &state)
{
    charactersPageOpen(state, false);
}
BENCHMARK(BM_CharactersPageOpenPicturesKept)->Unit(benchmark::kMillisecond);

void BM_CharactersPageOpenRenderingEveryPicture(benchmark::State &state)
{
    charactersPageOpen(state, true);
}
BENCHMARK(BM_CharactersPageOpenRenderingEveryPicture)->Unit(benchmark::kMillisecond);

// Counts the paints of every widget within one, as an event filter of the application.
class CharactersFormPaints final : public QObject
{
public:
    explicit CharactersFormPaints(QWidget &within) : m_within(within) { }
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && m_within.isAncestorOf(static_cast<QWidget *>(watched)))
            ++paints;
        return false;
    }

private:
    QWidget &m_within;
};

// Each iteration selects the other of two characters without arc beats, as a click in the list does,
// and repaints the page with its form filled for it.
void BM_CharactersPageSelectAnotherCharacter(benchmark::State &state)
{
    CharactersBenchDocument bench;
    if (!bench.organizer) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    bench.clickTab(1);
    bench.queue.advance(charactersBenchSettleMs);
    OrganizeCharactersViewController *page = bench.page();
    if (!page) {
        state.SkipWithError("the Organize pane shows no characters page");
        return;
    }
    // The form's content is what a new character changes; the page itself draws nothing. Its rows cover
    // the scroll area wholly, and are made afresh for a new character: any paint within the form counts.
    // The window is shown but not yet exposed until the event loop has run: before that nothing paints.
    for (int round = 0; round < 50 && !page->window()->windowHandle()->isExposed(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    CharactersFormPaints counter(*page->form);
    QCoreApplication::instance()->installEventFilter(&counter);
    int which = 1;
    bool right = true;
    int painted = 0;
    for (auto _ : state) {
        which = which == 1 ? 2 : 1;
        const int before = counter.paints;
        page->selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::character,
                                        std::optional<SelectedObject>(static_cast<ManagedObject *>(bench.cast[std::size_t(which)])),
                                        true);
        page->window()->repaint();
        right = right && page->charakter() == bench.cast[std::size_t(which)];
        painted += counter.paints > before ? 1 : 0;
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    if (!right)
        state.SkipWithError("the page did not show the selected character");
    else if (painted < int(state.iterations()))
        state.SkipWithError("the page was not painted on every selection");
}
BENCHMARK(BM_CharactersPageSelectAnotherCharacter)->Unit(benchmark::kMillisecond);

} // namespace
