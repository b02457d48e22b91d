/*
 * Shows the text being composed in a small widget that is sized to the text and placed at the
 * caret, then painted with the same font it was measured with.
 */
#include "InputMethodPreedit.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

InputMethodPreedit::InputMethodPreedit(QWidget &overlay)
    : QWidget(&overlay)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

QFont InputMethodPreedit::textFont(int caretHeight) const
{
    // A caret 24 high gives letters of 18 pixels; the floor of 6 keeps the size valid for tiny
    // carets.
    QFont font = this->font();
    // The caret spans the line: the letters take most of it.
    font.setPixelSize(std::max(6, caretHeight * 3 / 4));
    return font;
}

void InputMethodPreedit::showAt(const QString &text, const QRect &caret)
{
    m_text = text;
    if (text.isEmpty()) {
        hide();
        return;
    }
    const int height = std::max(caret.height(), 8);
    const QFontMetrics metrics(textFont(height));
    // The 4 extra pixels are the margins of 2 on each side that paintEvent leaves around the text.
    setGeometry(caret.x(), caret.y(), metrics.horizontalAdvance(text) + 4, height);
    raise();
    show();
    // New text of the same width leaves the geometry unchanged, so the repaint is asked for
    // explicitly.
    update();
}

void InputMethodPreedit::clear()
{
    m_text.clear();
    hide();
}

void InputMethodPreedit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setFont(textFont(height()));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(rect().adjusted(2, 0, -2, -2), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    painter.drawLine(2, height() - 2, width() - 3, height() - 2);
}
