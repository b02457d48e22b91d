/*
 * Holds the behaviour that item kinds share: the stored schema, the default answers of the
 * overridable operations, and the work on notes, text versions, margins and tree links. Walks over
 * the tree go through firstChild and next, while ancestor tests climb parent, so both sets of
 * links must agree after each change. Text operations reach the current Text and, where needed,
 * the chain of versions around it. Highlight ranges and page stars live outside the store in one
 * block that exists only while either set has content. Removing an item's content needs a fixed
 * order: deletion traces first, then marks, then the texts.
 */
#include "Model/BaseItem.h"

#include "Foundation/FatalError.h"
#include "Foundation/Uuid.h"
#include "Model/Charakter.h"
#include "Model/Deletion.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/ItemSelection.h"
#include "Model/LayoutProxy.h"
#include "Model/Location.h"
#include "Model/LockInfo.h"
#include "Model/Note.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/TextUnits.h"

#include <QStringList>

#include <algorithm>
#include <type_traits>
#include <typeinfo>

// Declares the stored attributes and relations of the entity. The last argument of each relation
// names its inverse on the other side, so a relation renamed here must be renamed in the entity it
// points to as well.
static void describeBaseItem(EntityBuilder &entity)
{
    entity.setAbstract();
    entity.attribute("sharedId", AttributeType::String).uuidForm();
    entity.attribute("templateItem", AttributeType::String).fewValues();
    // Nearly every item of a screenplay leaves these at zero (an import of a long one makes hundreds of
    // thousands of items); the indents and space before are set on most, and stay in the item's block.
    entity.attribute("alignment", AttributeType::Integer64).required().defaultValue(qint64(0)).rarelySet();
    entity.attribute("spacing", AttributeType::Integer64).required().defaultValue(qint64(0)).rarelySet();
    entity.attribute("left", AttributeType::Double).required().defaultValue(0.0);
    entity.attribute("right", AttributeType::Double).required().defaultValue(0.0);
    entity.attribute("spaceBefore", AttributeType::Double).required().defaultValue(0.0);
    entity.attribute("spaceAfter", AttributeType::Double).required().defaultValue(0.0).rarelySet();
    entity.attribute("omitted", AttributeType::Boolean).required().defaultValue(false).rarelySet();
    // The tree is held in three inverse pairs: parent with children, firstChild with
    // firstChildParent, next with previous. toScene() and unlink() set one side of a pair in
    // places and rely on the other side following.
    entity.toOne("parent", "BaseItem", "children");
    entity.toMany("children", "BaseItem", "parent");
    entity.toOne("firstChild", "BaseItem", "firstChildParent");
    entity.toOne("firstChildParent", "BaseItem", "firstChild");
    entity.toOne("next", "BaseItem", "previous");
    entity.toOne("previous", "BaseItem", "next");
    entity.toOne("text", "Text", "parent");
    // Notes and the planning objects of books are on few items; the sets follow children's.
    entity.toMany("notes", "Note", "item").rarelySet();
    entity.toOne("lockInfo", "LockInfo", "item");
    entity.toMany("bookCharacters", "Charakter", "baseItem").rarelySet();
    entity.toMany("bookProps", "Props", "baseItem").rarelySet();
    entity.toMany("bookLocations", "Location", "baseItem").rarelySet();
}
STORVANE_DEFINE_ENTITY(BaseItem, "BaseItem", describeBaseItem)
STORVANE_REGISTER_ENTITY(documentModelName, BaseItem)

namespace {

// The gap between the two columns of a dual dialogue (0.3 inch) and the default page edge margin.
constexpr double dualGap = 21.6;
// Both values are points, 72 to the inch, so the gap is 0.3 × 72 = 21.6.
constexpr double pageEdge = 72;

// Applies `visit` to the item and every descendant that has attributed text.
void forEachWithText(BaseItem &item, const std::function<void(BaseItem &)> &visit)
{
    item.forSelfAndEachDescendant([&visit](BaseItem &each) {
        if (each.attributedString())
            visit(each);
    });
}

} // namespace

// --- Overridable operations

qsizetype BaseItem::availableCaretPlaces() const
{
    // Caret offsets run from 0 to this count minus 1. For "(sad)" with the suffix ")" the result
    // is 5 - 1 + 1 = 5, so the last offset is 4, just before the closing parenthesis. The prefix
    // is not subtracted, because offsets count it too. An empty text without suffix still has one
    // place.
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return 0;
    return TextUnits::characterCount(attributed->string()) - TextUnits::characterCount(staticSuffix()) + 1;
}

