/*
 * Passes each question the text renderer asks straight on to the editor's Selection. Nothing is
 * cached here, so every call answers from the selection as it stands at that moment.
 */
#include "Editor/SelectionForDrawing.h"

#include "Selection/Selection.h"

bool SelectionForDrawing::exists() const
{
    return m_selection.exists();
}

BaseItem *SelectionForDrawing::startItem() const
{
    return m_selection.startItem();
}

BaseItem *SelectionForDrawing::endItem() const
{
    return m_selection.endItem();
}

qsizetype SelectionForDrawing::startOffset() const
{
    return m_selection.startOffset();
}

qsizetype SelectionForDrawing::endOffset() const
{
    return m_selection.endOffset();
}

std::optional<TextRange> SelectionForDrawing::intersection(const Proxy &proxy, TextRange range) const
{
    return m_selection.intersection(proxy, range);
}

bool SelectionForDrawing::containsInTheMiddle(const BaseItem &item) const
{
    return m_selection.containsInTheMiddle(item);
}
