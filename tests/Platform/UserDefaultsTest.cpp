/*
 * Checks a typed key-value store that keeps its values in a text file, from its setters and
 * readers down to the bytes on disk. Values are set on one instance, synchronized, and read
 * through a second instance opened on a copy of the file, so the answers have to come from disk.
 * Damaged input takes the opposite path: raw bytes are written first and then read through the
 * store. Registered defaults form a layer beneath the stored values and stay out of the file. The
 * last test uses no folder, as it looks just at the path of the standard instance.
 */
#include "Foundation/UserDefaults.h"

#include "support/Files.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

namespace {

// The switch has no default branch, so a compiler that warns about unhandled enumerators points
// here when a kind is added. Until then such a value falls through to the question mark.
QString kindName(UserDefaults::Kind kind)
{
    switch (kind) {
    case UserDefaults::Kind::String:
        return QStringLiteral("String");
    case UserDefaults::Kind::Integer:
        return QStringLiteral("Integer");
    case UserDefaults::Kind::Double:
        return QStringLiteral("Double");
    case UserDefaults::Kind::Boolean:
        return QStringLiteral("Boolean");
    case UserDefaults::Kind::Date:
        return QStringLiteral("Date");
    case UserDefaults::Kind::Data:
        return QStringLiteral("Data");
    }
    return QStringLiteral("?");
}

// What each typed reader answers for one key, as one line of text so that a failure shows the whole row.
QString defaultsReadings(const UserDefaults &defaults, const QString &key)
{
    // Works on the optional that a reader returns: an empty one becomes a dash, and toText sees
    // the value just when there is one. A stored false, 0 or empty string therefore stays distinct
    // from no answer.
    const auto show = [](const auto &value, auto toText) {
        return value ? toText(*value) : QStringLiteral("-");
    };
    // The kind is asked for separately from the readers, so a row also shows a kind that disagrees
    // with the reader that answered.
    const std::optional<UserDefaults::Kind> kind = defaults.kind(key);
    return QStringLiteral("kind %1 | string %2 | integer %3 | number %4 | boolean %5 | date %6 | data %7")
        .arg(kind ? kindName(*kind) : QStringLiteral("-"),
             show(defaults.string(key), [](const QString &v) { return u'"' + v + u'"'; }),
             show(defaults.integer(key), [](qint64 v) { return QString::number(v); }),
             show(defaults.number(key), [](double v) { return QString::number(v); }),
             show(defaults.boolean(key), [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }),
             show(defaults.date(key), [](const QDateTime &v) { return v.toString(Qt::ISODateWithMs); }),
             show(defaults.data(key), [](const QByteArray &v) { return QString::fromLatin1("0x" + v.toHex()); }));
}

// GoogleTest builds a new fixture object for each test, so tests get separate folders and cannot
// see one another's files. Locals of a test body are destroyed before the fixture, which means
// that a store can still write its file when it goes out of scope.
class UserDefaultsTest : public testing::Test
{
protected:
    QString path(const QString &name) const { return m_folder.path() + u'/' + name; }

    // A second instance that reads the file from disk: a copy under a new name, so that nothing can come
    // from what QSettings keeps in memory for the first file.
    std::unique_ptr<UserDefaults> reopenedFromDisk(UserDefaults &defaults, const QString &copyName)
    {
        // Values set so far may still be in memory, and the copy below would miss them without
        // this call.
        defaults.synchronize();
        const QString copy = path(copyName);
        // QFile::copy refuses to overwrite an existing file, so a leftover under the same name has
        // to go first.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(defaults.filePath(), copy));
        return std::make_unique<UserDefaults>(copy);
    }

