#include "Foundation/KeyedArchive.h"

#include "support/QtPrinters.h"
#include "support/LoopCount.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A canonical one-line dump of a value: the type and the contents, so that failures show the whole tree.
QString dump(const ArchiveValue &value)
{
    switch (value.type()) {
    case ArchiveValue::Type::Null:
        return u"null"_s;
    case ArchiveValue::Type::Integer:
        return u"int "_s + QString::number(*value.toInteger());
    case ArchiveValue::Type::Double:
        return u"double "_s + QString::number(*value.toDouble(), 'g', 17);
    case ArchiveValue::Type::Boolean:
        return *value.toBoolean() ? u"true"_s : u"false"_s;
    case ArchiveValue::Type::String:
        return u"string \""_s + *value.toString() + u'"';
    case ArchiveValue::Type::Date:
        return u"date "_s + value.toDate()->toString(Qt::ISODateWithMs);
    case ArchiveValue::Type::Data:
        return u"data 0x"_s + QString::fromLatin1(value.toData()->toHex());
    case ArchiveValue::Type::List: {
        QStringList elements;
        for (const ArchiveValue &element : *value.toList())
            elements << dump(element);
        return u'[' + elements.join(u", "_s) + u']';
    }
    case ArchiveValue::Type::Map: {
        QStringList entries;
        const ArchiveMap &map = *value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries << u'"' + it.key() + u"\": "_s + dump(it.value());
        return u'{' + entries.join(u", "_s) + u'}';
    }
    }
    return u"?"_s;
}

// What each typed accessor answers, in one line.
QString archiveReadings(const ArchiveValue &value)
{
    QStringList answers;
    answers << (value.toInteger() ? u"integer"_s : u"-"_s) << (value.toDouble() ? u"double"_s : u"-"_s)
            << (value.toBoolean() ? u"boolean"_s : u"-"_s) << (value.toString() ? u"string"_s : u"-"_s)
            << (value.toDate() ? u"date"_s : u"-"_s) << (value.toData() ? u"data"_s : u"-"_s)
            << (value.toList() ? u"list"_s : u"-"_s) << (value.toMap() ? u"map"_s : u"-"_s)
            << (value.isNull() ? u"null"_s : u"-"_s);
    return answers.join(u' ');
}

QDateTime dateWithOffset(int year, int milliseconds, int offsetSeconds)
{
    return QDateTime(QDate(year, 3, 5), QTime(14, 7, 9, milliseconds), Qt::OffsetFromUTC, offsetSeconds);
}

ArchiveMap everyType()
{
    const ArchiveMap nested{
        {u"empty list"_s, ArchiveList{}},
        {u"empty map"_s, ArchiveMap{}},
        {u"deeper"_s, ArchiveList{ArchiveMap{{u"x"_s, 1.5}, {u"y"_s, ArchiveList{ArchiveList{}}}},
                                  ArchiveList{u"a"_s, ArchiveValue()}}},
    };
    return {
        {u"null"_s, ArchiveValue()},
        {u"zero"_s, 0},
        {u"negative"_s, -24},
        {u"smallest"_s, std::numeric_limits<qint64>::min()},
        {u"largest"_s, std::numeric_limits<qint64>::max()},
        {u"double"_s, 0.1},
        {u"integral double"_s, 3.0},
        {u"huge double"_s, 1e300},
        {u"infinity"_s, -std::numeric_limits<double>::infinity()},
        {u"true"_s, true},
        {u"false"_s, false},
        {u"string"_s, u"Größe ✓ 🎬 \"quoted\"\n"_s},
        {u"empty string"_s, QString()},
        {u"date"_s, dateWithOffset(2024, 123, 5 * 3600 + 1800)},
        {u"date west"_s, dateWithOffset(1999, 999, -8 * 3600)},
        {u"date UTC"_s, QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 1), Qt::UTC)},
        {u"data"_s, QByteArray("\0\1\xff", 3)},
        {u"empty data"_s, QByteArray()},
        {u"list"_s, ArchiveList{1, 2.5, true, u"x"_s, QByteArray("b"), ArchiveValue(), dateWithOffset(2020, 1, 60)}},
        {u"nested"_s, nested},
        {QString(), u"the empty key"_s},
    };
}

