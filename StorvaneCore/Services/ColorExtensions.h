#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The colour operations that views, layers, pages and stored settings share.

// --- The colour text: "red;green;blue" or "red;green;blue;alpha" in the RGB colour space, alpha written
// only when it is below 1. Each component is the shortest decimal that reads back to the same colour, with
// at least one digit after the point ("1.0;1.0;1.0", "0.0;0.0;0.0;0.5").

QString stringFromColor(const QColor &color);
// Three or four parts, each a complete decimal number without blanks; components outside 0 to 1 are
// clamped. None for any other text, and for a part that is not a finite number.
std::optional<QColor> colorFromString(const QString &text);

// "RRGGBB" or "RRGGBBAA" in hexadecimal, after trimming blanks and line ends and dropping every '#'.
// None for none, any other length or a character that is not hexadecimal.
std::optional<QColor> colorFromHex(const std::optional<QString> &text);

// --- Variants

// Red, green and blue multiplied by the factor (clamped to 1), alpha 1: the colour's own alpha is
// dropped. A factor above 1 brightens.
QColor darker(const QColor &color, double howmuch = 0.8);
QColor brighter(const QColor &color, double howmuch = 1.2);
// (1 - red, 1 - green, 1 - blue) with the colour's own alpha; red for an invalid colour.
QColor inverted(const QColor &color);
// A grey of the colour's linear-light luminance, dimmed by 0.8, with the given alpha; an invalid colour
// stays as it is.
QColor withAlpha(const QColor &color, double alpha);
// With the flag, the opaque grey of the colour's luma (0.299 red + 0.587 green + 0.114 blue); without it,
// or for an invalid colour, the colour itself.
QColor grayscale(const QColor &color, bool gray);
// The colour's hue at the saturation and brightness of the strong (weak) accent of the current
// appearance, opaque; red for an invalid colour.
QColor toStrongAccent(const QColor &color);
QColor toWeakAccent(const QColor &color);

// --- The four palettes of nine named colours, picked by index

enum class CGColorSet { backgroundColors = 0, textColors = 1, canvasColors = 2, pastelColors = 3 };

// None outside 0 to 3.
std::optional<CGColorSet> colorSet(int rawValue);
// The catalogue names of a palette, index 0 to 8: "bg0"…, "txt0"…, "canvas0"…, "pastelbg0"….
QList<QString> colorSetNames(CGColorSet set);
// The nine colours of a palette in the current appearance, in index order.
QList<QColor> colors(CGColorSet set);
// The colour at an index of a palette; an index outside 0 to 8 is clamped.
QColor color(int index, CGColorSet set);

// --- Fixed colours of page drawing, made on first use; an assignment replaces the colour for every
// later reader. Main thread only.
struct FixedColors
{
    static QColor &yellow();    // 1, 1, 0
    static QColor &lightGray(); // 0.9 grey
    static QColor &gray();      // 0.7 grey
    static QColor &red();       // 0.8, 0.2, 0.2
    static QColor &blue();      // 0, 0, 1
    static QColor &purple();    // 1, 0, 1
};
