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
    : m_text(text)
{
    if (!text.isEmpty())
        m_runs.append(StoredRun{0, text.size(), std::make_shared<const TextAttributes>(attributes)});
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
    // Appends and the readers ask for the last run: answered without a search.
    if (index >= m_runs.constLast().start)
        return m_runs.size() - 1;
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                                        [](qsizetype offset, const StoredRun &run) { return offset < run.start; });
    return qsizetype(after - m_runs.cbegin()) - 1;
}

AttributedString::Run AttributedString::runAt(qsizetype index) const
{
    if (index < 0 || index >= length())
        return Run{{length(), 0}, {}};
    const StoredRun &run = m_runs[runIndexAt(index)];
    return Run{{run.start, run.length}, *run.attributes};
}

QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> result;
    result.reserve(m_runs.size());
    for (const StoredRun &run : m_runs)
        result.append(Run{{run.start, run.length}, *run.attributes});
    return result;
}

AttributedString AttributedString::attributedSubstring(TextRange range) const
{
    const TextRange cut = clamped(range);
    AttributedString result;
    result.m_text = m_text.mid(cut.location, cut.length);
    if (cut.length == 0)
        return result;
    for (qsizetype i = runIndexAt(cut.location); i < m_runs.size() && m_runs[i].start < cut.end(); ++i) {
        const StoredRun &run = m_runs[i];
        const qsizetype from = std::max(run.start, cut.location);
        const qsizetype to = std::min(run.end(), cut.end());
        result.m_runs.append(StoredRun{from - cut.location, to - from, run.attributes});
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
    result.m_runs.reserve(m_runs.size());
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        const QString upper = QStringView(m_text).mid(start, run.length).toString().toUpper();
        result.m_text += upper;
        result.m_runs.append(StoredRun{result.m_text.size() - upper.size(), upper.size(), run.attributes});
        start += run.length;
    }
    return result;
}

AttributedString AttributedString::withTextInFirstAttributes(const QString &text) const
{
    if (m_runs.isEmpty())
        return AttributedString(text);
    AttributedString result;
    if (text.isEmpty())
        return result;
    result.m_text = text;
    // One run, allocated at its size: an append to the empty list would ask its growth policy first.
    result.m_runs.reserve(1);
    result.m_runs.emplaceBack(StoredRun{0, text.size(), m_runs.front().attributes});
    return result;
}

QString AttributedString::debugDescription() const
{
    QStringList lines;
    for (const Run &run : runs())
        lines << QStringLiteral("[%1+%2] \"%3\" %4")
                     .arg(run.range.location)
                     .arg(run.range.length)
                     .arg(m_text.mid(run.range.location, run.range.length), describe(run.attributes));
    if (lines.isEmpty())
        return QStringLiteral("(empty)");
    return lines.join(QLatin1Char('\n'));
}

bool operator==(const AttributedString &a, const AttributedString &b)
{
    // Copies of one text share their string and runs: equal without reading them.
    if (a.m_text.constData() == b.m_text.constData() && a.m_text.size() == b.m_text.size()
        && a.m_runs.constData() == b.m_runs.constData() && a.m_runs.size() == b.m_runs.size())
        return true;
    if (a.m_text != b.m_text || a.m_runs.size() != b.m_runs.size())
        return false;
    for (qsizetype i = 0; i < a.m_runs.size(); ++i) {
        if (a.m_runs[i].length != b.m_runs[i].length || !a.m_runs[i].sameAttributes(b.m_runs[i]))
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

qsizetype MutableAttributedString::splitAt(qsizetype offset)
{
    if (offset >= length())
        return m_runs.size();
    const qsizetype index = runIndexAt(offset);
    StoredRun &run = m_runs[index];
    if (run.start == offset)
        return index;
    StoredRun tail{offset, run.end() - offset, run.attributes};
    run.length = offset - run.start;
    m_runs.insert(index + 1, std::move(tail));
    return index + 1;
}

void MutableAttributedString::mergeRuns(qsizetype first, qsizetype last)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, m_runs.size() - 1);
    if (first >= last)
        return;
    // One pass that moves each kept run down once, so that joining many runs costs no more than one.
    qsizetype kept = first;
    for (qsizetype i = first + 1; i <= last; ++i) {
        if (m_runs[i].sameAttributes(m_runs[kept]))
            m_runs[kept].length += m_runs[i].length;
        else if (++kept != i)
            m_runs[kept] = std::move(m_runs[i]);
    }
    m_runs.remove(kept + 1, last - kept);
}

void MutableAttributedString::shiftStarts(qsizetype first, qsizetype delta)
{
    if (delta == 0)
        return;
    for (qsizetype i = first; i < m_runs.size(); ++i)
        m_runs[i].start += delta;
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
    piece.m_text = text;
    piece.m_runs.append(StoredRun{0, text.size(), m_runs.at(runIndexAt(from)).attributes});
    replace(cut, piece);
}

void MutableAttributedString::replace(TextRange range, const AttributedString &text)
{
    // A shallow copy first: `text` may be this very string.
    const AttributedString source = text;
    const TextRange cut = clamped(range);
    if (replaceInsideRun(cut, source))
        return;
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    m_runs.remove(first, last - first);
    m_runs.insert(first, source.m_runs.size(), StoredRun{0, 0, {}});
    for (qsizetype i = 0; i < source.m_runs.size(); ++i) {
        StoredRun &run = m_runs[first + i];
        run = source.m_runs[i];
        run.start += cut.location;
    }
    shiftStarts(first + source.m_runs.size(), source.length() - cut.length);
    m_text.replace(cut.location, cut.length, source.m_text);
    mergeRuns(first - 1, first + source.m_runs.size());
}

bool MutableAttributedString::replaceInsideRun(TextRange cut, const AttributedString &source)
{
    if (source.m_runs.size() != 1 || isEmpty())
        return false;
    // An insertion joins the run before it, as the merge after a general replacement would.
    const qsizetype index = runIndexAt(cut.length == 0 && cut.location > 0 ? cut.location - 1 : cut.location);
    const StoredRun &run = m_runs.at(index);
    if (cut.location < run.start || cut.end() > run.end() || !run.sameAttributes(source.m_runs.front()))
        return false;
    const qsizetype delta = source.length() - cut.length;
    m_runs[index].length += delta;
    shiftStarts(index + 1, delta);
    m_text.replace(cut.location, cut.length, source.m_text);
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
    for (qsizetype i = first; i < last; ++i) {
        TextAttributes changed = *m_runs[i].attributes;
        change(changed);
        m_runs[i].attributes = std::make_shared<const TextAttributes>(std::move(changed));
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
