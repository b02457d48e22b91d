/*
 * Keeps the parentheses in a parenthetical's text in order while it is repaired, emptied or
 * changed to another kind. Edits go through Text::replace with ranges counted in the characters of
 * TextUnits, not in QString units. Each method reads the text again after its first edit, because
 * that edit moves the closing position by one.
 */
#include "Model/Parenthetical.h"

#include "Model/DocumentModel.h"
#include "Model/ItemSelection.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Text/TextUnits.h"

static void describeParenthetical(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Parenthetical, "Parenthetical", describeParenthetical)
STORVANE_REGISTER_ENTITY(documentModelName, Parenthetical)

bool Parenthetical::applyRepairRule()
{
    Text *current = text();
    if (!current || !current->string())
        return false;
    const std::optional<QString> revisionId = revision() ? revision()->revisionId() : std::nullopt;
    // Each side is tested by itself: "softly" becomes "(softly" and then "(softly)", while
    // "(softly" gains the closing one alone. An empty text ends as "()".
    if (!current->string()->startsWith(QLatin1Char('(')))
        current->replace(QStringLiteral("("), std::nullopt, CharacterRange{0, 0}, revisionId);
    const QString string = current->string().value_or(QString());
    if (!string.endsWith(QLatin1Char(')')))
        current->replace(QStringLiteral(")"), std::nullopt,
                         CharacterRange{TextUnits::characterCount(string), 0}, revisionId);
    return false;
}

void Parenthetical::destroy(const ItemSelection &selection)
{
    // An absent string differs from "()" too, so such an item stays.
    if (!text() || text()->string() != QStringLiteral("()") || selection.startItem() == this)
        return;
    BaseItem::destroy();
}

void Parenthetical::removeKindPrefix(const std::optional<QString> &revisionId)
{
    Q_UNUSED(revisionId)
    Text *current = text();
    // With fewer than two characters there is no pair to take off.
    if (!current || TextUnits::characterCount(current->string().value_or(QString())) < 2)
        return;
    current->replace(QString(QLatin1String("")), std::nullopt, CharacterRange{0, 1}, std::nullopt);
    // From "(softly)" the first edit leaves "softly)" with 7 characters, so the last one is at 6.
    // For "()" it is at 0 and the text ends empty.
    const qsizetype count = TextUnits::characterCount(current->string().value_or(QString()));
    current->replace(QString(QLatin1String("")), std::nullopt, CharacterRange{count - 1, 1}, std::nullopt);
}

void Parenthetical::addKindPrefix(const std::optional<QString> &revisionId)
{
    Text *current = text();
    if (!current || !current->string())
        return;
    // Unlike applyRepairRule(), this adds the pair without looking for one, so the text must come
    // without parentheses.
    current->replace(QStringLiteral("("), std::nullopt, CharacterRange{0, 0}, revisionId);
    const qsizetype count = TextUnits::characterCount(current->string().value_or(QString()));
    current->replace(QStringLiteral(")"), std::nullopt, CharacterRange{count, 0}, revisionId);
}
