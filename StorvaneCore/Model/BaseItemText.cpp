// The item's view of its text: reading, character offsets, the chain of alternatives, edits and marks.
// Offsets in characters are converted to UTF-16 in exactly one place each, through TextUnits, so that no
// operation cuts a character in two.

#include "Model/BaseItemText.h"

#include "Foundation/FatalError.h"
#include "Model/BaseItem.h"
#include "Model/Deletion.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Services/Constants.h"
#include "Text/TextUnits.h"
#include "Model/ItemFactory.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString requiredPlainString(const BaseItem &item)
{
    // Offsets cannot be converted without a string to measure, so the callers _range(), offset()
    // and emptyRange() require an item with text and end fatally without one.
    const std::optional<AttributedString> attributed = item.attributedString();
    if (!attributed)
        fatalError(QStringLiteral("The item has no attributed string"));
    return attributed->string();
}

} // namespace

BaseItem &BaseItemText::self()
{
    return static_cast<BaseItem &>(*this);
}

const BaseItem &BaseItemText::self() const
{
    return static_cast<const BaseItem &>(*this);
}

// --- Reading

std::optional<AttributedString> BaseItemText::attributedString() const
{
    const Text *current = self().text();
    // No value can mean two things: the item has no text object, or its text object holds no
    // string.
    return current ? current->attributedString() : std::nullopt;
}

std::optional<QString> BaseItemText::textString() const
{
    const Text *current = self().text();
    return current ? current->string() : std::nullopt;
}

bool BaseItemText::hasText() const
{
    return self().text() != nullptr;
}

qsizetype BaseItemText::textLength() const
{
    const std::optional<AttributedString> attributed = attributedString();
    return attributed ? attributed->length() : 0;
}

QString BaseItemText::editableText() const
{
    // An item's own text wins, and its children are then not read. Otherwise the children's texts
    // are joined in order without a separator, so "AB" and "CD" give "ABCD".
    if (const std::optional<AttributedString> attributed = attributedString())
        return attributed->string();
    QString joined;
    for (const BaseItem *child = self().firstChild(); child; child = child->next())
        joined += child->editableText();
    return joined;
}

bool BaseItemText::isEmpty() const
{
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return true;
    // A text that is no longer than its fixed parts counts as empty: with the prefix "(" and the
    // suffix ")", the text "()" has 2 characters and is empty, "(x)" has 3 and is not. Only
    // lengths are compared.
    return TextUnits::characterCount(attributed->string())
        == TextUnits::characterCount(self().staticPrefix()) + TextUnits::characterCount(self().staticSuffix());
}

bool BaseItemText::isEmptyEmpty() const
{
    const std::optional<AttributedString> attributed = attributedString();
    // Unlike in isEmpty(), the static prefix and suffix count as content here, so "()" is not
    // empty.
    return !attributed || attributed->isEmpty();
}

bool BaseItemText::hasPrefix(const QString &prefix) const
{
    const std::optional<AttributedString> attributed = attributedString();
    return attributed && attributed->string().startsWith(prefix);
}

bool BaseItemText::hasPrefixIgnoringCase(const QString &prefix) const
{
    const std::optional<AttributedString> attributed = attributedString();
    return attributed && attributed->string().toLower().startsWith(prefix.toLower());
}

bool BaseItemText::isUppercasedAndAlpha() const
{
    static const QRegularExpression notALetter(QStringLiteral("[^a-zA-Z]"));
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed || attributed->isEmpty())
        return false;
    const QString &string = attributed->string();
    // Only the letters A to Z pass: a digit, a blank or an accented capital makes the answer
    // false, so "ANN" passes and "ANN 2" does not.
    return string == string.toUpper() && !notALetter.match(string).hasMatch();
}

std::vector<Deletion *> BaseItemText::deletions() const
{
    const Text *current = self().text();
    return current ? current->deletions().toVector() : std::vector<Deletion *>();
}

bool BaseItemText::hasDeletions() const
{
    const Text *current = self().text();
    return current && !current->deletions().isEmpty();
}

QStringList BaseItemText::starIn(TextRange range) const
{
    const Text *current = self().text();
    return current ? current->containsStarIn(range) : QStringList();
}

// --- Offsets

IndexRange BaseItemText::_range(qsizetype start, qsizetype end) const
{
    const QString string = requiredPlainString(self());
    if (start > end)
        fatalError(QStringLiteral("A range that ends before it starts"));
    // Both ends are converted separately. In a text of one emoji (two UTF-16 units) followed by
    // "a", the characters 1 to 2 become the positions 2 to 3.
    return {TextUnits::utf16Offset(string, start), TextUnits::utf16Offset(string, end)};
}

qsizetype BaseItemText::offset(qsizetype position, qsizetype delta) const
{
    // The position is in UTF-16, but `delta` counts characters and is added after the conversion.
    // In an emoji followed by "a", position 2 with delta 1 gives 1 + 1 = 2. The sum is not limited
    // to the text.
    return TextUnits::characterIndex(requiredPlainString(self()), position) + delta;
}

