/*
 * Keeps a strip at the top of the window's content view and fills it with the toolbar colour. The
 * constructor leaves the frame empty, so layout() has to run before anything shows, and again when
 * the content view changes size.
 */
#include "Kit/Toolbar/ToolbarBackgroundView.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/NamedColors.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

ToolbarBackgroundView::ToolbarBackgroundView(SVWindow &window)
    : QWidget(&window.contentView())
    , m_window(&window)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    setGeometry(0, 0, 0, 0);
    // One effect on this widget fades its child controls with it.
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
}

void ToolbarBackgroundView::layout()
{
    // The window keeps its decorations: the band's window is the content view below them.
    const QSizeF content = m_window->contentView().size();
    // In a content view 600 high the y-up frame starts at 562, which is y 0 in Qt's downward
    // coordinates.
    const QRectF frame(0, content.height() - height, content.width(), height);
    setGeometry(YUp::toQt(frame, content.height()).toRect());
    raise();
}

qreal ToolbarBackgroundView::opacity() const
{
    return m_opacity->opacity();
}

void ToolbarBackgroundView::setOpacity(qreal opacity)
{
    m_opacity->setOpacity(opacity);
    update();
}

void ToolbarBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(rect(), namedColorToolbar().current());
}
