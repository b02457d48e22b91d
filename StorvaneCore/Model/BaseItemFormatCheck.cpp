// The format check of an item: its text first, then its place among its siblings. Offsets and lengths
// count characters.

#include "Model/BaseItemFormatCheck.h"

#include "Model/BaseItem.h"
#include "Model/Dialogue.h"
#include "Model/FormatProblem.h"
#include "Model/ItemKinds.h"
#include "Model/Parenthetical.h"
#include "Model/Persona.h"
#include "Services/StringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace {

// The first match wins, so the order of the tests decides what is reported. Two blanks before a
// word are a space at the border with range 0, 1, not a double space.
std::optional<FormatProblem> textProblem(const QString &string)
{
    const QChar blank = QLatin1Char(' ');
    // A text made of blanks alone counts as empty, so the tests below find at least one other
    // character. A tab is not a blank here and counts as content.
    if (QString(string).remove(blank).isEmpty())
        return FormatProblem{LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM, 0, 0};
    if (string.startsWith(blank))
        return FormatProblem{LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER, 0, 1};
    // The last character has the index count minus one: "Ann " has four characters and gives
    // offset 3, length 1.
    if (string.endsWith(blank))
        return FormatProblem{LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER, TextUnits::characterCount(string) - 1, 1};
    // The search answers a UTF-16 position, which differs from the character offset once an emoji
    // stands before the pair, so it is converted.
    if (const qsizetype pair = string.indexOf(QStringLiteral("  ")); pair >= 0)
        return FormatProblem{LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE, TextUnits::characterIndex(string, pair), 2};
    if (const std::optional<qsizetype> dot = StringUtilities::wrongDot(string))
        return FormatProblem{LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE, *dot, 1};
    return std::nullopt;
}

} // namespace

const BaseItem &BaseItemFormatCheck::self() const
{
    return static_cast<const BaseItem &>(*this);
}

std::optional<FormatProblem> BaseItemFormatCheck::hasError() const
{
    const BaseItem *item = &self();
    if (const std::optional<AttributedString> attributed = item->attributedString()) {
        if (std::optional<FormatProblem> problem = textProblem(attributed->string()))
            return problem;
    }
    const BaseItem *before = item->previous();
    const BaseItem *after = item->next();
    if (ItemKinds::is<Parenthetical>(item)) {
        // A closing parenthetical passes both tests when dialogue stands before it. Between a
        // persona and a dialogue it passes too, but after a persona with no dialogue following it
        // fails here.
        if (!ItemKinds::is<Dialogue>(after) && !ItemKinds::is<Dialogue>(before))
            return FormatProblem{LocalizedString::FORMAT_PROBLEM_CHARACTER_WITHOUT_DIALOGUE, 0, 0};
        if (!ItemKinds::is<Persona>(before) && !ItemKinds::is<Dialogue>(before))
            return FormatProblem{LocalizedString::FORMAT_PROBLEM_DIALOGUE_WITHOUT_CHARACTER, 0, 0};
    } else if (ItemKinds::is<Persona>(item)) {
        // A parenthetical is enough here; whether speech follows it is found when that
        // parenthetical is checked itself.
        if (!ItemKinds::is<Dialogue>(after) && !ItemKinds::is<Parenthetical>(after))
            return FormatProblem{LocalizedString::FORMAT_PROBLEM_CHARACTER_WITHOUT_DIALOGUE, 0, 0};
    } else if (ItemKinds::is<Dialogue>(item)) {
        if (!ItemKinds::is<Persona>(before) && !ItemKinds::is<Parenthetical>(before))
            return FormatProblem{LocalizedString::FORMAT_PROBLEM_DIALOGUE_WITHOUT_CHARACTER, 0, 0};
    }
    return std::nullopt;
}
