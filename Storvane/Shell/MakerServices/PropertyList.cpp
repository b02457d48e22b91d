/*
 * Reads a property list in XML or binary form into a single QVariant, or gives an error text.
 * parse() chooses the form by the first bytes and leaves the work to one of two readers, each made
 * for one parse. Both descend recursively and count depth and values against the same caps, which
 * bounds stack and work on damaged input. Dictionaries become QVariantMap and arrays QVariantList;
 * one bad value fails the whole list.
 */
#include "Shell/MakerServices/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <cstring>
#include <map>

namespace {

// The reference date of both forms' dates: 2001-01-01 00:00:00 UTC.
QDateTime plistReferenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
}

PropertyList::Result plistFailure(const QString &error)
{
    return {std::nullopt, error};
}

// The XML form --------------------------------------------------------------------------------------

class PlistXmlReader
{
public:
    explicit PlistXmlReader(const QByteArray &bytes) : m_xml(bytes) {}

    PropertyList::Result read()
    {
        // Each way through the body returns, so only the root element is looked at, and in it only
        // the first value.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("plist"))
                return plistFailure(QStringLiteral("not a property list"));
            if (!m_xml.readNextStartElement())
                return plistFailure(QStringLiteral("an empty property list"));
            std::optional<QVariant> value = readValue(1);
            // m_error holds what this reader refused; when it is empty, the XML itself was
            // malformed and the stream reader has the message.
            if (!value)
                return plistFailure(m_error.isEmpty() ? m_xml.errorString() : m_error);
            return {std::move(value), {}};
        }
        return plistFailure(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("not a property list"));
    }

private:
    // Called once for each value before its content is read, with the root at depth 1. Checking
    // first keeps the recursion from ever going deeper than the cap.
    bool count(int depth)
    {
        if (depth > PropertyList::maximumDepth) {
            m_error = QStringLiteral("nested too deeply");
            return false;
        }
        if (++m_values > PropertyList::maximumValues) {
            m_error = QStringLiteral("too many values");
            return false;
        }
        return true;
    }

    // At a start element; leaves the reader after its end element.
    std::optional<QVariant> readValue(int depth)
    {
        if (!count(depth))
            return std::nullopt;
        // Copied, because name() is a view that does not survive the reader's next step.
        const QString name = m_xml.name().toString();
        if (name == QLatin1String("dict")) {
            QVariantMap map;
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() != QLatin1String("key")) {
                    m_error = QStringLiteral("a dictionary entry without a key");
                    return std::nullopt;
                }
                // Keys are read as plain text and do not count as values, unlike in the binary
                // reader.
                const QString key = m_xml.readElementText();
                // False at the closing tag as well, so a dictionary that ends right after a key is
                // refused here.
                if (!m_xml.readNextStartElement()) {
                    m_error = QStringLiteral("a key without a value");
                    return std::nullopt;
                }
                std::optional<QVariant> value = readValue(depth + 1);
                if (!value)
                    return std::nullopt;
                // A repeated key replaces the earlier value.
                map.insert(key, *value);
            }
            // The loop stops at the closing tag and also on broken XML; only hasError() tells a
            // complete dictionary from one cut short.
            return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(map);
        }
        if (name == QLatin1String("array")) {
            QVariantList list;
            while (m_xml.readNextStartElement()) {
                std::optional<QVariant> value = readValue(depth + 1);
                if (!value)
                    return std::nullopt;
                list.append(*value);
            }
            return m_xml.hasError() ? std::nullopt : std::optional<QVariant>(list);
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            // Moves on to the end tag, from which the caller's loop continues.
            m_xml.skipCurrentElement();
            return QVariant(name == QLatin1String("true"));
        }
        // What remains are values without children; a child element inside one makes
        // readElementText() raise an error.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return std::nullopt;
        // Only numbers and dates can clear this. A string is taken as it stands, and fromBase64()
        // skips characters outside its alphabet without reporting them.
        bool ok = true;
        QVariant value;
        if (name == QLatin1String("string"))
            value = text;
        else if (name == QLatin1String("integer"))
            value = text.trimmed().toLongLong(&ok);
        else if (name == QLatin1String("real"))
            value = text.trimmed().toDouble(&ok);
        else if (name == QLatin1String("data"))
            value = QByteArray::fromBase64(text.simplified().remove(QLatin1Char(' ')).toLatin1());
        else if (name == QLatin1String("date")) {
            // A closing "Z", as in "2001-01-01T00:00:00Z", makes the date UTC.
            const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            ok = date.isValid();
            value = date;
        } else {
            m_error = QStringLiteral("an unknown element <%1>").arg(name);
            return std::nullopt;
        }
        if (!ok) {
            m_error = QStringLiteral("an unreadable <%1>").arg(name);
            return std::nullopt;
        }
        return value;
    }

    QXmlStreamReader m_xml;
    QString m_error;
    qsizetype m_values = 0;
};