IndexRange BaseItemText::emptyRange(qsizetype offset) const
{
    const qsizetype position = TextUnits::utf16Offset(requiredPlainString(self()), offset);
    return {position, position};
}

bool BaseItemText::isOneWord(qsizetype from, qsizetype to) const
{
    // These two answers come before the text is read, so an empty stretch is one word even in an
    // item without text, and a reversed one never is.
    if (to < from)
        return false;
    if (to == from)
        return true;
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return false;
    const QString &string = attributed->string();
    const qsizetype start = TextUnits::utf16Offset(string, from);
    const qsizetype end = TextUnits::utf16Offset(string, to);
    // Only the plain blank separates words here; a tab or a line break does not. In "to be", the
    // range 0 to 2 is one word and 0 to 3 is not.
    return !QStringView(string).mid(start, end - start).contains(QLatin1Char(' '));
}

// --- Alternatives

Text *BaseItemText::firstText() const
{
    Text *version = self().text();
    if (!version)
        return nullptr;
    // A damaged chain may loop; it then has no first member, and the current text stands for it.
    for (Text *step = version->previous(); step && step != self().text(); step = step->previous())
        version = step;
    return version;
}

void BaseItemText::forEachText(const std::function<void(Text &)> &visit) const
{
    Text *first = firstText();
    for (Text *version = first; version; version = version->next()) {
        visit(*version);
        // In a chain closed to a ring the last version links back to the first, and without this
        // stop the walk would not end. The link is read after the visit, so the callback must not
        // delete the version it is given.
        if (version->next() == first)
            break;
    }
}

int BaseItemText::amountOfAlts() const
{
    // An item without text still counts as having one alternative, which fits the index 0 that
    // indexOfAlt() gives it.
    if (!self().text())
        return 1;
    int count = 0;
    forEachText([&count](Text &) { ++count; });
    return count;
}

int BaseItemText::indexOfAlt() const
{
    const Text *current = self().text();
    if (!current)
        return 0;
    int count = 0;
    // The index is the number of versions before the current one, so the third has index 2.
    // Meeting the current text again ends the count in a looping chain.
    for (const Text *version = current->previous(); version && version != current; version = version->previous())
        ++count;
    return count;
}

bool BaseItemText::isMonoText() const
{
    const Text *current = self().text();
    // An item without text also counts as having no alternatives to choose from.
    return !current || (!current->previous() && !current->next());
}

void BaseItemText::add(Text &newText)
{
    Text *current = self().text();
    if (!current) {
        self().setText(&newText);
        return;
    }
    // The new text takes over the old successor before the current text is linked to it; in the
    // other order the successor could no longer be read. From A, B with A current, the chain
    // becomes A, new, B, and A stays current until setAsCurrent() or nextText() changes it.
    newText.setNext(current->next());
    current->setNext(&newText);
}

void BaseItemText::setAsCurrent(Text &newText)
{
    self().setText(&newText);
}

void BaseItemText::nextText()
{
    Text *current = self().text();
    if (!current)
        return;
    // Past the last version the choice wraps round to the first: with A, B, C and C current, A is
    // next. A single text stays current.
    if (Text *following = current->next())
        self().setText(following);
    else if (Text *first = firstText())
        self().setText(first);
}

void BaseItemText::removeTextAndReplaceBySibling()
{
    if (Text *current = self().text())
        self().setText(current->removeAndReturnSibling());
}

// --- Editing

void BaseItemText::replace(const std::optional<QString> &string,
                           const std::optional<AttributedString> &attributedString,
                           const std::optional<CharacterRange> &range,
                           const std::optional<QString> &revisionId)
{
    // Without a text the edit is silently dropped, as in append(), deleteText() and addMark().
    // Adding and splitting end fatally instead when their preconditions are missing.
    if (Text *current = self().text())
        current->replace(string, attributedString, range, revisionId);
}

Text *BaseItemText::add(const AttributedString &attributedText)
{
    const BaseItem &item = self();
    // The new text is created in the item's context and under its revision, so both must be there
    // first.
    if (!item.context() || !item.revision())
        fatalError(QStringLiteral("A text is added to an item without context or revision"));
    Text *created = Text::create(*item.context(), item.revision(), attributedText);
    created->setAdded(QDateTime::currentDateTimeUtc());
    // The first text of an item becomes its current one; a further text is only filed behind the
    // current one, which stays shown.
    add(*created);
    return created;
}

