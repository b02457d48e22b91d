/*
 * Keeps text and its attribute runs in one reference-counted block and edits them together. A
 * general edit cuts its range to the text, splits the runs at both ends of it, works on the whole
 * runs in between and then joins neighbours that have become equal. Before a block is written,
 * mutableData() detaches it from other copies and clears the kept hash. A text of one run has no
 * list, so edits expand it to one when they need it and compact it again at the end. That
 * expansion reads the run's length from the text, so it has to come before the text changes.
 */
#include "Text/AttributedString.h"

#include <QDebug>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The alpha channel is part of the text (#AARRGGBB), so colours that differ only in opacity can be
// told apart in a log.
QString colorText(const std::optional<QColor> &color)
{
    return color ? color->name(QColor::HexArgb) : QString();
}

// Unset attributes add no part, so a run with default attributes gives an empty string.
QString describe(const TextAttributes &attributes)
{
    QStringList parts;
    if (const auto &font = attributes.font)
        parts << QStringLiteral("font=%1 %2%3%4")
                     .arg(font->family)
                     .arg(font->pointSize)
                     .arg(font->bold ? QStringLiteral(" bold") : QString())
                     .arg(font->italic ? QStringLiteral(" italic") : QString());
    if (attributes.foregroundColor)
        parts << QStringLiteral("color=") + colorText(attributes.foregroundColor);
    if (attributes.backgroundColor)
        parts << QStringLiteral("background=") + colorText(attributes.backgroundColor);
    if (attributes.underlineStyle)
        parts << QStringLiteral("underline=%1").arg(int(*attributes.underlineStyle));
    if (attributes.underlineColor)
        parts << QStringLiteral("underlineColor=") + colorText(attributes.underlineColor);
    if (const auto &style = attributes.paragraphStyle)
        parts << QStringLiteral("paragraph=align %1 indents %2/%3/%4 spacing %5/%6/%7 break %8")
                     .arg(int(style->alignment))
                     .arg(style->firstLineHeadIndent)
                     .arg(style->headIndent)
                     .arg(style->tailIndent)
                     .arg(style->lineSpacing)
                     .arg(style->spacingBefore)
                     .arg(style->spacingAfter)
                     .arg(int(style->lineBreakMode));
    if (attributes.kerning)
        parts << QStringLiteral("kerning=%1").arg(*attributes.kerning);
    for (auto it = attributes.custom.begin(); it != attributes.custom.end(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1Char(' '));
}

// Mixes four UTF-16 units into a hash.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t units)
{
    // The multiplier is odd, so for a given hash, different units never give the same result. The
    // shift then feeds the high bits, where a multiplication gathers its effect, back into the low
    // ones.
    hash = (hash ^ units) * 0xFF51AFD7ED558CCDu;
    return hash ^ (hash >> 29);
}

// Mixes the units from `from` up to `to`, four at a time.
std::uint64_t mixedUnits(std::uint64_t hash, const char16_t *from, const char16_t *to)
{
    for (; to - from >= 4; from += 4) {
        // Copied with memcpy because UTF-16 data need not be aligned for a 64-bit read. The value
        // depends on the byte order of the machine, so the hash is good only inside the running
        // program.
        std::uint64_t units;
        std::memcpy(&units, from, sizeof units);
        hash = mixed(hash, units);
    }
    // The one to three units left over are mixed singly, so nothing is read past `to`.
    for (; from < to; ++from)
        hash = mixed(hash, *from);
    return hash;
}

// The hash characterHash keeps, never 0: the length, the first 48 and the last 16 characters.
quint32 sampledHash(const QString &text)
{
    constexpr qsizetype headCharacters = 48;
    constexpr qsizetype tailCharacters = 16;
    const auto *units = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype size = text.size();
    // With size + 1 even the empty text starts from a value other than 0.
    std::uint64_t hash = 0x9E3779B97F4A7C15u * std::uint64_t(size + 1);
    const qsizetype head = std::min(headCharacters, size);
    hash = mixedUnits(hash, units, units + head);
    // The tail takes only what the head has left, so no unit is mixed twice: 30 units give head 30
    // and tail 0, 50 give 48 and 2, 200 give 48 and the 16 from 184 on. Texts of up to 64 units
    // are therefore read whole.
    const qsizetype tail = std::min(tailCharacters, size - head);
    hash = mixedUnits(hash, units + size - tail, units + size);
    const auto folded = quint32(hash ^ (hash >> 32));
    // 0 stands for "not worked out yet" in the block, so a hash that folds to 0 becomes 1;
    // otherwise it would be worked out again on each call.
    return folded == 0 ? 1 : folded;
}

} // namespace

