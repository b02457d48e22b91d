/*
 * Stores a paragraph's attributed string and keeps its Deletion marks in step with the edits. An
 * edit reads the string, changes a mutable copy and stores it, then moves the marks for the
 * changed range and refreshes the change flag from the runs of the stored string. That order
 * matters, because the refresh looks at what is stored. Versions form a linked chain, and the
 * methods that add or unlink one leave the item's parent link to the caller.
 */
#include "Model/Text.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Deletion.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Constants.h"
#include "Text/TextUnits.h"

#include <algorithm>
#include <unordered_set>

static void describeText(EntityBuilder &entity)
{
    entity.attribute("attributedString", AttributeType::Transformable)
        .transformer(QStringLiteral("SecureDataToAttributedStringTransformer"));
    entity.attribute("added", AttributeType::Date);
    entity.toOne("parent", "BaseItem", "text");
    entity.toOne("next", "Text", "previous");
    // `next` and `previous` are declared as inverses. addAlt and removeAndReturnSibling set only
    // one side of a link and rely on the store to bring the other in line.
    entity.toOne("previous", "Text", "next");
    entity.toMany("deletions", "Deletion", "parent");
}
STORVANE_DEFINE_ENTITY(Text, "Text", describeText)
STORVANE_REGISTER_ENTITY(documentModelName, Text)

namespace {

int attributedStringSlot()
{
    // Looked up by name on the first call only, since reads and writes of the string all go
    // through this slot.
    static const int slot = Text::staticDeclaration().attributeSlot<QVariant>("attributedString");
    return slot;
}

ObjectContext &contextOfText(const Text &text)
{
    if (!text.context())
        fatalError(QStringLiteral("A text without object context"));
    return *text.context();
}

Revision *revisionOf(const Text &text)
{
    // New texts and marks are created in this revision, so an operation that needs one stops here
    // instead of making objects that belong to none.
    Revision *revision = text.revision();
    if (!revision)
        fatalError(QStringLiteral("A text without revision"));
    return revision;
}

AttributedString requiredAttributedString(const Text &text)
{
    std::optional<AttributedString> attributed = text.attributedString();
    if (!attributed)
        fatalError(QStringLiteral("The operation needs a text with attributed string"));
    return *std::move(attributed);
}

TextRange clamped(TextRange range, qsizetype length)
{
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    // The lower bound is `start`, not 0, so the length cannot become negative. With length 10, {8,
    // 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    return {start, end - start};
}

bool hasRevisionRuns(const AttributedString &text)
{
    const QList<AttributedString::Run> runs = text.runs();
    return std::any_of(runs.begin(), runs.end(), [](const AttributedString::Run &run) {
        // Only the presence of the attribute counts, not which revision it names.
        return run.attributes.custom.contains(revisionAttribute);
    });
}

} // namespace

std::optional<AttributedString> Text::attributedString() const
{
    const AttributedString *stored = storedAttributedString();
    if (!stored)
        return std::nullopt;
    return *stored;
}

const AttributedString *Text::storedAttributedString() const
{
    // Bound by reference, because the pointer returned below points into this variant's data and
    // has to outlive the call.
    const QVariant &value = transformableVariant(attributedStringSlot());
    if (!value.isValid())
        return nullptr;
    if (value.metaType() == QMetaType::fromType<AttributedString>())
        return static_cast<const AttributedString *>(value.constData());
    // setAttributedString and the store's transformer only ever store an AttributedString; a value of
    // another type, set through the generic key access, reads as the empty string, as a conversion would.
    static const AttributedString foreignValue;
    return &foreignValue;
}

void Text::setAttributedString(const std::optional<AttributedString> &text)
{
    // None is stored as an invalid variant, which storedAttributedString reads back as null. A
    // text without a string thus stays distinct from one holding an empty string.
    setAttributeValue(attributedStringSlot(), text ? QVariant::fromValue(*text) : QVariant());
}

std::optional<QString> Text::string() const
{
    // Read in place: a copy of the attributed string would take and drop a reference to its runs too.
    const AttributedString *stored = storedAttributedString();
    if (!stored)
        return std::nullopt;
    return stored->string();
}

std::optional<qsizetype> Text::len() const
{
    const AttributedString *stored = storedAttributedString();
    if (!stored)
        return std::nullopt;
    return TextUnits::characterCount(stored->string());
}

int Text::pos() const
{
    int position = 0;
    for (const Text *version = previous(); version; version = version->previous())
        ++position;
    return position;
}