    // QTemporaryDir replaces the six X characters with random ones and deletes the folder with its
    // contents when the fixture is destroyed.
    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/defaults-XXXXXX")};
};

TEST_F(UserDefaultsTest, EachKindIsAnsweredOnlyByItsReaderBeforeAndAfterReopening)
{
    // The offset is 5 * 3600 + 1800 = 19800 seconds, which is the +05:30 in the expected date row.
    // A half-hour offset and 123 milliseconds show up a store that rounds either of them away.
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::OffsetFromUTC, 5 * 3600 + 1800);
    struct Row
    {
        const char *kind;
        // The setter receives the key from the loop, so a row does not need to know its own index.
        std::function<void(UserDefaults &, const QString &)> set;
        QString expected;
    };
    // The rows reuse the same content under different kinds, such as the string "0", the integer
    // 0, the number 0 and the byte 0x30, so that only the stored kind can tell them apart. One
    // widening is expected: an integer is answered by the number reader too, while the number 0 is
    // not answered as an integer. The last row stores nothing and fixes the answers for an unknown
    // key.
    const std::vector<Row> table = {
        {"string \"0\"", [](UserDefaults &u, const QString &k) { u.setString(k, QStringLiteral("0")); },
         QStringLiteral("kind String | string \"0\" | integer - | number - | boolean - | date - | data -")},
        {"integer 0", [](UserDefaults &u, const QString &k) { u.setInteger(k, 0); },
         QStringLiteral("kind Integer | string - | integer 0 | number 0 | boolean - | date - | data -")},
        {"number 0", [](UserDefaults &u, const QString &k) { u.setNumber(k, 0.0); },
         QStringLiteral("kind Double | string - | integer - | number 0 | boolean - | date - | data -")},
        {"number 1.5", [](UserDefaults &u, const QString &k) { u.setNumber(k, 1.5); },
         QStringLiteral("kind Double | string - | integer - | number 1.5 | boolean - | date - | data -")},
        {"Boolean false", [](UserDefaults &u, const QString &k) { u.setBoolean(k, false); },
         QStringLiteral("kind Boolean | string - | integer - | number - | boolean false | date - | data -")},
        {"Boolean true", [](UserDefaults &u, const QString &k) { u.setBoolean(k, true); },
         QStringLiteral("kind Boolean | string - | integer - | number - | boolean true | date - | data -")},
        {"date", [&](UserDefaults &u, const QString &k) { u.setDate(k, date); },
         QStringLiteral("kind Date | string - | integer - | number - | boolean - | date 2024-03-05T14:07:09.123+05:30 | data -")},
        {"data \"0\"", [](UserDefaults &u, const QString &k) { u.setData(k, QByteArrayLiteral("0")); },
         QStringLiteral("kind Data | string - | integer - | number - | boolean - | date - | data 0x30")},
        {"nothing", [](UserDefaults &, const QString &) {},
         QStringLiteral("kind - | string - | integer - | number - | boolean - | date - | data -")},
    };
    UserDefaults defaults(path(QStringLiteral("kinds.conf")));
    // The row index makes the key, so the first row is stored under key0. The loop after reopening
    // has to build its keys in the same way.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].set(defaults, QStringLiteral("key%1").arg(i));
    const auto reopened = reopenedFromDisk(defaults, QStringLiteral("kinds-copy.conf"));
    // Both instances are held against the same expected text: the first shows what the setter left
    // in place, the second what survived writing and parsing.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const QString key = QStringLiteral("key%1").arg(i);
        EXPECT_EQ(defaultsReadings(defaults, key), table[i].expected) << table[i].kind;
        EXPECT_EQ(defaultsReadings(*reopened, key), table[i].expected) << table[i].kind << ", read back from the file";
    }
}

