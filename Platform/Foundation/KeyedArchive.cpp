/*
 * Turns a tree of archive values into CBOR bytes and back, and implements the value type that both
 * directions share. Encoding wraps the root map in a value and walks it recursively, writing each
 * container's length before its contents. Decoding uses one Decoder per archive, whose map, list
 * and value readers call each other down the tree while sharing one stream position, one running
 * element count and one error message. A reader that fails records the reason and answers nullopt;
 * its callers pass that up unchanged until decodeRoot() turns the message into a Failure.
 */
#include "Foundation/KeyedArchive.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>

#include <limits>

// The encoding, one CBOR item per value (RFC 8949):
//   null                      simple value null
//   integer                   major type 0 or 1, in the range of qint64
//   double                    a 64-bit float (half and single floats are read as doubles too)
//   Boolean                   simple values false and true
//   string                    text string (UTF-8)
//   data                      byte string
//   list                      array
//   map                       map with text-string keys, each key once
//   date                      tag 0x53564454 ("SVDT") on an array of two integers: milliseconds since
//                             1970-01-01T00:00:00Z and the offset from UTC in seconds. Both are kept so
//                             that a date comes back as the same instant shown at the same offset.
// Only definite lengths are written and read. The root is always a map. Anything else (undefined, other
// simple values, other tags, keys that are not text, bytes after the root) makes the archive invalid.