qsizetype BaseItem::length() const
{
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return 0;
    // Unlike availableCaretPlaces(), this counts the text in UTF-16 units: a text of one emoji
    // outside the basic plane has length 2 but two caret places, one on each side of it.
    return attributed->length() - TextUnits::characterCount(staticSuffix());
}

std::optional<QString> BaseItem::miniDescription() const
{
    // An item without revision is shown with version 0.
    const Revision *itemRevision = revision();
    const QString version = QString::number(itemRevision ? itemRevision->version() : 0);
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return version + QLatin1Char(' ') + entityName();
    const QString &string = attributed->string();
    // The limit is 28 characters, while left() counts UTF-16 units; converting it first keeps the
    // cut from splitting a surrogate pair.
    return version + QLatin1Char(' ') + string.left(TextUnits::utf16Offset(string, 28));
}

void BaseItem::erase(const ItemSelection &selection, bool revisionMode)
{
    deleteText(selection, revisionMode);
}

void BaseItem::destroy(const ItemSelection &selection)
{
    // Only an item whose attributed text exists and is empty goes further. A container, which has
    // no text at all, stays, as does a paragraph with anything left in it.
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed || !attributed->isEmpty())
        return;
    if (selection.startItem() == this)
        return;
    // The overload without arguments belongs to BaseItemRepair. It is visible here only through
    // the using declaration in the class, since the overload with a selection would otherwise hide
    // it.
    destroy();
}

void BaseItem::copyNotesFrom(BaseItem &item)
{
    // Setting a note's item takes it out of the other item's set, so the loop runs over a vector
    // made beforehand rather than over the changing set.
    for (Note *note : item.notes().toVector())
        note->setItem(this);
}

void BaseItem::removeDeletions()
{
    if (Text *current = text())
        current->clearRevisionMarks();
}

void BaseItem::removeDeletions(TextRange range)
{
    if (Text *current = text())
        current->removeDeletions(range);
}

void BaseItem::copy(BaseItem &target) const
{
    // Only paragraph settings and identity are handled. Text, notes, tree links and lock
    // information are not copied, so the caller has to set up whichever of them the target needs.
    target.setOmitted(omitted());
    target.setSharedId(sharedId());
    target.setTemplateItem(templateItem());
    target.setAlignment(alignment());
    target.setLeft(left());
    target.setRight(right());
    target.setSpacing(spacing());
    target.setSpaceBefore(spaceBefore());
    target.setSpaceAfter(spaceAfter());
    // Both halves of a split share sharedId, so uniqueId is what tells them apart.
    target.setUniqueId(newUuidString());
}

double BaseItem::heightOfFirstPart(const LayoutProxy &proxy) const
{
    const std::vector<double> heights = proxy.canvasHeights();
    if (heights.empty())
        fatalError(QStringLiteral("The layout of a locked item has no canvas"));
    return heights.front();
}

double BaseItem::paperWidthPts() const
{
    const Revision *itemRevision = revision();
    if (!itemRevision)
        fatalError(QStringLiteral("An item without revision has no paper"));
    return itemRevision->paperWidthPts();
}

double BaseItem::paperHeightPts() const
{
    const Revision *itemRevision = revision();
    if (!itemRevision)
        fatalError(QStringLiteral("An item without revision has no paper"));
    return itemRevision->paperHeightPts();
}

bool BaseItem::bookBased() const
{
    if (!context())
        return false;
    // This lookup may find no services, which answers false; the margin and scene code below uses
    // the required lookup instead.
    const DocumentServices *services = documentServices(*context());
    return services && services->bookBased(*context());
}

std::vector<Charakter *> BaseItem::bookCharactersAsArray() const
{
    return bookCharacters().toVector();
}

std::vector<Props *> BaseItem::bookPropsAsArray() const
{
    return bookProps().toVector();
}

std::vector<Location *> BaseItem::bookLocationsAsArray() const
{
    return bookLocations().toVector();
}

// --- Notes

void BaseItem::willTurnIntoFault()
{
    m_marks.reset();
}

void BaseItem::setHighlightRanges(const QSet<TextRange> &ranges)
{
    // Clearing an item that has no marks must not allocate the block, so this case leaves early.
    if (!m_marks && ranges.isEmpty())
        return;
    if (!m_marks)
        m_marks = std::make_unique<Marks>();
    m_marks->highlightRanges = ranges;
    dropMarksWhenEmpty();
}

