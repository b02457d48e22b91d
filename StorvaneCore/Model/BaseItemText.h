#pragma once

#include "Text/TextRange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AttributedString;
class BaseItem;
class Deletion;
class Text;
struct CharacterRange;
struct ParagraphStyle;

// The item's view of its text: reading, character offsets, the chain of alternatives, edits and marks.
// A role of BaseItem, its only subclass: it holds no data and works on the item it is part of.
class BaseItemText
{
public:
    // --- Item text: reading. Offsets count characters unless a name says UTF-16.

    std::optional<AttributedString> attributedString() const;
    // The plain string of the current text; none without text.
    std::optional<QString> textString() const;
    bool hasText() const;
    // UTF-16 length of the attributed string; 0 without one.
    qsizetype textLength() const;
    // The plain text; for an item without attributed string, its children's, concatenated in order.
    QString editableText() const;
    // Without attributed string, or holding nothing but the static prefix and suffix.
    bool isEmpty() const;
    // Without attributed string, or without any character.
    bool isEmptyEmpty() const;
    bool hasPrefix(const QString &prefix) const;
    bool hasPrefixIgnoringCase(const QString &prefix) const;
    // Not empty, upper case, and letters A to Z only.
    bool isUppercasedAndAlpha() const;
    // The marks of the current text, in no particular order.
    std::vector<Deletion *> deletions() const;
    bool hasDeletions() const;
    // The revision ids of the changes inside a UTF-16 range of the current text.
    QStringList starIn(TextRange range) const;

    // --- Item text: offsets. Each needs an attributed string (a fault of the caller otherwise). Offsets
    // outside the text are clamped to it, and never fall inside a character.

    // The UTF-16 positions `start` and `end` characters from the start of the text.
    IndexRange _range(qsizetype start, qsizetype end) const;
    // The character offset of a UTF-16 position of the plain text, plus `delta`.
    qsizetype offset(qsizetype position, qsizetype delta) const;
    IndexRange emptyRange(qsizetype offset) const;
    // No blank between the two character offsets (decides whether a typo underline covers one word).
    bool isOneWord(qsizetype from, qsizetype to) const;

    // --- Item text: the chain of alternative texts

    int amountOfAlts() const;
    int indexOfAlt() const;
    Text *firstText() const;
    void forEachText(const std::function<void(Text &)> &visit) const;
    bool isMonoText() const;
    // Without current text `text` becomes current; otherwise it is linked right after the current one.
    void add(Text &text);
    void setAsCurrent(Text &text);
    // The next alternative becomes current, the first one after the last.
    void nextText();
    void removeTextAndReplaceBySibling();

    // --- Item text: editing

    // See Text::replace; nothing without text.
    void replace(const std::optional<QString> &string, const std::optional<AttributedString> &attributedString,
                 const std::optional<CharacterRange> &range, const std::optional<QString> &revisionId);
    // A new text in the item's revision, linked like add(Text &).
    Text *add(const AttributedString &attributedText);
    // A new text styled by the item's template item (how a new item gets its first text).
    Text *add(const QString &string);
    // Splits the current text at a UTF-16 offset (one inside a character counts as the boundary before
    // it): the head becomes current in the old text's place in the chain, the old text leaves the
    // context, and the tail is answered for the caller to place.
    Text *splitText(qsizetype at, const std::optional<QString> &revisionId);
    void append(Text &text);
    void deleteText(TextRange range, bool revisionMode);
    // A custom attribute over a UTF-16 range; nothing without attributed string.
    void setAttribute(const QString &name, const QString &value, TextRange range);
    void setParagraphStyle(const ParagraphStyle &style);

    // --- Item text: revision marks

    // A deletion mark at a UTF-16 position of the current text, unless one is there.
    void addMark(qint64 position);
    // With a revision id, marks the item as changed (a mark at position 0).
    void touch(const std::optional<QString> &revisionId);
    // Before an item with marks goes, the nearest item with text before it in post order (else after it)
    // gets a deletion mark at its end (at its start), so that the removal stays visible.
    void leaveDeletionTrace();

private:
    friend class BaseItem;
    BaseItemText() = default;
    ~BaseItemText() = default;

    BaseItem &self();
    const BaseItem &self() const;
};
