#include "Text/AttributedString.h"

#include <QDebug>

#include <algorithm>

namespace {

QString colorText(const std::optional<QColor> &color)
{
    return color ? color->name(QColor::HexArgb) : QString();
}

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

} // namespace

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
{
    if (text.isEmpty())
        return;
    d = new Data;
    d->text = text;
    d->runs.append(StoredRun{0, text.size(), std::make_shared<const TextAttributes>(attributes)});
}

const AttributedString::Data &AttributedString::emptyData()
{
    // Never changed: a change makes a block of the string's own first.
    static const Data empty;
    return empty;
}

TextRange AttributedString::clamped(TextRange range) const
{
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, length());
    const qsizetype end = std::clamp<qsizetype>(range.location + std::max<qsizetype>(range.length, 0), location, length());
    if (location != range.location || end - location != range.length)
        qWarning("AttributedString: range %lld+%lld cut to the text's %lld units", qlonglong(range.location),
                 qlonglong(range.length), qlonglong(length()));
    return {location, end - location};
}

qsizetype AttributedString::runIndexAt(qsizetype index) const
{
    Q_ASSERT(index >= 0 && index < length());
    const StoredRuns &runs = d->runs;
    // Appends and the readers ask for the last run: answered without a search.
    if (index >= runs.back().start)
        return runs.size() - 1;
    const auto after = std::upper_bound(runs.cbegin(), runs.cend(), index,
                                        [](qsizetype offset, const StoredRun &run) { return offset < run.start; });
    return qsizetype(after - runs.cbegin()) - 1;
}

AttributedString::Run AttributedString::runAt(qsizetype index) const
{
    if (index < 0 || index >= length())
        return Run{{length(), 0}, {}};
    const StoredRun &run = d->runs[runIndexAt(index)];
    return Run{{run.start, run.length}, *run.attributes};
}

QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> result;
    result.reserve(runCount());
    for (const StoredRun &run : data().runs)
        result.append(Run{{run.start, run.length}, *run.attributes});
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
    const StoredRuns &runs = d->runs;
    for (qsizetype i = runIndexAt(cut.location); i < runs.size() && runs[i].start < cut.end(); ++i) {
        const StoredRun &run = runs[i];
        const qsizetype from = std::max(run.start, cut.location);
        const qsizetype to = std::min(run.end(), cut.end());
        result.d->runs.append(StoredRun{from - cut.location, to - from, run.attributes});
    }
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
    upperData.runs.reserve(runCount());
    for (const StoredRun &run : d->runs) {
        const QString upper = QStringView(d->text).mid(run.start, run.length).toString().toUpper();
        upperData.text += upper;
        upperData.runs.append(StoredRun{upperData.text.size() - upper.size(), upper.size(), run.attributes});
    }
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
    result.d->runs.append(StoredRun{0, text.size(), d->runs.front().attributes});
    return result;
}

QString AttributedString::debugDescription() const
{
    QStringList lines;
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
    if (left.text != right.text || left.runs.size() != right.runs.size())
        return false;
    for (qsizetype i = 0; i < left.runs.size(); ++i) {
        if (left.runs[i].length != right.runs[i].length || !left.runs[i].sameAttributes(right.runs[i]))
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

AttributedString::Data &MutableAttributedString::mutableData()
{
    if (!d)
        d = new Data;
    else
        d.detach();
    return *d;
}

qsizetype MutableAttributedString::splitAt(qsizetype offset)
{
    if (offset >= length())
        return runCount();
    const qsizetype index = runIndexAt(offset);
    StoredRuns &runs = mutableData().runs;
    StoredRun &run = runs[index];
    if (run.start == offset)
        return index;
    StoredRun tail{offset, run.end() - offset, run.attributes};
    run.length = offset - run.start;
    runs.insert(index + 1, std::move(tail));
    return index + 1;
}

void MutableAttributedString::mergeRuns(qsizetype first, qsizetype last)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, runCount() - 1);
    if (first >= last)
        return;
    StoredRuns &runs = mutableData().runs;
    // One pass that moves each kept run down once, so that joining many runs costs no more than one.
    qsizetype kept = first;
    for (qsizetype i = first + 1; i <= last; ++i) {
        if (runs[i].sameAttributes(runs[kept]))
            runs[kept].length += runs[i].length;
        else if (++kept != i)
            runs[kept] = std::move(runs[i]);
    }
    runs.remove(kept + 1, last - kept);
    // Back to one run: into the block again, rather than keep a list for it.
    if (runs.size() == 1 && runs.capacity() > 1)
        runs.squeeze();
}

