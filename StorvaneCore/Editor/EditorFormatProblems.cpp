// The walk for format problems and the repairs of the kinds that have one.
#include "Editor/EditorFormatProblems.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorRevisions.h"

#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Services/StringUtilities.h"

#include "Text/TextUnits.h"

namespace {

// The full-stop repair gives up after this many insertions, should the check keep reporting one.
constexpr int maximumDotRepairs = 100;

// From `item` on in post-order (children before their parent, up to the root), the first item that
// `counts` accepts and whose format check reports a problem.
std::optional<ItemFormatProblem> firstProblemFrom(BaseItem *item, bool (*counts)(const BaseItem &))
{
    for (; item; item = item->poNext()) {
        if (!counts(*item))
            continue;
        if (std::optional<FormatProblem> problem = item->hasError())
            return ItemFormatProblem{item, *problem};
    }
    return std::nullopt;
}

bool anyItem(const BaseItem &)
{
    return true;
}

bool itemWithText(const BaseItem &item)
{
    return item.text() != nullptr;
}

// Removes the blanks at both ends of the text, one character at a time. In revision mode each removal
// leaves a deletion mark; otherwise the marks inside it go.
void trimBlanks(Text &text, bool revisionMode)
{
    const QChar blank = QLatin1Char(' ');
    while (text.string().value_or(QString()).startsWith(blank))
        text.deleteText(TextRange{0, 1}, revisionMode);
    while (true) {
        const QString string = text.string().value_or(QString());
        if (!string.endsWith(blank))
            break;
        text.deleteText(TextRange{string.size() - 1, 1}, revisionMode);
    }
}

// Deletes the first blank of each pair of blanks until no pair is left.
void collapseDoubleBlanks(Text &text, bool revisionMode)
{
    while (true) {
        const qsizetype pair = text.string().value_or(QString()).indexOf(QLatin1String("  "));
        if (pair < 0)
            break;
        text.deleteText(TextRange{pair, 1}, revisionMode);
    }
}

// Puts a blank behind every full stop that misses one.
void addBlanksAfterDots(Text &text, const std::optional<QString> &revisionId)
{
    for (int repairs = 0; repairs < maximumDotRepairs; ++repairs) {
        const std::optional<qsizetype> at = StringUtilities::wrongDot(text.string().value_or(QString()));
        if (!at)
            break;
        // The check reports the character after the one that should follow the full stop.
        text.replace(QStringLiteral(" "), std::nullopt, CharacterRange{*at - 1, 0}, revisionId);
    }
}

} // namespace

std::optional<ItemFormatProblem> EditorFormatProblems::findFormatProblem() const
{
    return firstProblemFrom(m_context.selection.startItem(), anyItem);
}

std::optional<ItemFormatProblem> EditorFormatProblems::nextFormatProblem() const
{
    BaseItem *caretItem = m_context.selection.startItem();
    if (!caretItem)
        return std::nullopt;
    return firstProblemFrom(caretItem->poNext(), itemWithText);
}

void EditorFormatProblems::fixFormatProblem(BaseItem &item, LocalizedString problem)
{
    const bool textRepair = problem == LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER
                            || problem == LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE
                            || problem == LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE;
    if (textRepair) {
        Text *text = item.text();
        if (!text || !text->string() || !m_context.controller.editable())
            return;
        switch (problem) {
        case LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER:
            trimBlanks(*text, m_context.controller.revisions().revisionMode());
            break;
        case LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE:
            collapseDoubleBlanks(*text, m_context.controller.revisions().revisionMode());
            break;
        default:
            addBlanksAfterDots(*text, m_context.controller.revisions().revisionId());
            break;
        }
    }
    // Backspace at the selection, which the problems window has put on the empty item: the one repair
    // that sets an undo boundary.
    if (problem == LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM)
        m_context.controller.deleting().deleteBackward();
    Selection &caret = m_context.selection;
    caret.reselect(false);
    caret.collapse(true);
}
