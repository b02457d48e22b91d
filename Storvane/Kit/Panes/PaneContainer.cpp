/*
 * Swaps the pane shown in a window and animates the change on the main queue. show() works out the
 * geometry, takes the pane from the pool or the registry, runs its appearing steps and leaves a
 * Slide behind; tick() then moves both root views and the separator and posts itself again until
 * finishSlide() runs the old pane's disappearing steps. The first show has no old pane and ends
 * without a slide. m_slide belongs to one container, slideRunning to all of them, so whatever ends
 * a slide must clear both.
 */
#include "PaneContainer.h"

#include "Pane.h"
#include "PaneDescription.h"
#include "PaneRegistry.h"
#include "QWView.h"
#include "WindowToolbar.h"

#include "Services/Log.h"

#include "Foundation/FatalError.h"

#include <QRectF>

namespace {

// One flag for the whole process: a slide in one window holds back every other window.
bool slideRunning = false;

// The system's grey, the colour of the separator.
const QColor separatorColor(142, 142, 147);

} // namespace

// A running slide. Its views are read and moved on every tick; Yr is the root view's y after willAppear.
struct PaneContainer::Slide
{
    Pane *oldPane = nullptr;
    Pane *newPane = nullptr;
    QPointer<QWView> separator;
    int rootY = 0;
    int oldRootEnd = 0;
    int separatorEnd = 0;
    double step = 0;
    int counter = 0;
    MainQueue::TaskId task = 0;
};

PaneContainer::PaneContainer(QWidget *parent)
    : QWidget(parent)
{
}

PaneContainer::~PaneContainer()
{
    // The posted tick captures `this`, so it must be cancelled before the container goes. The flag
    // is cleared only for a slide of this container, because another container may be the one
    // sliding.
    if (m_slide) {
        MainQueue::shared().cancel(m_slide->task);
        slideRunning = false;
    }
    // The panes go before the container's children: each deletes its root view and leaves the manager.
    m_pane = nullptr;
    m_reusablePane.clear();
}

bool PaneContainer::animationInProgress()
{
    return slideRunning;
}

QWidget *PaneContainer::separator() const
{
    return m_slide ? m_slide->separator.data() : nullptr;
}

void PaneContainer::showHelp()
{
    if (m_pane)
        m_pane->showHelp();
}

bool PaneContainer::show(PaneDescription &description, ChunkUndoManager &chunkUndoManager, Dispatcher &dispatcher,
                         WindowToolbar &toolbar, int offset)
{
    // Tested first, so during a slide even a request for the pane already shown answers false.
    if (slideRunning)
        return false;
    const QString name = description.paneClassName();
    if (m_pane && name == m_paneClassName)
        return true;
    // A pooled pane needs no factory, so it can be shown again even after its name has left the
    // registry.
    if (!m_reusablePane.contains(name) && !PaneRegistry::shared().contains(name)) {
        const QString message = QStringLiteral("The class ") + name + QStringLiteral(" was not found; the pane stays.");
        logw(DebugRealm::important, message);
        qWarning("%s", qPrintable(message));
        return false;
    }
    // Set before any pane is called, so that a show() from within updatePaneDescription() or
    // willAppear() is refused.
    slideRunning = true;

    const int X = geometry().x();
    const int Y = geometry().y();
    const int W = width();
    const int H = height();
    // With the container at x 0 and 800 wide, going from offset 0 to 2 comes from the right: the
    // new root view starts at 800, the old one ends at -800 and the separator runs from 802 to -2.
    // Going back, the new one starts at -800, the old one ends at 800 and the separator runs from
    // -2 to 800.
    const bool fromRight = m_lastOffset && *m_lastOffset < offset;
    const int separatorStart = fromRight ? X + W + separatorWidth : X - separatorWidth;
    const int separatorEnd = fromRight ? X - separatorWidth : X + W;
    const int newRootStart = fromRight ? X + W : X - W;
    const int oldRootEnd = fromRight ? X - W : X + W;

    Pane *oldPane = m_pane;
    if (oldPane)
        oldPane->updatePaneDescription();

    bool reuse = false;
    if (const auto pooled = m_reusablePane.find(name); pooled != m_reusablePane.end()) {
        m_pane = pooled->second.get();
        // An earlier slide left this view beside the container, at its end position.
        m_pane->rootView().move(0, 0);
        reuse = true;
    } else {
        auto made = PaneRegistry::shared().create(name);
        if (!made)
            fatalError(QStringLiteral("The factory of the pane class ") + name + QStringLiteral(" made no pane"));
        m_pane = made.get();
        // Moving the pointer into the pool does not move the pane itself, so m_pane stays valid.
        m_reusablePane[name] = std::move(made);
    }
    m_paneClassName = name;
    Pane &pane = *m_pane;

    const TabGroups groups = pane.tabGroups();
    toolbar.updateTabGroups(groups.images, groups.tooltips);

    auto *separatorView = new QWView(QRect(separatorStart, Y, separatorWidth, H), separatorColor);
    pane.setChunkUndoManager(&chunkUndoManager);
    pane.willAppear(description, toolbar, dispatcher, reuse);

    QWidget &root = pane.rootView();
    root.setParent(this);
    // setParent() hides a widget, so it has to be shown again.
    root.show();
    separatorView->setParent(this);
    separatorView->show();
    const int rootY = root.y();

    if (oldPane) {
        root.setGeometry(newRootStart, rootY, W, H);
        m_slide = std::make_unique<Slide>();
        m_slide->oldPane = oldPane;
        m_slide->newPane = &pane;
        m_slide->separator = separatorView;
        m_slide->rootY = rootY;
        m_slide->oldRootEnd = oldRootEnd;
        m_slide->separatorEnd = separatorEnd;
        // tick() subtracts the step, so it is positive for a move to the left: 802 to -2 gives 804
        // / 20 = 40.2, and -2 to 800 gives -40.1.
        m_slide->step = double(separatorView->x() - separatorEnd) / slideSteps;
        m_slide->task = MainQueue::shared().postAfter(slideTickMs, [this] { tick(); });
    } else {
        // Nothing to slide: the root view keeps its x, the separator goes at once.
        root.setGeometry(root.x(), rootY, W, H);
        delete separatorView;
        slideRunning = false;
    }

    // With a slide pending this comes before its first tick, so the new pane has appeared before
    // the old one hears willDisappear().
    pane.didAppear(description, reuse);
    if (root.isVisible())
        root.setFocus();
    m_lastOffset = offset;
    return true;
}

