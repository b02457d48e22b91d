#include "Services/FontManager.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace FontManager {
namespace {

// The listed family that draws the requested one, or none.
std::optional<QString> drawingFamily(const QString &family)
{
    if (family.isEmpty())
        return std::nullopt;
    if (QFontDatabase::hasFamily(family))
        return family;
    for (const QString &substitute : QFont::substitutes(family))
        if (QFontDatabase::hasFamily(substitute))
            return substitute;
    return std::nullopt;
}

// The members of a family the database lists, in its order.
QList<FontMember> membersOf(const QString &drawing)
{
    QList<FontMember> members;
    for (const QString &style : QFontDatabase::styles(drawing)) {
        const QFont face = QFontDatabase::font(drawing, style, 12);
        const int weight = QFontDatabase::weight(drawing, style);
        members.append({style, weight, traitsFor(weight, face.style())});
    }
    return members;
}

// The member of `drawing`, the listed family that draws the font, that the font is drawn with.
std::optional<QString> memberOf(const QFont &font, const QString &drawing)
{
    const QFontInfo face(font);
    const FontTraits traits = traitsFor(font.weight(), font.style());
    std::optional<QString> first;
    for (const FontMember &candidate : membersOf(drawing)) {
        if (candidate.traits != traits || candidate.weight != font.weight())
            continue;
        if (candidate.name == face.styleName())
            return candidate.name;
        if (!first)
            first = candidate.name;
    }
    return first;
}

} // namespace

FontTraits traitsFor(int weight, QFont::Style style)
{
    FontTraits traits;
    if (weight >= QFont::Bold)
        traits |= FontTrait::Bold;
    if (style != QFont::StyleNormal)
        traits |= FontTrait::Italic;
    return traits;
}

std::optional<QList<FontMember>> availableMembers(const QString &family)
{
    const auto drawing = drawingFamily(family);
    if (!drawing)
        return std::nullopt;
    return membersOf(*drawing);
}

std::optional<QString> optFamilyName(const QFont &font)
{
    if (!drawingFamily(font.family()))
        return std::nullopt;
    return font.family();
}

std::optional<QString> member(const QFont &font)
{
    const auto drawing = drawingFamily(font.family());
    if (!drawing)
        return std::nullopt;
    return memberOf(font, *drawing);
}

std::optional<QFont> fontFor(const QString &family, const QString &member, qreal size)
{
    const auto members = availableMembers(family);
    if (!members || size <= 0)
        return std::nullopt;
    for (const FontMember &candidate : *members) {
        if (candidate.name != member)
            continue;
        QFont font(family);
        font.setPointSizeF(size);
        font.setStyleName(candidate.name);
        font.setWeight(QFont::Weight(candidate.weight));
        font.setItalic(candidate.traits.testFlag(FontTrait::Italic));
        return font;
    }
    return std::nullopt;
}

std::optional<QString> memberFor(const QString &family, FontTraits traits)
{
    const auto drawing = drawingFamily(family);
    if (!drawing)
        return std::nullopt;
    QFont font(family);
    font.setPointSizeF(15);
    font.setWeight(traits.testFlag(FontTrait::Bold) ? QFont::Bold : QFont::Normal);
    font.setItalic(traits.testFlag(FontTrait::Italic));
    // QFont keeps only the first name of a list and drops quotes and blanks; the font is then drawn by
    // the family it kept.
    if (font.family() != family)
        return member(font);
    return memberOf(font, *drawing);
}

} // namespace FontManager
