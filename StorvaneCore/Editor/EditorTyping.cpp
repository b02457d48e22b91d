// Typing at the selection: automatic capitalisation, smart quotes, the Tab key and auto-indent.
#include "Editor/EditorTyping.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTraits.h"

#include "Editor/NotchKind.h"
#include "Editor/Quotes.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Selection/StructuralEdits.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"

#include "Foundation/FatalError.h"
#include "Text/TextUnits.h"

namespace {

const QString straightDouble = QStringLiteral("\u0022");
const QString straightSingle = QStringLiteral("\u0027");

// The caret at offset `offset` follows the end of a sentence, or starts the text: a full stop, question
// mark or exclamation mark and a blank right before it, unless two full stops precede the blank
// ("... " ends no sentence) and the caret is further in than offset 3. Counted in characters, so an
// emoji before the caret is one character. False when the item has no text.
bool startsSentence(const BaseItem &item, qsizetype offset)
{
    const std::optional<QString> string = item.textString();
    if (!string)
        return false;
    if (offset == 0)
        return true;
    if (offset < 3)
        return false;
    // Only the three characters before the caret are read: the text is not split into characters.
    const QStringView text(*string);
    if (offset > TextUnits::characterCount(text))
        return false;
    const QStringView before = text.first(TextUnits::utf16Offset(text, offset));
    const QStringView lastTwo = before.sliced(TextUnits::utf16Offset(before, offset - 2));
    if (lastTwo != QLatin1String(". ") && lastTwo != QLatin1String("? ") && lastTwo != QLatin1String("! "))
        return false;
    return offset == 3 || before.sliced(TextUnits::utf16Offset(before, offset - 3)) != QLatin1String(".. ");
}

// The text with its first character upper-cased (which may change its length: ß becomes SS).
QString withFirstCharacterUpperCased(const QString &text)
{
    const qsizetype first = TextUnits::utf16Offset(text, 1);
    return text.first(first).toUpper() + text.sliced(first);
}

// A caret typed at (item, offset): right affinity, no active border, the nearest-left list renewed.
void placeTypedCaret(Selection &selection, BaseItem &item, qsizetype offset)
{
    selection.set(item, offset, item, offset);
    selection.leftAffinity = false;
    selection.activeBorder = ActiveBorder::notSet;
    selection.updateNearestLeft();
}

// The item follows a character cue, a dialogue or a parenthetical.
bool continuesSpeech(const BaseItem &item)
{
    const BaseItem *previous = item.previous();
    return previous
        && (previous->type() == ItemType::persona || previous->type() == ItemType::dialog
            || previous->type() == ItemType::parenthetical);
}

bool usable(const BaseItem *item)
{
    return item && !item->removedFromContext() && item->attached();
}

// A scene heading shows its interior/exterior prefix before the writer types a word, and the writer
// may well type a prefix anyway: one typed at the start of the heading's own text, just completed by
// the text typed at `typedAt`, replaces the one shown, so "INT. " typed into "INT. " stays "INT. " and
// "EXT. " typed into it gives "EXT. ". The caret stays after what was typed.
void replaceShownPrefixByTypedOne(BaseItem &item, qsizetype typedAt, Selection &selection,
                                  const std::optional<QString> &revisionId)
{
    auto *heading = dynamic_cast<IntExt *>(&item);
    Text *text = heading ? heading->text() : nullptr;
    const std::optional<QString> string = heading ? heading->textString() : std::nullopt;
    if (!text || !string)
        return;
    const QString shown = heading->staticPrefix();
    const qsizetype shownCount = TextUnits::characterCount(shown);
    if (shown.isEmpty() || typedAt < shownCount || !string->startsWith(shown, Qt::CaseInsensitive))
        return;
    const QString own = string->sliced(TextUnits::utf16Offset(*string, shownCount));
    // The combined prefix first: it begins like the interior one in some languages.
    for (const QString &typed : {heading->_INTEXT(), heading->_INT(), heading->_EXT()}) {
        if (typed.isEmpty() || !own.startsWith(typed, Qt::CaseInsensitive))
            continue;
        if (typedAt >= shownCount + TextUnits::characterCount(typed))
            return;
        const qsizetype caret = selection.startOffset();
        text->replace(QString(), std::nullopt, CharacterRange{0, shownCount}, revisionId);
        placeTypedCaret(selection, item, std::max(shownCount, caret - shownCount));
        return;
    }
}

} // namespace

void EditorTyping::insertTextConsideringQuotes(const QString &text)
{
    if (text == straightDouble)
        insertQuote(true);
    else if (text == straightSingle)
        insertQuote(false);
    else
        insert(text);
}

void EditorTyping::insert(const QString &text)
{
    m_context.controller.pushSelection([&] { insertAtSelection(text); });
}

void EditorTyping::insertAtSelection(const QString &text)
{
    if (!m_context.controller.editable())
        return;
    Selection &current = m_context.selection;
    BaseItem *start = current.startItem();
    if (!start || !start->textString())
        return;
    m_context.controller.addNotch(NotchKind::insert);
    current.unlockPages();
    const Traits remembered = m_context.controller.currentTraits;
    bool rangeDeleted = false;
    if (!current.collapsed()) {
        StructuralEdits::deleteRange(m_context.controller.rootItem(), current,
                                     m_context.controller.revisions().revisionMode());
        current.collapse(true);
        rangeDeleted = true;
    }
    if (BaseItem *caretItem = current.startItem(); caretItem && caretItem->attached())
        insertAtCaret(*caretItem, current.startOffset(), text, remembered, rangeDeleted);
}