namespace {

constexpr QCborTag dateTag = QCborTag(0x5356'4454);
// The bound is inclusive: 86400 seconds pass, 86401 do not. Checking it in readDate() also makes
// the later narrowing of the offset to int lossless.
constexpr int largestUtcOffsetSeconds = 24 * 3600;

// Each case dereferences the accessor that matches its label, which holds a value because type()
// and the accessors look at the same variant. A new Type needs a case here and a branch in
// Decoder::readValue().
void write(QCborStreamWriter &writer, const ArchiveValue &value)
{
    switch (value.type()) {
    case ArchiveValue::Type::Null:
        writer.append(nullptr);
        return;
    case ArchiveValue::Type::Integer:
        writer.append(*value.toInteger());
        return;
    case ArchiveValue::Type::Double:
        writer.append(*value.toDouble());
        return;
    case ArchiveValue::Type::Boolean:
        writer.append(*value.toBoolean());
        return;
    case ArchiveValue::Type::String:
        writer.append(QStringView(*value.toString()));
        return;
    case ArchiveValue::Type::Date: {
        const QDateTime date = *value.toDate();
        // A CBOR tag applies to the item that follows it, so nothing may be written between the
        // tag and the array. Example: 01:00 on 1 January 1970 at UTC+1 becomes the tag and the
        // pair 0, 3600.
        writer.append(dateTag);
        writer.startArray(2);
        writer.append(date.toMSecsSinceEpoch());
        writer.append(qint64(date.offsetFromUtc()));
        writer.endArray();
        return;
    }
    case ArchiveValue::Type::Data:
        writer.append(*value.toData());
        return;
    case ArchiveValue::Type::List: {
        const ArchiveList &list = *value.toList();
        // Passing the count gives a definite length, the only kind enterContainer() accepts;
        // exactly that many elements must follow.
        writer.startArray(quint64(list.size()));
        for (const ArchiveValue &element : list)
            write(writer, element);
        writer.endArray();
        return;
    }
    case ArchiveValue::Type::Map: {
        const ArchiveMap &map = *value.toMap();
        // The length of a CBOR map counts pairs, not items. QMap iterates in key order, so entries
        // come out sorted whatever the order of insertion.
        writer.startMap(quint64(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            writer.append(QStringView(it.key()));
            write(writer, it.value());
        }
        writer.endMap();
        return;
    }
    }
}

// Reads one archive with QCborStreamReader, checking every limit before the memory for it is spent:
// a container or string that declares more than the remaining bytes can hold is rejected unread.
class Decoder
{
public:
    Decoder(const QByteArray &bytes, const KeyedArchiveLimits &limits)
        : m_reader(bytes), m_size(bytes.size()), m_limits(limits)
    {
    }

    Result<ArchiveMap, Failure> decodeRoot()
    {
        if (m_size == 0)
            return Failure(QStringLiteral("The archive is empty."));
        if (m_size > m_limits.maximumBytes)
            return Failure(QStringLiteral("The archive is larger than %1 bytes.").arg(m_limits.maximumBytes));
        // A malformed first item has to be caught here, or the next test would report it as a root
        // of the wrong type.
        if (!readerIsSound())
            return error();
        if (!m_reader.isMap())
            return Failure(QStringLiteral("The archive's root is not a map."));
        // The root counts as level 1, so with a maximumDepth of 64 it may hold up to 63 further
        // levels of containers.
        std::optional<ArchiveMap> root = readMap(1);
        if (!root)
            return error();
        // Once readMap() has left the root container, the offset is that of the first byte after
        // it and must equal the size.
        if (m_reader.currentOffset() != m_size)
            return Failure(
                QStringLiteral("Unexpected bytes after the archive at byte %1.").arg(m_reader.currentOffset()));
        return std::move(*root);
    }

private:
    // Only meaningful after fail() has run: a reader that answers nullopt without recording a
    // reason would produce a Failure with no text.
    Failure error() const { return Failure(m_message); }

    // Keeps only the first message, so the innermost cause and its offset survive when callers
    // report something more general. It answers false so that Boolean checks can return it
    // directly.
    bool fail(const QString &what)
    {
        if (m_message.isEmpty())
            m_message = QStringLiteral("The archive is damaged: %1 at byte %2.").arg(what).arg(m_reader.currentOffset());
        return false;
    }

    bool readerIsSound()
    {
        const QCborError error = m_reader.lastError();
        if (error.c == QCborError::NoError)
            return true;
        return fail(error.toString());
    }

    // The offset is that of the item being decoded, so the item's own header still counts as
    // remaining. Comparisons with this number are therefore upper bounds, not exact fits.
    qsizetype remainingBytes() const { return m_size - m_reader.currentOffset(); }

    // Checks a container's declared length against the limits and the bytes left, then enters it.
    bool enterContainer(int depth, qsizetype bytesPerElement)
    {
        if (!m_reader.isLengthKnown())
            return fail(QStringLiteral("a container of indefinite length"));
        // Tested before entering, this also bounds how deeply readMap(), readList() and
        // readValue() can recurse on the stack.
        if (depth > m_limits.maximumDepth)
            return fail(QStringLiteral("nesting deeper than %1 levels").arg(m_limits.maximumDepth));
        // Asking for the length can itself put the reader in an error state, so the number is not
        // used before the check below.
        const quint64 declared = m_reader.length();
        if (!readerIsSound())
            return false;
        // Compares with what is left of the allowance instead of adding, since a declared length
        // near 2^64 would overflow a sum. With 999,990 of 1,000,000 elements used, a list of 10
        // passes and one of 11 fails.
        if (declared > quint64(m_limits.maximumElements - m_elements))
            return fail(QStringLiteral("more than %1 elements").arg(m_limits.maximumElements));
        // Dividing the remaining bytes avoids multiplying an unchecked length. With 10 bytes left,
        // a map may declare at most 5 pairs and a list at most 10 elements.
        if (declared > quint64(remainingBytes() / bytesPerElement))
            return fail(QStringLiteral("a container longer than the archive"));
        // Counted on entry, before any element is read, so nested containers draw on what their
        // parents have left over. A map entry counts once, key and value together.
        m_elements += qsizetype(declared);
        return m_reader.enterContainer() || readerIsSound();
    }

    bool leaveContainer()
    {
        // The hasNext() loops in readMap() and readList() also end when the reader hits an error,
        // so a stopped loop does not prove that the container was complete.
        if (!readerIsSound())
            return false;
        return m_reader.leaveContainer() || readerIsSound();
    }

    // Strings are read only when the whole declared length is present.
    bool checkStringLength()
    {
        if (!m_reader.isLengthKnown())
            return fail(QStringLiteral("a string of indefinite length"));
        if (m_reader.length() > quint64(remainingBytes()))
            return fail(QStringLiteral("a string longer than the archive"));
        return readerIsSound();
    }

    std::optional<QString> readText()
    {
        return readWholeString<QString>([this] { return m_reader.readString(); },
                                        QStringLiteral("an unreadable text string"));
    }

    std::optional<QByteArray> readBytes()
    {
        return readWholeString<QByteArray>([this] { return m_reader.readByteArray(); },
                                           QStringLiteral("an unreadable byte string"));
    }

    // A whole text or byte string, joined from the chunks that readChunk answers.
    template<class T, class ReadChunk>
    std::optional<T> readWholeString(ReadChunk readChunk, const QString &unreadable)
    {
        if (!checkStringLength())
            return std::nullopt;
        T whole;
        auto chunk = readChunk();
        // The reader moves past a string only after it has answered EndOfString, so the loop must
        // go on after the first chunk even if that chunk held the whole text.
        while (chunk.status == QCborStreamReader::Ok) {
            whole += chunk.data;
            chunk = readChunk();
        }
        if (chunk.status == QCborStreamReader::Error) {
            // Called for its side effect: the reader's own error is recorded first, and the
            // general text below is used only if there was none.
            readerIsSound();
            fail(unreadable);
            return std::nullopt;
        }
        return whole;
    }

    std::optional<qint64> readInteger()
    {
        if (m_reader.isUnsignedInteger()) {
            const quint64 value = m_reader.toUnsignedInteger();
            // CBOR's unsigned range reaches 2^64 - 1, but values are kept as qint64: 2^63 - 1
            // passes and 2^63 is refused rather than wrapping to a negative number.
            if (value > quint64(std::numeric_limits<qint64>::max())) {
                fail(QStringLiteral("an integer out of range"));
                return std::nullopt;
            }
            m_reader.next();
            return readerIsSound() ? std::optional<qint64>(qint64(value)) : std::nullopt;
        }
        if (m_reader.isNegativeInteger()) {
            // CBOR stores -1 - n; QCborNegativeInteger holds n + 1, with 0 standing for 2^64.
            const quint64 magnitude = quint64(m_reader.toNegativeInteger());
            if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1) {
                fail(QStringLiteral("an integer out of range"));
                return std::nullopt;
            }
            m_reader.next();
            if (!readerIsSound())
                return std::nullopt;
            // Subtracting in two steps keeps the smallest value in range: a magnitude of 2^63
            // gives -(2^63 - 1) - 1, the minimum of qint64, while negating 2^63 directly would not
            // fit. A magnitude of 1 gives -1.
            return -qint64(magnitude - 1) - 1;
        }
        fail(QStringLiteral("a value that should be an integer"));
        return std::nullopt;
    }

    // Expects the tag to be consumed already and the reader to stand on the array. It enters the
    // array itself, so a date's pair counts neither as a nesting level nor towards the element
    // limit.
    std::optional<QDateTime> readDate()
    {
        if (!m_reader.isArray() || !m_reader.isLengthKnown() || m_reader.length() != 2) {
            fail(QStringLiteral("a date that is not a pair of integers"));
            return std::nullopt;
        }
        if (!m_reader.enterContainer() && !readerIsSound())
            return std::nullopt;
        const std::optional<qint64> milliseconds = readInteger();
        if (!milliseconds)
            return std::nullopt;
        const std::optional<qint64> offset = readInteger();
        if (!offset || !leaveContainer())
            return std::nullopt;
        if (*offset < -largestUtcOffsetSeconds || *offset > largestUtcOffsetSeconds) {
            fail(QStringLiteral("a date with an offset from UTC out of range"));
            return std::nullopt;
        }
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::OffsetFromUTC, int(*offset));
        // Accepts the date only if both numbers read back unchanged, so a value that QDateTime
        // cannot represent exactly is refused instead of altered.
        if (!date.isValid() || date.toMSecsSinceEpoch() != *milliseconds || date.offsetFromUtc() != *offset) {
            fail(QStringLiteral("a date out of range"));
            return std::nullopt;
        }
        return date;
    }

    std::optional<ArchiveMap> readMap(int depth)
    {
        // A map entry takes at least two bytes: a key and a value.
        if (!enterContainer(depth, 2))
            return std::nullopt;
        ArchiveMap map;
        while (m_reader.hasNext()) {
            if (!m_reader.isString()) {
                // A broken item is not a string either; recording the reader's error first keeps
                // it from being reported as a wrong key type.
                readerIsSound();
                fail(QStringLiteral("a map key that is not a string"));
                return std::nullopt;
            }
            std::optional<QString> key = readText();
            if (!key)
                return std::nullopt;
            // QMap::insert() would silently replace the earlier entry, so a repeated key is
            // refused before its value is read.
            if (map.contains(*key)) {
                fail(QStringLiteral("the key \"%1\" twice in one map").arg(*key));
                return std::nullopt;
            }
            // Passes this map's own depth; readValue() adds one only if the value is itself a
            // container.
            std::optional<ArchiveValue> value = readValue(depth);
            if (!value)
                return std::nullopt;
            map.insert(*key, std::move(*value));
        }
        if (!leaveContainer())
            return std::nullopt;
        return map;
    }

    std::optional<ArchiveList> readList(int depth)
    {
        // The shortest CBOR item takes one byte, hence one byte per element.
        if (!enterContainer(depth, 1))
            return std::nullopt;
        ArchiveList list;
        while (m_reader.hasNext()) {
            std::optional<ArchiveValue> value = readValue(depth);
            if (!value)
                return std::nullopt;
            list.append(std::move(*value));
        }
        if (!leaveContainer())
            return std::nullopt;
        return list;
    }

    // depth: the nesting of the container that holds the value.
    std::optional<ArchiveValue> readValue(int depth)
    {
        // For items that must be stepped over by hand. The value is taken from the reader as the
        // argument, before next() moves to another item. Integers, strings and containers advance
        // within their own readers and must not go through here.
        const auto advanced = [this](ArchiveValue value) -> std::optional<ArchiveValue> {
            m_reader.next();
            if (!readerIsSound())
                return std::nullopt;
            return value;
        };
        switch (m_reader.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger:
            if (std::optional<qint64> value = readInteger())
                return ArchiveValue(*value);
            return std::nullopt;
        case QCborStreamReader::Float16:
            // Widening to double loses nothing, but the original width is forgotten: encoding the
            // value again writes a 64-bit float.
            return advanced(ArchiveValue(double(m_reader.toFloat16())));
        case QCborStreamReader::Float:
            return advanced(ArchiveValue(double(m_reader.toFloat())));
        case QCborStreamReader::Double:
            return advanced(ArchiveValue(m_reader.toDouble()));
        case QCborStreamReader::SimpleType:
            if (m_reader.isNull())
                return advanced(ArchiveValue());
            if (m_reader.isBool())
                return advanced(ArchiveValue(m_reader.toBool()));
            fail(QStringLiteral("a simple value that archives do not use"));
            return std::nullopt;
        case QCborStreamReader::String:
            if (std::optional<QString> text = readText())
                return ArchiveValue(*text);
            return std::nullopt;
        case QCborStreamReader::ByteArray:
            if (std::optional<QByteArray> bytes = readBytes())
                return ArchiveValue(*bytes);
            return std::nullopt;
        case QCborStreamReader::Array:
            if (std::optional<ArchiveList> list = readList(depth + 1))
                return ArchiveValue(*list);
            return std::nullopt;
        case QCborStreamReader::Map:
            if (std::optional<ArchiveMap> map = readMap(depth + 1))
                return ArchiveValue(*map);
            return std::nullopt;
        case QCborStreamReader::Tag: {
            const QCborTag tag = m_reader.toTag();
            if (tag != dateTag) {
                fail(QStringLiteral("the unknown tag %1").arg(quint64(tag)));
                return std::nullopt;
            }
            // Steps from the tag to the item it marks, which readDate() then checks.
            m_reader.next();
            if (!readerIsSound())
                return std::nullopt;
            if (std::optional<QDateTime> date = readDate())
                return ArchiveValue(*date);
            return std::nullopt;
        }
        case QCborStreamReader::Invalid:
            readerIsSound();
            fail(QStringLiteral("an unreadable value"));
            return std::nullopt;
        }
        fail(QStringLiteral("a value of an unknown kind"));
        return std::nullopt;
    }

    QCborStreamReader m_reader;
    const qsizetype m_size;
    const KeyedArchiveLimits m_limits;
    // Total of the declared lengths of all lists and maps entered so far. It is not reduced on
    // leaving one, so the limit covers the whole archive and not each container.
    qsizetype m_elements = 0;
    QString m_message;
};

} // namespace

