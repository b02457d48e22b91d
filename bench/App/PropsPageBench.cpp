// The props page of the Organize pane in a screenplay's window: selecting another prop until the page
// has painted it, and opening the scene chooser over a long script until the chooser has painted.
#include "BenchPaintCounter.h"

#include "Panes/Organize/OrganizePages.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Organize/OrganizerViewController.h"
#include "Panes/Organize/Props/OrganizePropsViewController.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/SceneListViewController.h"
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/StackedRows/StackedRowsViewController.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"

#include "Editor/EditingEnvironment.h"
#include "Editor/EditorController.h"
#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/ItemType.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Package/PackageEnvironment.h"
#include "Package/PackageManager.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 propsBenchSettleMs = 1000;

// A new screenplay in its window (1,280 × 800, offscreen) with `sceneCount` scenes and two props, each
// with 20 links, linked to 30 scenes (or all there are) and with 10 pictures in the package; the
// Organize pane shows its props page.
struct PropsBenchDocument
{
    MainQueueTestDriver queue;
    Document *document = nullptr;
    OrganizePropsViewController *page = nullptr;
    std::vector<Props *> props;
    QString error;

    explicit PropsBenchDocument(int sceneCount)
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
        std::vector<Scene *> scenes;
        for (int index = 0; index < sceneCount; ++index) {
            BaseItem *scene = createItem(context, revision, ItemType::scene, {});
            ItemCreation heading;
            heading.text = QStringLiteral("PLACE %1 - DAY").arg(index + 1);
            scene->append(*createItem(context, revision, ItemType::intExt, heading));
            controller.rootItem().append(*scene);
            scenes.push_back(dynamic_cast<Scene *>(scene));
        }
        PackageManager &package = document->packageManager();
        QDir().mkpath(package.assetsUrl());
        for (int which = 0; which < 2; ++which) {
            Props *prop = newProps(context, revision, QStringLiteral("PROP %1").arg(which + 1));
            for (int link = 0; link < 20; ++link)
                newPropsLink(context, revision, QStringLiteral("https://example.org/%1/%2").arg(which).arg(link), prop);
            for (std::size_t index = 0; index < scenes.size() && index < 30; ++index)
                newPropsScene(context, revision, scenes[(index + std::size_t(which)) % scenes.size()], prop);
            for (int picture = 0; picture < 10; ++picture) {
                const QString file = QStringLiteral("prop%1-%2.png").arg(which).arg(picture);
                QImage image(400, 300, QImage::Format_RGB32);
                image.fill(QColor::fromHsv((picture * 36) % 360, 160, 200));
                image.save(QDir(package.assetsUrl()).filePath(file));
                newPropsMedia(context, revision, file, prop, picture);
            }
            props.push_back(prop);
        }
        queue.advance(propsBenchSettleMs);
        document->descriptions()[1]->dynamicValues.insert(QString::fromLatin1(Jumps::organizerPageKey), 3);
        document->segControlClicked(1);
        queue.advance(propsBenchSettleMs);
        auto *pane = dynamic_cast<OrganizerPane *>(document->shownPane());
        if (pane && pane->mainViewController())
            page = dynamic_cast<OrganizePropsViewController *>(pane->mainViewController()->currentPage());
        if (!page)
            error = QStringLiteral("the Organize pane shows no props page");
        QApplication::processEvents();
        if (page)
            page->window()->repaint();
    }
    ~PropsBenchDocument()
    {
        if (document) {
            document->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        Document::setEnvironment({});
        PackageEnvironment::setCurrent({});
    }
};

// Each iteration selects the other prop, as a click in the list does, and repaints the page with its
// form, sections and gallery filled for it.
void BM_PropsPageSelectAnotherProp(benchmark::State &state)
{
    PropsBenchDocument bench(60);
    if (!bench.page) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    OrganizePropsViewController &page = *bench.page;
    BenchPaintCounter counter;
    page.installEventFilter(&counter);
    int which = 0;
    bool right = true;
    int painted = 0;
    for (auto _ : state) {
        which = 1 - which;
        const int before = counter.paints;
        page.selectionObjects().select(SelectionObjectsCategory::select, SelectionObjectsKind::organizeProps,
                                       std::optional<SelectedObject>(static_cast<ManagedObject *>(bench.props[which])),
                                       true);
        page.window()->repaint();
        right = right && page.props() == bench.props[std::size_t(which)];
        painted += counter.paints > before ? 1 : 0;
        // The rows of the prop before go on the event loop's next turn, after the paint, as in the
        // application.
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    if (!right)
        state.SkipWithError("the page did not show the selected prop");
    else if (painted < int(state.iterations()))
        state.SkipWithError("the page was not painted on every selection");
}
BENCHMARK(BM_PropsPageSelectAnotherProp)->Unit(benchmark::kMillisecond);

// Each iteration opens the scene chooser from the scenes section's add button over a script of 300
// scenes and paints it; the chooser lists every scene the prop is not linked to.
void BM_PropsPageOpenSceneChooser(benchmark::State &state)
{
    PropsBenchDocument bench(300);
    if (!bench.page) {
        state.SkipWithError(qPrintable(bench.error));
        return;
    }
    OrganizePropsViewController &page = *bench.page;
    std::size_t listed = 0;
    for (auto _ : state) {
        page.addScene(page.scenesStack->addButton());
        if (page.sceneChooser)
            page.sceneChooser->repaint();
        listed = page.sceneListViewController && page.sceneListViewController->listView
            ? page.sceneListViewController->listView->rows().size()
            : 0;
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    // The template's own scene and the 300, less the 30 linked.
    if (listed < 270)
        state.SkipWithError("the chooser did not list the unlinked scenes");
}
BENCHMARK(BM_PropsPageOpenSceneChooser)->Unit(benchmark::kMillisecond);

} // namespace
