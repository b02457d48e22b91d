/*
 * Keeps typed settings in a text file and gives a value back only when its kind fits the question.
 * The getters go through Private::value, which prefers a stored value to a registered default; the
 * setters go through Private::set into QSettings. QSettings in turn calls readSettings and
 * writeSettings, whose helpers form pairs that must change together: escaped with unescaped,
 * encodedValue with decodedValue. Registered defaults stay in memory and are not written to the
 * file.
 */
#include "Foundation/UserDefaults.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include <limits>

// The settings file is a text file of our own QSettings format, one setting per line:
//
//     key = kind:value
//
// kind is one of "string", "integer", "number", "boolean", "date" (ISO 8601 with milliseconds and the offset
// from UTC) and "data" (Base64). Keys and strings are UTF-8; a backslash escapes "\\", "\n", "\r", "\t" and
// "\xHH" (control characters, "=" in keys, spaces at either end). Lines starting with "#" or ";" are comments.
// QSettings' INI format could not be used: it writes every value as text, so "0" and 0 would read alike.
//
// Reading is line by line: a line that cannot be read (no "=", an unknown kind, a value that does not parse,
// bytes that are not UTF-8) is skipped, and the others still count. Writing replaces the whole file
// atomically with what QSettings holds, so skipped lines are gone after the next change.
//
// In memory, QSettings keeps each value as the QVariant that the format read: QString, qint64, double,
// bool, QDateTime or QByteArray. The variant's type is the value's kind.

namespace {

// These words are part of the file format: with one changed, lines already written with the old
// word would be skipped as unknown.
const QString stringKind = QStringLiteral("string");
const QString integerKind = QStringLiteral("integer");
const QString numberKind = QStringLiteral("number");
const QString booleanKind = QStringLiteral("boolean");
const QString dateKind = QStringLiteral("date");
const QString dataKind = QStringLiteral("data");

// Also decides whether a stored variant counts at all. The invalid variant that QSettings answers
// for an absent key falls to the default case and gives nothing.
std::optional<UserDefaults::Kind> kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return UserDefaults::Kind::String;
    case QMetaType::LongLong:
        return UserDefaults::Kind::Integer;
    case QMetaType::Double:
        return UserDefaults::Kind::Double;
    case QMetaType::Bool:
        return UserDefaults::Kind::Boolean;
    case QMetaType::QDateTime:
        return UserDefaults::Kind::Date;
    case QMetaType::QByteArray:
        return UserDefaults::Kind::Data;
    default:
        return std::nullopt;
    }
}

enum class EscapeMode { Key, Value };

// Writes text so that it survives being trimmed and split on reading: the key "a=b" becomes
// "a\x3db" and the value " x" becomes "\x20x". A leading "#" or ";" is escaped only in keys, since
// a key starts its line and would turn it into a comment.
QString escaped(const QString &text, EscapeMode mode)
{
    QString result;
    result.reserve(text.size());
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only spaces at the ends need escaping, because trimmedBlanks would remove them; a text
        // of one space is both first and last.
        const bool atEdge = i == 0 || i == last;
        if (c == u'\\')
            result += QStringLiteral("\\\\");
        else if (c == u'\n')
            result += QStringLiteral("\\n");
        else if (c == u'\r')
            result += QStringLiteral("\\r");
        else if (c == u'\t')
            result += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c == u' ' && atEdge)
                 || (mode == EscapeMode::Key && (c == u'=' || (i == 0 && (c == u'#' || c == u';')))))
            result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Reverses escaped(). A backslash at the very end, an unknown escape or "\x" without two