Result<ArchiveMap, Failure> decodeHex(const char *hex, const KeyedArchiveLimits &limits = {})
{
    return KeyedArchive::decode(QByteArray::fromHex(hex), limits);
}

// Maps nested `depth` levels deep, counting the root as level 1.
ArchiveMap nestedMaps(int depth)
{
    ArchiveMap map{{u"leaf"_s, 1}};
    for (int level = 1; level < depth; ++level)
        map = ArchiveMap{{u"inner"_s, map}};
    return map;
}

} // namespace

// Found by argument-dependent lookup when GoogleTest prints an ArchiveValue.
static void PrintTo(const ArchiveValue &value, std::ostream *out)
{
    *out << dump(value).toStdString();
}

TEST(KeyedArchive, EveryTypeComesBackExactly)
{
    const ArchiveMap original = everyType();
    const auto decoded = KeyedArchive::decode(KeyedArchive::encode(original));
    ASSERT_TRUE(decoded.ok()) << failureMessage(decoded).toStdString();
    const ArchiveMap &map = decoded.value();
    EXPECT_EQ(ArchiveValue(map), ArchiveValue(original));
    EXPECT_EQ(dump(map), dump(original));

    EXPECT_EQ(map[u"integral double"_s].type(), ArchiveValue::Type::Double);
    EXPECT_EQ(map[u"zero"_s].type(), ArchiveValue::Type::Integer);
    const QDateTime date = *map[u"date"_s].toDate();
    EXPECT_EQ(date.toMSecsSinceEpoch(), dateWithOffset(2024, 123, 19800).toMSecsSinceEpoch());
    EXPECT_EQ(date.offsetFromUtc(), 19800);
    EXPECT_EQ(date.time().msec(), 123);
    EXPECT_EQ(map[u"date west"_s].toDate()->offsetFromUtc(), -8 * 3600);
}

TEST(KeyedArchive, EncodingIsCanonical)
{
    // Maps are written in key order with definite lengths, so equal maps give equal bytes.
    EXPECT_EQ(KeyedArchive::encode(everyType()), KeyedArchive::encode(everyType()));
    EXPECT_EQ(KeyedArchive::encode({}).toHex(), QByteArray("a0"));
    EXPECT_EQ(KeyedArchive::encode({{u"b"_s, 1}, {u"a"_s, true}}).toHex(), QByteArray("a26161f5616201"));
}

TEST(KeyedArchive, EachAccessorAnswersOnlyItsOwnType)
{
    struct Row
    {
        ArchiveValue value;
        const char *expected;
    };
    const std::vector<Row> table = {
        {ArchiveValue(0), "integer - - - - - - - -"},
        {ArchiveValue(0.0), "- double - - - - - - -"},
        {ArchiveValue(false), "- - boolean - - - - - -"},
        {ArchiveValue(u"0"_s), "- - - string - - - - -"},
        {ArchiveValue(dateWithOffset(2024, 0, 0)), "- - - - date - - - -"},
        {ArchiveValue(QByteArray("0")), "- - - - - data - - -"},
        {ArchiveValue(ArchiveList{}), "- - - - - - list - -"},
        {ArchiveValue(ArchiveMap{}), "- - - - - - - map -"},
        {ArchiveValue(), "- - - - - - - - null"},
        {ArchiveValue(QDateTime()), "- - - - - - - - null"},
    };
    for (const Row &row : table)
        EXPECT_EQ(archiveReadings(row.value), QString::fromLatin1(row.expected)) << dump(row.value).toStdString();

    // Zero of every kind is a different value.
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            EXPECT_EQ(table[i].value == table[j].value, i == j) << dump(table[i].value).toStdString() << " vs "
                                                                 << dump(table[j].value).toStdString();
    const QDateTime instant = dateWithOffset(2024, 5, 3600);
    EXPECT_NE(ArchiveValue(instant), ArchiveValue(instant.toUTC())) << "same instant, other offset";
    EXPECT_EQ(ArchiveValue(instant), ArchiveValue(instant.toOffsetFromUtc(3600)));
}

