#pragma once

#include <QFont>
#include <QString>

// The fonts of the tab bar. One widget pixel is one point, so the system font is sized in pixels: it
// then draws on any screen exactly as wide as QFontMetricsF measures it.
namespace SimpleToolbarFonts {

QFont systemFont(int pointSize, QFont::Weight weight = QFont::Normal);
qreal labelWidth(const QString &label, const QFont &font);
qreal labelHeight(const QFont &font);

} // namespace SimpleToolbarFonts