void BaseItem::setStarredInPage(const QSet<Page *> &pages)
{
    if (!m_marks && pages.isEmpty())
        return;
    if (!m_marks)
        m_marks = std::make_unique<Marks>();
    m_marks->starredInPage = pages;
    dropMarksWhenEmpty();
}

void BaseItem::dropMarksWhenEmpty()
{
    // Expects m_marks to be set, which both setters ensure before calling. Clearing the highlights
    // of an item that still has a page star keeps the block; it goes once both sets are empty.
    if (m_marks->highlightRanges.isEmpty() && m_marks->starredInPage.isEmpty())
        m_marks.reset();
}

std::vector<Note *> BaseItem::notesOfType(qint64 type) const
{
    std::vector<Note *> found;
    for (Note *note : notes()) {
        if (note->type() == type)
            found.push_back(note);
    }
    return found;
}

std::vector<Note *> BaseItem::allNotes() const
{
    std::vector<Note *> found;
    for (Note *note : notes()) {
        if (note->type() == qint64(NoteType::scriptNote) || note->type() == qint64(NoteType::generalNote))
            found.push_back(note);
    }
    return found;
}

std::vector<Note *> BaseItem::allScriptNotes() const
{
    return notesOfType(qint64(NoteType::scriptNote));
}

std::vector<Note *> BaseItem::allAttributes() const
{
    return notesOfType(qint64(NoteType::attribute));
}

std::vector<Note *> BaseItem::allPageBreaks() const
{
    return notesOfType(qint64(NoteType::pageBreak));
}

bool BaseItem::hasPageBreak() const
{
    return std::any_of(notes().begin(), notes().end(),
                       [](const Note *note) { return note->type() == qint64(NoteType::pageBreak); });
}

void BaseItem::removePageBreak()
{
    // allPageBreaks() returns a separate vector, so deleting notes does not disturb the loop.
    for (Note *note : allPageBreaks())
        note->deleteFromContext();
}

// --- Texts, geometry, identity

std::vector<Text *> BaseItem::allAlts() const
{
    // Without a current text there is no chain to enter, and the list is empty.
    std::vector<Text *> alternatives;
    Text *current = text();
    if (!current)
        return alternatives;
    // The current version can stand anywhere in the chain, so the walk first goes back to the
    // head. For a chain A, B, C with B current, the result is A, C.
    Text *version = current;
    while (version->previous())
        version = version->previous();
    for (; version; version = version->next()) {
        if (version != current)
            alternatives.push_back(version);
    }
    return alternatives;
}

bool BaseItem::dettached() const
{
    const BaseItem *item = this;
    while (true) {
        // Tested again at each ancestor, so a live item below a deleted container counts as cut
        // off. The test comes before the one for Root, so a deleted root does not count as a tree
        // either.
        if (!item->context() || item->removedFromContext())
            return true;
        if (dynamic_cast<const Root *>(item))
            return false;
        if (!item->parent())
            return true;
        item = item->parent();
    }
}

double BaseItem::dualMax() const
{
    // Measured from the left paper edge. On paper 612 wide the bound starts at 612 - 72 = 540,
    // which is the answer outside the left column. If the leftmost paragraph of the right speech
    // has left = 320, a left-column item gets 320 - 21.6 = 298.4; with no right speech it gets
    // 518.4.
    double bound = paperWidthPts() - pageEdge;
    if (!inside(0))
        return bound;
    if (BaseItem *rightSpeech = parent()->next()) {
        forEachWithText(*rightSpeech, [&bound](BaseItem &each) { bound = std::min(bound, each.left()); });
    }
    return bound - dualGap;
}

double BaseItem::dualMin() const
{
    if (!inside(1))
        return pageEdge;
    if (!parent() || !parent()->previous())
        return pageEdge + dualGap;
    // An item's right indent counts from the right paper edge, so it is turned into a distance
    // from the left one before comparing. On paper 612 wide, a left-column paragraph with right =
    // 330 ends at 282, and the bound becomes 282 + 21.6 = 303.6.
    const double paperWidth = paperWidthPts();
    double bound = pageEdge;
    forEachWithText(*parent()->previous(),
                    [&bound, paperWidth](BaseItem &each) { bound = std::max(bound, paperWidth - each.right()); });
    return bound + dualGap;
}