TEST(KeyedArchive, DamagedInputGivesAnError)
{
    struct Row
    {
        const char *name;
        const char *hex;
        const char *messagePart;
    };
    const std::vector<Row> table = {
        {"empty bytes", "", "empty"},
        {"root is a list", "80", "root"},
        {"root is an integer", "01", "root"},
        {"root is a string", "6161", "root"},
        {"root map without its entries", "a2", "longer than the archive"},
        {"map shorter than declared", "a3616101", "longer than the archive"},
        {"integer key", "a10101", "key"},
        {"byte-string key", "a1416101", "key"},
        {"duplicate key", "a26161016161 02", "twice"},
        {"unknown tag", "a16161c101", "unknown tag"},
        {"undefined", "a16161f7", "simple value"},
        {"simple value 16", "a16161f0", "simple value"},
        {"break outside a container", "a16161ff", "damaged"},
        {"reserved length encoding", "a161611c", "damaged"},
        {"indefinite map", "bfff", "indefinite"},
        {"indefinite list", "a161619fff", "indefinite"},
        {"indefinite string", "a161617fff", "indefinite"},
        {"huge declared root map", "bb1000000000000000", "elements"},
        {"huge declared list", "a161619b1000000000000000", "elements"},
        {"list longer than the archive", "a161619a0000ffff00", "longer than the archive"},
        {"huge declared text string", "a161617b100000000000000061", "longer than the archive"},
        {"huge declared byte string", "a161615b100000000000000061", "longer than the archive"},
        {"integer above 2^63-1", "a161611b8000000000000000", "out of range"},
        {"integer below -2^63", "a161613b8000000000000000", "out of range"},
        {"integer -2^64", "a161613bffffffffffffffff", "out of range"},
        {"invalid UTF-8 value", "a1616162c328", "UTF-8"},
        {"invalid UTF-8 key", "a162c32801", "UTF-8"},
        {"date tag on a string", "a16161da535644546161", "date"},
        {"date of three integers", "a16161da5356445483000000", "date"},
        {"date with a float", "a16161da5356445482f93c0000", "integer"},
        {"date offset of 100000 s", "a16161da5356445482001a000186a0", "offset"},
        {"bytes after the root", "a000", "after the archive"},
    };
    for (const Row &row : table) {
        const QString message = failureMessage(decodeHex(row.hex));
        EXPECT_TRUE(message.contains(QLatin1String(row.messagePart)))
            << row.name << ": expected an error about \"" << row.messagePart << "\", got \"" << message.toStdString()
            << '"';
    }
}

TEST(KeyedArchive, OtherFloatWidthsAndTheSmallestIntegerAreRead)
{
    const auto decoded = decodeHex("a3 6168 f93e00 6166 fa3fc00000 616e 3b7fffffffffffffff");
    ASSERT_TRUE(decoded.ok()) << failureMessage(decoded).toStdString();
    const ArchiveMap expected{{u"h"_s, 1.5}, {u"f"_s, 1.5}, {u"n"_s, std::numeric_limits<qint64>::min()}};
    EXPECT_EQ(ArchiveValue(decoded.value()), ArchiveValue(expected));
}

