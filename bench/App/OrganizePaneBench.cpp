// The Organize pane: the switch of a document window from the Write pane to the Organize pane, and a
// reload of the bound-item navigator in a long book.
#include "BenchPaintCounter.h"

#include "Panes/Organize/BoundNavigator.h"
#include "Panes/Organize/OrganizePages.h"
#include "Panes/Organize/OrganizerPane.h"

#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "StorvaneCore/support/TestDocument.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/ItemType.h"
#include "Model/Root.h"
#include "Package/PackageEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

// The pane switch and its slide run on virtual time: the slide's ticks are the animation, not work.
constexpr qint64 organizeBenchSwitchMs = 1000;

// A new screenplay's window, shown offscreen on the Write pane, 1,280 × 800, Organize stored on the
// characters tab. Each iteration is one switch to Organize: from the click on the pane tab until the
// window has painted the new pane with its characters page; going back to Write is not timed.
void BM_OrganizeSwitchFromWrite(benchmark::State &state)
{
    MainQueueTestDriver queue;
    PackageEnvironment::setCurrent(editingEnvironment());
    Document::setEnvironment({});
    Document::NewRequest request;
    request.templateName = QStringLiteral("Screenplay");
    auto made = Document::makeNew(request);
    if (!made.ok()) {
        state.SkipWithError(qPrintable(made.error().message()));
        PackageEnvironment::setCurrent({});
        return;
    }
    Document &document = *made.value();
    document.showWindow();
    SVWindow &window = *document.mainWindow();
    window.resize(1280, 800);
    queue.advance(organizeBenchSwitchMs);
    QApplication::processEvents();
    window.repaint();

    // Every characters page the document's Organize pane makes counts its paints.
    BenchPaintCounter counter;
    PaneDescription &organize = *document.descriptions()[1];
    OrganizePages &pages = OrganizePages::of(organize);
    const OrganizePages::Factory usual = pages.add(OrganizePages::characters(), {});
    pages.add(OrganizePages::characters(), [&](const OrganizePageContext &context) {
        QWidget *page = usual(context);
        if (page)
            page->installEventFilter(&counter);
        return page;
    });
    bool shown = true;
    int painted = 0;
    for (auto _ : state) {
        organize.dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), 1);
        const int before = counter.paints;
        document.segControlClicked(1);
        queue.advance(organizeBenchSwitchMs);
        window.repaint();
        auto *pane = dynamic_cast<OrganizerPane *>(document.shownPane());
        shown = shown && pane && pane->mainViewController()
            && pane->mainViewController()->selectedTab() == std::optional<int>(1);
        painted += counter.paints > before ? 1 : 0;
        state.PauseTiming();
        document.segControlClicked(0);
        queue.advance(organizeBenchSwitchMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.repaint();
        state.ResumeTiming();
    }
    pages.add(OrganizePages::characters(), usual);
    if (!shown)
        state.SkipWithError("the window did not show Organize on the characters tab");
    else if (painted < int(state.iterations()))
        state.SkipWithError("the characters page was not painted on every switch");
    document.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Document::setEnvironment({});
    PackageEnvironment::setCurrent({});
}
BENCHMARK(BM_OrganizeSwitchFromWrite)->Unit(benchmark::kMillisecond);

// A book of about 300 pages (20 chapters of 15 sections of 9 paragraphs of some 80 words) with a
// character bound to 40 paragraphs spread through it. Each iteration reloads the navigator, as a page does
// for the character it shows (marks, rows, every row expanded), and paints it in its 300 × 180 box.
void BM_OrganizeNavigatorReload(benchmark::State &state)
{
    TestDocument book(QStringLiteral("Novel"));
    const QString words = QStringLiteral("She walked along the quay while the boats came in and the gulls cried over the "
                                         "nets. ").repeated(5);
    std::vector<BaseItem *> paragraphs;
    for (int chapter = 0; chapter < 20; ++chapter) {
        BaseItem *act = book.item(ItemType::act);
        TestDocument::append(act, book.item(ItemType::actInfo, QStringLiteral("Chapter %1").arg(chapter + 1)));
        for (int section = 0; section < 15; ++section) {
            BaseItem *scene = book.item(ItemType::scene);
            TestDocument::append(scene, book.item(ItemType::intExt, QStringLiteral("SECTION %1").arg(section + 1)));
            for (int paragraph = 0; paragraph < 9; ++paragraph) {
                BaseItem *general = book.item(ItemType::general, words);
                TestDocument::append(scene, general);
                paragraphs.push_back(general);
            }
            TestDocument::append(act, scene);
        }
        TestDocument::append(book.root(), act);
    }
    Charakter *character = newCharakter(book.context(), book.revision());
    const std::size_t step = paragraphs.size() / 40;
    for (std::size_t index = 0; index < 40; ++index)
        paragraphs[index * step + index % 9]->addToBookCharacters(character);

    QWidget box;
    auto *layout = new QVBoxLayout(&box);
    auto *navigator = new BoundNavigator(&box);
    layout->addWidget(navigator);
    navigator->root = book.root();
    box.resize(300, 180);
    box.show();
    QApplication::processEvents();
    BenchPaintCounter counter;
    navigator->viewport()->installEventFilter(&counter);
    int rows = 0;
    for (auto _ : state) {
        navigator->reloadData(character);
        navigator->expandAll();
        navigator->viewport()->repaint();
        rows = navigator->numberOfRows();
    }
    // 40 paragraphs, their sections and chapters.
    if (rows < 40 || !navigator->isEnabled())
        state.SkipWithError("the navigator did not list the bound paragraphs");
    else if (counter.paints < int(state.iterations()))
        state.SkipWithError("the navigator was not painted on every reload");
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OrganizeNavigatorReload)->Unit(benchmark::kMillisecond);

} // namespace
