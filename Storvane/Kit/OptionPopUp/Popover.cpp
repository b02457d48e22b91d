/*
 * Places a frameless window around a content widget beside a rectangle of a view, corrects its
 * position to fit the screen and can fade it in. PopOverMutex::show closes the popover it showed
 * before, sets the fade preference and the width, then calls Popover::show. That method computes a
 * global position, passes it through onScreen and makes the window visible last. The popover shown
 * last is held in one static weak pointer that both PopOverMutex methods share, so it reads as
 * null once that popover is deleted.
 */
#include "Kit/OptionPopUp/Popover.h"

#include "Services/Preferences.h"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

Popover::Popover(QWidget *content, QWidget *parent, Form form)
    : QFrame(parent, form == Form::takesKeyboard ? Qt::Popup | Qt::FramelessWindowHint
                                                 : Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_content(content)
{
    if (form == Form::withoutActivation)
        setAttribute(Qt::WA_ShowWithoutActivating);
    // Adding the content to the layout makes it a child of the popover, so it is deleted with it.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setFrameShape(QFrame::StyledPanel);
}

QSize Popover::contentSize() const
{
    return m_content->size();
}

void Popover::setContentSize(const QSize &size)
{
    m_content->setFixedSize(size);
    adjustSize();
    // A window's adjusted size is at least 200 wide; the popover is as wide as its content.
    resize(sizeHint());
}

namespace {

// The popover's frame moved wholly onto the screen that shows the anchor: first to the anchor's other
// side when the preferred side has no room, then slid along the edges as far as needed.
QPoint onScreen(const QRect &frame, const QRect &anchor, QWidget *view, Popover::Edge edge)
{
    // A centre that lies on no screen falls back to the view's screen; with no screen at all the
    // position stays as computed.
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = view->screen();
    if (!screen)
        return frame.topLeft();
    const QRect area = screen->availableGeometry();
    QRect placed = frame;
    switch (edge) {
    // QRect::bottom() is the last pixel inside, hence the ones. With an area from 0 to 999, an
    // anchor from 900 to 919 and a height of 200, the frame would end at 1119; 900 - 200 still
    // fits, so it moves to 700 to 899.
    case Popover::Edge::Bottom:
        if (placed.bottom() > area.bottom() && anchor.top() - placed.height() >= area.top())
            placed.moveBottom(anchor.top() - 1);
        break;
    case Popover::Edge::Top:
        if (placed.top() < area.top() && anchor.bottom() + 1 + placed.height() <= area.bottom() + 1)
            placed.moveTop(anchor.bottom() + 1);
        break;
    case Popover::Edge::Right:
        if (placed.right() > area.right() && anchor.left() - placed.width() >= area.left())
            placed.moveRight(anchor.left() - 1);
        break;
    case Popover::Edge::Left:
        if (placed.left() < area.left() && anchor.right() + 1 + placed.width() <= area.right() + 1)
            placed.moveLeft(anchor.right() + 1);
        break;
    }
    // Slide in; a popover larger than the screen keeps its top left corner on it.
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    // The outer max wins: a height of 1200 on an area from 0 to 999 gives -200 from the min, then
    // 0.
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    return placed.topLeft();
}

} // namespace

void Popover::show(const QRect &rect, QWidget *view, Edge preferredEdge)
{
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QSize size = sizeHint().expandedTo(contentSize());
    QPoint topLeft;
    switch (preferredEdge) {
    case Edge::Bottom: topLeft = QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1); break;
    case Edge::Top: topLeft = QPoint(anchor.center().x() - size.width() / 2, anchor.top() - size.height()); break;
    case Edge::Left: topLeft = QPoint(anchor.left() - size.width(), anchor.center().y() - size.height() / 2); break;
    case Edge::Right: topLeft = QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2); break;
    }
    move(onScreen(QRect(topLeft, size), anchor, view, preferredEdge));
    if (animates) {
        // No start value is set, so the fade begins at the current opacity, which must be 0 before
        // the window appears.
        setWindowOpacity(0);
        auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
        fade->setDuration(150);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setWindowOpacity(1);
    }
    // The overload above hides the inherited show(), so the call has to be qualified.
    QFrame::show();
}

namespace {

QPointer<Popover> &lastShown()
{
    static QPointer<Popover> popover;
    return popover;
}

} // namespace

void PopOverMutex::show(Popover *popover, std::optional<int> width, const QRect &relativeTo, QWidget *of,
                        Popover::Edge preferredEdge)
{
    if (popover == nullptr)
        return;
    if (lastShown()) {
        lastShown()->close();
        lastShown() = nullptr;
    }
    popover->animates = Preferences::standard().animatePopup();
    const QSize current = popover->contentSize();
    // An absent width keeps the current one. The size must be set before show(), which derives the
    // position from it.
    popover->setContentSize(QSize(width.value_or(current.width()), current.height()));
    popover->show(relativeTo, of, preferredEdge);
    lastShown() = popover;
}

// Visibility is not checked: a popover that was hidden but still exists is returned too.
Popover *PopOverMutex::shown()
{
    return lastShown();
}
