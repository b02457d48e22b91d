#pragma once

#include <QFlags>
#include <QFont>
#include <QList>
#include <QString>

#include <optional>

// Fonts by family and member (the style name such as "Bold Italic", as the text inspector and the
// paragraph styles name them), through the font database. A family is known when the database lists
// it, or when it is substituted by one the database lists ("Courier New" by Liberation Mono); its
// members are then those of the family that draws it.
namespace FontManager {

enum class FontTrait { Italic = 1, Bold = 2 };
Q_DECLARE_FLAGS(FontTraits, FontTrait)

struct FontMember
{
    QString name;      // "Bold Italic"
    int weight = 0;    // QFont::Weight scale
    FontTraits traits; // bold from QFont::Bold up; italic for italic and oblique faces
};

// The traits a font with this weight and style has.
FontTraits traitsFor(int weight, QFont::Style style);

// The members of the family in the database's order; none for a family the database does not know.
std::optional<QList<FontMember>> availableMembers(const QString &family);

// The font's family name, or none when the family is unknown (the font is drawn by a fallback).
std::optional<QString> optFamilyName(const QFont &font);

// The member of its family that the font is drawn with: the first member with the traits and the
// weight of the face in use (the face itself when several match). None when the family is unknown or
// no member matches (a bold synthesised from a family without one).
std::optional<QString> member(const QFont &font);

// The font of that family member at that size (points), or none when the family is unknown or has no
// such member. The font keeps the family name as given.
std::optional<QFont> fontFor(const QString &family, const QString &member, qreal size);

// The member that the family offers for the traits, or none.
std::optional<QString> memberFor(const QString &family, FontTraits traits);

} // namespace FontManager

Q_DECLARE_OPERATORS_FOR_FLAGS(FontManager::FontTraits)
