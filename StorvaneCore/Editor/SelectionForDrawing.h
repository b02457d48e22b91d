#pragma once

#include "Layout/TextRenderer.h"

class Selection;

// The editor's text selection as the text renderer reads it. The selection must outlive it.
class SelectionForDrawing : public RendererSelection
{
public:
    explicit SelectionForDrawing(const Selection &selection)
        : m_selection(selection)
    {
    }

    bool exists() const override;
    BaseItem *startItem() const override;
    BaseItem *endItem() const override;
    qsizetype startOffset() const override;
    qsizetype endOffset() const override;
    std::optional<TextRange> intersection(const Proxy &proxy, TextRange range) const override;
    bool containsInTheMiddle(const BaseItem &item) const override;

private:
    const Selection &m_selection;
};