QString Text::description() const
{
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return QStringLiteral("T: -");
    const QString &string = attributed->string();
    // The limit of 15 is converted from characters to UTF-16 units, so the cut cannot split a
    // grapheme cluster.
    return QStringLiteral("T: ") + string.left(TextUnits::utf16Offset(string, 15));
}

Text *Text::clone() const
{
    ObjectContext &context = contextOfText(*this);
    Text *copy = newText(context, revisionOf(*this));
    copy->setAdded(QDateTime::currentDateTimeUtc());
    if (const std::optional<AttributedString> attributed = attributedString())
        copy->setAttributedString(attributed);
    for (const Deletion *mark : deletions()) {
        const QString id = mark->revisionId();
        // The copied mark keeps the revision, kind and position of its source, not the revision of
        // this text. A null id is handed on as none.
        newDeletion(context, mark->revision(), mark->isDeletion(), mark->position(),
                    id.isNull() ? std::nullopt : std::optional<QString>(id), copy);
    }
    return copy;
}

Text *Text::emptyText(ObjectContext &context, Revision *revision)
{
    Text *text = newText(context, revision);
    // Added when it was made: one reading of the clock serves both.
    text->setAdded(text->createdAt());
    return text;
}

Text *Text::create(ObjectContext &context, Revision *revision, const std::optional<AttributedString> &attributedString)
{
    Text *text = newText(context, revision);
    // An empty string is stored even when none is passed, so that operations such as deleteText,
    // which stop on a text without one, can work on the result.
    text->setAttributedString(attributedString.value_or(AttributedString()));
    // Added when it was made: one reading of the clock serves both.
    text->setAdded(text->createdAt());
    return text;
}

Text *Text::addAlt(ObjectContext &context)
{
    Text *alternative = create(context, revisionOf(*this), AttributedString());
    // The new version takes over the old successor first. Once setNext has run on this text,
    // next() would answer the new version itself and the rest of the chain would be lost.
    alternative->setNext(next());
    setNext(alternative);
    return alternative;
}

Text *Text::removeAndReturnSibling()
{
    Text *before = previous();
    Text *after = next();
    if (!before && !after)
        return this;
    if (before) {
        // The previous version is preferred as the replacement. `after` may be null here, in which
        // case the chain now ends at `before`.
        before->setNext(after);
        return before;
    }
    // The first version leaves, so its successor becomes the head of the chain and its pos() is 0.
    after->setPrevious(nullptr);
    return after;
}

void Text::deleteText(TextRange range, bool revisionMode)
{
    MutableAttributedString copy = requiredAttributedString(*this);
    range = clamped(range, copy.length());
    // Leaves before any mark is touched, so a range that lies wholly behind the text does not
    // produce a deletion mark.
    if (range.length == 0)
        return;
    // Has to happen while the positions still refer to the old string. Deleting {4, 3} drops the
    // marks from 4 to 7; after the move below, a mark at 9 would stand at 6 and be dropped as
    // well.
    if (!revisionMode)
        removeDeletions(range);
    copy.remove(range);
    setAttributedString(AttributedString(copy));
    moveMarksForEdit(range.location, range.end(), 0);
    // Marks from inside the range have already been moved to its start and merged, and add() does
    // nothing when one stands there, so a single mark remains.
    if (revisionMode)
        add(range.location);
    // The deleted characters may have been the last ones marked as changed.
    refreshChangeMarker();
}

void Text::replace(const std::optional<QString> &string, const std::optional<AttributedString> &attributedString,
                   const std::optional<CharacterRange> &range, const std::optional<QString> &revisionId)
{
    const std::optional<AttributedString> old = this->attributedString();
    if (!old)
        return;
    // Stays empty when neither kind of string is given, and the call then just removes the range.
    MutableAttributedString piece;
    if (attributedString) {
        piece = *attributedString;
    } else if (string) {
        const BaseItem *item = parent();
        if (!item)
            fatalError(QStringLiteral("A plain string is styled by the text's item, and the text has none"));
        piece = requiredDocumentServices(contextOfText(*this)).styledString(*item, *string);
    }
    // Set or stripped over the whole piece, so an id that the passed string brought along does not
    // survive.
    if (revisionId)
        piece.setCustomAttribute(revisionAttribute, *revisionId, piece.wholeRange());
    else
        piece.removeAttribute(revisionAttribute, piece.wholeRange());

    TextRange replaced = old->wholeRange();
    if (range) {
        // Both ends are converted separately, because characters differ in width. If the text
        // begins with an emoji of two units, the character range {1, 1} becomes the UTF-16 range
        // {2, 1}.
        const qsizetype start = TextUnits::utf16Offset(old->string(), range->location);
        const qsizetype end = TextUnits::utf16Offset(old->string(), range->location + range->length);
        replaced = {start, std::max<qsizetype>(0, end - start)};
    }
    MutableAttributedString copy = *old;
    copy.replace(replaced, piece);
    setAttributedString(AttributedString(copy));
    // Takes the range in old offsets and the length of the new piece, which together give the
    // shift for the marks behind it.
    moveMarksForEdit(replaced.location, replaced.end(), piece.length());
    refreshChangeMarker();
    applyParagraphStyle();
}

