/*
 * Paints a button around a colour swatch and runs the colour dialog behind it. A click leads to
 * openPicker(), whose accepted colour goes through setColor() before mainAction runs, so a
 * listener that reads color() gets the new one.
 */
#include "ColorWell.h"

#include "Services/ColorExtensions.h"

#include <QColorDialog>
#include <QPainter>

ColorWell::ColorWell(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::openPicker);
}

ColorWell::~ColorWell()
{
    // The dialog's parent is the window, not the well, so without this it could outlive the well.
    // Deleting null does nothing.
    delete m_picker.data();
}

void ColorWell::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColorDialog *ColorWell::picker() const
{
    // A dismissed dialog is only hidden and stays allocated until the next opening, so visibility
    // decides whether one counts as open.
    return m_picker && m_picker->isVisible() ? m_picker.data() : nullptr;
}

QSize ColorWell::sizeHint() const
{
    const int height = fontMetrics().height() + 10;
    return {height * 2, height};
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(bounds, 3, 3);
    painter.setPen(darker(m_color));
    painter.setBrush(m_color);
    painter.drawRect(bounds.adjusted(4, 4, -4, -4));
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 2, 2);
    }
}

void ColorWell::openPicker()
{
    delete m_picker.data();
    m_picker = new QColorDialog(m_color, window());
    m_picker->setOption(QColorDialog::DontUseNativeDialog);
    connect(m_picker, &QColorDialog::colorSelected, this, [this](const QColor &chosen) {
        setColor(chosen.toRgb());
        mainAction();
    });
    m_picker->open();
}
