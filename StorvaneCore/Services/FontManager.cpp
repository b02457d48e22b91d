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
    QList<FontMember> members;
    for (const QString &style : QFontDatabase::styles(*drawing)) {
        const QFont face = QFontDatabase::font(*drawing, style, 12);
        const int weight = QFontDatabase::weight(*drawing, style);
        members.append({style, weight, traitsFor(weight, face.style())});
    }
    return members;
}

std::optional<QString> optFamilyName(const QFont &font)
{
    if (!drawingFamily(font.family()))
        return std::nullopt;
    return font.family();
}

std::optional<QString> member(const QFont &font)
{
    const auto family = optFamilyName(font);
    if (!family)
        return std::nullopt;
    const auto members = availableMembers(*family);
    if (!members)
        return std::nullopt;
    const QFontInfo face(font);
    const FontTraits traits = traitsFor(font.weight(), font.style());
    std::optional<QString> first;
    for (const FontMember &candidate : *members) {
        if (candidate.traits != traits || candidate.weight != font.weight())
            continue;
        if (candidate.name == face.styleName())
            return candidate.name;
        if (!first)
            first = candidate.name;
    }
    return first;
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
    if (!drawingFamily(family))
        return std::nullopt;
    QFont font(family);
    font.setPointSizeF(15);
    font.setWeight(traits.testFlag(FontTrait::Bold) ? QFont::Bold : QFont::Normal);
    font.setItalic(traits.testFlag(FontTrait::Italic));
    return member(font);
}

} // namespace FontManager
