#pragma once

#include "IdeaBoardTestSupport.h"

#include "Components/IdeaCards/Misc/ResizeHandles.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/NotchKind.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace IdeaBoardTesting {

// A shown board driven by real mouse events on its viewport; points are given in board pixels (y up).
struct MouseBoard
{
    BoardWorld board;

    // Shows the cards and relations made so far and lets the deferred layout run.
    void showBoard(qreal zoom = 1)
    {
        board.view.InfiniteView::setInfiniteViewZoom(zoom);
        board.show();
        board.view.show();
        board.world.queue.runPending();
        // The cards in the middle of what is visible, so that every point of a test lies in the viewport.
        const QPointF middle = board.view.elementsBoundingBoxInInternalUnits().center();
        board.view.viewportX = middle.x();
        board.view.viewportY = middle.y();
        board.view.resizeViewToContainAllElementsAndAMargin();
        board.view.centerViewPort();
    }

    IdeaView &view() { return board.view; }
    IdeaComponent *layer(const Card *card) const { return board.view.cardViewOf(card); }
    QPointF centre(const Card *card) const { return layer(card)->frame().center(); }
    QPointF handleCentre(const Card *card, int i = 0) const { return handleRect(i, *layer(card)).center(); }

    QPoint widgetPoint(const QPointF &boardPx) const { return board.view.mapFromScene(boardPx); }

    void send(QEvent::Type type, const QPointF &boardPx, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers)
    {
        QWidget *viewport = board.view.viewport();
        const QPointF local = widgetPoint(boardPx);
        QVERIFY(viewport->rect().contains(local.toPoint()));
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, modifiers);
        QCoreApplication::sendEvent(viewport, &event);
    }
    void press(const QPointF &boardPx, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The platform hands a press to the widget under it: outside the viewport it would miss the board.
        QVERIFY(board.view.viewport()->rect().contains(widgetPoint(boardPx)));
        QTest::mousePress(board.view.viewport(), Qt::LeftButton, modifiers, widgetPoint(boardPx));
    }
    void doubleClick(const QPointF &boardPx, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(board.view.viewport()->rect().contains(widgetPoint(boardPx)));
        QTest::mouseDClick(board.view.viewport(), Qt::LeftButton, modifiers, widgetPoint(boardPx));
    }
    // A move with the button held.
    void drag(const QPointF &boardPx, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseMove, boardPx, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    // A move without a button.
    void hover(const QPointF &boardPx) { send(QEvent::MouseMove, boardPx, Qt::NoButton, Qt::NoButton, Qt::NoModifier); }
    void release(const QPointF &boardPx, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(board.view.viewport()->rect().contains(widgetPoint(boardPx)));
        QTest::mouseRelease(board.view.viewport(), Qt::LeftButton, modifiers, widgetPoint(boardPx));
    }

    // Marks the undo history with a click notch, so that a structural notch set later shows.
    void markUndo() { board.world.chunkUndo().addNotch(NotchKind::click); }
    bool notchedSinceMark() const { return board.world.chunkUndo().lastKind() == NotchKind::structural; }
};

} // namespace IdeaBoardTesting
