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
#include "Selection/Selection.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"

#include <QPoint>
#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace WriterGestures {

// A place under the pointer: the page view and the point in its coordinates.
struct ViewPoint
{
    PageView *page = nullptr;
    QPoint at;
};

// The middle of the caret at the character place `offset` of the item, where a writer points to put
// the caret there; nothing when the place is on no page view. The caret stays where it is: a writer
// only looks there, and a caret moved out of an edited cue would tie it to its character before the
// gesture begins, outside of the gesture's undo step.
inline std::optional<ViewPoint> pointAt(WriteWorld &world, BaseItem &item, qsizetype offset)
{
    const std::optional<PageRect> caret = world.controller->selection().caretRect(item, offset, false);
    if (!caret || !caret->page)
        return std::nullopt;
    EditorView &editor = world.editor();
    PageView *page = editor.viewFor(*caret->page);
    if (!page)
        return std::nullopt;
    return ViewPoint{page, (caret->canonical.center() * editor.zoomFactor()).toPoint()};
}

// The same place, brought into sight first when it is on no page view: a writer scrolls to a paragraph
// before clicking in it. Nothing when even then no page view shows it.
inline std::optional<ViewPoint> scrollToPointAt(WriteWorld &world, BaseItem &item, qsizetype offset)
{
    if (std::optional<ViewPoint> point = pointAt(world, item, offset))
        return point;
    const std::optional<PageRect> caret = world.controller->selection().caretRect(item, offset, false);
    if (!caret || !caret->page)
        return std::nullopt;
    world.editor().scrollTo(*caret);
    world.settle();
    return pointAt(world, item, offset);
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

// A selection made as a writer makes one: a drag within a paragraph, to one of the next few or to a
// paragraph pages away; a click then a Shift+click; Shift with arrow keys from a click; a double click
// on a word or a triple click on a paragraph. `number(low, high)` draws each choice, both ends
// included. Answers the gesture made, for a failure's message; "" when none could be made (no text
// on a page).
template<class Number>
QString selectAsAWriter(WriteWorld &world, Number &&number)
{
    std::vector<BaseItem *> items;
    world.controller->rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.text())
            items.push_back(&item);
    });
    if (items.empty())
        return {};
    const auto place = [&](std::size_t index) -> std::optional<ViewPoint> {
        BaseItem &item = *items.at(std::min(index, items.size() - 1));
        return pointAt(world, item, number(0, EditorInputTestSupport::textOf(item).size()));
    };
    const std::size_t first = std::size_t(number(0, qsizetype(items.size()) - 1));
    const int gesture = number(0, 5);
    const std::size_t last = gesture == 0   ? first
                             : gesture == 1 ? first + std::size_t(number(1, 4))
                                            : std::size_t(number(0, qsizetype(items.size()) - 1));
    const std::optional<ViewPoint> start = place(first);
    const std::optional<ViewPoint> end = place(last);
    if (!start || !end)
        return {};
    QString made;
    switch (gesture) {
    case 0:
    case 1:
    case 2:
        made = QStringLiteral("drag");
        drag(world, *start, *end);
        break;
    case 3:
        made = QStringLiteral("shift click");
        click(world, *start);
        click(world, *end, 1, Qt::ShiftModifier);
        break;
    case 4: {
        click(world, *start);
        static constexpr std::array arrows = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const Qt::Key arrow = arrows.at(std::size_t(number(0, qsizetype(arrows.size()) - 1)));
        const int presses = number(1, 12);
        made = QStringLiteral("shift arrow %1 x%2").arg(int(arrow) - int(Qt::Key_Left)).arg(presses);
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(&world.editor(), arrow, Qt::ShiftModifier);
        break;
    }
    default: {
        const int clicks = number(2, 3);
        made = QStringLiteral("%1 clicks").arg(clicks);
        click(world, *start, clicks);
        break;
    }
    }
    world.settle();
    return made;
}

} // namespace WriterGestures
