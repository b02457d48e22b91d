/*
 * Text and number helpers for the export formats: the HTML functions build on the XML filter, and
 * the number functions write shortest forms independent of the locale.
 */
#include "Import/ExportText.h"

#include "Model/BaseItem.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace ExportText {

QString xmlSafeCharacters(const QString &text)
{
    const auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
               || (c >= 0x10000 && c <= 0x10FFFF);
    };
    qsizetype i = 0;
    // The common case, nothing to drop, answers the string itself.
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A valid pair encodes U+10000 to U+10FFFF, which XML allows, so both halves are skipped
        // together.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c) || !allowed(c))
            break;
    }
    if (i == text.size())
        return text;
    // Everything before the first forbidden character is known to be good; the second loop goes on
    // from there and copies only what is allowed.
    QString result = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += text.at(i);
            result += text.at(++i);
        } else if (!QChar::isSurrogate(c) && allowed(c)) {
            result += text.at(i);
        }
    }
    return result;
}

QString htmlText(const QString &text)
{
    return xmlSafeCharacters(text).toHtmlEscaped();
}

QString htmlAttribute(const QString &text)
{
    return htmlText(text); // toHtmlEscaped escapes the quotation mark as well
}

QString decimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A number with an exponent stays as it is, since 1e+20 would otherwise become the unreadable
    // "1e+20.0". 595 becomes "595.0".
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString decimal(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0");
    char buffer[32];
    // Converting to double first would show the rounding of the float: 11.3 would come out as
    // 11.300000190734863. to_chars writes no terminating null, so the length comes from the
    // returned pointer.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString plainText(const BaseItem &item)
{
    return item.textString().value_or(QString());
}

BaseItem *firstChildOfType(const BaseItem &item, ItemType type)
{
    // Looks at direct children only, not at deeper levels.
    for (BaseItem *child = item.firstChild(); child; child = child->next())
        if (child->type() == type)
            return child;
    return nullptr;
}

} // namespace ExportText
