#pragma once

#include "Editor/EditorTopicContext.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class BaseItem;
struct Traits;

// Typing at the selection of one window: automatic capitalisation, smart quotes, the Tab key and
// auto-indent.
//
// Every insertion runs between the selection's undo records, announces `insert`, unlocks the pages it
// touches, replaces a selected range and does nothing where edits are not allowed (editable()).
class EditorTyping
{
public:
    explicit EditorTyping(const EditorTopicContext &context) : m_context(context) {}

    EditorTyping(const EditorTyping &) = delete;
    EditorTyping &operator=(const EditorTyping &) = delete;

    // A single straight double quote or apostrophe becomes a typographic quote of the document's style;
    // any other text is inserted as insert() does.
    void insertTextConsideringQuotes(const QString &text);
    // Inserts the text at the selection in the current traits, the first character upper-cased at the
    // start of a paragraph or of a sentence (unless autoCapitalize is off or a deletion came last).
    void insert(const QString &text);
    // Types the straight quote now and replaces it by the style's opening or closing quote in a later
    // dispatcher pass ("<<"); over a range, wraps the range in a pair of quotes (the closing one in a
    // further pass, ">>") and leaves the caret behind the closing quote.
    void insertQuote(bool isDouble);
    // A tab character, only with the caret at the start of the item's own text.
    void toggleTab();
    // Flips the document's "auto-indent" switch and lays every page out again.
    void toggleAutoIndent();
    // The caret's item is a scene heading holding nothing but one of its prefixes.
    bool atEmptyIntExt() const;
    // The caret's item has a text, and it is empty.
    bool atEmptyElement() const;

    void toggleAutocapitalize() { autoCapitalize = !autoCapitalize; }
    bool currentlyAutocapitalizing() const { return autoCapitalize; }
    // The window's switch for capitalizing the start of a paragraph or sentence; on at first.
    bool autoCapitalize = true;

private:
    void insertAtSelection(const QString &text);
    void insertAtCaret(BaseItem &item, qsizetype offset, const QString &text, const Traits &remembered,
                       bool rangeDeleted);
    // Replaces the straight quote before the caret by the style's quote, as the quote post-actions do:
    // the opening or the closing one as the quotes before the caret decide, unless `open` says which.
    void replaceStraightQuote(bool isDouble, std::optional<bool> open = std::nullopt);

    EditorTopicContext m_context;
};