// The binary form ------------------------------------------------------------------------------------

class PlistBinaryReader
{
public:
    explicit PlistBinaryReader(const QByteArray &bytes) : m_bytes(bytes) {}

    PropertyList::Result read()
    {
        // Reading starts from the end: the last 32 bytes give the width of offsets and references,
        // the number of objects, the root object and the place of the offset table. With the
        // 8-byte header the shortest input let through is 40 bytes.
        constexpr qsizetype trailerSize = 32;
        if (m_bytes.size() < 8 + trailerSize || !m_bytes.startsWith("bplist00"))
            return plistFailure(QStringLiteral("not a binary property list"));
        const qsizetype trailer = m_bytes.size() - trailerSize;
        m_offsetSize = quint8(m_bytes[trailer + 6]);
        m_refSize = quint8(m_bytes[trailer + 7]);
        const quint64 objectCount = unsignedAt(trailer + 8, 8);
        const quint64 top = unsignedAt(trailer + 16, 8);
        const quint64 tableOffset = unsignedAt(trailer + 24, 8);
        // The order matters: the width is known to be at least 1 before it divides, and the table
        // to start before the trailer before the subtraction. Dividing avoids a product that could
        // overflow: 100 bytes of table with 2-byte offsets allow at most 50 objects. The later
        // reads from the table rely on this test.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || objectCount == 0
            || top >= objectCount || tableOffset < 8 || tableOffset >= quint64(trailer)
            || objectCount > quint64(trailer - tableOffset) / m_offsetSize)
            return plistFailure(QStringLiteral("a damaged trailer"));
        m_objectCount = objectCount;
        m_tableOffset = qsizetype(tableOffset);
        // The objects end where the offset table begins, so nothing in an object may reach past
        // this.
        m_end = qsizetype(tableOffset);
        std::optional<QVariant> value = object(top, 1);
        if (!value)
            return plistFailure(m_error);
        return {std::move(value), {}};
    }

