#pragma once

#include "Editor/EditorTopicContext.h"
#include "Layout/PageRect.h"
#include "Text/TextRange.h"

#include <QString>

#include <functional>
#include <optional>

class AttributedString;
class BaseItem;
class Selection;
enum class CaretPosition;

// The text selection of one window as the commands and panes ask and set it. Offsets count characters
// of an item's text (static prefix included), as the selection does.
class EditorSelecting
{
public:
    explicit EditorSelecting(const EditorTopicContext &context) : m_context(context) {}

    EditorSelecting(const EditorSelecting &) = delete;
    EditorSelecting &operator=(const EditorSelecting &) = delete;

    // Queries of the selection; those that read an end expect the selection to exist.
    BaseItem *startItem() const;
    qsizetype startOffset() const;
    bool atBeginning() const;
    bool atEnd() const;
    CaretPosition position() const;
    bool affinity() const;
    bool collapsed() const;
    bool monoSelection() const;
    bool selectionIsMonoParagraphed() const;
    std::optional<PageRect> caretRect() const;
    // The selected parts of the items run together, no separator; "" for a caret.
    QString selectedText() const;

    // Setting the selection; none of these announces a notch.
    void select(BaseItem &item, qsizetype offset, bool leftAffinity);
    // The whole text of the item, static prefix and suffix included; nothing without a text.
    void select(BaseItem &item);
    void select(BaseItem &startItem, qsizetype startOffset, BaseItem &endItem, qsizetype endOffset);
    void selectAll();
    void selectFirstEditable();
    // With `forceCallbacks` false no change is reported; callbacks are on afterwards.
    void selectFirstEditable(BaseItem &item, bool forceCallbacks);
    void selectWhole(BaseItem &item);
    void copy(const Selection &other);
    void collapse(bool toBegin);
    void disableCallbacks();
    void enableCallbacks();
    // (item, its attributed string, the selected UTF-16 range) for each item of a range; nothing for a
    // caret.
    void eachAttributedString(const std::function<void(BaseItem &, const AttributedString &, TextRange)> &visit) const;
    void eachWholeAttributedString(const std::function<void(BaseItem &, const AttributedString *)> &visit) const;
    void eachWholeAttributedStringOrFigure(const std::function<void(BaseItem &, const AttributedString *)> &visit) const;

private:
    EditorTopicContext m_context;
};