void MutableAttributedString::shiftStarts(qsizetype first, qsizetype delta)
{
    if (delta == 0 || first >= runCount())
        return;
    StoredRuns &runs = mutableData().runs;
    for (qsizetype i = first; i < runs.size(); ++i)
        runs[i].start += delta;
}

void MutableAttributedString::replace(TextRange range, const QString &text)
{
    const TextRange cut = clamped(range);
    if (isEmpty() || text.isEmpty()) {
        replace(cut, AttributedString(text));
        return;
    }
    // The piece shares the attributes of the run it takes them from.
    const qsizetype from = cut.length == 0 && cut.location > 0 ? cut.location - 1 : cut.location;
    AttributedString piece;
    piece.d = new Data;
    piece.d->text = text;
    piece.d->runs.append(StoredRun{0, text.size(), d->runs[runIndexAt(from)].attributes});
    replace(cut, piece);
}

void MutableAttributedString::replace(TextRange range, const AttributedString &text)
{
    // A shallow copy first: `text` may be this very string.
    const AttributedString source = text;
    const TextRange cut = clamped(range);
    // The whole text replaced: the result is the source, whose block it shares.
    if (cut.location == 0 && cut.length == length()) {
        d = source.d;
        return;
    }
    if (replaceInsideRun(cut, source))
        return;
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    const StoredRuns &pieces = source.data().runs;
    Data &data = mutableData();
    if (last > first)
        data.runs.remove(first, last - first);
    if (!pieces.isEmpty()) {
        // The array's own insert grows it by exactly what it inserts: grown in steps that double here, so
        // that a reader appending run by run pays amortised constant time.
        const qsizetype needed = data.runs.size() + pieces.size();
        if (needed > data.runs.capacity())
            data.runs.reserve(std::max(needed, 2 * data.runs.capacity()));
        data.runs.insert(first, pieces.size(), StoredRun{0, 0, {}});
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        StoredRun &run = data.runs[first + i];
        run = pieces[i];
        run.start += cut.location;
    }
    shiftStarts(first + pieces.size(), source.length() - cut.length);
    data.text.replace(cut.location, cut.length, source.string());
    mergeRuns(first - 1, first + pieces.size());
}

bool MutableAttributedString::replaceInsideRun(TextRange cut, const AttributedString &source)
{
    if (source.runCount() != 1 || isEmpty())
        return false;
    // An insertion joins the run before it, as the merge after a general replacement would.
    const qsizetype index = runIndexAt(cut.length == 0 && cut.location > 0 ? cut.location - 1 : cut.location);
    const StoredRun &run = d->runs[index];
    if (cut.location < run.start || cut.end() > run.end() || !run.sameAttributes(source.d->runs.front()))
        return false;
    const qsizetype delta = source.length() - cut.length;
    Data &data = mutableData();
    data.runs[index].length += delta;
    shiftStarts(index + 1, delta);
    data.text.replace(cut.location, cut.length, source.string());
    return true;
}

void MutableAttributedString::setAttributes(const TextAttributes &attributes, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &run) { run = attributes; });
}

void MutableAttributedString::modifyAttributes(TextRange range, const std::function<void(TextAttributes &)> &change)
{
    const TextRange cut = clamped(range);
    if (cut.length == 0)
        return;
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    StoredRuns &runs = mutableData().runs;
    for (qsizetype i = first; i < last; ++i) {
        TextAttributes changed = *runs[i].attributes;
        change(changed);
        // Unchanged attributes stay shared with the texts they came from.
        if (changed != *runs[i].attributes)
            runs[i].attributes = std::make_shared<const TextAttributes>(std::move(changed));
    }
    mergeRuns(first - 1, last);
}

void MutableAttributedString::setFont(const Font &font, TextRange range)
{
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
    if (TextAttributes::isStandardName(name)) {
        qWarning("AttributedString: \"%s\" names a standard attribute, not a custom one", qPrintable(name));
        return;
    }
    modifyAttributes(range, [&](TextAttributes &run) { run.custom.insert(name, value); });
}

void MutableAttributedString::removeAttribute(const QString &name, TextRange range)
{
    modifyAttributes(range, [&](TextAttributes &run) { run.remove(name); });
}