TEST(KeyedArchive, LimitsOfDepthElementsAndSize)
{
    KeyedArchiveLimits limits;
    limits.maximumDepth = 8;
    EXPECT_EQ(failureMessage(KeyedArchive::decode(KeyedArchive::encode(nestedMaps(8)), limits)), QString());
    EXPECT_TRUE(failureMessage(KeyedArchive::decode(KeyedArchive::encode(nestedMaps(9)), limits)).contains(u"nesting"_s));
    const ArchiveMap listInMaps{{u"l"_s, ArchiveList{ArchiveValue(nestedMaps(6))}}};
    EXPECT_EQ(failureMessage(KeyedArchive::decode(KeyedArchive::encode(listInMaps), limits)), QString());
    const ArchiveMap tooDeep{{u"l"_s, ArchiveList{ArchiveValue(nestedMaps(7))}}};
    EXPECT_TRUE(failureMessage(KeyedArchive::decode(KeyedArchive::encode(tooDeep), limits)).contains(u"nesting"_s));

    // A million nested lists must end in an error, not in a stack overflow.
    const QByteArray bomb = QByteArray::fromHex("a16161") + QByteArray(1'000'000, '\x81');
    EXPECT_TRUE(failureMessage(KeyedArchive::decode(bomb)).contains(u"nesting"_s));

    limits = {};
    limits.maximumElements = 10;
    ArchiveList nine;
    for (int i = 0; i < 9; ++i)
        nine.append(i);
    EXPECT_EQ(failureMessage(KeyedArchive::decode(KeyedArchive::encode({{u"l"_s, nine}}), limits)), QString())
        << "one root entry and nine list elements";
    nine.append(9);
    EXPECT_TRUE(failureMessage(KeyedArchive::decode(KeyedArchive::encode({{u"l"_s, nine}}), limits)).contains(u"elements"_s));

    limits = {};
    const QByteArray bytes = KeyedArchive::encode(everyType());
    limits.maximumBytes = bytes.size();
    EXPECT_EQ(failureMessage(KeyedArchive::decode(bytes, limits)), QString());
    limits.maximumBytes = bytes.size() - 1;
    EXPECT_TRUE(failureMessage(KeyedArchive::decode(bytes, limits)).contains(u"larger"_s));
}

TEST(KeyedArchive, EveryTruncationIsAnError)
{
    const QByteArray bytes = KeyedArchive::encode(everyType());
    for (qsizetype length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(failureMessage(KeyedArchive::decode(bytes.left(length))).isEmpty()) << "cut at byte " << length;
}

TEST(KeyedArchive, BitFlipsGiveAnErrorOrAConsistentMap)
{
    const QByteArray original = KeyedArchive::encode(everyType());
    int errors = 0;
    int maps = 0;
    const auto check = [&](const QByteArray &bytes, const std::string &what) {
        const auto decoded = KeyedArchive::decode(bytes);
        if (decoded.ok()) {
            const ArchiveMap &map = decoded.value();
            ++maps;
            // Whatever was accepted must be a well-formed archive of its own.
            const auto again = KeyedArchive::decode(KeyedArchive::encode(map));
            ASSERT_TRUE(again.ok()) << what;
            EXPECT_EQ(dump(again.value()), dump(map)) << what;
        } else {
            ++errors;
            EXPECT_FALSE(failureMessage(decoded).isEmpty()) << what << ": an error without a message";
        }
    };
    for (qsizetype bit = 0; bit < original.size() * 8; ++bit) {
        QByteArray bytes = original;
        bytes[bit / 8] = char(bytes[bit / 8] ^ (1 << (bit % 8)));
        check(bytes, "bit " + std::to_string(bit));
    }
    std::mt19937 random(20240305);
    for (int round = 0; round < loopCount(3000, 500); ++round) {
        QByteArray bytes = original.left(qsizetype(random() % (original.size() + 1)));
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips && !bytes.isEmpty(); ++i)
            bytes[qsizetype(random() % bytes.size())] = char(random() % 256);
        check(bytes, "round " + std::to_string(round));
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(maps, 0) << "flips inside strings and numbers leave a valid archive";
}
