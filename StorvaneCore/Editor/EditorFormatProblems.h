#pragma once

#include "Editor/EditorTopicContext.h"
#include "Editor/FindTypes.h"

#include <optional>

class BaseItem;

// The format problems of one window's shown revision: finding them from the selection and repairing
// them. Only the repair of an empty item sets an undo boundary; the text changes are refused where
// edits are not allowed.
class EditorFormatProblems
{
public:
    explicit EditorFormatProblems(const EditorTopicContext &context) : m_context(context) {}

    EditorFormatProblems(const EditorFormatProblems &) = delete;
    EditorFormatProblems &operator=(const EditorFormatProblems &) = delete;

    // The first format problem at or after the selection's start item, walking in post-order (children
    // before their parent) up to the root; none without selection.
    std::optional<ItemFormatProblem> findFormatProblem() const;
    // The same walk from the item after the selection's start item, counting only items with a text.
    std::optional<ItemFormatProblem> nextFormatProblem() const;
    // Repairs one kind of problem of the item (blanks at the ends, double blanks, a full stop without a
    // blank after it; an empty item is deleted as Backspace deletes); the kinds without a repair leave
    // the text alone. Afterwards the selection collapses to its beginning.
    void fixFormatProblem(BaseItem &item, LocalizedString problem);

private:
    EditorTopicContext m_context;
};