void PaneContainer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A running slide places both root views on its next tick.
    if (!m_pane || m_slide)
        return;
    QWidget &root = m_pane->rootView();
    root.setGeometry(root.x(), root.y(), width(), height());
}

void PaneContainer::tick()
{
    Slide &slide = *m_slide;
    QWidget &newRoot = slide.newPane->rootView();
    QWidget &oldRoot = slide.oldPane->rootView();
    QWView &separatorView = *slide.separator;
    const int W = width();
    const int H = height();
    // toAlignedRect() rounds the left edge down and the right edge up, and the next tick starts
    // from that whole x. With a step of 40.2 and a width of 800, a view at 800 goes to 759.8 and
    // gets x 759 and width 801. It moves 41 a tick and stands at 21 after 19 ticks; the exact
    // placing below closes that gap.
    if (slide.counter < slideSteps - 1) {
        // Frames made whole by moving their edges outward, as the views move.
        newRoot.setGeometry(QRectF(newRoot.x() - slide.step, slide.rootY, W, H).toAlignedRect());
        oldRoot.setGeometry(QRectF(oldRoot.x() - slide.step, slide.rootY, W, H).toAlignedRect());
        separatorView.setGeometry(
            QRectF(separatorView.x() - slide.step, slide.rootY, separatorWidth, H).toAlignedRect());
    } else if (slide.counter == slideSteps - 1) {
        newRoot.setGeometry(0, slide.rootY, W, H);
        oldRoot.setGeometry(slide.oldRootEnd, slide.rootY, W, H);
        separatorView.setGeometry(slide.separatorEnd, slide.rootY, separatorWidth, H);
    } else {
        // finishSlide() destroys the Slide that `slide` refers to, so nothing below may run after
        // it.
        finishSlide();
        return;
    }
    ++slide.counter;
    slide.task = MainQueue::shared().postAfter(slideTickMs, [this] { tick(); });
}

void PaneContainer::finishSlide()
{
    // Taken out of m_slide first, so separator() is null during the calls below, while
    // slideRunning still refuses a show() made from them.
    const std::unique_ptr<Slide> slide = std::move(m_slide);
    slide->oldPane->willDisappear(true);
    // Without a parent the view is hidden and the container no longer deletes it as a child; its
    // pane stays in the pool and keeps owning it.
    slide->oldPane->rootView().setParent(nullptr);
    slide->oldPane->didDisappear(true);
    delete slide->separator.data();
    slideRunning = false;
}
