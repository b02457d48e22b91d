#pragma once

#include "EditorRuler.h"
#include "RulerMarks.h"

#include "Foundation/NotificationCenter.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

class EditorController;
class EditorView;
class EditorViewValve;

// The horizontal ruler above the Write pane's page editor, in inches or centimetres after the user
// default "inches": ticks and numbers for the active editor's zoom and the paper width, aligned with the
// first page's left edge (startX), and the left and right indent markers of the paragraph at the caret.
// Dragging a marker changes the indents of the selected paragraphs live, within the controller's
// bounds, while a yellow guide line runs down the active editor at the marker; one drag is one undo step.
//
// The ruler is drawn y-up, as the marks are given (a line at y = 0.5 along its bottom edge, ticks rising
// from y = 1), converted at its edge. It works on the valve's active editor and the controller given to
// setup(); both must outlive it or be cleared. It redraws when the "inches" preference changes. Main
// thread only.
class RulerView final : public QWidget, public EditorRuler
{
public:
    // Grabbing a marker needs a press closer than this to it, in points.
    static constexpr double grabDistance = 5;
    static constexpr double initialRightMarker = 500;
    enum Moving { none = -1, left = 0, right = 1 };

    explicit RulerView(QWidget *parent = nullptr);
    ~RulerView() override;

    void setup(EditorController &controller, EditorViewValve &valve);

    // --- EditorRuler

    // Both place the first page's left edge: the pages' first placing, then the editor's adjustment.
    void setOriginOffset(double points) override;
    void setStartX(double x) override;
    // Left marker at the controller's left marker position, right marker at the paper width less its
    // right marker position; then a redraw.
    void updateMarkers() override;

    double startX() const { return m_startX; }
    double markerLeftInPts() const { return m_markerLeftInPts; }
    double markerRightInPts() const { return m_markerRightInPts; }
    Moving moving() const { return m_moving; }
    QColor textColor() const;

    // What is drawn now: the unit of the preference, the active editor's zoom (1 without one) and the
    // paper width of the controller's revision (500 without a controller).
    RulerScale::Unit unit() const;
    double zoom() const;
    double paperWidth() const;
    RulerScale::Marks marks() const;
    // The rectangle, in the widget's (y-down) coordinates, in which a marker at `markerInPts` is drawn.
    QRect markerRect(double markerInPts) const;
    // Where a number is written: the label's top-left corner, y-down.
    QPointF labelPosition(const RulerScale::Label &label) const;
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    EditorView *activeView() const;
    EditorController *controller() const;
    bool dark() const;
    // A point given y-up, in the widget's coordinates.
    QPointF fromYUp(double x, double y) const;

    EditorViewValve *m_valve = nullptr;
    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    double m_startX = 0;
    double m_markerLeftInPts = 0;
    double m_markerRightInPts = initialRightMarker;
    Moving m_moving = none;
    // Whether the marker being dragged has moved yet since the press.
    bool m_dragMoved = false;
    ObserverRegistration m_inchesObserver;
};
