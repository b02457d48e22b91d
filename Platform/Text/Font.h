#pragma once

#include <QString>

class QFont;
class QPaintDevice;

// A font as a text attribute: family, size in points and the two traits the documents use. A value,
// compared field by field; QFont is made from it only where text is laid out or drawn.
struct Font
{
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;

    // The system font ("DejaVu Sans" here) of a size.
    static Font systemFont(double pointSize);
    static Font boldSystemFont(double pointSize);

    // Whether the family is installed, directly or through a substitute ("Courier New", "Charter").
    static bool familyExists(const QString &family);

    // Whether the family has a face with exactly these traits; synthesised bold or italic do not count.
    bool hasFace() const;

    // The style name of this font's face within its family ("Regular", "Bold Italic", ...), or an
    // empty string when the family has no such face.
    QString faceName() const;

    // The font for laying out or drawing text in points: sized for a device of 72 dots per inch and
    // without hinting, so that measures are the same on screen, in print and in PDF.
    QFont toQFont() const;
    static Font fromQFont(const QFont &font);

    friend bool operator==(const Font &a, const Font &b)
    {
        return a.family == b.family && a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic;
    }
    friend bool operator!=(const Font &a, const Font &b) { return !(a == b); }
};

// A paint device of 72 dots per inch: text laid out against it measures in points.
const QPaintDevice *pointsPaintDevice();
