#pragma once

#include "Model/BaseItemCaretPlaces.h"
#include "Model/BaseItemFormatCheck.h"
#include "Model/BaseItemNavigation.h"
#include "Model/BaseItemRepair.h"
#include "Model/BaseItemText.h"
#include "Model/ItemType.h"
#include "Model/ModelError.h"
#include "Model/Revisionable.h"

#include "Text/TextRange.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Charakter;
class DefaultGeometryMemo;
class ItemSelection;
class LayoutProxy;
class Location;
class LockInfo;
class Note;
class ObjectContext;
class Page;
class Props;
class Revision;
class Text;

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
//
// The operations of the item tree come from its roles, one base class each, none holding data: its text
// (BaseItemText), navigation and walks (BaseItemNavigation), linking and repair (BaseItemRepair), caret
// places (BaseItemCaretPlaces) and the format check (BaseItemFormatCheck).
class BaseItem : public Revisionable,
                 public BaseItemText,
                 public BaseItemNavigation,
                 public BaseItemRepair,
                 public BaseItemCaretPlaces,
                 public BaseItemFormatCheck
{
    STORVANE_ENTITY(BaseItem, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, sharedId, setSharedId)
    // Name of the template item that styles the item.
    STORVANE_ATTRIBUTE(QString, templateItem, setTemplateItem)
    // The context's copy of the name (ManagedObject::sharedStringValue): one address for every item of the
    // context that names the same template item; null for none.
    const QString *sharedTemplateItem() const { return sharedStringValue(storvaneAttributeSlot_templateItem()); }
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
    virtual QSet<TextRange> highlightRanges() const { return m_marks ? m_marks->highlightRanges : QSet<TextRange>(); }
    virtual void setHighlightRanges(const QSet<TextRange> &ranges);
    // Pages on which the item carries a change star; in memory only, kept by Page.
    virtual QSet<Page *> starredInPage() const { return m_marks ? m_marks->starredInPage : QSet<Page *>(); }
    virtual void setStarredInPage(const QSet<Page *> &pages);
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
    // The rule once `child`, one of the item's children, was repaired while the other children stayed as
    // they were, in shape: by default the whole rule.
    virtual bool applyRepairRuleAround(BaseItem &child)
    {
        Q_UNUSED(child)
        return applyRepairRule();
    }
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
    // their place (`spacing` stays). With a memo (of this item's document), defaults it knows are not
    // asked for again.
    void assignDefaultMarginsRec(DefaultGeometryMemo *memo = nullptr);
    // Sets the spacing around the paragraph, its alignment and its line-spacing index, each only where the
    // item does not hold exactly that value already (a new item holds the defaults).
    void setParagraphSpacing(double spaceBefore, double spaceAfter, qint64 alignment, qint64 spacing);
    // A new scene, unlinked, holding one general paragraph per non-empty string.
    static BaseItem *toScene(Revision *revision, const QStringList &texts, ObjectContext &context);
    // For debugging: class, the end of `uniqueId`, the template item and the start of the text.
    QString description() const;

    // --- The tree primitives the roles' operations stand on (the item tree builds on them)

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

    // The overloads that the roles and the entity share, as one set each.
    using BaseItemText::append;
    using BaseItemRepair::append;
    using BaseItemText::deleteText;
    using BaseItemNavigation::inside;
    using BaseItemRepair::destroy;

protected:
    // The in-memory ranges and stars start empty again when the object is read next.
    void willTurnIntoFault() override;

private:
    std::vector<Note *> notesOfType(qint64 type) const;

    // The in-memory marks, which few items carry: made with the first, let go with the last (one
    // pointer where the two sets took 16 bytes of every item of a long script).
    struct Marks
    {
        QSet<TextRange> highlightRanges;
        QSet<Page *> starredInPage;
    };
    void dropMarksWhenEmpty();
    std::unique_ptr<Marks> m_marks;
};
