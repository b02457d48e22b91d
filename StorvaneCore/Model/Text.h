#pragma once

#include "Model/Revisionable.h"

#include "Text/AttributedString.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class BaseItem;
class Deletion;
class ObjectContext;
class Revision;

// A stretch of an item's text counted in characters (grapheme clusters).
struct CharacterRange
{
    qsizetype location = 0;
    qsizetype length = 0;
};

// The text of a script paragraph: an attributed string with its alternative versions (a chain through
// `previous`/`next`; the item's `text` is the version in use) and the marks of the revision mode:
//
//  1. Inserted text carries the attribute "Revision" with the `uniqId` of the revision that typed it.
//  2. Deleted text leaves one Deletion (`isDeletion` true) at the UTF-16 offset where it was; never two
//     on one offset.
//  3. A text holding at least one "Revision" run holds exactly one Deletion with `isDeletion` false at
//     position -1, its change flag; a text without runs holds none.
//
// Ranges and mark positions are UTF-16 units of the attributed string; `len` and the ranges of `replace`
// count characters. Operations that change the text keep the three rules. Main thread only.
class Text : public Revisionable
{
    STORVANE_ENTITY(Text, Revisionable)
public:
    // When this version was made.
    STORVANE_ATTRIBUTE(QDateTime, added, setAdded)
    // The item whose current text this is; only the current version has one.
    STORVANE_TO_ONE(BaseItem, parent, setParent)
    STORVANE_TO_ONE(Text, next, setNext)
    STORVANE_TO_ONE(Text, previous, setPrevious)
    STORVANE_TO_MANY(Deletion, deletions, addToDeletions, removeFromDeletions)

    // None for a text made empty (emptyText).
    std::optional<AttributedString> attributedString() const;
    // The same string without a copy: null where attributedString() answers none. The pointer stays valid
    // until the attributed string is set again or the text is destroyed. For hot readers such as layout.
    const AttributedString *storedAttributedString() const;
    void setAttributedString(const std::optional<AttributedString> &text);

    // The plain string; none without attributed string.
    std::optional<QString> string() const;
    // Characters of the string; none without attributed string.
    std::optional<qsizetype> len() const;
    // Index of this version in its chain (0 for the first).
    int pos() const;
    // A text without alternatives.
    bool isMono() const { return previous() == next(); }
    // "T: " and the first 15 characters, or "T: -" without attributed string.
    QString description() const;

    // A copy of this version in the same revision, with copies of its marks; no parent, no chain links.
    Text *clone() const;
    // A new text with `added` now and no attributed string.
    static Text *emptyText(ObjectContext &context, Revision *revision);
    // A new text with the attributed string (an empty one when none) and `added` now.
    static Text *create(ObjectContext &context, Revision *revision,
                        const std::optional<AttributedString> &attributedString);
    // A new empty version inserted right after this one in the chain; the item's current text stays.
    Text *addAlt(ObjectContext &context);
    // Unlinks this version from its chain and answers the version that takes its place (itself when it
    // has no alternatives). The text stays in the context.
    Text *removeAndReturnSibling();

    // Removes the characters of a UTF-16 range. In revision mode a deletion mark is left at the range's
    // start; otherwise the marks inside the range (both ends included) are deleted. Marks behind the range
    // move back with the text.
    void deleteText(TextRange range, bool revisionMode);
    // Replaces a range of characters (the whole text when none) by `attributedString`, or by `string`
    // styled like the parent item. With a revision id the new piece carries it as "Revision"; without,
    // it carries no mark. Marks behind the range move with the text. Nothing without attributed string.
    void replace(const std::optional<QString> &string, const std::optional<AttributedString> &attributedString,
                 const std::optional<CharacterRange> &range, const std::optional<QString> &revisionId);
    // Marks the whole text as typed in the revision.
    void markWhole(const std::optional<QString> &revisionId);
    // The revision ids of the changes in a UTF-16 range: those of the "Revision" runs inside it, visited
    // from the end to the start, then those of the marks from the range's start up to and including its
    // end. Ids may repeat; empty when the range holds no change.
    QStringList containsStarIn(TextRange range) const;
    // Adds a deletion mark at a UTF-16 position, unless one is there.
    void add(qint64 mark);
    // Two new texts with the parts before and after a UTF-16 position; with a revision id the second
    // counts as changed in that revision. The marks move to the two; this text keeps its string and no
    // marks (the caller puts the new texts on the items and removes this one).
    std::pair<Text *, Text *> split(qsizetype at, const std::optional<QString> &revisionId);
    // Appends the other text and takes over its marks; the other keeps its string and no marks.
    void append(Text &other);
    // Creates or removes the change flag so that rule 3 holds.
    void refreshChangeMarker();
    // Deletes the marks at positions from the range's start to its end, both included.
    void removeDeletions(TextRange range);
    // Moves every mark behind the position back by one.
    void shiftDeletions(qint64 after);
    // Removes every mark: the "Revision" attribute over the whole text and every Deletion.
    void clearRevisionMarks();

    // The deletion marks (not the change flag) and the change flag, each in no particular order.
    std::vector<Deletion *> deletionMarks() const;
    Deletion *changeFlag() const;

private:
    // Moves the marks behind `start` for a change of the text that replaced the UTF-16 range
    // [start, oldEnd) by `newLength` units: marks at or after `oldEnd` keep marking the same characters,
    // marks inside the replaced range go to its new end. Marks that then share a position are merged.
    void moveMarksForEdit(qint64 start, qint64 oldEnd, qint64 newLength);
    void mergeMarksAtSamePosition();
    void applyParagraphStyle();
};