ArchiveValue::ArchiveValue() = default;
ArchiveValue::ArchiveValue(qint64 value) : m_value(value) {}
// Stored as qint64, so both integer constructors give Type::Integer. Without this overload an int
// argument would be ambiguous between qint64, double and bool.
ArchiveValue::ArchiveValue(int value) : m_value(qint64(value)) {}
ArchiveValue::ArchiveValue(double value) : m_value(value) {}
ArchiveValue::ArchiveValue(bool value) : m_value(value) {}
ArchiveValue::ArchiveValue(const QString &value) : m_value(value) {}
ArchiveValue::ArchiveValue(const QByteArray &value) : m_value(value) {}
// The container is held through a shared pointer to const: copies of the value share it, and none
// can change it under another.
ArchiveValue::ArchiveValue(const ArchiveList &value) : m_value(std::make_shared<const ArchiveList>(value)) {}
ArchiveValue::ArchiveValue(const ArchiveMap &value) : m_value(std::make_shared<const ArchiveMap>(value)) {}

ArchiveValue::ArchiveValue(const QDateTime &value)
{
    // m_value starts out as monostate, so skipping the assignment is what leaves the value null.
    if (value.isValid())
        m_value = Date{value};
}

// Adding or moving a kind means changing the enum and the variant together. For example, bool is
// alternative 3 and Boolean is enumerator 3.
ArchiveValue::Type ArchiveValue::type() const
{
    // The order of the alternatives in m_value is the order of Type.
    return Type(m_value.index());
}

