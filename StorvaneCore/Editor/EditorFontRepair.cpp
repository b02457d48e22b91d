// The repair of texts set in "Courier" on machines without that family.
#include "Editor/EditorFontRepair.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/FontManager.h"

#include "Text/AttributedString.h"

#include <QFontDatabase>

namespace {

const QString courier = QStringLiteral("Courier");
const QString newCourier = QStringLiteral("Courier New");

// The face of a "Courier" run by the names the Courier family gives its faces. A missing family cannot
// be asked, so the run's traits decide.
QString courierFace(const Font &font)
{
    if (font.bold && font.italic)
        return QStringLiteral("Bold Oblique");
    if (font.bold)
        return QStringLiteral("Bold");
    if (font.italic)
        return QStringLiteral("Oblique");
    return QStringLiteral("Regular");
}

// The "Courier New" face that stands in for a "Courier" run at the run's size: the face of the same
// name ("Bold Oblique" is called "Bold Italic" there), else the family's regular face.
std::optional<Font> newCourierFor(const Font &font)
{
    QString face = courierFace(font);
    if (face == QLatin1String("Bold Oblique"))
        face = QStringLiteral("Bold Italic");
    std::optional<QFont> found = FontManager::fontFor(newCourier, face, font.pointSize);
    if (!found)
        found = FontManager::fontFor(newCourier, QStringLiteral("Regular"), font.pointSize);
    if (!found)
        return std::nullopt;
    Font replacement = Font::fromQFont(*found);
    replacement.pointSize = font.pointSize;
    return replacement;
}

} // namespace

bool EditorFontRepair::hasCourierInDocumentAndCourierIsMissing() const
{
    const QStringList families = availableFontFamilies ? availableFontFamilies() : QFontDatabase::families();
    if (families.contains(courier))
        return false;
    // Only the plain face is called "Courier"; the bold and oblique ones have names of their own.
    return m_context.controller.rootItem().findFirst([&](BaseItem &item) {
        const std::optional<AttributedString> text = item.attributedString();
        if (!text)
            return false;
        for (const AttributedString::Run &run : text->runs()) {
            const std::optional<Font> &font = run.attributes.font;
            if (font && font->family == courier && !font->bold && !font->italic)
                return true;
        }
        return false;
    }) != nullptr;
}

void EditorFontRepair::replaceCourierWithNewCourier()
{
    if (!FontManager::availableMembers(newCourier))
        return;
    m_context.controller.rootItem().forSelfAndEachDescendant([](BaseItem &item) {
        Text *text = item.text();
        const std::optional<AttributedString> old = text ? text->attributedString() : std::nullopt;
        if (!old)
            return;
        MutableAttributedString copy = *old;
        copy.modifyAttributes(copy.wholeRange(), [](TextAttributes &attributes) {
            if (attributes.font && attributes.font->family == courier)
                attributes.font = newCourierFor(*attributes.font);
        });
        if (copy != *old)
            text->setAttributedString(AttributedString(copy));
    });
}
