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
        m_runs.append(StoredRun{text.size(), attributes});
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

AttributedString::Run AttributedString::runAt(qsizetype index) const
{
    if (index >= 0) {
        qsizetype start = 0;
        for (const StoredRun &run : m_runs) {
            if (index < start + run.length)
                return Run{{start, run.length}, run.attributes};
            start += run.length;
        }
    }
    return Run{{length(), 0}, {}};
}

QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> result;
    result.reserve(m_runs.size());
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        result.append(Run{{start, run.length}, run.attributes});
        start += run.length;
    }
    return result;
}

AttributedString AttributedString::attributedSubstring(TextRange range) const
{
    const TextRange cut = clamped(range);
    AttributedString result;
    result.m_text = m_text.mid(cut.location, cut.length);
    qsizetype start = 0;
    for (const StoredRun &run : m_runs) {
        const qsizetype from = std::max(start, cut.location);
        const qsizetype to = std::min(start + run.length, cut.end());
        if (from < to)
            result.m_runs.append(StoredRun{to - from, run.attributes});
        start += run.length;
        if (start >= cut.end())
            break;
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
        result.m_runs.append(StoredRun{upper.size(), run.attributes});
        start += run.length;
    }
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
    if (a.m_text != b.m_text || a.m_runs.size() != b.m_runs.size())
        return false;
    for (qsizetype i = 0; i < a.m_runs.size(); ++i) {
        if (a.m_runs[i].length != b.m_runs[i].length || a.m_runs[i].attributes != b.m_runs[i].attributes)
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
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_runs.size(); ++i) {
        if (offset == start)
            return i;
        const qsizetype end = start + m_runs[i].length;
        if (offset < end) {
            StoredRun tail{end - offset, m_runs[i].attributes};
            m_runs[i].length = offset - start;
            m_runs.insert(i + 1, std::move(tail));
            return i + 1;
        }
        start = end;
    }
    return m_runs.size();
}

void MutableAttributedString::mergeRuns(qsizetype first, qsizetype last)
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, m_runs.size() - 1);
    for (qsizetype i = last; i > first; --i) {
        if (m_runs[i - 1].attributes == m_runs[i].attributes) {
            m_runs[i - 1].length += m_runs[i].length;
            m_runs.removeAt(i);
        }
    }
}

void MutableAttributedString::replace(TextRange range, const QString &text)
{
    const TextRange cut = clamped(range);
    TextAttributes attributes;
    if (cut.length > 0)
        attributes = attributesAt(cut.location);
    else if (cut.location > 0)
        attributes = attributesAt(cut.location - 1);
    else if (!isEmpty())
        attributes = attributesAt(0);
    replace(cut, AttributedString(text, attributes));
}

void MutableAttributedString::replace(TextRange range, const AttributedString &text)
{
    // A shallow copy first: `text` may be this very string.
    const AttributedString source = text;
    const TextRange cut = clamped(range);
    const qsizetype first = splitAt(cut.location);
    const qsizetype last = splitAt(cut.end());
    m_runs.remove(first, last - first);
    m_runs.insert(first, source.m_runs.size(), StoredRun{0, {}});
    std::copy(source.m_runs.begin(), source.m_runs.end(), m_runs.begin() + first);
    m_text.replace(cut.location, cut.length, source.m_text);
    mergeRuns(first - 1, first + source.m_runs.size());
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
    for (qsizetype i = first; i < last; ++i)
        change(m_runs[i].attributes);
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
