#pragma once

#include "Import/ImportedScript.h"

#include <QString>

#include <vector>

class AttributedString;
class BaseItem;

// The writer's emphasis as the item texts carry it: bold and italic in the runs' fonts, underline as a
// single underline. Emphasis is what a run has beyond the style of its item's template item, so that a
// heading whose template is bold carries no emphasis of its own.
namespace TextEmphasis {

// The text with the runs' emphasis added to its attributes (nothing is taken away).
AttributedString withEmphasis(const AttributedString &text, const std::vector<EmphasisRun> &runs);

// The emphasis of the item's current text beyond its template item's style, in text order; none
// without text.
std::vector<EmphasisRun> emphasisOf(const BaseItem &item);

// The emphasis as HTML tags: <u>, <b> and <i> from the outside in, and the closing tags in reverse.
QString openingTags(const Emphasis &emphasis);
QString closingTags(const Emphasis &emphasis);

// The runs that lie inside `range`, cut to it and counted from its start.
std::vector<EmphasisRun> within(const std::vector<EmphasisRun> &runs, TextRange range);

// The text without white space at its ends, and the runs within what is left.
EmphasisedText trimmed(const QString &text, const std::vector<EmphasisRun> &runs);

} // namespace TextEmphasis
