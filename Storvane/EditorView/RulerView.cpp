/*
 * Draws the ruler and lets the user drag the two margin markers along it. Marker positions are
 * kept in page points from the page's left edge; multiplying by the zoom and adding m_startX gives
 * the ruler's x, and mouse positions go the opposite way. The unit, zoom and paper width are read
 * afresh for each use, so a repaint is enough to show a change. A press picks a marker, moves pass
 * its position to the page frame, and the release ends the drag.
 */
#include "RulerView.h"

#include "EditorImages.h"
#include "EditorView.h"
#include "EditorViewValve.h"
#include "VerticalYellowLine.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/NamedColors.h"
#include "Services/Preferences.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

const QString markerImageName = QStringLiteral("RulerMarker");
// The numbers: the system font at 10 points, regular weight.
constexpr int labelPixelSize = 10;
// Where a number stands, y-up from the ruler's bottom edge, right of its line.
constexpr double labelOffsetX = 2;
constexpr double labelY = 17;
// Tick heights, y-up.
constexpr double tickBottom = 1;
constexpr double shortTickTop = 10;
constexpr double unitTickTop = 13;
constexpr double markerBottom = 1;

} // namespace

RulerView::RulerView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RulerView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The marker picture is part of the program: checked at once rather than at the first drawing.
    EditorImages::named(markerImageName, false);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The unit is looked up while painting, so the handler only has to ask for a repaint. The
    // registration is a member because the callback captures this object.
    m_inchesObserver = ObserverRegistration(center, center.addObserver(inchesNotification, nullptr,
                                                                       [this](const Notification &) { update(); }));
}

RulerView::~RulerView() = default;

void RulerView::setup(EditorController &controller, EditorViewValve &valve)
{
    m_controller = &controller;
    // The controller is held as a plain pointer; this token is what later tells whether it still
    // exists.
    m_controllerAlive = controller.lifetime();
    m_valve = &valve;
    update();
}

EditorView *RulerView::activeView() const
{
    return m_valve ? m_valve->activeView.data() : nullptr;
}

EditorController *RulerView::controller() const
{
    // Null before setup and after the controller is gone, so callers test the result instead of
    // m_controller.
    return m_controller && !m_controllerAlive.expired() ? m_controller : nullptr;
}

// Geometry ------------------------------------------------------------------------------------------------

void RulerView::setOriginOffset(double points)
{
    setStartX(points);
}

void RulerView::setStartX(double x)
{
    // A start that is not finite would spoil every position computed from it, markers included, so
    // it becomes 0.
    m_startX = std::isfinite(x) ? x : 0;
    update();
}

RulerScale::Unit RulerView::unit() const
{
    return Preferences::standard().inches() ? RulerScale::Unit::inches : RulerScale::Unit::centimetres;
}

double RulerView::zoom() const
{
    const EditorView *view = activeView();
    // Without an active view the ruler is drawn at zoom 1. The clamp also keeps the result above
    // zero, which the mouse handlers need for their divisions by it.
    return RulerScale::clampedZoom(view ? view->zoomFactor() : 1);
}

double RulerView::paperWidth() const
{
    const EditorController *owner = controller();
    return RulerScale::clampedPaperWidth(owner ? owner->paperWidthPts() : initialRightMarker);
}

RulerScale::Marks RulerView::marks() const
{
    return RulerScale::marks(unit(), zoom(), paperWidth(), m_startX);
}

QPointF RulerView::fromYUp(double x, double y) const
{
    // An empty rectangle is flipped and its corner taken, so points and rectangles share one
    // conversion.
    return YUp::toQt(QRectF(x, y, 0, 0), height()).topLeft();
}

QRect RulerView::markerRect(double markerInPts) const
{
    const QImage image = EditorImages::named(markerImageName, dark());
    const int w = image.width();
    const int h = image.height();
    // The picture is shown at half its pixel size and centred on the marker: one 40 pixels wide
    // covers 20 points, starting 10 to the left. The divisions are whole-number ones.
    const QRectF upward(m_startX + markerInPts * zoom() - w / 4, markerBottom, w / 2, h / 2);
    // Made integral: the smallest whole rectangle that holds it.
    return YUp::toQt(upward, height()).toAlignedRect();
}

QFont RulerView::labelFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(labelPixelSize);
    font.setWeight(QFont::Normal);
    return font;
}

QPointF RulerView::labelPosition(const RulerScale::Label &label) const
{
    return fromYUp(label.x + labelOffsetX, labelY);
}

bool RulerView::dark() const
{
    const QPalette palette = this->palette();
    return DarkMode::shared().dark(&palette);
}

QColor RulerView::textColor() const
{
    // The secondary label colour: the text colour at half strength.
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    return color;
}

// Drawing -------------------------------------------------------------------------------------------------

void RulerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance appearance = dark() ? Appearance::Dark : Appearance::Light;
    // The widget is declared opaque, so Qt does not clear it beforehand; this fill has to cover
    // all of it before anything else is drawn.
    painter.fillRect(rect(), namedColorSimpleToolbarBG().resolved(appearance));
    QPen separator(namedColorSeparatorLine().resolved(appearance));
    separator.setWidth(1);
    painter.setPen(separator);
    // A pixel-wide line needs no smoothing: each lies on whole points.
    painter.drawLine(fromYUp(0, 0.5), fromYUp(width(), 0.5));

    const RulerScale::Marks drawn = marks();
    for (int x : drawn.shortTicks)
        painter.drawLine(fromYUp(x, tickBottom), fromYUp(x, shortTickTop));
    for (int x : drawn.unitTicks)
        painter.drawLine(fromYUp(x, tickBottom), fromYUp(x, unitTickTop));
    // These lines run the full height and pass over the shorter ticks at the same x.
    for (int x : drawn.labelLines)
        painter.drawLine(fromYUp(x, 0), fromYUp(x, height()));

    painter.setFont(labelFont());
    painter.setPen(textColor());
    const QFontMetricsF metrics(painter.font());
    for (const RulerScale::Label &label : drawn.labels) {
        const QPointF at = labelPosition(label);
        // drawText takes the baseline, while labelPosition gives the top of the text, so the
        // ascent is added.
        painter.drawText(QPointF(at.x(), at.y() + metrics.ascent()), label.text);
    }

    const QImage marker = EditorImages::named(markerImageName, dark());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The markers come last, to lie on top of the ticks and numbers.
    for (double position : {m_markerLeftInPts, m_markerRightInPts})
        painter.drawImage(markerRect(position), marker);
}

// Markers -------------------------------------------------------------------------------------------------

void RulerView::updateMarkers()
{
    if (EditorController *owner = controller()) {
        m_markerLeftInPts = owner->pageFrame().leftMarkerPos();
        // The frame gives the right marker as a distance from the right edge, the ruler counts
        // from the left: on 612 point paper, 72 becomes 540. Without a controller both markers
        // keep their last values.
        m_markerRightInPts = owner->paperWidthPts() - owner->pageFrame().rightMarkerPos();
    }
    update();
}

void RulerView::mousePressEvent(QMouseEvent *event)
{
    const double x = event->position().x();
    const double z = zoom();
    // The distance is compared in ruler points after zooming, so the grab area stays the same size
    // at any zoom. The left marker is tested first and wins when both are within reach.
    if (std::abs(m_markerLeftInPts * z + m_startX - x) < grabDistance) {
        m_markerLeftInPts = (x - m_startX) / z;
        m_moving = left;
    } else if (std::abs(m_markerRightInPts * z + m_startX - x) < grabDistance) {
        m_markerRightInPts = (x - m_startX) / z;
        m_moving = right;
    }
    // Cleared at each press, so that the next move starts a new undo step.
    m_dragMoved = false;
    // Always a new guide line, of no width until a marker moves; the release takes it away.
    if (EditorView *view = activeView()) {
        auto *line = new VerticalYellowLine;
        const QRect visible = view->visibleRect();
        line->setGeometry(visible.x(), visible.y(), 0, visible.height());
        view->setRuleLine(line);
    }
    update();
}

void RulerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    EditorView *view = activeView();
    EditorController *owner = controller();
    // A drag that began on neither marker, or that has lost its view or controller, changes no
    // indent.
    if (m_moving == none || !view || !owner) {
        update();
        return;
    }
    const double z = zoom();
    double x = event->position().x();
    const bool rightMarker = m_moving == right;
    const EditorPageFrame &frame = owner->pageFrame();
    const double lowest = rightMarker ? frame.minXForRightMarker() : frame.minXForLeftMarker();
    const double highest = rightMarker ? frame.maxXForRightMarker() : frame.maxXForLeftMarker();
    // Raised to the lower bound first, then lowered to the upper one.
    x = std::max(x, m_startX + lowest * z);
    x = std::min(x, m_startX + highest * z);
    const double position = (x - m_startX) / z;
    // The view gets the limited x in the ruler's coordinates, while the page frame below gets the
    // position in page points.
    view->moved(m_moving, x, true);
    // The whole drag is one undo step: only its first move begins one.
    const auto move = m_dragMoved ? EditorPageFrame::MarkerMove::continuesDrag
                                  : EditorPageFrame::MarkerMove::beginsDrag;
    m_dragMoved = true;
    if (rightMarker) {
        m_markerRightInPts = position;
        // Passed as measured from the left edge, for the right marker too.
        owner->pageFrame().right(position, move);
    } else {
        m_markerLeftInPts = position;
        owner->pageFrame().left(position, move);
    }
    // The caret follows the text once the layout has answered the new indent: it keeps its place in the
    // paragraph, so no selection change would move it there.
    QPointer<EditorView> shown(view);
    // The action may run after the view has been closed, hence the guarded pointer.
    owner->addPostAction(QStringLiteral("rulercaret"), [shown] {
        if (!shown)
            return;
        shown->showCaret();
        shown->centerCaretIfNotVisible();
    });
    update();
}

void RulerView::mouseReleaseEvent(QMouseEvent *)
{
    // Ends the drag even if no view is active, so that a later move with the button down cannot
    // shift the old marker.
    m_moving = none;
    update();
    if (EditorView *view = activeView())
        view->setRuleLine(nullptr);
}
