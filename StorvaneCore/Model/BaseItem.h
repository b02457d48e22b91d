#pragma once

#include "Model/ItemType.h"
#include "Model/ModelError.h"
#include "Model/Revisionable.h"

#include "Text/TextRange.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AttributedString;
class BaseItem;
class Charakter;
class Deletion;
class ItemSelection;
class LayoutProxy;
class Location;
class LockInfo;
class Note;
class ObjectContext;
class Page;
class Props;
class Revision;
class Scene;
class Text;
struct CharacterRange;
struct FormatProblem;
struct ParagraphStyle;

// A place of the caret: an item and a character offset in its text; no item where no place was found.
struct CaretPlace
{
    BaseItem *item = nullptr;
    qsizetype offset = 0;

    friend bool operator==(const CaretPlace &a, const CaretPlace &b)
    {
        return a.item == b.item && a.offset == b.offset;
    }
};

inline size_t qHash(const TextRange &range, size_t seed = 0)
{
    return qHashMulti(seed, range.location, range.length);
}

// A node of the item tree of one revision: every paragraph and container of a script or book. Sibling
// order is the linked list `firstChild`, then `next`; `children` holds the same items as an unordered
// set, and only a first child has `firstChildParent`. Paragraph kinds have a Text, containers none.
// `sharedId` identifies an item across revisions: a revision copy keeps it, `uniqueId` is new.
//
// The entity is abstract: every object is of one kind class (one per ItemType), made by the item
// factory. Kinds differ by overriding the virtual operations below. Main thread only.
class BaseItem : public Revisionable
{
    STORVANE_ENTITY(BaseItem, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, sharedId, setSharedId)
    // Name of the template item that styles the item.
    STORVANE_ATTRIBUTE(QString, templateItem, setTemplateItem)
    // 0 left, 1 centred, 2 right, 3 justified.
    STORVANE_ATTRIBUTE(qint64, alignment, setAlignment)
    // Line-spacing step 0 to 3.
    STORVANE_ATTRIBUTE(qint64, spacing, setSpacing)
    // Indents in points, from the left and from the right paper edge.
    STORVANE_ATTRIBUTE(double, left, setLeft)
    STORVANE_ATTRIBUTE(double, right, setRight)
    STORVANE_ATTRIBUTE(double, spaceBefore, setSpaceBefore)
    STORVANE_ATTRIBUTE(double, spaceAfter, setSpaceAfter)
    // Caret navigation and editing skip an omitted item.
    STORVANE_ATTRIBUTE(bool, omitted, setOmitted)
    STORVANE_TO_ONE(BaseItem, parent, setParent)
    STORVANE_TO_MANY(BaseItem, children, addToChildren, removeFromChildren)
    STORVANE_TO_ONE(BaseItem, firstChild, setFirstChild)
    STORVANE_TO_ONE(BaseItem, firstChildParent, setFirstChildParent)
    STORVANE_TO_ONE(BaseItem, next, setNext)
    STORVANE_TO_ONE(BaseItem, previous, setPrevious)
    // The current version of the item's text; other versions hang on the text's chain.
    STORVANE_TO_ONE(Text, text, setText)
    STORVANE_TO_MANY(Note, notes, addToNotes, removeFromNotes)
    STORVANE_TO_ONE(LockInfo, lockInfo, setLockInfo)
    // Planning objects tagged on the item in book documents.
    STORVANE_TO_MANY(Charakter, bookCharacters, addToBookCharacters, removeFromBookCharacters)
    STORVANE_TO_MANY(Props, bookProps, addToBookProps, removeFromBookProps)
    STORVANE_TO_MANY(Location, bookLocations, addToBookLocations, removeFromBookLocations)

    // --- Overridable operations, the hooks through which the kinds differ