std::size_t AttributedString::characterHash() const
{
    if (!d)
        return sampledHash(QString());
    // Threads that meet here before it is kept work out the same value.
    quint32 hash = d->characterHash.load(std::memory_order_relaxed);
    // Relaxed order is enough, since only the number itself passes between threads and no other
    // data depends on seeing it.
    if (hash == 0) {
        hash = sampledHash(d->text);
        d->characterHash.store(hash, std::memory_order_relaxed);
    }
    return hash;
}

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
{
    // An empty text gets no block, and the attributes given with it are dropped: there is no run
    // to carry them.
    if (text.isEmpty())
        return;
    d = new Data;
    d->text = text;
    d->onlyRun = std::make_shared<const TextAttributes>(attributes);
}

// Used by detach(). The run list is copied, but its entries go on sharing their attributes. The
// hash is not copied and starts at 0 in the new block.
AttributedString::Data::Data(const Data &other)
    : QSharedData(other)
    , text(other.text)
    , onlyRun(other.onlyRun)
    , runs(other.runs ? std::make_unique<StoredRuns>(*other.runs) : nullptr)
{
}

void AttributedString::Data::setRuns(StoredRuns &&all)
{
    if (all.size() == 1) {
        // `all` may be this block's own list, as when compactRuns() calls, so the attributes are
        // moved out before the reset destroys it. The run's start and length are dropped, so it
        // must cover the whole text.
        onlyRun = std::move(all.front().attributes);
        runs.reset();
        return;
    }
    onlyRun.reset();
    if (all.empty())
        runs.reset();
    else
        runs = std::make_unique<StoredRuns>(std::move(all));
}

const AttributedString::Data &AttributedString::emptyData()
{
    // Never changed: a change makes a block of the string's own first.
    static const Data empty;
    return empty;
}

TextRange AttributedString::clamped(TextRange range) const
{
    // The two ends are cut separately, which keeps the real overlap: in a text of 10 units, 8+5
    // becomes 8+2 and -2+5 becomes 0+3. The end is never put before the location, so a negative
    // length, or a range wholly before the text, gives length 0.
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, length());
    const qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), location, length());
    if (location != range.location || end - location != range.length)
        qWarning("AttributedString: range %lld+%lld cut to the text's %lld units", qlonglong(range.location),
                 qlonglong(range.length), qlonglong(length()));
    return {location, end - location};
}

qsizetype AttributedString::runIndexAt(qsizetype index) const
{
    // The caller must rule out the empty string, which has no index inside it and may have no
    // block; the assertion checks this in debug builds only.
    Q_ASSERT(index >= 0 && index < length());
    if (!d->runs)
        return 0;
    const StoredRuns &runs = *d->runs;
    // Appends and the readers ask for the last run: answered without a search.
    if (index >= runs.back().start)
        return qsizetype(runs.size()) - 1;
    // Finds the first run that starts after the index; the one before it holds the index. With
    // starts 0, 3 and 7, index 3 finds the run at 7, position 2, and the answer is 1.
    const auto after = std::upper_bound(runs.cbegin(), runs.cend(), index,
                                        [](qsizetype offset, const StoredRun &run) { return offset < run.start; });
    return qsizetype(after - runs.cbegin()) - 1;
}

AttributedString::Run AttributedString::runAt(qsizetype index) const
{
    // The index just past the last unit counts as outside too. This test also keeps the empty
    // string away from `d`, which may be null there.
    if (index < 0 || index >= length())
        return Run{{length(), 0}, {}};
    const qsizetype run = runIndexAt(index);
    return Run{{d->startOf(run), d->lengthOf(run)}, *d->attributesOf(run)};
}

QList<AttributedString::Run> AttributedString::runs() const
{
    const Data &data = this->data();
    QList<Run> result;
    result.reserve(data.runCount());
    for (qsizetype i = 0; i < data.runCount(); ++i)
        result.append(Run{{data.startOf(i), data.lengthOf(i)}, *data.attributesOf(i)});
    return result;
}