TEST_F(UserDefaultsTest, ValuesComeBackExactlyFromTheFile)
{
    // These values contain what a line-based format could lose: blanks at the ends, real line
    // breaks next to a literal backslash and n, separators, comment signs, characters outside the
    // basic plane and control characters. The first one is empty and must come back as a stored
    // empty string, since an empty optional does not compare equal to it.
    const QStringList strings = {QString(), QStringLiteral("  spaces at both ends  "),
                                 QStringLiteral("line\nbreak\r\ttab \\ backslash \\n not an escape"),
                                 QStringLiteral("a = b : c # not a comment"), QStringLiteral("Größe ✓ 🎬"),
                                 QStringLiteral("\u00a0no-break spaces\u3000"), QString(QChar(0x01)) + QChar(0x7f)};
    // The keys hold the equals sign, comment starts, a slash and outer blanks, which would split
    // or hide a line if they were written as they are. A key is stored with its index as value, so
    // two keys that collapse into one show up as a wrong number.
    const QStringList keys = {QStringLiteral("plain"), QStringLiteral("with = sign"), QStringLiteral(" edge "),
                              QStringLiteral("#hash"), QStringLiteral(";semicolon"), QStringLiteral("group/key"),
                              QStringLiteral("Ünïcode key")};
    // The two limits would fail if an integer took a detour through a double, which holds whole
    // numbers exactly up to 2^53.
    const QList<qint64> integers = {std::numeric_limits<qint64>::min(), -1, 0, 42, std::numeric_limits<qint64>::max()};
    // One third is damaged by text with too few digits, 5e-324 is the smallest positive double and
    // turns into 0 if subnormals are dropped, and infinity has no digits at all.
    const QList<double> numbers = {0.1, -2.5, 1e300, 5e-324, 1.0 / 3.0, std::numeric_limits<double>::infinity()};
    // A positive, a negative and a zero offset, with milliseconds that need leading zeros in the
    // last one: 1 ms has to be written as .001.
    const QList<QDateTime> dates = {
        QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::OffsetFromUTC, 5 * 3600 + 1800),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999), Qt::OffsetFromUTC, -8 * 3600),
        QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 1), Qt::UTC)};
    // The length 4 is passed explicitly because the data starts with a zero byte, at which a plain
    // C string would end. The 3000 bytes make a value far longer than an ordinary line.
    const QList<QByteArray> blobs = {QByteArray(), QByteArray("\0\1\2\xff", 4), QByteArray(3000, '\x5a')};

    UserDefaults defaults(path(QStringLiteral("values.conf")));
    for (int i = 0; i < strings.size(); ++i)
        defaults.setString(QStringLiteral("string%1").arg(i), strings[i]);
    for (int i = 0; i < keys.size(); ++i)
        defaults.setInteger(keys[i], i);
    for (int i = 0; i < integers.size(); ++i)
        defaults.setInteger(QStringLiteral("integer%1").arg(i), integers[i]);
    for (int i = 0; i < numbers.size(); ++i)
        defaults.setNumber(QStringLiteral("number%1").arg(i), numbers[i]);
    for (int i = 0; i < dates.size(); ++i)
        defaults.setDate(QStringLiteral("date%1").arg(i), dates[i]);
    for (int i = 0; i < blobs.size(); ++i)
        defaults.setData(QStringLiteral("data%1").arg(i), blobs[i]);

    // Everything is stored before the single reopening, so the values also have to get along with
    // one another in one file.
    const auto reopened = reopenedFromDisk(defaults, QStringLiteral("values-copy.conf"));
    for (int i = 0; i < strings.size(); ++i)
        EXPECT_EQ(reopened->string(QStringLiteral("string%1").arg(i)), strings[i]) << i;
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened->integer(keys[i]), i) << keys[i].toStdString();
    for (int i = 0; i < integers.size(); ++i)
        EXPECT_EQ(reopened->integer(QStringLiteral("integer%1").arg(i)), integers[i]);
    // The comparison is exact on purpose, with no tolerance: the text in the file has to give back
    // the same double.
    for (int i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(reopened->number(QStringLiteral("number%1").arg(i)), numbers[i]) << i;
    for (int i = 0; i < dates.size(); ++i) {
        // The assertion ends the test on a missing date, as the lines after it dereference the
        // optional.
        const std::optional<QDateTime> date = reopened->date(QStringLiteral("date%1").arg(i));
        ASSERT_TRUE(date) << i;
        EXPECT_EQ(date->toMSecsSinceEpoch(), dates[i].toMSecsSinceEpoch()) << i;
        // Comparing instants is not enough: 14:07 at +05:30 and 08:37 in UTC are the same moment,
        // so a lost offset would pass the check above.
        EXPECT_EQ(date->offsetFromUtc(), dates[i].offsetFromUtc()) << i;
    }
    for (int i = 0; i < blobs.size(); ++i)
        EXPECT_EQ(reopened->data(QStringLiteral("data%1").arg(i)), blobs[i]) << i;
}