void BaseItem::assignDefaultMarginsRec(DefaultGeometryMemo *memo)
{
    if (!context())
        fatalError(QStringLiteral("An item without context has no default margins"));
    // Looked up once for the whole subtree; the recursion below reuses it.
    const DocumentServices &services = memo ? memo->services() : requiredDocumentServices(*context());
    // Whether the item's attribute holds exactly this value, of this type. A value that is already the
    // default is not set again (the store would compare and keep it too, after making the variant):
    // most of an item's are, when it was just made.
    const auto holds = [](const BaseItem &item, int slot, const auto &value) {
        using Value = std::decay_t<decltype(value)>;
        const QVariant stored = item.attributeVariant(slot);
        // The type must match before constData() is read as Value. A variant that is empty or of
        // another type counts as not held, and the default is then set.
        return stored.metaType() == QMetaType::fromType<Value>()
               && *static_cast<const Value *>(stored.constData()) == value;
    };
    // A lambda has no name for itself inside its body, so it receives itself as the second
    // argument to recurse. An item gets its defaults before its children do.
    const auto assign = [&services, &holds, memo](BaseItem &item, const auto &assignChildren) -> void {
        const ItemGeometry defaults = memo ? memo->of(item) : services.defaultGeometry(item);
        if (!holds(item, storvaneAttributeSlot_left(), defaults.left))
            item.setLeft(defaults.left);
        if (!holds(item, storvaneAttributeSlot_right(), defaults.right))
            item.setRight(defaults.right);
        if (!holds(item, storvaneAttributeSlot_spaceBefore(), defaults.spaceBefore))
            item.setSpaceBefore(defaults.spaceBefore);
        if (!holds(item, storvaneAttributeSlot_spaceAfter(), defaults.spaceAfter))
            item.setSpaceAfter(defaults.spaceAfter);
        if (!holds(item, storvaneAttributeSlot_alignment(), defaults.alignment))
            item.setAlignment(defaults.alignment);
        for (BaseItem *child = item.firstChild(); child; child = child->next())
            assignChildren(*child, assignChildren);
    };
    assign(*this, assign);
}

void BaseItem::setParagraphSpacing(double spaceBefore, double spaceAfter, qint64 alignment, qint64 spacing)
{
    // The store would keep an equal value too, but only after making a variant to compare.
    const auto holds = [this](int slot, const auto &value) {
        using Value = std::decay_t<decltype(value)>;
        // The parameters are double and qint64, matching the Double and Integer64 attributes. With
        // another type the comparison would fail and the value would be set on each call.
        const QVariant stored = attributeVariant(slot);
        return stored.metaType() == QMetaType::fromType<Value>()
               && *static_cast<const Value *>(stored.constData()) == value;
    };
    if (!holds(storvaneAttributeSlot_spaceBefore(), spaceBefore))
        setSpaceBefore(spaceBefore);
    if (!holds(storvaneAttributeSlot_spaceAfter(), spaceAfter))
        setSpaceAfter(spaceAfter);
    if (!holds(storvaneAttributeSlot_alignment(), alignment))
        setAlignment(alignment);
    if (!holds(storvaneAttributeSlot_spacing(), spacing))
        setSpacing(spacing);
}

BaseItem *BaseItem::toScene(Revision *revision, const QStringList &texts, ObjectContext &context)
{
    const DocumentServices &services = requiredDocumentServices(context);
    // The scene is created even when no string has content; it then has no children.
    BaseItem *scene = services.createItem(context, revision, ItemType::scene, {});
    BaseItem *last = nullptr;
    for (const QString &line : texts) {
        if (line.isEmpty())
            continue;
        ItemCreation creation;
        creation.text = line;
        BaseItem *paragraph = services.createItem(context, revision, ItemType::general, creation);
        if (last) {
            // Later paragraphs hang on their predecessor. For "A", "", "B" the blank is skipped, A
            // becomes the first child and B its next sibling.
            last->setNext(paragraph);
            paragraph->setParent(scene);
        } else {
            // Setting this inverse makes the paragraph the scene's firstChild, where walks over
            // the children start.
            paragraph->setFirstChildParent(scene);
        }
        scene->addToChildren(paragraph);
        last = paragraph;
    }
    return scene;
}

