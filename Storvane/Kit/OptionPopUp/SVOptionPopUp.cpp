/*
 * Fills and shows one shared list of clickable rows near the pointer. createFor hands out the
 * shared object with a fresh, empty window, addItem stacks rows in y-up frames, and show converts
 * those frames to Qt coordinates and places the window. The list hides when a row is clicked, when
 * the pointer leaves its content view, or when the owner window hides or closes, which an event
 * filter on the owner detects.
 */
#include "Kit/OptionPopUp/SVOptionPopUp.h"

#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Text/Font.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

// A missing icon becomes a closure that draws nothing, so painting can call it unchecked. The
// action has no such fallback and must be callable.
SVOptionPopUpItem::SVOptionPopUpItem(const QString &label, const QSizeF &size, const QColor &color,
                                     std::function<void()> action, SVOptionPopUp *parent,
                                     std::function<void(QPainter &)> icon, QWidget *parentWidget)
    : QWidget(parentWidget)
    , label(label)
    , action(std::move(action))
    , parent(parent)
    , icon(icon ? std::move(icon) : [](QPainter &) {})
    , color(color)
    , width(size.width())
{
    setAttribute(Qt::WA_Hover);
    resize(size.toSize());
}

void SVOptionPopUpItem::enterEvent(QEnterEvent *)
{
    highlight = true;
    update();
}

void SVOptionPopUpItem::leaveEvent(QEvent *)
{
    highlight = false;
    update();
}

void SVOptionPopUpItem::mouseReleaseEvent(QMouseEvent *)
{
    // The action runs while the list is still visible, so createFor returns null if the action
    // asks for another list at that point.
    action();
    parent->close();
}

void SVOptionPopUpItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (highlight)
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setFont(Font::systemFont(14).toQFont());
    painter.setPen(color);
    // The label's box, y-up: x 30, y 2, width − 50 wide, 20 high.
    const QRectF box = YUp::toQt({30, 2, width - 50, 20}, height());
    // With a width of 200 the box runs from x 30 to 180, and a longer label ends in an ellipsis.
    const QString shown = QFontMetricsF(painter.font()).elidedText(label, Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
    icon(painter);
}

QWOptionPopUpView::QWOptionPopUpView(const QRect &frame, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , closeAction(std::move(close))
{
    setGeometry(frame);
    setMouseTracking(true);
}

void QWOptionPopUpView::leaveEvent(QEvent *)
{
    // Moving onto a row does not count as leaving, because the rows are children of this view.
    closeAction();
}

void QWOptionPopUpView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

SVOptionPopUp *SVOptionPopUp::createFor(QWidget *window)
{
    static SVOptionPopUp *shared = new SVOptionPopUp;
    // A list that was filled but not shown does not block a new request; create() discards it.
    if (shared->showing())
        return nullptr;
    shared->create(window);
    return shared;
}

bool SVOptionPopUp::showing() const
{
    return m_sideIconsWindow && m_sideIconsWindow->isVisible();
}

void SVOptionPopUp::create(QWidget *window)
{
    // A new list for every request, owned by the asking window: it goes when that window goes.
    if (m_owner)
        m_owner->removeEventFilter(this);
    // The rows are descendants of this window and die with it, so the raw pointers in m_items must
    // be dropped too.
    delete m_sideIconsWindow;
    m_items.clear();
    m_owner = window;
    m_sideIconsWindow = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
    m_sideIconsWindow->setMouseTracking(true);
    // The owner can destroy the window at any time; this keeps m_items from holding dangling rows.
    connect(m_sideIconsWindow, &QObject::destroyed, this, [this] { m_items.clear(); });
    m_optionView = new QWOptionPopUpView(QRect(0, 0, int(m_width), 0), [this] { close(); }, m_sideIconsWindow);
    if (window != nullptr)
        window->installEventFilter(this);
}

void SVOptionPopUp::addItem(const QString &label, const QSizeF &size, const QColor &color,
                            std::function<void()> action, std::function<void(QPainter &)> icon)
{
    m_width = std::max(m_width, size.width());
    auto *row = new SVOptionPopUpItem(label, size, color, std::move(action), this, std::move(icon), m_optionView);
    // With a row height of 28 the first row starts at y 0, the second at 28, measured upwards from
    // the bottom.
    row->frame = QRectF(0, qreal(m_items.size()) * m_itemHeight, m_width, m_itemHeight);
    m_items.push_back(row);
}

void SVOptionPopUp::show()
{
    const QSize size(int(m_width), int(qreal(m_items.size()) * m_itemHeight));
    m_optionView->setGeometry(QRect(QPoint(0, 0), size));
    for (SVOptionPopUpItem *row : m_items)
        row->setGeometry(YUp::toQt(row->frame, size.height()).toRect());
    m_sideIconsWindow->resize(size);
    // The lower-left corner 20 points left of and 20 points below the pointer.
    const QPoint pointer = QCursor::pos();
    // For three rows (height 84) and a pointer at y 400, the window spans 336 to 420 and the first
    // row 392 to 420, so the pointer is inside it.
    m_sideIconsWindow->move(pointer.x() - 20, pointer.y() + 20 - size.height());
    m_sideIconsWindow->show();
}

void SVOptionPopUp::close()
{
    // Hiding instead of deleting matters, since this is called from event handlers of the rows and
    // the view, which must survive the call.
    if (m_sideIconsWindow)
        m_sideIconsWindow->hide();
}

bool SVOptionPopUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_owner && (event->type() == QEvent::Hide || event->type() == QEvent::Close))
        close();
    return QObject::eventFilter(watched, event);
}