void Text::markWhole(const std::optional<QString> &revisionId)
{
    MutableAttributedString copy = requiredAttributedString(*this);
    if (revisionId)
        copy.setCustomAttribute(revisionAttribute, *revisionId, copy.wholeRange());
    else
        copy.removeAttribute(revisionAttribute, copy.wholeRange());
    // The length does not change, so deletion marks keep their positions and only the change flag
    // may come or go.
    setAttributedString(AttributedString(copy));
    refreshChangeMarker();
    applyParagraphStyle();
}

QStringList Text::containsStarIn(TextRange range) const
{
    QStringList ids;
    if (const std::optional<AttributedString> attributed = attributedString()) {
        const TextRange inside = clamped(range, attributed->length());
        const QList<AttributedString::Run> runs = attributed->runs();
        // Neighbouring runs with the same mark are one change: they differ only in other attributes.
        std::optional<QString> previousValue;
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            // Runs that merely touch the range are skipped. For the empty range {5, 0}, a run from
            // 3 to 8 counts, but one ending or starting at 5 does not.
            if (run->range.end() <= inside.location || run->range.location >= inside.end())
                continue;
            const auto found = run->attributes.custom.constFind(revisionAttribute);
            const std::optional<QString> value =
                found == run->attributes.custom.constEnd() ? std::nullopt : std::optional<QString>(*found);
            if (value && value != previousValue)
                ids.append(*value);
            // Also updated for an unmarked run, so the same id on both sides of unmarked text is
            // reported twice, as two changes.
            previousValue = value;
        }
    }
    const qint64 start = range.location;
    const qint64 end = range.end();
    for (const Deletion *mark : deletions()) {
        const qint64 position = mark->position();
        // Both ends count, so even an empty range finds a mark at its position. The change flag at
        // -1 lies before a range that starts at 0 or later.
        if (position >= start && position <= end && !mark->revisionId().isNull())
            ids.append(mark->revisionId());
    }
    return ids;
}

void Text::add(qint64 mark)
{
    for (const Deletion *existing : deletions()) {
        // Keeps rule 2: the mark already there stays with its own revision, and no second one is
        // made.
        if (existing->position() == mark)
            return;
    }
    Revision *revision = revisionOf(*this);
    newDeletion(contextOfText(*this), revision, true, mark, revision->revisionId(), this);
}

std::pair<Text *, Text *> Text::split(qsizetype at, const std::optional<QString> &revisionId)
{
    const AttributedString whole = requiredAttributedString(*this);
    if (at < 0 || at > whole.length())
        fatalError(QStringLiteral("A text is split beyond its end"));
    ObjectContext &context = contextOfText(*this);
    Revision *revision = revisionOf(*this);
    const AttributedString before = whole.attributedSubstring({0, at});
    const AttributedString after = whole.attributedSubstring({at, whole.length() - at});
    Text *first = create(context, revision, before);
    Text *second = create(context, revision, after);
    // Replaces the second part by itself to get the id onto all of it. Passing the attributed
    // string avoids the styling of a plain string, which needs a parent that this text does not
    // have yet.
    if (revisionId)
        second->replace(std::nullopt, after, std::nullopt, revisionId);
    // Walks a copy, since setParent takes marks out of the relation.
    for (Deletion *mark : deletions().toVector()) {
        // With `at` 5, a mark at 3 stays at 3 in the first part, one at 5 goes to 0 in the second
        // and one at 8 to 3. The change flag at -1 goes to the first part, and the refresh below
        // corrects both.
        if (mark->position() < at) {
            mark->setParent(first);
        } else {
            mark->setPosition(mark->position() - at);
            mark->setParent(second);
        }
    }
    // The marks of a changed text stay consistent in both parts: each holds a change flag exactly when it
    // holds changed text.
    first->mergeMarksAtSamePosition();
    second->mergeMarksAtSamePosition();
    first->refreshChangeMarker();
    second->refreshChangeMarker();
    return {first, second};
}