QString BaseItem::description() const
{
    const QString className = entityName();
    const QString id = uniqueId();
    const std::optional<AttributedString> attributed = attributedString();
    // The question marks in the literal below are escaped because two of them followed by a
    // closing parenthesis form a trigraph in older C++ standards.
    if (!attributed && id.isNull())
        return className + QStringLiteral("-NO-U-ID-\?\?\?\?\?\?)");
    // A missing template item is shown as a dash, so an item without template and with the text
    // Hello ends in {-}  "Hello" (len: 5) and a blank.
    QString text = className + QLatin1Char('-') + id.right(6) + QStringLiteral(" {")
        + (templateItem().isNull() ? QStringLiteral("-") : templateItem());
    if (attributed) {
        const QString &string = attributed->string();
        text += QStringLiteral("}  \"") + string.left(TextUnits::utf16Offset(string, 42)) + QStringLiteral("\" (len: ")
            + QString::number(TextUnits::characterCount(string)) + QStringLiteral(") ");
    } else {
        text += QStringLiteral("} ");
    }
    return text;
}

// --- Tree primitives

bool BaseItem::attached() const
{
    // Looks at parent links alone. Unlike dettached(), it does not ask whether the item or an
    // ancestor has lost its context or was deleted.
    for (const BaseItem *item = this; item; item = item->parent()) {
        if (dynamic_cast<const Root *>(item))
            return true;
    }
    return false;
}

void BaseItem::forSelfAndEachDescendant(const std::function<void(BaseItem &)> &visit)
{
    visit(*this);
    // The next sibling is read after the child's visit, so `visit` must not unlink the child it is
    // given: its next would be null and the remaining siblings would be skipped.
    for (BaseItem *child = firstChild(); child; child = child->next())
        child->forSelfAndEachDescendant(visit);
}

void BaseItem::unlink()
{
    // All three neighbours are read first, because the calls below clear the links they come from.
    BaseItem *container = parent();
    BaseItem *before = previous();
    BaseItem *after = next();
    // Moves the container's start to the following sibling, or to null when this was the only
    // child.
    if (container && container->firstChild() == this)
        container->setFirstChild(after);
    setNext(nullptr);
    setPrevious(nullptr);
    // For A, B, C with B unlinked, this joins A to C, and C's previous follows as the inverse. A
    // first child has no predecessor to join.
    if (before)
        before->setNext(after);
    if (container)
        container->removeFromChildren(this);
    setFirstChildParent(nullptr);
}

void BaseItem::destroyText()
{
    Text *current = text();
    if (!current)
        return;
    // Has to come first, while the marks it works from still exist.
    leaveDeletionTrace();
    Text *version = current;
    while (version->previous())
        version = version->previous();
    // The chain is collected in full before anything is deleted, since deleting a version could
    // break the next link needed to reach the one after it.
    std::vector<Text *> versions;
    for (; version; version = version->next())
        versions.push_back(version);
    for (Text *each : versions) {
        for (Deletion *mark : each->deletions().toVector())
            mark->deleteFromContext();
        each->deleteFromContext();
    }
}

bool BaseItem::inside(int column) const
{
    bool inDual = false;
    for (const BaseItem *item = this; item; item = item->parent()) {
        if (item->type() == ItemType::dualStatement) {
            inDual = true;
            break;
        }
    }
    if (!inDual)
        return false;
    // The column follows from the position of the item's direct parent, not of the ancestor found
    // above. A paragraph whose speech is the second in the dual dialogue has a parent with a
    // predecessor and is in column 1. A column other than 0 or 1 is treated like 0 in neither case
    // that has a predecessor.
    const bool rightColumn = parent() && parent()->previous();
    return column == (rightColumn ? 1 : 0);
}

void BaseItem::deleteText(const ItemSelection &selection, bool revisionMode)
{
    Text *current = text();
    const std::optional<AttributedString> attributed = current ? current->attributedString() : std::nullopt;
    if (!attributed)
        return;
    // For "(sad)" with its parentheses as prefix and suffix, end is 5 - 1 = 4 and start is 1, so
    // the range offered for deletion is {1, 3}, the word alone. A text too short to hold both
    // leaves without a change.
    const qsizetype end = attributed->length() - TextUnits::characterCount(staticSuffix());
    if (end < 0)
        return;
    const qsizetype start = std::max<qsizetype>(0, TextUnits::characterCount(staticPrefix()));
    if (end < start)
        return;
    // The selection may span many items; only its overlap with this item's editable range is
    // deleted, and an empty overlap leaves the text untouched.
    const TextRange covered = selection.intersection(*this, TextRange{start, end - start});
    if (covered.length > 0)
        current->deleteText(covered, revisionMode);
}
