/*
 * Opens and closes a document's further windows, and carries the undo commands and jumps that its
 * windows ask for. A further window has its own controller, a cloned pane description and a
 * container, but shares the session and its chunked undo manager with the main window.
 * m_furtherWindows owns these windows from the end of secondaryWindow() until closeFurtherWindow()
 * takes them apart in a fixed order. Once m_closed is set, no further window opens and the undo
 * methods leave the session alone.
 */
#include "Shell/Document/Document.h"

#include "Shell/Document/FurtherWindow.h"
#include "Kit/Panes/Jumps.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"

#include "Services/Log.h"
#include "Text/AttributedString.h"

#include <QEvent>

// Further windows ---------------------------------------------------------------------------------------------


void Document::placeBelowBand(SVWindow &window, QWidget &container)
{
    // With content of 1000 by 600 and a band of, say, 50, the container gets 1000 by 550 at y =
    // 50. Content lower than the band gives height 0, not a negative one.
    const QSize content = window.contentView().size();
    const int band = int(ToolbarBackgroundView::height);
    container.setGeometry(0, band, content.width(), std::max(0, content.height() - band));
}

std::vector<SVWindow *> Document::secondaryWindows() const
{
    // The pointers stay owned by m_furtherWindows, so each is good only until its window closes.
    // The main window is not among them.
    std::vector<SVWindow *> windows;
    for (const auto &further : m_furtherWindows)
        windows.push_back(further->window.get());
    return windows;
}

PaneDescription *Document::secondaryDescription(const SVWindow &window) const
{
    for (const auto &further : m_furtherWindows) {
        if (further->window.get() == &window)
            return further->description.get();
    }
    // Reached for the main window too, since only further windows are searched.
    return nullptr;
}

void Document::secondaryWindow()
{
    PaneContainer *mainContainer = mainPaneContainer();
    // All four descriptions must exist, because one of them is picked by index below.
    if (!m_window || !mainContainer || m_descriptions.size() != 4 || m_closed)
        return;
    // The controller comes first: when the session cannot make one, nothing has been built that
    // would need undoing.
    auto made = m_session->makeController(false);
    if (!made.ok()) {
        logw(DebugRealm::important, QStringLiteral("A further window was not opened: ") + made.error().message());
        return;
    }
    auto further = std::make_unique<FurtherWindow>();
    further->controller = made.value();
    further->controller->delegates().add(*this, false);
    further->window = std::make_unique<SVWindow>();
    SVWindow &window = *further->window;

    // The main window's size, 50 points right of and below it.
    window.resize(m_window->size());
    // The offset is taken from the frame, title bar included, because move() places the frame as
    // well.
    window.move(m_window->frameGeometry().topLeft() + QPoint(50, 50));
    window.setMinimumSize(m_window->minimumSize());

    // Has to run before the clone below, which copies from the main window's descriptions.
    if (Pane *shown = mainContainer->pane())
        shown->updatePaneDescription();
    // Without a toolbar the pane opened last decides, and pane 0 when none was opened yet.
    const int index = svToolbar() ? svToolbar()->indexOfSelectedPane() : m_lastOpenedPane.value_or(0);
    further->description = m_descriptions[std::size_t(index)]->clone(window, *further->controller);

    further->container = new PaneContainer(&window.contentView());
    PaneContainer &container = *further->container;
    placeBelowBand(window, container);
    // The container is the connection's context, so deleting it ends the connection and the
    // captured references are not used afterwards.
    connect(&window, &SVWindow::contentResized, &container,
            [&window, &container] { placeBelowBand(window, container); });

    SVToolbar *toolbar =
        SVToolbar::create(window, this, &container, further->controller->documentNameAndStateAsAttributedString());
    container.show(*further->description, dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()),
                   dispatcher(), *toolbar, 0);
    window.setUndoOwner(this);
    window.installEventFilter(this);
    window.show();
    // Moving the owner leaves the window itself in place, so references to it stay valid. It joins
    // the list before the names are updated, so secondaryWindows() already includes it then.
    m_furtherWindows.push_back(std::move(further));
    updateDisplayNameInEveryWindow();
}

