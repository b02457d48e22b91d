#pragma once

#include "Text/Font.h"

#include <QColor>
#include <QString>

#include <optional>

class TemplateItem;
namespace StringUtilities {
struct CharacterTraits;
}

// The paragraph and character style of a paragraph: spacing and indents in points, the alignment index
// (0 left, 1 center, 2 right, 3 justified), the line-spacing index (0 to 3), and the characters' font,
// colour and styles. Only the value and its derivation from a template item live here; applying traits
// to items and texts belongs to the layout.
struct Traits
{
    double spaceBefore = 0;
    double spaceAfter = 0;
    double left = 0;
    double right = 0;
    int alignment = 0;
    int spacing = 0;
    QColor color = QColor(0, 0, 0);
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    bool uppercased = false;
    Font font; // an empty family is the system font; 12 points

    Traits() = default;

    // The system font of 12 points, black, no spacing, no styles.
    static Traits makeDefault() { return {}; }

    // The traits of a template item in a book or a screenplay document: the item's cachedTraits when it
    // holds some, otherwise derived from its fields. Nothing is stored back into the item.
    Traits(const TemplateItem &templateItem, bool isBook);

    // The traits of a template item through its cache: the item's cachedTraits when set, otherwise those
    // derived from its fields, which are then stored as its cachedTraits. The cache lasts until the
    // traits are written back into the item (which clears it).
    static Traits traits(TemplateItem &templateItem, bool isBook);

    // Equal in spacing, indents, alignment, line spacing, colour, styles, upper case and font; false
    // for none.
    bool eq(const std::optional<Traits> &other) const { return other && *this == *other; }

    // Ten "label: value" lines for debugging: F, S, Alignment, B, I, U, C, SpaceBefore, Left, Right.
    QString description() const;

    // A copy whose font is the face of the same family that matches bold and italic; the system font
    // (no family) stays as it is.
    Traits traitsWithUpdatedFontFromBoldAndItalics() const;

    // The character part: font, colour and styles, as text styled with these traits carries them.
    StringUtilities::CharacterTraits characterTraits() const;

    bool operator==(const Traits &) const = default;

    // "left", "center", "right", "justified": the alignment names by index, as template items store them.
    static const QString &alignmentName(int index);
    static int alignmentIndex(const QString &name); // 0 for a name that is not one of the four
};