Text *BaseItemText::add(const QString &string)
{
    // Only the context is tested here, because the template lookup needs it; a missing revision is
    // caught by the overload called at the end.
    const BaseItem &item = self();
    if (!item.context())
        fatalError(QStringLiteral("A text is added to an item without context"));
    // The template item's name comes from the document, and the template may lack it (the document was
    // written with another version of the template): the kind's first item styles the text then, and
    // the default traits when the template has none for the kind either.
    const Template &documentTemplate = ::documentTemplate(*item.context());
    std::shared_ptr<TemplateItem> style = documentTemplate.findItemByNameOrExtends(item.templateItem());
    if (!style) {
        const QString kind = rawValue(item.type());
        const auto &items = documentTemplate.items;
        const auto first = std::find_if(items.cbegin(), items.cend(),
                                        [&kind](const auto &candidate) { return candidate->extends == kind; });
        if (first != items.cend())
            style = *first;
    }
    // The styled string goes through the other overload, which creates, dates and links the text.
    return add(withTraits(string, style ? Traits(*style, item.bookBased()) : Traits::makeDefault()));
}

Text *BaseItemText::splitText(qsizetype at, const std::optional<QString> &revisionId)
{
    Text *current = self().text();
    if (!current || !current->attributedString())
        fatalError(QStringLiteral("A text is split in an item without text"));
    // An offset inside a character (between the halves of an emoji, before a combining mark) or beyond
    // the text goes to the character boundary before it: a character is never cut in two.
    const QString string = *current->string();
    // Converting to a character index and back moves the offset to a character boundary. In an
    // emoji followed by "a", position 1 lies inside the emoji and becomes 0, while position 2
    // stays 2.
    const qsizetype boundary = TextUnits::utf16Offset(string, TextUnits::characterIndex(string, at));
    const auto [head, tail] = current->split(boundary, revisionId);
    // The neighbours are noted before the links are cleared, since they could not be read from the
    // old text afterwards.
    Text *before = current->previous();
    Text *after = current->next();
    current->setPrevious(nullptr);
    current->setNext(nullptr);
    // The head takes the old text's place among the alternatives. The tail is not linked to them
    // here; the caller receives it and decides where it goes.
    head->setPrevious(before);
    head->setNext(after);
    // The item is pointed at the head before the old text is deleted, so it does not keep a
    // deleted text as its current one.
    self().setText(head);
    // The split text handed its marks on; its two parts replace it.
    current->deleteFromContext();
    return tail;
}

void BaseItemText::append(Text &other)
{
    if (Text *current = self().text())
        current->append(other);
}

void BaseItemText::deleteText(TextRange range, bool revisionMode)
{
    if (Text *current = self().text())
        current->deleteText(range, revisionMode);
}

void BaseItemText::setAttribute(const QString &name, const QString &value, TextRange range)
{
    Text *current = self().text();
    const std::optional<AttributedString> attributed = attributedString();
    // This also covers an item without a text object, so `current` is not null below.
    if (!attributed)
        return;
    MutableAttributedString copy = *attributed;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, copy.length());
    // The end is kept at or after the start, so the length cannot turn negative. In a text of
    // length 10, a range from 8 to 13 becomes 8 to 10, and one that starts at 12 becomes empty at
    // 10.
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, copy.length());
    copy.setCustomAttribute(name, value, {start, end - start});
    // The change was made on a copy, so it reaches the text only when the whole string is set
    // back.
    current->setAttributedString(AttributedString(copy));
}

void BaseItemText::setParagraphStyle(const ParagraphStyle &style)
{
    Text *current = self().text();
    const std::optional<AttributedString> attributed = attributedString();
    if (!attributed)
        return;
    MutableAttributedString copy = *attributed;
    // The style covers the whole text, since a paragraph style on a part would leave the item with
    // two.
    copy.setParagraphStyle(style, copy.wholeRange());
    current->setAttributedString(AttributedString(copy));
}

// --- Revision marks

void BaseItemText::addMark(qint64 position)
{
    if (Text *current = self().text())
        current->add(position);
}

void BaseItemText::touch(const std::optional<QString> &revisionId)
{
    // The id serves only as a switch: when one is given, a mark is set at the start of the text,
    // but the id itself is not passed on.
    if (revisionId && self().text())
        addMark(0);
}

void BaseItemText::leaveDeletionTrace()
{
    // Both walks below start from this item's links, so the trace must be left while the item
    // still hangs in the tree. An item whose current text has no deletions leaves none.
    if (deletions().empty())
        return;
    // Backwards in post order: the last child, else the previous sibling of the item or of its nearest
    // ancestor that has one.
    for (BaseItem *item = self().poPrevious(); item; item = item->poPrevious()) {
        if (item->text()) {
            // The mark goes to the end of the text found before the item, the place nearest to
            // what disappears.
            item->addMark(item->textLength());
            return;
        }
    }
    // Only when no text comes before does the mark go to the start of the next text in post-order.
    // If there is none there either, no trace is left.
    for (BaseItem *item = self().poNext(); item; item = item->poNext()) {
        if (item->text()) {
            item->addMark(0);
            return;
        }
    }
}