// Fixes the file format itself, key, equals sign, kind, colon and value, which a round trip cannot
// do because writer and reader could change together.
TEST_F(UserDefaultsTest, TheFileIsReadableText)
{
    UserDefaults defaults(path(QStringLiteral("text.conf")));
    defaults.setString(QStringLiteral("name"), QStringLiteral("0"));
    defaults.setInteger(QStringLiteral("count"), 0);
    defaults.setBoolean(QStringLiteral("shown"), false);
    defaults.synchronize();
    const QString text = QString::fromUtf8(bytesOf(defaults.filePath()));
    // The line breaks at both ends pin the complete line, with nothing before the key or after the
    // value. They also require some line to stand before it in the file.
    EXPECT_TRUE(text.contains(QStringLiteral("\nname = string:0\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\ncount = integer:0\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nshown = boolean:false\n"))) << text.toStdString();
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilAValueIsStored)
{
    const QString file = path(QStringLiteral("registered.conf"));
    UserDefaults defaults(file);
    // The kind of a default follows from the type inside the variant: 125 becomes an integer, 0.5
    // a double. A string list matches none of the kinds, and its key has to stay unknown.
    defaults.registerDefaults({{QStringLiteral("zoom"), 125},
                               {QStringLiteral("ratio"), 0.5},
                               {QStringLiteral("ruler"), true},
                               {QStringLiteral("font"), QStringLiteral("Courier New")},
                               {QStringLiteral("unsupported"), QStringList{QStringLiteral("a")}}});
    EXPECT_EQ(defaults.integer(QStringLiteral("zoom")), 125);
    EXPECT_EQ(defaults.kind(QStringLiteral("zoom")), UserDefaults::Kind::Integer);
    EXPECT_EQ(defaults.number(QStringLiteral("ratio")), 0.5);
    EXPECT_EQ(defaults.boolean(QStringLiteral("ruler")), true);
    EXPECT_EQ(defaults.string(QStringLiteral("font")), QStringLiteral("Courier New"));
    EXPECT_EQ(defaults.string(QStringLiteral("zoom")), std::nullopt) << "a default keeps its kind too";
    EXPECT_FALSE(defaults.contains(QStringLiteral("unsupported")));

    defaults.setInteger(QStringLiteral("zoom"), 150);
    // The stored kind differs from the Boolean default on purpose. The lookup stops at the stored
    // value, so the Boolean reader gives no answer rather than falling back to the default.
    defaults.setString(QStringLiteral("ruler"), QStringLiteral("true"));
    EXPECT_EQ(defaults.integer(QStringLiteral("zoom")), 150);
    EXPECT_EQ(defaults.boolean(QStringLiteral("ruler")), std::nullopt) << "a stored string hides the Boolean default";
    EXPECT_EQ(defaults.string(QStringLiteral("ruler")), QStringLiteral("true"));

    // Removing takes away the stored value alone; the default beneath it shows again, 125 in place
    // of 150.
    defaults.remove(QStringLiteral("zoom"));
    defaults.remove(QStringLiteral("ruler"));
    EXPECT_EQ(defaults.integer(QStringLiteral("zoom")), 125);
    EXPECT_EQ(defaults.boolean(QStringLiteral("ruler")), true);

    // A second registration merges into the first: zoom changes from 125 to 200, and ratio, which
    // is not named here, keeps 0.5.
    defaults.registerDefaults({{QStringLiteral("zoom"), 200}});
    EXPECT_EQ(defaults.integer(QStringLiteral("zoom")), 200);
    EXPECT_EQ(defaults.number(QStringLiteral("ratio")), 0.5) << "registering again keeps the other defaults";

    // One real value is stored so that the file has something in it; the absence of the defaults
    // below would prove little in an empty file.
    defaults.setBoolean(QStringLiteral("stored"), true);
    defaults.synchronize();
    const QString text = QString::fromUtf8(bytesOf(file));
    EXPECT_TRUE(text.contains(QStringLiteral("stored"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("zoom")) || text.contains(QStringLiteral("font")))
        << "defaults are never written: " << text.toStdString();
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossInstancesAndRemovalToo)
{
    const QString file = path(QStringLiteral("persist.conf"));
    {
        // No synchronize call follows in this block. Leaving the scope destroys the instance, and
        // the next one on the same path has to find the values.
        UserDefaults first(file);
        first.setString(QStringLiteral("recent"), QStringLiteral("Pilot.storvane"));
        first.setInteger(QStringLiteral("launches"), 3);
        first.setBoolean(QStringLiteral("tips"), false);
    }
    {
        UserDefaults second(file);
        EXPECT_EQ(second.string(QStringLiteral("recent")), QStringLiteral("Pilot.storvane"));
        EXPECT_EQ(second.integer(QStringLiteral("launches")), 3);
        EXPECT_EQ(second.boolean(QStringLiteral("tips")), false);
        second.remove(QStringLiteral("launches"));
        // QSettings::remove takes an empty key to mean everything in the current group, so the
        // store has to stop this call before it gets there.
        second.remove(QString());
        EXPECT_FALSE(second.contains(QStringLiteral("launches")));
    }
    UserDefaults third(file);
    EXPECT_FALSE(third.contains(QStringLiteral("launches")));
    EXPECT_EQ(third.string(QStringLiteral("recent")), QStringLiteral("Pilot.storvane"))
        << "removing the empty key must not remove everything";
    // The instances above share one path and could be served from memory, so the removal and the
    // surviving values are checked once more on a copy.
    const auto fromDisk = reopenedFromDisk(third, QStringLiteral("persist-copy.conf"));
    EXPECT_FALSE(fromDisk->contains(QStringLiteral("launches")));
    EXPECT_EQ(fromDisk->boolean(QStringLiteral("tips")), false);
}

TEST_F(UserDefaultsTest, DamagedLinesAreSkippedAndTheRestIsRead)
{
    const QString file = path(QStringLiteral("damaged.conf"));
    // QByteArrayLiteral keeps the full length, so the zero byte in the binary line does not cut
    // off what follows. The broken values miss by little: the overflowing integer is one above the
    // largest qint64, and the last escape has one hex digit. The first good line ends with a
    // carriage return and the last has no line break, and both still count as valid.
    writeBytes(file, QByteArrayLiteral("# a comment\n"
                                     "good1 = integer:7\r\n"
                                     "no equals sign at all\n"
                                     "unknown = colour:red\n"
                                     "badInteger = integer:7x\n"
                                     "overflow = integer:9223372036854775808\n"
                                     "badBoolean = boolean:yes\n"
                                     "badDate = date:2024-13-45T99:00:00Z\n"
                                     "badData = data:@@@\n"
                                     "badEscape = string:a\\qb\n"
                                     "cutEscape = string:a\\x4\n"
                                     "noKind = 12\n"
                                     " = string:empty key\n"
                                     "notUtf8 = string:\xff\xfe\n"
                                     "\0\1\2 binary = \x80\n"
                                     "[Section]\n"
                                     "quoted = \"string:unterminated\n"
                                     "good2 = string:still read\n"
                                     "good3 = boolean:false"));
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.integer(QStringLiteral("good1")), 7);
    EXPECT_EQ(defaults.string(QStringLiteral("good2")), QStringLiteral("still read"));
    EXPECT_EQ(defaults.boolean(QStringLiteral("good3")), false);
    // The line with an empty key, the binary line and the section header are not asked for by
    // name. They are covered by good2 and good3 further down, which must be read in spite of them;
    // the unclosed quote directly above good2 must not swallow it either.
    for (const char *key : {"unknown", "badInteger", "overflow", "badBoolean", "badDate", "badData", "badEscape",
                            "cutEscape", "noKind", "notUtf8", "quoted"})
        EXPECT_FALSE(defaults.contains(QString::fromLatin1(key))) << key;

    // Changing one value makes the store write a file that it read with damage in it. The
    // untouched good2 has to survive that.
    defaults.setInteger(QStringLiteral("good1"), 8);
    const auto reopened = reopenedFromDisk(defaults, QStringLiteral("damaged-copy.conf"));
    EXPECT_EQ(reopened->integer(QStringLiteral("good1")), 8);
    EXPECT_EQ(reopened->string(QStringLiteral("good2")), QStringLiteral("still read"));
}

// Covers two dates that must leave no entry: a null QDateTime, which is invalid, and the year
// 12000, which QDateTime accepts but which does not fit the four-digit year of Qt's ISO text.
TEST_F(UserDefaultsTest, InvalidDatesAreNotStored)
{
    UserDefaults defaults(path(QStringLiteral("dates.conf")));
    defaults.setDate(QStringLiteral("date"), QDateTime());
    defaults.setDate(QStringLiteral("far"), QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(defaults.contains(QStringLiteral("date")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("far")));
}

// A plain TEST without the fixture: the path is decided by the platform and the environment, and
// nothing is stored here.
TEST(UserDefaultsStandard, LivesInTheConfigurationFolder)
{
    const QString file = UserDefaults::standard().filePath();
    EXPECT_TRUE(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)))
        << file.toStdString();
    // The configuration folder is derived from the environment, so this fails when the tests run
    // without their redirected home.
    EXPECT_TRUE(file.startsWith(TestEnvironment::home())) << "tests must never touch the real home: "
                                                          << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Storvane/Storvane.conf"))) << file.toStdString();
}

} // namespace