AttributedString AttributedString::attributedSubstring(TextRange range) const
{
    const TextRange cut = clamped(range);
    AttributedString result;
    if (cut.length == 0)
        return result;
    result.d = new Data;
    result.d->text = d->text.mid(cut.location, cut.length);
    StoredRuns pieces;
    // Each overlapping run is cut to the range and moved to count from its start. With runs 0+4
    // and 4+6, the range 2+5 gives pieces 0+2 and 2+3. Neighbours keep their differing attributes,
    // so no merge is needed.
    for (qsizetype i = runIndexAt(cut.location); i < d->runCount() && d->startOf(i) < cut.end(); ++i) {
        const qsizetype from = std::max(d->startOf(i), cut.location);
        const qsizetype to = std::min(d->startOf(i) + d->lengthOf(i), cut.end());
        pieces.push_back(StoredRun{from - cut.location, to - from, d->attributesOf(i)});
    }
    result.d->setRuns(std::move(pieces));
    return result;
}

MutableAttributedString AttributedString::mutableCopy() const
{
    return MutableAttributedString(*this);
}

AttributedString AttributedString::upperCased() const
{
    AttributedString result;
    if (isEmpty())
        return result;
    result.d = new Data;
    Data &upperData = *result.d;
    StoredRuns upperRuns;
    upperRuns.reserve(std::size_t(d->runCount()));
    for (qsizetype i = 0; i < d->runCount(); ++i) {
        // Each run is converted by itself, so its new length is known and its attributes stay on
        // its own characters. The start is read back from the text built so far: runs of 3 and 1
        // units after conversion become 0+3 and 3+1.
        const QString upper = QStringView(d->text).mid(d->startOf(i), d->lengthOf(i)).toString().toUpper();
        upperData.text += upper;
        upperRuns.push_back(StoredRun{upperData.text.size() - upper.size(), upper.size(), d->attributesOf(i)});
    }
    upperData.setRuns(std::move(upperRuns));
    return result;
}

AttributedString AttributedString::withTextInFirstAttributes(const QString &text) const
{
    if (isEmpty())
        return AttributedString(text);
    AttributedString result;
    if (text.isEmpty())
        return result;
    result.d = new Data;
    result.d->text = text;
    result.d->onlyRun = d->attributesOf(0);
    return result;
}

QString AttributedString::debugDescription() const
{
    QStringList lines;
    // The text and the description go in through one arg() call, which fills both places in a
    // single pass; a "%4" inside the text is therefore not taken for a placeholder.
    for (const Run &run : runs())
        lines << QStringLiteral("[%1+%2] \"%3\" %4")
                     .arg(run.range.location)
                     .arg(run.range.length)
                     .arg(string().mid(run.range.location, run.range.length), describe(run.attributes));
    if (lines.isEmpty())
        return QStringLiteral("(empty)");
    return lines.join(QLatin1Char('\n'));
}

bool operator==(const AttributedString &a, const AttributedString &b)
{
    // Copies of one text share their block: equal without reading it.
    if (a.d == b.d)
        return true;
    const AttributedString::Data &left = a.data();
    const AttributedString::Data &right = b.data();
    if (left.text != right.text || left.runCount() != right.runCount())
        return false;
    // Starts need no comparison, as they follow from the lengths before them. Comparing run by run
    // is enough because equal neighbours are always joined, so the same attributed text cannot be
    // divided in two ways.
    for (qsizetype i = 0; i < left.runCount(); ++i) {
        if (left.lengthOf(i) != right.lengthOf(i)
            || !AttributedString::sameAttributes(left.attributesOf(i), right.attributesOf(i)))
            return false;
    }
    return true;
}

MutableAttributedString operator+(const AttributedString &left, const AttributedString &right)
{
    MutableAttributedString result(left);
    result.append(right);
    return result;
}

MutableAttributedString::MutableAttributedString(const QString &text, const TextAttributes &attributes)
    : AttributedString(text, attributes)
{
}

MutableAttributedString::MutableAttributedString(const AttributedString &other)
    : AttributedString(other)
{
}

// The pointer is an explicitly shared one, so writing through `d` does not detach by itself: call
// this before the first write. References into the block taken earlier may afterwards point into
// the block the other copies still use.
AttributedString::Data &MutableAttributedString::mutableData()
{
    if (!d)
        d = new Data;
    else
        d.detach();
    // Cleared for changes of attributes too, which costs at most working out the same hash once
    // more.
    d->characterHash.store(0, std::memory_order_relaxed);
    return *d;
}

AttributedString::StoredRuns &MutableAttributedString::expandedRuns()
{
    Data &data = mutableData();
    if (!data.runs) {
        data.runs = std::make_unique<StoredRuns>();
        // The length comes from the text, so the text must not have been edited yet when a text of
        // one run is expanded.
        if (data.onlyRun)
            data.runs->push_back(StoredRun{0, data.text.size(), std::move(data.onlyRun)});
        data.onlyRun.reset();
    }
    return *data.runs;
}

