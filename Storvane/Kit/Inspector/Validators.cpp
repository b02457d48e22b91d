/*
 * Turns typed text into corrected text and stored text into shown text. The numeric validators
 * read a number from the start of the text with doubleValue() or intValue(), clamp it and print
 * the result; the readers find the number's extent themselves, so the user's locale plays no part.
 * IntFormatter is stricter and wants the whole text to be a number. The coordinate and year
 * validators look at another widget at the time of the call, so the same text can get a different
 * answer later.
 */
#include "Kit/Inspector/Validators.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QWidget>

#include <cmath>
#include <limits>

namespace InspectorNumbers {

namespace {

// ASCII digits only: QChar::isDigit() also accepts digits of other scripts, which would break the
// subtraction of u'0' in intValue().
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the decimal number (sign, digits, fraction, exponent) that starts at `from`; 0 when
// there is none.
qsizetype numberLength(const QString &text, qsizetype from)
{
    qsizetype i = from;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < text.size() && isDigit(text[j])) {
            ++j;
            ++fraction;
        }
        // A point counts only with a digit on at least one side: "5." and ".5" both have length 2,
        // a lone "." has 0.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        // An exponent without digits is left out of the number, so "12em" reads as 12 and "3e+" as
        // 3.
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

// A decimal number read independently of the user's locale; overflow gives an infinity, underflow 0.
double decimal(QStringView number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok || std::isinf(value))
        return value;
    // Out of range: the exponent's sign tells an overflow from an underflow.
    const qsizetype e = number.indexOf(u'e', 0, Qt::CaseInsensitive);
    // By this rule "1e-999" gives 0 and "-1e999" minus infinity.
    if (e < 0 || number.mid(e + 1).startsWith(u'-'))
        return 0;
    return number.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

qsizetype skipSpace(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

double doubleValue(const QString &text)
{
    const qsizetype start = skipSpace(text);
    const qsizetype length = numberLength(text, start);
    if (length == 0) {
        // The words the C library reads as numbers.
        QStringView rest = QStringView(text).mid(start);
        bool negative = false;
        if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
            negative = rest.startsWith(u'-');
            rest = rest.mid(1);
        }
        // Only the first three letters are compared, so "infinity" matches too.
        if (rest.startsWith(u"inf", Qt::CaseInsensitive))
            return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return 0;
    }
    return decimal(QStringView(text).mid(start, length));
}

qint32 intValue(const QString &text)
{
    qsizetype i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 magnitude = 0;
    // The limit is 2^31, one more than the largest qint32, so that -2147483648 can be reached; the
    // final clamp brings a positive 2147483648 down to 2147483647. Capping at each digit keeps the
    // 64-bit product from overflowing however long the text is.
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < text.size() && isDigit(text[i])) {
        magnitude = std::min(limit, magnitude * 10 + (text[i].unicode() - u'0'));
        ++i;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    return qint32(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 truncated(double value)
{
    // NaN would fail both comparisons below and reach the cast, which is undefined for it and for
    // values out of range.
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double beyond the range; the largest double below it converts exactly.
    constexpr double upper = 9223372036854775808.0;
    if (value >= upper)
        return std::numeric_limits<qint64>::max();
    if (value <= -upper)
        return std::numeric_limits<qint64>::min();
    // The cast drops the fraction towards zero: -2.7 gives -2.
    return qint64(value);
}

QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 1200 prints as "1200" and becomes "1200.0"; a text with an exponent already reads as a real
    // number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace InspectorNumbers

using namespace InspectorNumbers;

QString Validator::validate(const QString &value) const
{
    return value;
}

QString DimensionValidator::validate(const QString &value) const
{
    double d = doubleValue(value);
    // Two separate checks, because std::clamp is undefined when the bounds cross. With bounds 1
    // and 100, "250px" gives 100 and an empty text, read as 0, gives 1.
    if (d < minV)
        d = minV;
    if (d > maxV)
        d = maxV;
    return QString::number(truncated(d));
}

QString TextValidator::validate(const QString &value) const
{
    return value.trimmed();
}

namespace {

QString coordinate(const QString &value, double extent)
{
    const double d = doubleValue(value);
    // For an extent of 400 the limit is 1200: "1500" answers "1200.0", "1200" answers "1200" and
    // "12.7" answers "12".
    const double limit = 3 * extent;
    if (d > limit)
        return realText(limit);
    if (d < -limit)
        return realText(-limit);
    return QString::number(truncated(d));
}

} // namespace

QString XCoordinateValidator::validate(const QString &value) const
{
    return coordinate(value, view ? view->rect().width() : 0);
}

QString YCoordinateValidator::validate(const QString &value) const
{
    return coordinate(value, view ? view->rect().height() : 0);
}

QString YearValidator::validate(const QString &value) const
{
    qint64 n = std::clamp<qint64>(intValue(value), -6000, 6000);
    if (largerThan) {
        static const QRegularExpression wholeInteger(QStringLiteral("^[+-]?[0-9]+$"));
        const QString other = largerThan->text();
        // The other year applies after the clamp and is not clamped itself: next to "1900" a typed
        // 1850 becomes 1901. An empty field or "1900 BC" sets no lower bound. The sum is 64-bit
        // because intValue() can return the largest qint32.
        if (wholeInteger.match(other).hasMatch())
            n = std::max(n, qint64(intValue(other)) + 1);
    }
    return QString::number(n);
}

QString SVFormatter::toExternal(const QString &internal) const
{
    return internal;
}

QString IntFormatter::toExternal(const QString &internal) const
{
    // The whole text must be one number: a decimal, or the words for infinity and NaN.
    static const QRegularExpression wholeNumber(
        QStringLiteral("^[+-]?(([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?|inf|infinity|nan)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Unlike doubleValue(), trailing text spoils the number: "12 px" shows 0.
    if (!wholeNumber.match(internal).hasMatch())
        return QStringLiteral("0");
    double value = 0;
    const QString lower = internal.toLower();
    if (lower.endsWith(u"inf") || lower.endsWith(u"infinity"))
        value = lower.startsWith(u'-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    else if (!lower.endsWith(u"nan"))
        value = decimal(internal);
    constexpr double largest = std::numeric_limits<float>::max();
    // Converting a double beyond the float range is undefined, so infinities are chosen by hand;
    // "1e39" ends as the 64-bit maximum. Single precision also rounds large integers: "16777217"
    // shows 16777216.
    const float single = value > largest    ? std::numeric_limits<float>::infinity()
                         : value < -largest ? -std::numeric_limits<float>::infinity()
                                            : float(value);
    return QString::number(truncated(double(single)));
}