private:
    // Reads a big-endian number: the bytes 0x01 0x02 give 258. It checks no bounds, so the caller
    // must have done so, and size must not exceed 8.
    quint64 unsignedAt(qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(m_bytes[at + i]);
        return value;
    }

    bool fail(const QString &error)
    {
        // The first error is kept, as it lies nearest to the cause. The false returned lets a bool
        // function fail in one statement.
        if (m_error.isEmpty())
            m_error = error;
        return false;
    }

    // Whether [at, at + size) lies inside the objects, before the offset table.
    bool within(qsizetype at, quint64 size) const
    {
        // The size is compared with the room that is left, because at + size could overflow for a
        // huge size from the file.
        return at >= 8 && at <= m_end && size <= quint64(m_end - at);
    }

    std::optional<qsizetype> offsetOf(quint64 ref)
    {
        if (ref >= m_objectCount) {
            fail(QStringLiteral("a reference past the objects"));
            return std::nullopt;
        }
        // Inside the table for each reference below m_objectCount, as the trailer check made sure
        // that so many entries fit.
        const quint64 offset = unsignedAt(m_tableOffset + qsizetype(ref) * m_offsetSize, m_offsetSize);
        // An offset that passes leaves at least the marker byte readable.
        if (offset < 8 || offset >= quint64(m_end)) {
            fail(QStringLiteral("an object outside the file"));
            return std::nullopt;
        }
        return qsizetype(offset);
    }

    // The count that follows a marker: its low nibble, or an integer object after it when that is 0xF.
    std::optional<quint64> countAt(quint8 marker, qsizetype &at)
    {
        const quint8 low = marker & 0x0F;
        if (low != 0x0F)
            return low;
        if (!within(at, 1) || (quint8(m_bytes[at]) & 0xF0) != 0x10) {
            fail(QStringLiteral("a damaged length"));
            return std::nullopt;
        }
        // A marker 0x5F followed by 0x10 0x14 gives a size of 1 << 0 = 1 and a count of 20, and
        // `at` moves on by 2 to the first character. The count may be any 64-bit number, so
        // callers must check it before use.
        const int size = 1 << (quint8(m_bytes[at]) & 0x0F);
        if (size > 8 || !within(at + 1, size)) {
            fail(QStringLiteral("a damaged length"));
            return std::nullopt;
        }
        const quint64 count = unsignedAt(at + 1, size);
        at += 1 + size;
        return count;
    }

    // Counts one more value at that depth; false past either cap.
    bool countValue(int depth)
    {
        // This also ends cycles: an array that contains a reference to itself would otherwise
        // recurse without end.
        if (depth > PropertyList::maximumDepth)
            return fail(QStringLiteral("nested too deeply"));
        // An object is counted each time it is reached, not once per file, so a few small arrays
        // that refer to each other many times cannot unfold into a huge result.
        if (++m_values > PropertyList::maximumValues)
            return fail(QStringLiteral("too many values"));
        return true;
    }

    // A dictionary key: a string object, decoded once however many dictionaries use it.
    std::optional<QString> key(quint64 ref, int depth)
    {
        // A key from the store still counts as a value, so the cap does not depend on what was
        // decoded before.
        if (const auto found = m_keys.constFind(ref); found != m_keys.cend()) {
            if (!countValue(depth))
                return std::nullopt;
            return *found;
        }
        const std::optional<QVariant> value = object(ref, depth);
        if (!value)
            return std::nullopt;
        if (value->typeId() != QMetaType::QString) {
            fail(QStringLiteral("a dictionary key that is not a string"));
            return std::nullopt;
        }
        // Stored only after the type check, so what the store holds are known strings.
        return *m_keys.insert(ref, value->toString());
    }

    std::optional<QVariant> object(quint64 ref, int depth)
    {
        if (!countValue(depth))
            return std::nullopt;
        const std::optional<qsizetype> start = offsetOf(ref);
        if (!start)
            return std::nullopt;
        qsizetype at = *start;
        const quint8 marker = quint8(m_bytes[at++]);
        // The high nibble is the kind of object, the low one its size or length. A break leads to
        // the common error at the end; returning nullopt directly means that the error has already
        // been recorded.
        switch (marker >> 4) {
        case 0x0:
            // The other markers of this group, null among them, are refused.
            if (marker == 0x08 || marker == 0x09)
                return QVariant(marker == 0x09);
            break;
        case 0x1: {
            // The low nibble is a power of two: 0x10 takes one byte, 0x11 two and 0x13 eight.
            // Anything longer is refused.
            const int size = 1 << (marker & 0x0F);
            if (size > 8 || !within(at, size))
                break;
            // Eight bytes are signed; shorter ones are unsigned and fit as they are.
            return QVariant(qint64(unsignedAt(at, size)));
        }
        case 0x2: {
            const int size = 1 << (marker & 0x0F);
            if ((size != 4 && size != 8) || !within(at, size))
                break;
            const quint64 raw = unsignedAt(at, size);
            if (size == 4) {
                // unsignedAt() has already put the bytes in the host's order, so copying the bits
                // gives the number; memcpy does this without breaking the aliasing rules.
                const quint32 bits = quint32(raw);
                float value;
                std::memcpy(&value, &bits, sizeof value);
                return QVariant(double(value));
            }
            double value;
            std::memcpy(&value, &raw, sizeof value);
            return QVariant(value);
        }
        case 0x3: {
            if (marker != 0x33 || !within(at, 8))
                break;
            const quint64 raw = unsignedAt(at, 8);
            double seconds;
            std::memcpy(&seconds, &raw, sizeof seconds);
            // Written so that NaN, for which both comparisons are false, is refused too. The limit
            // keeps seconds * 1000 within 1e15, which fits a qint64.
            if (!(seconds > -1e12 && seconds < 1e12))
                break;
            // Seconds may be fractional or negative: 1.5 is 1500 ms after the reference date, and
            // -1 is a second before it.
            return QVariant(plistReferenceDate().addMSecs(qint64(seconds * 1000)));
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            const std::optional<quint64> count = countAt(marker, at);
            if (!count)
                return std::nullopt;
            // For UTF-16 text the count is in 16-bit units, so 3 units take 6 bytes.
            const quint64 unit = (marker >> 4) == 0x6 ? 2 : 1;
            // The cap is tested first, so that the product in the second test cannot wrap round.
            if (*count > quint64(PropertyList::maximumBytes) || !within(at, *count * unit))
                break;
            const char *data = m_bytes.constData() + at;
            if ((marker >> 4) == 0x4)
                return QVariant(QByteArray(data, qsizetype(*count)));
            if ((marker >> 4) == 0x5)
                return QVariant(QString::fromLatin1(data, qsizetype(*count)));
            QString text(qsizetype(*count), Qt::Uninitialized);
            char16_t *out = reinterpret_cast<char16_t *>(text.data());
            // Each unit is put together from its high and low byte, so the result does not depend
            // on the host's byte order: 0x00 0xE4 gives U+00E4.
            for (qsizetype i = 0; i < text.size(); ++i)
                out[i] = char16_t((quint8(data[2 * i]) << 8) | quint8(data[2 * i + 1]));
            return QVariant(text);
        }
        case 0xA:
        case 0xD: {
            const std::optional<quint64> count = countAt(marker, at);
            if (!count)
                return std::nullopt;
            const bool isDictionary = (marker >> 4) == 0xD;
            // May wrap for a huge count, but the first test below then breaks off before refs is
            // used.
            const quint64 refs = isDictionary ? *count * 2 : *count;
            if (*count > quint64(PropertyList::maximumValues) || !within(at, refs * m_refSize))
                break;
            if (isDictionary) {
                // Filled as a standard map, so values move in rather than being copied; a later duplicate key
                // wins, as in QMap::insert.
                std::map<QString, QVariant> map;
                for (quint64 i = 0; i < *count; ++i) {
                    std::optional<QString> name = key(unsignedAt(at + qsizetype(i) * m_refSize, m_refSize), depth + 1);
                    if (!name)
                        return std::nullopt;
                    // The references to all keys come first, then those to all values. With 3
                    // entries and 2-byte references, the key of entry 1 is at at + 2 and its value
                    // at at + (3 + 1) * 2 = at + 8.
                    const qsizetype valueAt = at + qsizetype(*count + i) * m_refSize;
                    std::optional<QVariant> value = object(unsignedAt(valueAt, m_refSize), depth + 1);
                    if (!value)
                        return std::nullopt;
                    map.insert_or_assign(std::move(*name), std::move(*value));
                }
                return QVariant(QVariantMap(std::move(map)));
            }
            QVariantList list;
            // The count has passed the cap and its references lie within the file, so a false
            // length cannot ask for a huge block here.
            list.reserve(qsizetype(*count));
            for (quint64 i = 0; i < *count; ++i) {
                std::optional<QVariant> value = object(unsignedAt(at + qsizetype(i) * m_refSize, m_refSize), depth + 1);
                if (!value)
                    return std::nullopt;
                list.append(std::move(*value));
            }
            return QVariant(list);
        }
        default:
            break;
        }
        fail(QStringLiteral("a damaged object"));
        return std::nullopt;
    }

    // A reference, so the bytes must outlive the reader; parseBinary() uses it within a single
    // statement.
    const QByteArray &m_bytes;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    qsizetype m_tableOffset = 0;
    qsizetype m_end = 0;
    qsizetype m_values = 0;
    QString m_error;
    // The dictionary keys read so far, by reference: a reply of many dictionaries shares a few keys.
    QHash<quint64, QString> m_keys;
};

} // namespace

namespace PropertyList {

Result parse(const QByteArray &bytes)
{
    if (bytes.size() > maximumBytes)
        return plistFailure(QStringLiteral("too large"));
    // Only the six letters are compared, so a binary list with a version other than "00" is
    // refused by the binary reader and not tried as XML.
    if (bytes.startsWith("bplist"))
        return parseBinary(bytes);
    return parseXml(bytes);
}

Result parseXml(const QByteArray &bytes)
{
    // Tested again here and in parseBinary(), as both can be called without going through parse().
    if (bytes.size() > maximumBytes)
        return plistFailure(QStringLiteral("too large"));
    return PlistXmlReader(bytes).read();
}

Result parseBinary(const QByteArray &bytes)
{
    if (bytes.size() > maximumBytes)
        return plistFailure(QStringLiteral("too large"));
    return PlistBinaryReader(bytes).read();
}

} // namespace PropertyList
