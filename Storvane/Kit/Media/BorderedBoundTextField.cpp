/*
 * Makes a bound text field look like a caption: no frame, no scroll bars, centred text on a
 * transparent base. While the text is empty, painting adds a rounded outline over what the base
 * class drew. The colours are copied into the field's own palette, so they are copied again when
 * the application's palette changes.
 */
#include "Kit/Media/BorderedBoundTextField.h"

#include "Services/DarkMode.h"
#include "Services/NamedColors.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

BorderedBoundTextField::BorderedBoundTextField(QWidget *parent) : BoundTextField(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    applyLabelColors();
}

void BorderedBoundTextField::applyLabelColors()
{
    // A label over the window's background, in the window's text colour, rather than an input box.
    QPalette colors = palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, QApplication::palette(this).color(QPalette::WindowText));
    setPalette(colors);
}

void BorderedBoundTextField::changeEvent(QEvent *event)
{
    BoundTextField::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyLabelColors();
}

bool BorderedBoundTextField::showsPlaceholderBorder() const
{
    return stringValue().isEmpty();
}

QRectF BorderedBoundTextField::placeholderBorderRect() const
{
    // Half a pixel inward centres the 1-wide pen on whole pixels, so the viewport does not clip
    // the stroke: 100 by 20 gives 0.5, 0.5 to 99.5, 19.5.
    return QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
}

void BorderedBoundTextField::paintEvent(QPaintEvent *event)
{
    BoundTextField::paintEvent(event);
    if (!showsPlaceholderBorder())
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = DarkMode::shared().dark() ? Appearance::Dark : Appearance::Light;
    painter.setPen(QPen(namedColorPlaceholderBorder().resolved(appearance), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(placeholderBorderRect(), 3, 3);
}