    // Ranges of the text to highlight (background highlighting); in memory only.
    virtual const QSet<TextRange> &highlightRanges() const { return m_highlightRanges; }
    virtual void setHighlightRanges(const QSet<TextRange> &ranges) { m_highlightRanges = ranges; }
    // Pages on which the item carries a change star; in memory only, kept by Page.
    virtual const QSet<Page *> &starredInPage() const { return m_starredInPage; }
    virtual void setStarredInPage(const QSet<Page *> &pages) { m_starredInPage = pages; }
    // Read by the repair rule of statements: a child that dissolves is replaced by its own children, one
    // that stays is kept, any other is moved out.
    virtual bool dissolvesInsideStatement() const { return false; }
    virtual bool staysInsideStatement() const { return false; }
    // The kind of the item.
    virtual ItemType type() const = 0;
    // Fixed text at the start and end of the item's text, stored with it (a parenthetical's parentheses);
    // the caret stays between them.
    virtual QString staticPrefix() const { return QString(); }
    virtual QString staticSuffix() const { return QString(); }
    // Characters of the text minus those of the static suffix, plus 1; 0 without attributed text.
    virtual qsizetype availableCaretPlaces() const;
    // UTF-16 length of the text minus the characters of the static suffix; 0 without text.
    virtual qsizetype length() const;
    // The revision's version, a blank and the first 28 characters of the text (the class name when the
    // item has no attributed text).
    virtual std::optional<QString> miniDescription() const;
    // Deletes the selected part of the item's text.
    virtual void erase(const ItemSelection &selection, bool revisionMode);
    // Removes an emptied paragraph from the tree and the context, unless it holds the selection's start.
    virtual void destroy(const ItemSelection &selection);
    // The kind may hold alternative versions of its text.
    virtual bool supportsAlt() const { return false; }
    // The kind's own repair rule, run after its children were repaired; answers whether it changed
    // something.
    virtual bool applyRepairRule() { return false; }
    // An insertion in the middle of the item splits it in two.
    virtual bool breakable() const { return false; }
    // Runs before the item is destroyed.
    virtual void beforeDestroy() { }
    // Moves every note of `item` to this item.
    virtual void copyNotesFrom(BaseItem &item);
    // Accepts every change of the item's text: no "Revision" runs, no marks.
    virtual void removeDeletions();
    // Deletes the marks of the item's text inside the range (both ends included).
    virtual void removeDeletions(TextRange range);
    // Copies the paragraph settings and `sharedId` onto `target` and gives it a new `uniqueId`; used when
    // an item is split in two.
    virtual void copy(BaseItem &target) const;
    // Frame a change of the item's kind by the editor.
    virtual void removeKindPrefix(const std::optional<QString> &revisionId) { Q_UNUSED(revisionId) }
    virtual void addKindPrefix(const std::optional<QString> &revisionId) { Q_UNUSED(revisionId) }
    // The height of the first part of the item where its page was locked: the height of the proxy's
    // first canvas. The proxy must have one.
    virtual double heightOfFirstPart(const LayoutProxy &proxy) const;
    // The paper size of the revision's geometry; 500 without geometry.
    virtual double paperWidthPts() const;
    virtual double paperHeightPts() const;
    // The document is a book (its template says so); false without context.
    virtual bool bookBased() const;
    virtual std::vector<Charakter *> bookCharactersAsArray() const;
    virtual std::vector<Props *> bookPropsAsArray() const;
    virtual std::vector<Location *> bookLocationsAsArray() const;

    // --- Notes by type (script note 0, general note 1, attribute 2, label 3, page break 4)

    std::vector<Note *> allNotes() const; // script and general notes
    std::vector<Note *> allScriptNotes() const;
    std::vector<Note *> allAttributes() const;
    std::vector<Note *> allAttrs() const { return allAttributes(); }
    std::vector<Note *> allPageBreaks() const;
    bool hasPageBreak() const;
    // Deletes every page-break note of the item.
    void removePageBreak();

    // --- Texts, geometry, identity

    // The other versions of the item's text, in chain order (all of them when it has no current text).
    std::vector<Text *> allAlts() const;
    // The item is cut off from a revision's tree: no context, deleted, or not the root and without
    // parent, or its parent is.
    bool dettached() const;
    // The right bound of a paragraph in the left column of a dual dialogue, and the left bound of one in
    // the right column.
    double dualMax() const;
    double dualMin() const;
    // Resets the indents, spacing and alignment of the item and every descendant to their defaults at
    // their place (`spacing` stays).
    void assignDefaultMarginsRec();
    // A new scene, unlinked, holding one general paragraph per non-empty string.
    static BaseItem *toScene(Revision *revision, const QStringList &texts, ObjectContext &context);
    // For debugging: class, the end of `uniqueId`, the template item and the start of the text.
    QString description() const;

    // --- The tree primitives the operations above stand on (the item tree builds on them)

