#pragma once

#include "Kit/Window/UndoResponder.h"
#include "Kit/Panes/WriterJumpTarget.h"
#include "Editor/EditorDelegate.h"
#include "Layout/PageRect.h"
#include "Selection/SelectionObjects.h"
#include "PageViewDelegate.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include "Foundation/MainQueue.h"

#include <QPointer>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class BaseItem;
class BinderHitArea;
class CompletionPopups;
class EditorCaret;
class EditingCommandTarget;
class InputMethodPreedit;
class IntExt;
class QMenu;
class SpellingMenu;
class EditorController;
class EditorOverlay;
class EditorRuler;
class EditorViewValve;
class Find;
class InsertorPort;
class PageView;
class ParagraphBinderLayer;
class QScrollArea;
class SimpleToolbar;
class SpeechSynthesizer;
class TouchBarBuilder;

// The page editor: the document widget of a scroll area (whose viewport is its clip view). It keeps a
// frame for every laid-out page of the controller's revision, but a page view (the widget that paints
// and takes the mouse) only for the pages in and next to the visible area, so that what a keystroke or
// a scroll step costs does not grow with the length of the script. It draws nothing itself; it follows
// the controller's changes as its delegate, places the pages for the zoom (one or two pages a row),
// keeps the re-fit rule on every resize of the clip view, flashes an item it jumps to, and turns typing
// into controller operations.
//
// setup() registers the view with the controller; the destructor removes it and stops its tick and
// flash, so a closed view hears nothing later. The controller must be made by EditorController::create;
// the view is removed from it only while the controller lives. Main thread only.
class EditorView final : public QWidget,
                         public EditorDelegate,
                         public SelectionObjectsDelegate,
                         public PageViewDelegate,
                         public WriterJumpTarget,
                         public UndoResponder,
                         public TouchBarProvider
{
public:
    // The interval of the tick (caret blink, binder visibility) and the length of the jump flash, in ms.
    static constexpr qint64 tickMs = 560;
    static constexpr qint64 flashMs = 600;
    // The flash repaints this often while it fades.
    static constexpr qint64 flashStepMs = 40;
    // Fitted zoom factors stay inside these bounds.
    static constexpr double minimumFittedZoom = 0.1;
    static constexpr double maximumFittedZoom = 8;
    // The factors of the fixed zoom steps 0 (400 %) to 8 (25 %); 5 is the actual size.
    static constexpr std::array<double, 9> stepFactors = {4, 3, 2, 1.5, 1.25, 1, 0.75, 0.5, 0.25};

    // Makes the view inside a new scroll area that `parent` owns; the scroll area is the widget to place.
    static EditorView *makeInScrollArea(QWidget *parent);
    // Puts the view, taken out of any scroll area, into a new one that `parent` owns, as above.
    static QScrollArea *placeInNewScrollArea(EditorView &view, QWidget *parent);
    explicit EditorView(QWidget *parent = nullptr);
    ~EditorView() override;

    // One-time set-up: keeps the controller and the valve (both must outlive the view, or the valve be
    // cleared of it), registers with the controller once and with the pane's selection objects (when
    // given) and shows every page of its revision.
    void setup(EditorController &controller, EditorViewValve &valve, SelectionObjects *selectionObjects = nullptr);
    SelectionObjects *selectionObjects() const { return m_selectionObjects; }
    EditorController *controller() const { return m_controller; }
    EditorViewValve *editorViewValve() const { return m_valve; }
    // The pane's toolbar with the zoom item "_ZOOM"; not owned, it outlives the view.
    SimpleToolbar *editorToolbar() const { return m_editorToolbar; }
    void setEditorToolbar(SimpleToolbar *toolbar) { m_editorToolbar = toolbar; }
    InsertorPort *insertorPort() const { return m_insertorPort; }
    void setInsertorPort(InsertorPort *port) { m_insertorPort = port; }
    // The pane's ruler, whose origin follows the pages; not owned, it outlives the view.
    EditorRuler *ruler() const { return m_ruler; }
    void setRuler(EditorRuler *ruler) { m_ruler = ruler; }

    // --- The ruler's side (EditorViewRuler.cpp)

    // Tells the ruler where the first page begins in the visible area and keeps a guide line at the top
    // of it; nothing without page views.
    void adjustRuler();
    // Places the guide line at x of the ruler (x = 0 is the clip view's left edge), one point wide.
    void moved(int mark, double x, bool inPix);
    // The guide line of a dragged ruler marker, owned by the view; null while there is none. Setting
    // one deletes the one before.
    QWidget *ruleLine() const { return m_ruleLine; }
    void setRuleLine(QWidget *line);
    QScrollArea *scrollArea() const;
    // The scroll area's viewport.
    QWidget *clipView() const;

    // --- Zoom and page arrangement

    int zoomIndex() const { return m_zoomIndex; }
    // Also sets fitToWidth and fitToPage and writes the index to the metadata under "zoom-index". An
    // index outside the steps and the two fits means fit width.
    void setZoomIndex(int index);
    bool fitToWidth() const { return m_fitToWidth; }
    bool fitToPage() const { return m_fitToPage; }
    double zoomFactor() const { return m_zoomFactor; }
    bool twoPages() const { return m_twoPages; }
    void setTwoPages(bool twoPages) { m_twoPages = twoPages; }
    // The index stored as "zoom-index", when it holds a step or a fit; fit width otherwise.
    static int zoomIndexFromMetadata(const std::optional<qint64> &stored);
    static bool isZoomIndex(qint64 index);
    // Applies the step, relays the page views and keeps the top line of the visible area in place.
    void zoom(int zoomIndex);
    // Places the pages for the zoom factor and the arrangement and sizes the view.
    void correctPageFrames();
    // The fitted zoom again for a fit, else the frames: after a resize and after page changes.
    void refit();

    // --- Pages

    // The page views alive, in no order: those of the pages in and next to the visible area, and that of
    // a page a drag began on until its release. A page that leaves that area loses its view (deleted
    // once the event loop is back); one that comes near gets a new one.
    const std::vector<PageView *> &pageViews() const { return m_pageViews; }
    // The view of a page while it is alive; null otherwise.
    PageView *viewFor(const Page &page) const;
    // The pages shown, ordered by number, and the frame of one in this view's coordinates, alive or not;
    // none for a page the view does not show.
    std::vector<Page *> orderedPages() const;
    std::optional<QRect> frameFor(const Page &page) const;
    std::size_t pageCount() const { return m_pages.size(); }
    // A page rectangle in this view's coordinates; the canonical rectangle for a page the view does not
    // show.
    QRectF toView(const PageRect &rect) const;
    // The part of the view the clip view shows.
    QRect visibleRect() const;

    // --- Scrolling and jumps

    void centerCaretIfNotVisible() override;
    void scrollTo(const PageRect &rect);
    // Jumps to the item with a flash over its first page and the page after it. A second jump to an item
    // whose flash still runs does nothing.
    void centerAndHighlightAndPutCaret(BaseItem &item, bool forceSelection);
    // The item whose flash runs; compared only, never read.
    const BaseItem *inTransaction() const { return m_inTransaction; }
    const EditorOverlay *overlay() const { return m_overlay; }
    // Ends a running flash at once; its item can be jumped to again.
    void stopFlash();
    std::optional<QRectF> absCaretRect() const;

    // --- Find and the format tools (EditorViewFind.cpp)

    // The view's find and replace, a child of the view; null until installFindTools() made it.
    Find *find() const;
    void openFindPanel();
    // The selected text into the find panel's search field, then a search for its next occurrence.
    void findSelection();
    void openFormatAssistant();
    void searchFormatProblems();

    // Undo and Redo; while the dispatcher is busy they run once it is free. The window's Undo and Redo
    // come here while the view has the focus, enabled as the controller can undo or redo.
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    // The controller's undo is the document's: its steps' names.
    QString undoActionName() const override;
    QString redoActionName() const override;

    // --- Speech

    // Reads the controller's selected text aloud (an empty selection says nothing), or stops.
    void startSpeaking();
    void stopSpeaking();
    // The system synthesizer is made on the first use unless one was set.
    void setSpeechSynthesizer(std::unique_ptr<SpeechSynthesizer> synthesizer);

    // Typed text sets it; the next selection change then brings the caret into sight.
    bool centerCaretWhenNotified() const { return m_centerCaretWhenNotified; }

    // Run on every tick (caret blink, binder). The tick runs while the view is shown.
    std::function<void()> onTick;
    // Run at the end of every page's painting with the area just painted, in this view's coordinates:
    // how a test or a benchmark learns that a change has reached the screen.
    std::function<void(const QRegion &painted)> onPagePainted;
    bool tickRunning() const { return m_tickTask.has_value(); }

    // --- EditorDelegate

    const void *editorDelegateId() const override { return this; }
    void redisplay(Page &page, const std::optional<QRectF> &rect) override;
    void redisplayEveryPage(Revision &revision) override;
    void redisplayEnded() override;
    void modified(Page &page) override;
    void triedToModifyLockedRevision() override;
    void commitModifications() override;
    void revisionChanged() override;
    void bigJump() override;
    void coreDataNotification(const CoreDataNotificationObject &info) override;

    // --- SelectionObjectsDelegate

    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- PageViewDelegate

    std::optional<PagePoint> toPagePoint(const QPointF &point, PageView &pageView) override;
    void makeFirstResponder() override;
    void mouseDragged(const PagePoint &point) override;
    double zoomValue() const override { return m_zoomFactor; }
    void setAsActive() override;
    bool active() const override;
    void rightClick(const PagePoint &point, QMouseEvent &event, PageView &pageView) override;
    bool leftClick(const PagePoint &point, QMouseEvent &event, PageView &pageView) override;
    bool left2Click(const PagePoint &point, QMouseEvent &event, PageView &pageView) override;

    // --- Keys and typed text (EditorViewKeys.cpp)

    // Runs the named editing command (KeyBindings, EditingCommands) on this view's controller.
    void doCommand(const QString &command, bool shiftHeld);
    // The Escape completion: true when it took a name-completion action, false when it passed the
    // moment to a completion popover.
    bool showPredictorOrNameCompletion();
    void showInsertor();
    // Not owned; null when there are none.
    void setCompletionPopups(CompletionPopups *popups) { m_completionPopups = popups; }
    void setSpellingMenu(SpellingMenu *menu) { m_spellingMenu = menu; }
    void setBinderHitArea(BinderHitArea *binder) { m_binder = binder; }
    // The paragraph binder of a book document, made by setup() and owned by the overlay; null otherwise.
    ParagraphBinderLayer *binderLayer() const { return m_binderLayer; }
    // The composition of an input method, drawn at the caret and never part of the text.
    const InputMethodPreedit &preedit() const { return *m_preedit; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // --- The caret (EditorViewCaret.cpp)

    const EditorCaret &caret() const { return *m_caret; }
    // The caret's bar in this view's coordinates, truncated to whole points as it is drawn; none without
    // a caret rectangle or when its page has no view.
    std::optional<QRect> caretRectInView() const;
    void showCaret();
    void updateCaret();
    void blink();
    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override;
    // Called when the touch bar must be built again for the caret's new place; set by its builder.
    std::function<void()> dropTouchBar;

    // --- The touch bar (EditorViewTouchBar.cpp)

    // The bar for the caret's paragraph: the characters completing a cue, else the paragraph kinds the
    // paragraph can turn into. Each call makes a new builder and keeps it.
    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;
    // The characters whose names complete the cue at the caret; an empty bar outside a cue.
    std::shared_ptr<TouchBarBuilder> charactersTouchBar();
    const std::shared_ptr<TouchBarBuilder> &touchbarBuilder() const { return m_touchbarBuilder; }
    // Lets the bar go; the window's touch strip, when it shows it, asks for a new one. The set-up makes
    // this the view's dropTouchBar.
    void releaseTouchBar();
    // What the kinds bar at the caret shows: its first label, then the kinds offered. None in a cue, whose
    // bar of characters follows every change.
    std::optional<QStringList> touchBarContent() const;
    // A bar of kinds was made and would show the same at the caret now (typing in a paragraph, or a new
    // paragraph of the same kind): it is kept rather than made again.
    bool touchBarStillShows() const;

    // --- The pointer (EditorViewPointer.cpp)

    // The page point under a point of this view: the first page view whose frame holds it; none in the
    // gaps and margins.
    std::optional<PagePoint> pagePointFor(const QPointF &pixel) const;
    // The context menu for a page point, built but not shown; the selection is left as it is.
    std::unique_ptr<QMenu> contextMenuFor(const PagePoint &point);
    // The prefix menu of a scene heading, shown at the last mouse-up and built only when one was
    // recorded; null otherwise.
    QMenu *change(IntExt &heading);
    // Built for the prefix menu; its entries' order and titles.
    std::unique_ptr<QMenu> intExtMenuFor(IntExt &heading);
    // Kept by the page view at every mouse-up on it; consumed by change().
    void recordMouseUp(PageView &pageView, const QPoint &globalPosition);
    // The menu popped up last while it is open; null otherwise.
    QMenu *shownMenu() const;
    // The drag's autoscroll steps this often, in ms.
    static constexpr qint64 autoscrollMs = 100;
    bool autoscrolling() const { return m_autoscrollTask.has_value(); }
    void stopAutoscroll();
    // The window shows a window-modal dialog (a sheet).
    bool windowShowsSheet() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls to the caret when it is out of sight; false when the caret has no place yet (typed past
    // every laid-out line, before the layout's pass). The controller must be alive.
    bool bringCaretIntoSight();
    void addIfMissingFromCurrentRevision(Page &page);
    // Gives the pages in and next to the visible area a view at their frame and lets the others go.
    void showPagesNearVisibleArea();
    PageView *makePageView(Page &page, const QRect &frame);
    void dropPageView(PageView &view);
    void deleteDroppedViews();
    bool nearVisibleArea(const QRect &frame) const;
    void removeIfMissingFromCurrentRevision(Page &page);
    void updateZoomLabel();
    void updateRulerOrigin(int widestPage);
    void scrollToPoint(double x, double y);
    void insertText(const QString &text);
    void startTick();
    void stopTick();
    void tick();
    void fadeFlash();
    // Runs `step` on this view after `delayMs` unless the view is gone first; `task` holds the pending
    // run until `step` starts or unschedule() cancels it.
    void scheduleStep(std::optional<MainQueue::TaskId> &task, qint64 delayMs, void (EditorView::*step)());
    static void unschedule(std::optional<MainQueue::TaskId> &task);
    void runWhenFree(const std::function<void(EditorController &)> &operation);
    bool controllerAlive() const;
    void makeInputParts();
    void autoscrollTick();
    void popUp(std::unique_ptr<QMenu> menu, const QPoint &globalPosition);
    // Book documents: the binder in the overlay, answering the binder's clicks (EditorViewBinder.cpp).
    void installBinder();

    EditorController *m_controller = nullptr;
    SelectionObjects *m_selectionObjects = nullptr;
    std::weak_ptr<const void> m_selectionObjectsAlive;
    EditorRuler *m_ruler = nullptr;
    std::unique_ptr<SpeechSynthesizer> m_speechSynthesizer;
    bool m_centerCaretWhenNotified = false;
    std::weak_ptr<const void> m_controllerAlive;
    EditorViewValve *m_valve = nullptr;
    SimpleToolbar *m_editorToolbar = nullptr;
    InsertorPort *m_insertorPort = nullptr;
    EditorOverlay *m_overlay = nullptr;

    int m_zoomIndex = -1;
    bool m_fitToWidth = true;
    bool m_fitToPage = false;
    double m_zoomFactor = 1.0;
    bool m_twoPages = false;
    bool m_shouldCommitAddPages = false;
    bool m_settingFrames = false;

    // Every page shown, in the order it came, with its frame; the views alive and their index by page.
    std::vector<Page *> m_pages;
    std::unordered_map<const Page *, QRect> m_frames;
    std::vector<PageView *> m_pageViews;
    std::unordered_map<const Page *, PageView *> m_viewForPage;
    // The pages with a view told to draw again since the areas of the last change were all handed out.
    std::vector<const Page *> m_redisplayedPages;
    // Views let go of and not deleted yet; their page may be gone already.
    std::vector<QPointer<PageView>> m_droppedViews;
    std::optional<MainQueue::TaskId> m_dropTask;

    const BaseItem *m_inTransaction = nullptr;
    qint64 m_flashStartMs = 0;
    std::optional<MainQueue::TaskId> m_flashTask;
    std::optional<MainQueue::TaskId> m_tickTask;
    std::vector<MainQueue::TaskId> m_waitingOperations;

    CompletionPopups *m_completionPopups = nullptr;
    SpellingMenu *m_spellingMenu = nullptr;
    BinderHitArea *m_binder = nullptr;
    ParagraphBinderLayer *m_binderLayer = nullptr;
    EditorCaret *m_caret = nullptr;
    InputMethodPreedit *m_preedit = nullptr;
    std::optional<MainQueue::TaskId> m_autoscrollTask;
    // The pointer of the drag, in the clip view's coordinates.
    QPointF m_dragPointer;
    QPointer<PageView> m_lastMouseUpView;
    std::optional<QPoint> m_lastMouseUpPosition;
    QPointer<QMenu> m_shownMenu;
    QPointer<QWidget> m_ruleLine;
    std::shared_ptr<TouchBarBuilder> m_touchbarBuilder;
    // What the kept bar was made to show (touchBarContent()).
    std::optional<QStringList> m_touchBarContent;
};
