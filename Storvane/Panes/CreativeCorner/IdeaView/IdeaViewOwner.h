#pragma once

#include <QPoint>
#include <QString>
#include <QUrl>

class Card;
class CardRelation;
class EditorController;
class SelectionObjects;

// What the idea board asks of and tells the screen that owns it: the owner decides which collection the
// board shows, keeps the board in step with the model, turns zoom requests into a zoom, and answers
// clicks on arrows and on the empty board. The board never saves anything itself.
class IdeaViewOwner
{
public:
    virtual ~IdeaViewOwner() = default;

    // The window's selection, which the board shares with the outline and the inspector.
    virtual SelectionObjects *selectionObjects() const = 0;
    // The revision in which dropped payloads are resolved is this controller's.
    virtual EditorController *editorController() const = 0;
    virtual double sliderValue() const = 0;
    virtual void setSliderValue(double value) = 0;

    // A zoom request: the wheel with Ctrl held, or a pinch; the owner turns the delta into a zoom.
    virtual void gesture(double zoom) = 0;
    // The board restored a zoom from the pane state: the owner's slider follows it.
    virtual void zoomToSlider() = 0;
    virtual void deleteSelection() = 0;
    virtual void selectedAll() = 0;
    virtual void sliderMoved() = 0;
    // Drops: the point is in board pixels.
    virtual void draggedFromOutlineOrOtherSource(const QString &string, double x, double y) = 0;
    virtual void draggedFromOutlineOrOtherSource(Card *card, double x, double y) = 0;
    virtual void draggedFromOutlineOrOtherSource(const QUrl &url) = 0;
    // A click on an arrow that was not selected.
    virtual void selected(CardRelation *relation) = 0;
    // A click on the empty board: the owner clears the selected cards and arrows.
    virtual void selectedBackground() = 0;
    virtual void createRelation(Card *source, Card *target) = 0;
    // The board's context menu at a point of the screen, for the selection as it now is.
    virtual void showContextMenu(const QPoint &globalPosition) { (void)globalPosition; }
};
