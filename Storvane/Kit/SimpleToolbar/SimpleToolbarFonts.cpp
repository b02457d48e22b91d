/*
 * Makes the tab bar's system font and measures labels in the font passed in, so a caller gets
 * matching numbers only by measuring with the font it draws with.
 */
#include "Kit/SimpleToolbar/SimpleToolbarFonts.h"

#include "Text/Font.h"

#include <QFontMetricsF>

namespace SimpleToolbarFonts {

QFont systemFont(int pointSize, QFont::Weight weight)
{
    QFont font = Font::systemFont(pointSize).toQFont();
    font.setPixelSize(pointSize);
    font.setWeight(weight);
    return font;
}

qreal labelWidth(const QString &label, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(label);
}

qreal labelHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

} // namespace SimpleToolbarFonts
