#pragma once

#include "Editor/EditorTopicContext.h"
#include "Editor/FindTypes.h"

#include <QString>

#include <optional>

class BaseItem;

// Find, replace and counting in one window's shown revision, and jumping to a page.
//
// Offsets count characters of an item's text (static prefix included). The document is searched
// forwards through the following items with text that are not omitted, backwards through the items
// with caret places. An empty search string finds nothing. None of these sets an undo boundary; the
// text changes are refused where edits are not allowed.
class EditorFind
{
public:
    explicit EditorFind(const EditorTopicContext &context) : m_context(context) {}

    EditorFind(const EditorFind &) = delete;
    EditorFind &operator=(const EditorFind &) = delete;

    // Searches forwards from the selection's start (a match at the caret counts), wrapping around to the
    // document's start once, and selects the match. False, and the selection collapsed to its beginning,
    // when nothing matches; false without change when the selection does not exist or its start is
    // detached.
    bool findFirst(const QString &string, FindOptions options);
    // The same from the selection's end (its end item must be attached).
    bool findNext(const QString &string, FindOptions options);
    // Backwards from the selection's start, wrapping around to the document's end once.
    bool findPrevious(const QString &string, FindOptions options);
    // Replaces a selected range inside one item, marked with the revision in revision mode, and puts the
    // caret behind the new text. False, and nothing changed, for any other selection.
    bool replace(const QString &with);
    // replace(), then the answer of findFirst().
    bool replaceAndFind(const QString &string, const QString &with, FindOptions options);
    // Replaces the first match at or after the place (the document's start when no item is given), never
    // wrapping around, and answers the place behind the new text; the selection stays. None, and
    // nothing changed, when nothing matches.
    std::optional<CaretPlace> replaceNext(BaseItem *startFromItem, qsizetype startFromOffset, const QString &string,
                                          const QString &with, FindOptions options);
    // Non-overlapping matches in the whole document.
    int countAll(const QString &string, FindOptions options);
    // findNext() for the selected text, whole words, any case; then every delegate hears bigJump().
    void findSelection();
    // Puts the caret at the first selectable text on the page (counted from 1) and tells every delegate
    // bigJump(); nothing when the page has none or does not exist.
    void goTo(int page);

private:
    EditorTopicContext m_context;
};
