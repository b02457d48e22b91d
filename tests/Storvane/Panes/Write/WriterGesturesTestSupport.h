#pragma once

// The pointer gestures a writer makes on the pages of a Write window, sent as the window system sends
// them: a press on a page view, the moves and the release to that same view (it holds the mouse grab,
// so a point over another page arrives in the pressed view's coordinates). Header only: the random
// sessions of more than one test target use it.
#include "WriterTestSupport.h"

#include "../../EditorView/EditorInputTestSupport.h"

#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Layout/PageRect.h"

#include <QPoint>
#include <QTest>

#include <optional>

namespace WriterGestures {

// A place under the pointer: the page view and the point in its coordinates.
struct ViewPoint
{
    PageView *page = nullptr;
    QPoint at;
};

// The middle of the caret at the character place `offset` of the item, where a writer points to put
// the caret there. It moves the caret there to find it; nothing when the place is on no page view.
inline std::optional<ViewPoint> pointAt(WriteWorld &world, BaseItem &item, qsizetype offset)
{
    world.controller->selecting().select(item, offset, false);
    const std::optional<PageRect> caret = world.controller->selecting().caretRect();
    if (!caret || !caret->page)
        return std::nullopt;
    EditorView &editor = world.editor();
    PageView *page = editor.viewFor(*caret->page);
    if (!page)
        return std::nullopt;
    return ViewPoint{page, (caret->canonical.center() * editor.zoomFactor()).toPoint()};
}

// The point in the coordinates of the view that holds the mouse grab.
inline QPoint seenBy(const PageView &grabber, const ViewPoint &point)
{
    return grabber.mapFromGlobal(point.page->mapToGlobal(point.at));
}

// Lets the click counter forget the clicks before, so that the next press is a first click.
inline void pause(WriteWorld &world)
{
    world.documents->queue.advance(1000);
}

// `clicks` clicks in a row at the point (a double click selects a word, a triple one the paragraph).
inline void click(WriteWorld &world, const ViewPoint &point, int clicks = 1, Qt::KeyboardModifiers modifiers = {})
{
    pause(world);
    for (int each = 0; each < clicks; ++each) {
        QTest::mousePress(point.page, Qt::LeftButton, modifiers, point.at);
        QTest::mouseRelease(point.page, Qt::LeftButton, modifiers, point.at);
    }
    world.settle();
}

// A press at `from`, the pointer moved in a few moves to `to` (on this page or another) over a third
// of a second, the release there: held that long, it is a drag and not a click.
inline void drag(WriteWorld &world, const ViewPoint &from, const ViewPoint &to)
{
    pause(world);
    PageView &grabber = *from.page;
    QTest::mousePress(&grabber, Qt::LeftButton, {}, from.at);
    const QPoint end = seenBy(grabber, to);
    constexpr int moves = 3;
    for (int move = 1; move <= moves; ++move) {
        world.documents->queue.advance(100);
        const QPoint at = from.at + (end - from.at) * move / moves;
        QMouseEvent event(QEvent::MouseMove, at, grabber.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&grabber, &event);
    }
    QTest::mouseRelease(&grabber, Qt::LeftButton, {}, end);
    world.settle();
}

} // namespace WriterGestures
