#include "Model/Parenthetical.h"

#include "Model/DocumentModel.h"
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
    if (!current->string()->startsWith(QLatin1Char('(')))
        current->replace(QStringLiteral("("), std::nullopt, CharacterRange{0, 0}, revisionId);
    const QString string = current->string().value_or(QString());
    if (!string.endsWith(QLatin1Char(')')))
        current->replace(QStringLiteral(")"), std::nullopt,
                         CharacterRange{TextUnits::characterCount(string), 0}, revisionId);
    return false;
}
