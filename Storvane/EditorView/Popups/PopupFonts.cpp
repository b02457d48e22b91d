/*
 * Builds the measuring and the drawing font from one system font, so both share family and weight.
 */
#include "PopupFonts.h"

#include "Text/Font.h"

#include <QFontMetricsF>
#include <QWidget>

namespace PopupFonts {

QFont measuring(qreal points, QFont::Weight weight)
{
    QFont font = Font::systemFont(points).toQFont();
    font.setWeight(weight);
    return font;
}

QFont drawing(qreal points, const QWidget &on, QFont::Weight weight)
{
    QFont font = measuring(points, weight);
    // On a 96-dpi widget 10 points become 7.5, which is 10 pixels again.
    font.setPointSizeF(points * 72.0 / on.logicalDpiY());
    return font;
}

qreal width(const QString &text, qreal points, QFont::Weight weight)
{
    return QFontMetricsF(measuring(points, weight), pointsPaintDevice()).horizontalAdvance(text);
}

} // namespace PopupFonts