void Document::closeFurtherWindow(SVWindow &window)
{
    const auto it = std::find_if(m_furtherWindows.begin(), m_furtherWindows.end(),
                                 [&window](const auto &further) { return further->window.get() == &window; });
    if (it == m_furtherWindows.end())
        return;
    // Leaves the list before the teardown starts, so a nested call for the same window finds
    // nothing and returns.
    std::unique_ptr<FurtherWindow> further = std::move(*it);
    m_furtherWindows.erase(it);
    // The document stops filtering events before hide(), so it does not react to those that the
    // teardown causes.
    further->window->removeEventFilter(this);
    further->window->setUndoOwner(nullptr);
    further->window->hide();
    // The panes leave the chunked undo with their container; the description goes before its controller.
    delete further->container;
    further->description.reset();
    if (further->controller->delegates().contains(*this))
        further->controller->delegates().remove(*this);
    // Goes back to the session that made it, after the container and the description that use it
    // are gone.
    m_session->closeController(*further->controller);
    // Closing one of two further windows leaves the main toolbar alone; only the last one gets
    // here.
    if (m_furtherWindows.empty())
        if (WindowToolbar *main = toolbar())
            main->allPopsClosed();
    // The window goes on the next pass: this may run inside its own close event.
    further->window.release()->deleteLater();
}

void Document::closeFurtherWindows()
{
    // Each pass removes the entry it names, so the loop ends; a range-based loop would break on
    // the erased element. The newest window goes first.
    while (!m_furtherWindows.empty())
        closeFurtherWindow(*m_furtherWindows.back()->window);
}

// Undo of the document's windows -------------------------------------------------------------------------------

bool Document::canUndoDocument() const
{
    // m_closed is tested first, so the session is not touched after closing. The cast to a
    // reference throws std::bad_cast if the session holds another kind of undo manager.
    return !m_closed && dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).canUndo();
}

bool Document::canRedoDocument() const
{
    return !m_closed && dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).canRedo();
}

void Document::undoDocument()
{
    if (!m_closed)
        dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).undo();
}

void Document::redoDocument()
{
    if (!m_closed)
        dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).redo();
}

QString Document::undoDocumentActionName() const
{
    return m_closed ? QString() : dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).undoActionName();
}

QString Document::redoDocumentActionName() const
{
    return m_closed ? QString() : dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).redoActionName();
}

// Jumps --------------------------------------------------------------------------------------------------------

PaneDescription *Document::paneDescription(int index) const
{
    // With four descriptions, 0 to 3 give one, while -1 and 4 give null.
    if (index < 0 || std::size_t(index) >= m_descriptions.size())
        return nullptr;
    return m_descriptions[std::size_t(index)].get();
}

Pane *Document::shownPane() const
{
    PaneContainer *container = mainPaneContainer();
    return container ? container->pane() : nullptr;
}

// Like the jumps below, passes the document and the target on to Jumps, so a change to how a jump
// works belongs there.
void Document::jumpToOrganize(Charakter &character)
{
    Jumps::toOrganize(*this, character);
}

void Document::jumpTo(Sociogram &sociogram)
{
    Jumps::toSociogram(*this, sociogram);
}

void Document::jumpToProps(Props &props)
{
    Jumps::toProps(*this, props);
}

void Document::jumpTo(Location &location)
{
    Jumps::toLocation(*this, location);
}

void Document::jumpToAnalyze(Charakter &character)
{
    Jumps::toAnalyze(*this, character);
}

// Takes a pointer where the other jumps take references, so a null card is passed on as it is.
void Document::jumpToCard(Card *card)
{
    Jumps::toCard(*this, card);
}

void Document::jumpToWriter(BaseItem &item)
{
    Jumps::toWriter(*this, item);
}