// hexadecimal digits gives nothing, which makes the reader skip the line and not store a guess.
std::optional<QString> unescaped(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            result += c;
            continue;
        }
        // Steps onto the character after the backslash, so the switch below looks at the escape
        // itself.
        if (++i == text.size())
            return std::nullopt;
        switch (text.at(i).unicode()) {
        case u'\\':
            result += u'\\';
            break;
        case u'n':
            result += u'\n';
            break;
        case u'r':
            result += u'\r';
            break;
        case u't':
            result += u'\t';
            break;
        case u'x': {
            // Here i is at the "x" and the digits are at i + 1 and i + 2. In "\x3d" the x is at 1
            // and the last digit at 3, within the size of 4. The digits are checked first because
            // a failed conversion would silently give 0.
            if (i + 2 >= text.size() || !isHexDigit(text.at(i + 1)) || !isHexDigit(text.at(i + 2)))
                return std::nullopt;
            result += QChar(text.mid(i + 1, 2).toUShort(nullptr, 16));
            // Passes over the two digits; the loop's own increment then moves to the next
            // character.
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return result;
}

// Spaces and tabs only: other white space (U+00A0, U+3000 ...) may be part of a key or value.
QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The begin < end test stops at the end of a text made of blanks only, which comes out empty.
    while (begin < end && (text.at(begin) == u' ' || text.at(begin) == u'\t'))
        ++begin;
    while (end > begin && (text.at(end - 1) == u' ' || text.at(end - 1) == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

QString dateText(const QDateTime &date)
{
    // An offset-based date prints its offset (a local date would print none).
    return date.toOffsetFromUtc(date.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

std::optional<QString> encodedValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return stringKind + u':' + escaped(value.toString(), EscapeMode::Value);
    case QMetaType::LongLong:
        return integerKind + u':' + QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest form has just enough digits to read back as the same double, so 0.1 is
        // written as 0.1.
        return numberKind + u':' + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return booleanKind + u':' + (value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    case QMetaType::QDateTime:
        return dateKind + u':' + dateText(value.toDateTime());
    case QMetaType::QByteArray:
        return dataKind + u':' + QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> decodedValue(QStringView text)
{
    // The first colon ends the kind, so the value may contain more of them: "string:a:b" gives the
    // text "a:b", and the times in dates need no escaping.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView kind = text.left(colon);
    const QStringView payload = text.mid(colon + 1);
    bool ok = false;
    if (kind == stringKind) {
        if (std::optional<QString> string = unescaped(payload))
            return QVariant(*string);
    } else if (kind == integerKind) {
        // Digits beyond the range of qint64 leave ok false, so the line is skipped and not clipped
        // to a limit.
        const qint64 integer = payload.toLongLong(&ok);
        if (ok)
            return QVariant(integer);
    } else if (kind == numberKind) {
        const double number = payload.toDouble(&ok);
        if (ok)
            return QVariant(number);
    } else if (kind == booleanKind) {
        // Exactly these two spellings count; "True" or "1" gives nothing.
        if (payload == u"true")
            return QVariant(true);
        if (payload == u"false")
            return QVariant(false);
    } else if (kind == dateKind) {
        const QDateTime date = QDateTime::fromString(payload.toString(), Qt::ISODateWithMs);
        if (date.isValid())
            return QVariant(date);
    } else if (kind == dataKind) {
        // Strict decoding refuses a damaged value, where the lenient default would skip bad
        // characters and return other bytes.
        const auto data = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (data)
            return QVariant(*data);
    }
    return std::nullopt;
}

bool readSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    // Split before decoding: in UTF-8 the newline byte never occurs inside a longer character, so
    // bad bytes spoil only their own line. The newline at the end of the file yields one last
    // empty piece, which is passed over as blank and not counted.
    const QList<QByteArray> lines = device.readAll().split('\n');
    int skipped = 0;
    for (QByteArray line : lines) {
        // Accepts files whose lines end in "\r\n".
        if (line.endsWith('\r'))
            line.chop(1);
        // A new decoder for each line keeps an error from marking the lines after it. Stateless
        // makes a character cut off at the end of the line an error at once, where the decoder
        // would otherwise wait for more bytes.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString is what runs the decoder, so hasError() can be asked only
        // after it. The views below point into this string, which must live as long as they do.
        const QString decoded = decoder(line);
        const QStringView text = trimmedBlanks(decoded);
        if (text.isEmpty() || text.startsWith(u'#') || text.startsWith(u';'))
            continue;
        // Keys have their "=" escaped, so the first one ends the key, and a value such as
        // "string:a=b" keeps its own.
        const qsizetype equals = text.indexOf(u'=');
        std::optional<QString> key;
        std::optional<QVariant> value;
        // Above 0 rules out both a line without "=" (-1) and one with nothing before it.
        if (!decoder.hasError() && equals > 0) {
            key = unescaped(trimmedBlanks(text.left(equals)));
            value = decodedValue(trimmedBlanks(text.mid(equals + 1)));
        }
        if (!key || key->isEmpty() || !value) {
            ++skipped;
            continue;
        }
        // When a key occurs twice, the later line replaces the earlier.
        map.insert(*key, *value);
    }
    if (skipped > 0)
        qWarning("UserDefaults: skipped %d unreadable line(s) of the settings file", skipped);
    // Unreadable lines are skipped, not fatal: reporting a format error would only hide the readable ones.
    return true;
}

bool writeSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    QByteArray text = "# Storvane preferences: one \"key = kind:value\" per line\n";
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::optional<QString> value = encodedValue(it.value());
        // Leaves out one setting and goes on, so that the others are still saved.
        if (!value) {
            qWarning() << "UserDefaults: not writing a value of an unknown kind for" << it.key();
            continue;
        }
        // A setting comes out as, for example, "width = integer:800". Line breaks inside strings
        // are escaped by now, so each setting keeps to one line.
        text += (escaped(it.key(), EscapeMode::Key) + QStringLiteral(" = ") + *value).toUtf8();
        text += '\n';
    }
    // A short write answers false, which tells QSettings that saving failed.
    return device.write(text) == text.size();
}

QSettings::Format settingsFormat()
{
    // Registered once, on first use: each call to registerFormat takes another of the few custom
    // format slots that QSettings has.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), readSettings,
                                                                      writeSettings);
    return format;
}

// The registered default as the variant that a stored value of its kind would be, or nothing for a type
// that is not kept.
std::optional<QVariant> normalizedDefault(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return value;
    // The getters compare types exactly, so a plain int such as 5 must become a qint64 or
    // integer() would not find it.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        // A larger number would turn negative as a qint64, so it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(double(value.toFloat()));
    case QMetaType::QDateTime:
        // An invalid date is refused here as setDate() refuses it.
        if (value.toDateTime().isValid())
            return value;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

class UserDefaults::Private
{
public:
    explicit Private(const QString &filePath) : settings(filePath, settingsFormat()) {}

    // The stored value, or else the registered default.
    std::optional<QVariant> value(const QString &key) const
    {
        if (key.isEmpty())
            return std::nullopt;
        // Both an absent key and a stored variant of no known kind fail the test below and leave
        // the default to answer.
        const QVariant stored = settings.value(key);
        if (kindOf(stored))
            return stored;
        const auto registered = defaults.constFind(key);
        if (registered != defaults.cend())
            return *registered;
        return std::nullopt;
    }

    // The type is checked after the choice between stored and default. A stored integer therefore
    // hides a default string under the same key, and asking for the string gives nothing.
    std::optional<QVariant> valueOf(const QString &key, QMetaType::Type type) const
    {
        std::optional<QVariant> found = value(key);
        if (found && found->typeId() == type)
            return found;
        return std::nullopt;
    }

    void set(const QString &key, const QVariant &value)
    {
        if (key.isEmpty()) {
            qWarning("UserDefaults: a value cannot be stored under an empty key");
            return;
        }
        settings.setValue(key, value);
    }

    QSettings settings;
    QHash<QString, QVariant> defaults;
};

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                 + QStringLiteral("/Storvane/Storvane.conf"));
    return defaults;
}

UserDefaults::UserDefaults(const QString &filePath)
{
    // The folder is made before QSettings is given a file in it, and d is set only afterwards, so
    // nothing above that line may use it.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    d = std::make_unique<Private>(filePath);
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const
{
    return d->settings.fileName();
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    if (std::optional<QVariant> value = d->valueOf(key, QMetaType::QString))
        return value->toString();
    return std::nullopt;
}

std::optional<qint64> UserDefaults::integer(const QString &key) const
{
    if (std::optional<QVariant> value = d->valueOf(key, QMetaType::LongLong))
        return value->toLongLong();
    return std::nullopt;
}

std::optional<double> UserDefaults::number(const QString &key) const
{
    std::optional<QVariant> value = d->value(key);
    // An integer is accepted too, so "integer:2" reads as 2.0. The other direction does not hold:
    // integer() answers nothing for "number:2". Integers beyond 2^53 may be rounded.
    if (value && (value->typeId() == QMetaType::Double || value->typeId() == QMetaType::LongLong))
        return value->toDouble();
    return std::nullopt;
}

std::optional<bool> UserDefaults::boolean(const QString &key) const
{
    if (std::optional<QVariant> value = d->valueOf(key, QMetaType::Bool))
        return value->toBool();
    return std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    if (std::optional<QVariant> value = d->valueOf(key, QMetaType::QDateTime))
        return value->toDateTime();
    return std::nullopt;
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    if (std::optional<QVariant> value = d->valueOf(key, QMetaType::QByteArray))
        return value->toByteArray();
    return std::nullopt;
}

bool UserDefaults::contains(const QString &key) const
{
    // True for a registered default as well, not only for a stored value.
    return d->value(key).has_value();
}

std::optional<UserDefaults::Kind> UserDefaults::kind(const QString &key) const
{
    if (std::optional<QVariant> value = d->value(key))
        return kindOf(*value);
    return std::nullopt;
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    d->set(key, QVariant(value));
}

void UserDefaults::setInteger(const QString &key, qint64 value)
{
    // qint64 is stored as QMetaType::LongLong, the one integer type that kindOf and encodedValue
    // know.
    d->set(key, QVariant(value));
}

void UserDefaults::setNumber(const QString &key, double value)
{
    d->set(key, QVariant(value));
}

void UserDefaults::setBoolean(const QString &key, bool value)
{
    d->set(key, QVariant(value));
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    // The value is kept as the file will give it back: at its offset from UTC.
    const QDateTime date = value.toOffsetFromUtc(value.offsetFromUtc());
    // A year that the ISO form cannot hold prints as an empty text; written to the file, it would
    // be a line that the reader skips.
    if (!value.isValid() || dateText(date).isEmpty()) {
        qWarning() << "UserDefaults: the date for" << key << "cannot be stored (invalid, or a year outside 0-9999)";
        return;
    }
    d->set(key, QVariant(date));
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    d->set(key, QVariant(value));
}

void UserDefaults::remove(const QString &key)
{
    // QSettings::remove("") would remove every key.
    if (key.isEmpty())
        return;
    // QSettings also removes the keys below this one: removing "a" takes "a/b" with it. Afterwards
    // a registered default for the key shows again.
    d->settings.remove(key);
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // Adds to the defaults already registered: a key given again gets the new default, and the
    // others stay.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        // Converted on registration, so the getters can treat defaults and stored values alike.
        std::optional<QVariant> value = normalizedDefault(it.value());
        if (!value) {
            qWarning() << "UserDefaults: ignoring the default for" << it.key() << "of type"
                       << it.value().metaType().name();
            continue;
        }
        d->defaults.insert(it.key(), *value);
    }
}

void UserDefaults::synchronize()
{
    // Writes waiting changes out and takes in those made to the file meanwhile by others.
    d->settings.sync();
}