std::optional<qint64> ArchiveValue::toInteger() const
{
    if (const auto *value = std::get_if<qint64>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> ArchiveValue::toDouble() const
{
    if (const auto *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<bool> ArchiveValue::toBoolean() const
{
    if (const auto *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<QString> ArchiveValue::toString() const
{
    if (const auto *value = std::get_if<QString>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<QDateTime> ArchiveValue::toDate() const
{
    if (const auto *value = std::get_if<Date>(&m_value))
        return value->value;
    return std::nullopt;
}

std::optional<QByteArray> ArchiveValue::toData() const
{
    if (const auto *value = std::get_if<QByteArray>(&m_value))
        return *value;
    return std::nullopt;
}

// The list stays owned by the shared pointer inside the value, so the answer must not outlive the
// last value that shares it.
const ArchiveList *ArchiveValue::toList() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const ArchiveList>>(&m_value))
        return value->get();
    return nullptr;
}

const ArchiveMap *ArchiveValue::toMap() const
{
    if (const auto *value = std::get_if<std::shared_ptr<const ArchiveMap>>(&m_value))
        return value->get();
    return nullptr;
}

// Lists and maps are compared by content, because the variant's own comparison would only compare
// the shared pointers' addresses. The type check comes first so that the other side's pointer is
// not null when dereferenced; it also makes Integer 1 differ from Double 1.0.
bool ArchiveValue::operator==(const ArchiveValue &other) const
{
    if (type() != other.type())
        return false;
    if (const ArchiveList *list = toList())
        return *list == *other.toList();
    if (const ArchiveMap *map = toMap())
        return *map == *other.toMap();
    return m_value == other.m_value;
}

namespace KeyedArchive {

QByteArray encode(const ArchiveMap &root)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // Wrapping the root in a value lets write() produce the outermost map header like any other.
    // No KeyedArchiveLimits are applied here; they belong to decode().
    write(writer, ArchiveValue(root));
    return bytes;
}

Result<ArchiveMap, Failure> decode(const QByteArray &bytes, const KeyedArchiveLimits &limits)
{
    // A Decoder serves one archive only, since its position, element count and message are not
    // reset.
    return Decoder(bytes, limits).decodeRoot();
}

} // namespace KeyedArchive