void Text::append(Text &other)
{
    const AttributedString mine = requiredAttributedString(*this);
    const AttributedString theirs = requiredAttributedString(other);
    for (Deletion *mark : other.deletions().toVector()) {
        if (!mark->isDeletion()) {
            // A change flag marks no position; this text's flag is brought in line below.
            mark->deleteFromContext();
            continue;
        }
        // With 10 units in this text, the other's mark at 2 moves to 12.
        mark->setPosition(mark->position() + mine.length());
        mark->setParent(this);
    }
    setAttributedString(AttributedString(mine + theirs));
    // A mark at the end of this text and one at the start of the other now share an offset.
    mergeMarksAtSamePosition();
    refreshChangeMarker();
}

void Text::refreshChangeMarker()
{
    const std::optional<AttributedString> attributed = attributedString();
    const bool changed = attributed && hasRevisionRuns(*attributed);
    // Gathered before the first is deleted, so the relation does not change while it is walked.
    std::vector<Deletion *> flags;
    for (Deletion *mark : deletions()) {
        if (!mark->isDeletion())
            flags.push_back(mark);
    }
    // One flag survives in a changed text and none in an unchanged one, so duplicates go in the
    // same loop.
    const std::size_t keep = changed ? 1 : 0;
    for (std::size_t i = keep; i < flags.size(); ++i)
        flags[i]->deleteFromContext();
    if (changed && flags.empty()) {
        Revision *revision = revisionOf(*this);
        newDeletion(contextOfText(*this), revision, false, Deletion::changeFlagPosition, revision->revisionId(), this);
    }
}

void Text::removeDeletions(TextRange range)
{
    for (Deletion *mark : deletions().toVector()) {
        // The change flag at -1 is spared as long as the range starts at 0 or later.
        if (mark->position() >= range.location && mark->position() <= range.end()) {
            mark->setParent(nullptr);
            mark->deleteFromContext();
        }
    }
}

void Text::shiftDeletions(qint64 after)
{
    for (Deletion *mark : deletions()) {
        // Strictly behind: with `after` 4, a mark at 4 stays and one at 7 goes to 6.
        if (mark->position() > after)
            mark->setPosition(mark->position() - 1);
    }
}

void Text::clearRevisionMarks()
{
    if (std::optional<AttributedString> attributed = attributedString()) {
        MutableAttributedString copy = *attributed;
        // The attribute has to go as well as the marks, since a run left behind would make the
        // next refresh create the flag again.
        copy.removeAttribute(revisionAttribute, copy.wholeRange());
        setAttributedString(AttributedString(copy));
        refreshChangeMarker();
    }
    // Stands outside the condition, so that a text without attributed string loses its marks too.
    for (Deletion *mark : deletions().toVector()) {
        mark->setParent(nullptr);
        mark->deleteFromContext();
    }
}

std::vector<Deletion *> Text::deletionMarks() const
{
    std::vector<Deletion *> marks;
    for (Deletion *mark : deletions()) {
        if (mark->isDeletion())
            marks.push_back(mark);
    }
    return marks;
}

Deletion *Text::changeFlag() const
{
    for (Deletion *mark : deletions()) {
        if (!mark->isDeletion())
            return mark;
    }
    return nullptr;
}

void Text::moveMarksForEdit(qint64 start, qint64 oldEnd, qint64 newLength)
{
    // Replacing [4, 10) by 2 units gives a delta of -4. A mark at 4 stays, one at 7 goes to the
    // new end 6, one at 10 also to 6 and one at 15 to 11.
    const qint64 delta = newLength - (oldEnd - start);
    bool moved = false;
    for (Deletion *mark : deletions()) {
        const qint64 position = mark->position();
        // Also leaves the change flag at -1 in place, because edits start at 0 or later.
        if (position <= start)
            continue;
        mark->setPosition(position >= oldEnd ? position + delta : start + newLength);
        moved = true;
    }
    if (moved)
        mergeMarksAtSamePosition();
}

void Text::mergeMarksAtSamePosition()
{
    std::unordered_set<qint64> positions;
    for (Deletion *mark : deletions().toVector()) {
        if (!mark->isDeletion())
            continue;
        // The insertion fails for an offset already seen, so the first mark visited there stays
        // and later ones are deleted.
        if (!positions.insert(mark->position()).second)
            mark->deleteFromContext();
    }
}

void Text::applyParagraphStyle()
{
    // A text without an item, such as a fresh part from split, is left alone, and the document
    // services are not asked for.
    if (parent())
        requiredDocumentServices(contextOfText(*this)).applyParagraphStyle(*this);
}