void MutableAttributedString::compactRuns()
{
    // An emptied list goes as well, so a list that stays holds at least two runs.
    if (d && d->runs && d->runs->size() <= 1)
        d->setRuns(std::move(*d->runs));
}

qsizetype MutableAttributedString::splitAt(qsizetype offset)
{
    // The end of the text has no run to split; the number of runs is then the position at which a
    // new one would go.
    if (offset >= length())
        return runCount();
    const qsizetype index = runIndexAt(offset);
    if (d->startOf(index) == offset)
        return index;
    StoredRuns &runs = expandedRuns();
    StoredRun &run = runs[std::size_t(index)];
    // The tail is made first, since run.end() needs the old length, and the head is shortened
    // before the insertion, which may reallocate the list and leave `run` dangling. Splitting 0+10
    // at 4 gives 0+4 and 4+6 and answers 1. The halves have equal attributes until the caller
    // merges them.
    StoredRun tail{offset, run.end() - offset, run.attributes};
    run.length = offset - run.start;
    runs.insert(runs.begin() + index + 1, std::move(tail));
    return index + 1;
}

void MutableAttributedString::mergeRuns(qsizetype first, qsizetype last)
{
    // The limits are cut to the list, so callers may pass first - 1 and a last index past the end
    // without checking.
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, runCount() - 1);
    if (first < last) {
        StoredRuns &runs = expandedRuns();
        // One pass that moves each kept run down once, so that joining many runs costs no more than one.
        qsizetype kept = first;
        // `kept` is the last run of the joined part. Lengths 2, 3, 1, 4 with attributes A, A, B, B
        // become A 5 and B 5. A kept run retains its own start, which is still right because it
        // begins its group.
        for (qsizetype i = first + 1; i <= last; ++i) {
            if (runs[std::size_t(i)].sameAttributes(runs[std::size_t(kept)]))
                runs[std::size_t(kept)].length += runs[std::size_t(i)].length;
            else if (++kept != i)
                runs[std::size_t(kept)] = std::move(runs[std::size_t(i)]);
        }
        // What lies between `kept` and `last` has been joined or moved from, and a run moved from
        // has null attributes, so it must not stay in the list.
        runs.erase(runs.begin() + kept + 1, runs.begin() + last + 1);
    }
    // Back to one run: into the block again.
    compactRuns();
}

void MutableAttributedString::shiftStarts(qsizetype first, qsizetype delta)
{
    // The one run of a text starts at 0 whatever the edit.
    if (delta == 0 || first >= runCount() || !d->runs)
        return;
    StoredRuns &runs = *mutableData().runs;
    for (std::size_t i = std::size_t(first); i < runs.size(); ++i)
        runs[i].start += delta;
}

void MutableAttributedString::replace(TextRange range, const QString &text)
{
    const TextRange cut = clamped(range);
    // An empty string has no attributes to pass on, so the text gets the default ones; an empty
    // text makes this a plain removal.
    if (isEmpty() || text.isEmpty()) {
        replace(cut, AttributedString(text));
        return;
    }
    // The piece shares the attributes of the run it takes them from.
    const qsizetype from = cut.length == 0 && cut.location > 0 ? cut.location - 1 : cut.location;
    AttributedString piece;
    piece.d = new Data;
    piece.d->text = text;
    // `from` lies inside the text even for an insertion at its end: at 10 of 10 units it is 9.
    // Sharing the pointer lets replaceInsideRun() recognise equal attributes without comparing
    // them, which keeps typing cheap.
    piece.d->onlyRun = d->attributesOf(runIndexAt(from));
    replace(cut, piece);
}