    // The item is the root, or its parent is attached.
    bool attached() const;
    // Calls `visit` on the item and then on every descendant, in pre-order.
    void forSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit);
    // Takes the item out of the tree: the neighbours are linked to each other (a next sibling becomes the
    // first child), and the item loses its siblings and parent. It stays in its context.
    void unlink();
    // Leaves the deletion trace of the item's marks at a neighbour (leaveDeletionTrace), then deletes
    // every version of the item's text from the context.
    void destroyText();
    // The item lies in column 0 or 1 of a dual dialogue: it has a dual-statement ancestor (itself
    // included), and its parent has a preceding sibling for column 1, none for column 0.
    bool inside(int column) const;
    // Deletes the part of the item's text that the selection covers, between the static prefix and
    // suffix.
    void deleteText(const ItemSelection &selection, bool revisionMode);

    // ===== The item tree's operations =====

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

    // --- Tree navigation. Sibling positions walk the chain; nothing is indexed.

    int index() const;
    int childrenCount() const;
    BaseItem *lastChild() const;
    // The child `pos` steps from the first (the first for pos 0 or below). A position past the end, or no
    // child at all, is an error: the tree may come from a damaged document.
    ModelResult<BaseItem *> childAt(int pos) const;
    int depth() const;
    // The top of the tree the item hangs in: the root, or the top of a detached subtree (the item itself
    // when it has no parent).
    BaseItem *topmost();
    const BaseItem *topmost() const;
    // The scene that holds the item (the item itself when it is one); none when the climb meets the root
    // first or ends without a scene.
    Scene *enclosingScene();
    // The item is this one or a descendant.
    bool contains(const BaseItem &item) const;
    BaseItem *extremeLeft();
    BaseItem *extremeRight();
    BaseItem *preNext() const;
    BaseItem *prePrevious() const;
    BaseItem *poNext() const;
    BaseItem *poPrevious() const;
    // The item or an ancestor below the root is of the kind (or is `item`); false when the parents do not
    // reach a root.
    bool insideStatement() const;
    bool insideTitlePage() const;
    bool insideDualStatement() const;
    bool inside(const BaseItem &item) const;
    // The first and last tree node a selection covers that starts (ends) at this item and offset; an
    // item without text counts its children as offsets.
    BaseItem *firstNodeFor(qsizetype offset);
    BaseItem *lastNodeFor(qsizetype offset);
    // The item comes after `item` in document order.
    bool isAfter(const BaseItem &item) const;
    // The deepest item that is both an ancestor-or-self of this one and of `item`; the root when they
    // share none below it. The item must be attached.
    BaseItem *commonAncestor(const BaseItem &item);
    // Checks the links of the subtree: siblings linked both ways, only the first child knowing its parent,
    // `children` holding exactly the chain. A cycle is found, not followed. Answers the first fault.
    std::optional<ModelError> validate() const;

    // --- Walks over a subtree, in pre-order. A child's successor is read after its subtree was walked:
    // a callback that unlinks the visited child ends the walk of that level.

    void forEachChild(const std::function<void(BaseItem &)> &visit);
    void forSelfAndSiblingsAndEachDescendant(const std::function<void(BaseItem &)> &visit);
    void forScenesInSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit);
    BaseItem *findFirst(const std::function<bool(BaseItem &)> &predicate);
    // `visit` for the item, then `descend` for each child: the caller's recursion, which may carry
    // arguments of its own.
    void forSelfAndEachChild(const std::function<void(BaseItem &)> &visit,
                             const std::function<void(BaseItem &)> &descend);
    int numberOfItems();
    int numberOfItemsWithText();

    // --- Caret places

    // Has a text and is not omitted.
    bool isEditable() const;
    qsizetype lastValidCaretOffset() const;
    BaseItem *nextTextItem() const;
    BaseItem *nextItemWithCaretPlaces() const;
    BaseItem *previousItemWithCaretPlaces() const;
    BaseItem *firstItemWithCaretPlaces();
    BaseItem *lastItemWithCaretPlaces();
    // One character or one word to the left or right, across items; no item when there is no place.
    CaretPlace caretPlaceLeftOf(qsizetype offset);
    CaretPlace caretPlaceRightOf(qsizetype offset);
    CaretPlace caretPlaceWordLeftOf(qsizetype offset);
    CaretPlace caretPlaceWordRightOf(qsizetype offset);
    // The first formatting problem of the item, with offsets in characters.
    std::optional<FormatProblem> hasError() const;

    // --- Linking, destruction and repair. Linking checks no kinds; repair() restores the allowed shapes.

    // Appends `item` as the last child.
    void append(BaseItem &item);
    // Puts `item` directly after (before) this item under the same parent.
    void appendSibling(BaseItem &item);
    void prependSibling(BaseItem &item);
    // beforeDestroy(), the deletion trace, the texts, unlink(), then out of the context.
    void destroy();
    // The next sibling joins this item when their ends are merged.
    bool mergesWithNext() const;
    // Repairs the children depth-first, then applies the item's own rule; answers whether that rule
    // changed the tree.
    bool repair();
    // The children take the item's place, in order and with their default margins; the item is destroyed.
    void dissolve();
    // Moves the item out of its parent, next to it (splitting the parent when the item is in the middle).
    void liftOutOfParent();
    // A clone of this container takes `from` and every sibling after it and follows this container.
    void splitOff(BaseItem &from);
    // Moves the scenes from `from` on out after this statement; the rest of it is split off at the first
    // child that is no scene.
    void moveScenesOut(BaseItem &from);
    // This item and its later siblings leave their parent and follow it, in order.
    void moveOutAfterParent();
    // A new item of the same kind and attributes, with fresh ids, without text, notes or links.
    BaseItem *shallowClone() const;

private:
    std::vector<Note *> notesOfType(qint64 type) const;

    QSet<TextRange> m_highlightRanges;
    QSet<Page *> m_starredInPage;
};
