// The selection queries and setters of one window, and the steps the pointing, dragging and caret files
// share.
#include "Editor/EditorSelecting.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPointingInternal.h"

#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Text.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Selection/Selection.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

namespace EditorPointingInternal {

void redrawSelection(EditorController &controller)
{
    controller.selection().redraw();
    controller.canvases().refreshArea();
}

void resetSelection(EditorController &controller)
{
    redrawSelection(controller);
    controller.selection().hide();
}

void invalidateProxy(EditorController &controller, const BaseItem &item)
{
    Proxy *proxy = controller.proxies().proxyFor(item);
    if (!proxy)
        return;
    proxy->naturalSizeAlreadyCalculated = false;
    // Marking dirty also marks the character cue in front of a dialogue.
    proxy->setDirty(true);
}

qsizetype characterCount(const BaseItem &item)
{
    const std::optional<QString> string = item.textString();
    return string ? TextUnits::characterCount(*string) : 0;
}

qsizetype lastCaretOffset(const BaseItem &item)
{
    return std::max<qsizetype>(item.availableCaretPlaces() - 1, 0);
}

qsizetype utf16Place(const BaseItem &item, qsizetype offset)
{
    const Text *text = item.text();
    const QString string = text ? text->string().value_or(QString()) : QString();
    return std::min(item.length(), TextUnits::utf16Offset(string, offset));
}

} // namespace EditorPointingInternal

using namespace EditorPointingInternal;

// --- Queries

BaseItem *EditorSelecting::startItem() const
{
    return m_context.selection.startItem();
}

qsizetype EditorSelecting::startOffset() const
{
    return m_context.selection.startOffset();
}

bool EditorSelecting::atBeginning() const
{
    const BaseItem *item = m_context.selection.startItem();
    return item && m_context.selection.startOffset() == TextUnits::characterCount(item->staticPrefix());
}

bool EditorSelecting::atEnd() const
{
    return m_context.selection.atEnd();
}

CaretPosition EditorSelecting::position() const
{
    return m_context.selection.position().value_or(CaretPosition::between);
}

bool EditorSelecting::affinity() const
{
    return m_context.selection.leftAffinity;
}

bool EditorSelecting::collapsed() const
{
    return m_context.selection.exists() && m_context.selection.collapsed();
}

bool EditorSelecting::monoSelection() const
{
    return m_context.selection.exists() && m_context.selection.startItem() == m_context.selection.endItem();
}

bool EditorSelecting::selectionIsMonoParagraphed() const
{
    return m_context.selection.startItem() == m_context.selection.endItem();
}

std::optional<PageRect> EditorSelecting::caretRect() const
{
    const Selection &current = m_context.selection;
    if (!current.exists())
        return std::nullopt;
    return current.caretRect(*current.startItem(), current.startOffset(), current.leftAffinity);
}

QString EditorSelecting::selectedText() const
{
    QString text;
    eachAttributedString([&](BaseItem &, const AttributedString &string, TextRange range) {
        text += string.string().mid(range.location, range.length);
    });
    return text;
}

// --- Setting the selection

void EditorSelecting::select(BaseItem &item, qsizetype offset, bool leftAffinity)
{
    Selection &current = m_context.selection;
    current.leftAffinity = leftAffinity;
    current.set(item, offset, item, offset);
    current.activeBorder = ActiveBorder::notSet;
    current.updateNearestLeft();
}

void EditorSelecting::select(BaseItem &item)
{
    if (!item.attributedString())
        return;
    m_context.selection.set(item, 0, item, characterCount(item));
}

void EditorSelecting::select(BaseItem &startItem, qsizetype startOffset, BaseItem &endItem, qsizetype endOffset)
{
    m_context.selection.set(startItem, startOffset, endItem, endOffset);
}

void EditorSelecting::selectAll()
{
    m_context.selection.selectAll();
}

void EditorSelecting::selectFirstEditable()
{
    m_context.selection.selectBeginning(m_context.controller.rootItem());
}

void EditorSelecting::selectFirstEditable(BaseItem &item, bool forceCallbacks)
{
    Selection &current = m_context.selection;
    if (!forceCallbacks)
        current.callbacksEnabled = false;
    current.selectBeginning(item);
    current.callbacksEnabled = true;
}

void EditorSelecting::selectWhole(BaseItem &item)
{
    Selection &current = m_context.selection;
    current.selectBeginning(item);
    if (!current.exists())
        return;
    if (BaseItem *last = item.lastItemWithCaretPlaces())
        current.set(*current.startItem(), current.startOffset(), *last, lastCaretOffset(*last));
}

void EditorSelecting::copy(const Selection &other)
{
    if (!other.exists())
        return;
    if (other.collapsed()) {
        select(*other.startItem(), other.startOffset(), other.leftAffinity);
        return;
    }
    m_context.selection.set(*other.startItem(), other.startOffset(), *other.endItem(), other.endOffset());
}

void EditorSelecting::collapse(bool toBegin)
{
    m_context.selection.collapse(toBegin);
}

void EditorSelecting::disableCallbacks()
{
    m_context.selection.callbacksEnabled = false;
}

void EditorSelecting::enableCallbacks()
{
    m_context.selection.callbacksEnabled = true;
}

// --- Iterating the selection

void EditorSelecting::eachAttributedString(
    const std::function<void(BaseItem &, const AttributedString &, TextRange)> &visit) const
{
    const Selection &current = m_context.selection;
    if (!current.exists() || current.collapsed())
        return;
    current.eachSelectedRange(visit);
}

void EditorSelecting::eachWholeAttributedString(
    const std::function<void(BaseItem &, const AttributedString *)> &visit) const
{
    m_context.selection.eachWholeAttributedString(visit);
}

void EditorSelecting::eachWholeAttributedStringOrFigure(
    const std::function<void(BaseItem &, const AttributedString *)> &visit) const
{
    m_context.selection.eachWholeAttributedString(visit, true);
}