void MutableAttributedString::replace(TextRange range, const AttributedString &text)
{
    // A shallow copy first: `text` may be this very string.
    const AttributedString source = text;
    const TextRange cut = clamped(range);
    // The whole text replaced: the result is the source, whose block it shares.
    if (cut.location == 0 && cut.length == length()) {
        // Removing everything thus leaves no block at all, and appending to an empty string takes
        // over the other text's block without copying it.
        d = source.d;
        return;
    }
    if (replaceInsideRun(cut, source))
        return;
    // The start is split first: the second split only adds a run behind `first`, so that index
    // stays right. For runs 0+4 and 4+6 and a range of 2+4, the splits give 0+2, 2+2, 4+2 and 6+4,
    // with first 1 and last 3.
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    const Data &pieces = source.data();
    StoredRuns &runs = expandedRuns();
    const auto at = runs.erase(runs.begin() + first, runs.begin() + last);
    StoredRuns inserted;
    inserted.reserve(std::size_t(pieces.runCount()));
    for (qsizetype i = 0; i < pieces.runCount(); ++i)
        inserted.push_back(StoredRun{pieces.startOf(i) + cut.location, pieces.lengthOf(i), pieces.attributesOf(i)});
    runs.insert(at, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
    // Only the runs behind the inserted ones move. If 3 units replace the 4 in the example above,
    // the new run is 2+3 and the run at 6 moves to 5.
    shiftStarts(first + pieces.runCount(), source.length() - cut.length);
    // Writing through `d` is allowed here because expandedRuns() has already made the block this
    // string's own.
    d->text.replace(cut.location, cut.length, source.string());
    // Covers the seams on both sides of the new runs, and the one seam left when nothing was
    // inserted.
    mergeRuns(first - 1, first + pieces.runCount());
}

bool MutableAttributedString::replaceInsideRun(TextRange cut, const AttributedString &source)
{
    // An empty source has no run, so removals take the general way, which can drop whole runs.
    // Past this test the source has at least one unit, so the changed run cannot become empty.
    if (source.runCount() != 1 || isEmpty())
        return false;
    // An insertion joins the run before it, as the merge after a general replacement would.
    const qsizetype index = runIndexAt(cut.length == 0 && cut.location > 0 ? cut.location - 1 : cut.location);
    const qsizetype start = d->startOf(index);
    const qsizetype end = start + d->lengthOf(index);
    // With runs 0+4 and 4+6, an insertion at 4 looks at the first run and fits, as its end counts
    // as inside. A source that matches only the run behind is refused here and joined to it by the
    // general replacement.
    if (cut.location < start || cut.end() > end || !sameAttributes(d->attributesOf(index), source.d->attributesOf(0)))
        return false;
    const qsizetype delta = source.length() - cut.length;
    Data &data = mutableData();
    // Without a list the run's length is that of the text, which changes below.
    if (data.runs)
        (*data.runs)[std::size_t(index)].length += delta;
    shiftStarts(index + 1, delta);
    data.text.replace(cut.location, cut.length, source.string());
    return true;
}

void MutableAttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    // The runs in the range all end up with equal attributes, so the merge afterwards makes them
    // one.
    modifyAttributes(range, [&](TextAttributes &run) { run = attributes; });
}

void MutableAttributedString::modifyAttributes(TextRange range, const std::function<void(TextAttributes &)> &change)
{
    const TextRange cut = clamped(range);
    if (cut.length == 0)
        return;
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    // The splits detach nothing when runs already start at both ends, so the block may still be
    // shared here.
    Data &data = mutableData();
    for (qsizetype i = first; i < last; ++i) {
        SharedAttributes &attributes = data.runs ? (*data.runs)[std::size_t(i)].attributes : data.onlyRun;
        // Stored attributes are const and may belong to other texts, so `change` works on a copy.
        // It must not edit this string itself, because the loop holds references into its block.
        TextAttributes changed = *attributes;
        change(changed);
        // Unchanged attributes stay shared with the texts they came from.
        if (changed != *attributes)
            attributes = std::make_shared<const TextAttributes>(std::move(changed));
    }
    // Also undoes the splits at both ends when `change` altered nothing there.
    mergeRuns(first - 1, last);
}

void MutableAttributedString::setFont(const Font &font, TextRange range)
{
    // Only the font is set; runs that differ in something else stay separate.
    modifyAttributes(range, [&](TextAttributes &run) { run.font = font; });
}

void MutableAttributedString::setForegroundColor(const QColor &color, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &run) { run.foregroundColor = color; });
}

void MutableAttributedString::setParagraphStyle(const ParagraphStyle &style, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &run) { run.paragraphStyle = style; });
}

void MutableAttributedString::setCustomAttribute(const QString &name, const QString &value, TextRange range)
{
    // A refused name leaves the text as it was; the caller learns of it only from the log.
    if (TextAttributes::isStandardName(name)) {
        qWarning("AttributedString: \"%s\" names a standard attribute, not a custom one", qPrintable(name));
        return;
    }
    modifyAttributes(range, [&](TextAttributes &run) { run.custom.insert(name, value); });
}

void MutableAttributedString::removeAttribute(const QString &name, TextRange range)
{
    // Runs that differed only in the removed attribute become equal and are joined.
    modifyAttributes(range, [&](TextAttributes &run) { run.remove(name); });
}