void EditorTyping::insertAtCaret(BaseItem &item, qsizetype offset, const QString &text, const Traits &remembered,
                                 bool rangeDeleted)
{
    QString typed = text;
    if (!m_context.controller.lastActionWasADeletion && autoCapitalize && !typed.isEmpty()
        && startsSentence(item, offset))
        typed = withFirstCharacterUpperCased(typed);
    // The new text takes the style of the text it replaced.
    if (rangeDeleted)
        m_context.controller.traits().set(remembered, false, false);
    // "(" at the start of a line in a speech starts a parenthetical, whose parentheses are its own.
    if (offset == 0 && typed == QLatin1String("(") && continuesSpeech(item)) {
        const std::shared_ptr<Template> documentTemplate =
            m_context.controller.packageManager().documentTemplate();
        if (const std::shared_ptr<TemplateItem> parenthetical =
                documentTemplate ? documentTemplate->findItemByNameOrExtends(QStringLiteral("Parenthetical")) : nullptr) {
            m_context.controller.insertion().transform(*parenthetical);
            m_context.controller.lastActionWasADeletion = false;
            return;
        }
    }
    StructuralEdits::insert(item, typed, m_context.controller.currentTraits, m_context.selection,
                            m_context.controller.revision().revisionId());
    replaceShownPrefixByTypedOne(item, offset, m_context.selection, m_context.controller.revision().revisionId());
    m_context.controller.lastActionWasADeletion = false;
}

// --- Smart quotes

void EditorTyping::insertQuote(bool isDouble)
{
    // Where nothing can be typed there is no quote to replace later either.
    if (!m_context.controller.editable())
        return;
    const QString straight = isDouble ? straightDouble : straightSingle;
    Selection &current = m_context.selection;
    const std::weak_ptr<const void> alive = m_context.controller.lifetime();
    if (!current.exists() || current.collapsed()) {
        m_context.controller.addNotch(NotchKind::structural);
        insert(straight);
        m_context.controller.addNotch(NotchKind::structural);
        m_context.controller.addPostAction(QStringLiteral("<<"), [this, alive, isDouble] {
            if (!alive.expired())
                replaceStraightQuote(isDouble);
        });
        return;
    }

    BaseItem *end = current.endItem();
    // The opening quote shifts the end by one character only when it went into the same item. In
    // another item the quotes before the caret say nothing about the pair: the quote there closes.
    const bool oneItem = current.startItem() == end;
    const qsizetype closingOffset = oneItem ? current.endOffset() + 1 : current.endOffset();
    const std::optional<bool> closingOpens = oneItem ? std::nullopt : std::optional<bool>(false);
    m_context.controller.addNotch(NotchKind::structural);
    placeTypedCaret(current, *current.startItem(), current.startOffset());
    insert(straight);
    m_context.controller.addPostAction(QStringLiteral("<<"), [this, alive, isDouble, end, closingOffset,
                                                              closingOpens] {
        if (alive.expired())
            return;
        replaceStraightQuote(isDouble);
        if (!usable(end))
            return;
        placeTypedCaret(m_context.selection, *end, closingOffset);
        insert(isDouble ? straightDouble : straightSingle);
        m_context.controller.addPostAction(QStringLiteral(">>"), [this, alive, isDouble, end, closingOffset,
                                                                  closingOpens] {
            if (alive.expired())
                return;
            replaceStraightQuote(isDouble, closingOpens);
            if (usable(end))
                placeTypedCaret(m_context.selection, *end, closingOffset + 1);
        });
    });
}

void EditorTyping::replaceStraightQuote(bool isDouble, std::optional<bool> open)
{
    m_context.controller.lastActionWasADeletion = true;
    // deleteBackward() does nothing where edits are not allowed.
    m_context.controller.deleting().deleteBackward();
    const int style = isDouble ? Quotes::double_(m_context.controller) : Quotes::single(m_context.controller);
    const Selection &current = m_context.selection;
    const BaseItem *start = current.startItem();
    const QString string = start ? start->textString().value_or(QString()) : QString();
    const bool opens = open.value_or(Quotes::shouldOpen(style, isDouble, string, current.startOffset()));
    insert(Quotes::quotes(opens, isDouble, style));
}

// --- Tab and auto-indent

void EditorTyping::toggleTab()
{
    if (!m_context.controller.editable())
        return;
    const Selection &current = m_context.selection;
    const BaseItem *start = current.startItem();
    if (start && current.startOffset() == TextUnits::characterCount(start->staticPrefix()))
        insert(QStringLiteral("\t"));
}

void EditorTyping::toggleAutoIndent()
{
    if (!m_context.controller.editable())
        return;
    PackageMetadata *metadata = m_context.controller.packageManager().metadata();
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    metadata->setAutoIndent(!m_context.controller.autoIndenting());
    // Every paragraph is measured again: indents and the space between book paragraphs change.
    if (Proxy *root = m_context.controller.proxies().proxyFor(m_context.controller.rootItem()))
        root->forSelfAndEachDescendant([](Proxy &proxy) { proxy.setDirty(true); });
    m_context.controller.proxies().relayout();
}

// --- Queries about the caret

bool EditorTyping::atEmptyIntExt() const
{
    const auto *heading = dynamic_cast<const IntExt *>(m_context.selection.startItem());
    if (!heading)
        return false;
    const std::optional<QString> string = heading->textString();
    if (!string)
        return false;
    return *string == heading->_INT() || *string == heading->_INTEXT() || *string == heading->_EXT();
}

bool EditorTyping::atEmptyElement() const
{
    const BaseItem *start = m_context.selection.startItem();
    const std::optional<QString> string = start ? start->textString() : std::nullopt;
    return string && string->isEmpty();
}
