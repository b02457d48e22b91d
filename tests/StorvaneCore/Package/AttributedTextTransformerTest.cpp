/*
 * Checks that attributed text stored by reverseTransformedValue comes back equal from
 * transformedValue, and that unsuitable bytes come back as an error with a message. revisedScene
 * supplies a text with many attributes. Most rejection cases decode its archive, replace or add
 * one entry of the root map and encode it again, so they get past the archive format and test the
 * transformer's own checks. The later tests apply random damage and a text of 25'000 runs.
 */
#include "Package/AttributedTextTransformer.h"

#include "Foundation/KeyedArchive.h"

#include "support/QtPrinters.h"
#include "support/TextPrinters.h"
#include "support/LoopCount.h"

#include <gtest/gtest.h>

#include <random>

using namespace SecureDataToAttributedStringTransformer;

namespace {

// Joins three stretches: one in each font and one without attributes. The revision mark begins at
// offset 5, inside the first stretch, so a run also begins where the font stays the same.
AttributedString revisedScene()
{
    TextAttributes courier;
    courier.font = Font{QStringLiteral("Courier New"), 12, false, false};
    // The low byte of each 16-bit red, green and blue channel differs from its high byte. Storing
    // 8 bits per channel would turn 0x1234 into 0x1212 and fail the comparison.
    courier.foregroundColor = QColor::fromRgba64(0x1234, 0x5678, 0x9abc, 0x8000);
    TextAttributes charter;
    // 13.3, like the kerning of 0.37, has no exact binary form, so a detour through a narrower
    // type or rounded digits would change it.
    charter.font = Font{QStringLiteral("Charter"), 13.3, true, true};
    charter.underlineStyle = UnderlineStyle::Thick;
    charter.underlineColor = QColor(Qt::red);
    charter.backgroundColor = QColor(Qt::yellow);
    charter.kerning = 0.37;
    // Each measure gets a value of its own, so two fields swapped in storage cannot pass as equal.
    ParagraphStyle style;
    style.alignment = TextAlignment::Justified;
    style.firstLineHeadIndent = 1.1;
    style.headIndent = 2.2;
    style.tailIndent = 3.3;
    style.lineSpacing = 4.4;
    style.spacingBefore = 5.5;
    style.spacingAfter = 6.6;
    style.lineBreakMode = LineBreakMode::TruncatingMiddle;
    charter.paragraphStyle = style;

    MutableAttributedString text(QStringLiteral("INT. HARBOUR \u2013 NIGHT\n"), courier);
    // The emoji takes two UTF-16 units, and so does the e with its combining accent. Run lengths
    // counted in visible characters would not match the string's length.
    text.append(AttributedString(QStringLiteral("Ann \U0001F600 e\u0301 sees \u00df."), charter));
    text.append(AttributedString(QStringLiteral(" Plain end.")));
    text.setCustomAttribute(QStringLiteral("Revision"), QStringLiteral("5A7C0F3E-0000-4000-8000-00000000REV1"), {5, 20});
    return text;
}

} // namespace

TEST(AttributedTextTransformer, TextSurvivesStorageUnchanged)
{
    const QList<std::pair<const char *, AttributedString>> cases{
        {"several fonts and a revision mark", revisedScene()},
        {"empty", AttributedString()},
        {"plain", AttributedString(QStringLiteral("no attributes"))},
    };
    for (const auto &[name, text] : cases) {
        SCOPED_TRACE(name);
        const QByteArray stored = reverseTransformedValue(text);
        const auto back = transformedValue(stored);
        ASSERT_TRUE(back.ok()) << back.error().message().toStdString();
        EXPECT_EQ(back.value(), text);
        // Holds the division into runs too: none may come back split or joined differently.
        EXPECT_EQ(back.value().runCount(), text.runCount());
    }
    // Outside the loop this is the transformer's name from its namespace; inside, the name of the
    // case hides it.
    EXPECT_EQ(name, QStringLiteral("SecureDataToAttributedStringTransformer"));
}

TEST(AttributedTextTransformer, ForeignAndDamagedDataIsRejected)
{
    const QByteArray good = reverseTransformedValue(revisedScene());
    const auto archive = [](ArchiveMap root) { return KeyedArchive::encode(root); };
    const auto decoded = KeyedArchive::decode(good).value();
    // Works on a fresh copy of the good root each time, so changes do not pile up from case to
    // case. insert replaces an entry that exists and adds one that does not, such as "extra".
    const auto changed = [&](const QString &key, const ArchiveValue &value) {
        ArchiveMap root = decoded;
        root.insert(key, value);
        return archive(root);
    };
    // The runs form a flat list of pairs: a length at each even position, the index of the run's
    // attributes at the odd one after it. Removing two entries thus drops the whole last run and
    // leaves its text uncovered.
    ArchiveList shortRuns = *decoded.value(QStringLiteral("runs")).toList();
    shortRuns.removeLast();
    shortRuns.removeLast();
    ArchiveList badIndex = *decoded.value(QStringLiteral("runs")).toList();
    // Position 1 is the first run's index, and 99 lies far beyond the few attribute sets of the
    // scene.
    badIndex[1] = ArchiveValue(qint64(99));
    ArchiveList zeroLength = *decoded.value(QStringLiteral("runs")).toList();
    zeroLength[0] = ArchiveValue(qint64(0));
    ArchiveList badFont{ArchiveValue(ArchiveMap{{QStringLiteral("font"), ArchiveValue(QStringLiteral("Courier"))}})};
    ArchiveList unknownAttribute{ArchiveValue(ArchiveMap{{QStringLiteral("shadow"), ArchiveValue(true)}})};
    ArchiveList standardNameAsCustom{ArchiveValue(ArchiveMap{
        {QStringLiteral("custom"), ArchiveValue(ArchiveMap{{QStringLiteral("Font"), ArchiveValue(QStringLiteral("x"))}})}})};

    // The garbage bytes are given with their length of 3, because the first one is zero and a
    // plain C string would end there.
    const QList<std::pair<const char *, QByteArray>> cases{
        {"no bytes", QByteArray()},
        {"garbage", QByteArray("\x00\x01\x02", 3) + QByteArray(" not an archive")},
        {"truncated", good.left(good.size() / 2)},
        {"another kind of archive", archive({{QStringLiteral("type"), ArchiveValue(QStringLiteral("PrintInfo"))}})},
        {"a newer version", changed(QStringLiteral("version"), ArchiveValue(qint64(2)))},
        {"text is no string", changed(QStringLiteral("text"), ArchiveValue(qint64(5)))},
        {"runs too short for the text", changed(QStringLiteral("runs"), shortRuns)},
        {"run names missing attributes", changed(QStringLiteral("runs"), badIndex)},
        {"empty run", changed(QStringLiteral("runs"), zeroLength)},
        {"font of the wrong type", changed(QStringLiteral("attributes"), badFont)},
        {"unknown attribute", changed(QStringLiteral("attributes"), unknownAttribute)},
        {"custom attribute with a standard name", changed(QStringLiteral("attributes"), standardNameAsCustom)},
        {"unknown entry", changed(QStringLiteral("extra"), ArchiveValue(true))},
    };
    for (const auto &[name, bytes] : cases) {
        const auto result = transformedValue(bytes);
        ASSERT_FALSE(result.ok()) << name;
        EXPECT_FALSE(result.error().message().isEmpty()) << name;
    }
}

TEST(AttributedTextTransformer, RandomlyDamagedBytesNeverCrash)
{
    const QByteArray good = reverseTransformedValue(revisedScene());
    // The fixed seed gives the same damage on each run of the test, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < loopCount(2000, 400); ++round) {
        QByteArray bytes = good;
        // The bound is drawn again at each check: the first pass is certain, and a fifth is
        // impossible since the bound never exceeds 4.
        for (int m = 0; m < 1 + int(random() % 4); ++m) {
            const qsizetype at = qsizetype(random() % quint32(bytes.size()));
            switch (random() % 3) {
            case 0: bytes[at] = char(random() % 256); break;
            // Removes up to 8 bytes, fewer when the end of the array comes first.
            case 1: bytes.remove(at, 1 + qsizetype(random() % 8)); break;
            case 2: bytes.insert(at, char(random() % 256)); break;
            }
            // Without this, the next change would take a remainder by a size of zero.
            if (bytes.isEmpty())
                break;
        }
        const auto result = transformedValue(bytes);
        // Damage can leave a readable archive, for instance when only a letter of the text
        // changed. Its runs must then still cover the text exactly.
        if (result.ok()) {
            const AttributedString &text = result.value();
            qsizetype covered = 0;
            for (const AttributedString::Run &run : text.runs())
                covered += run.range.length;
            ASSERT_EQ(covered, text.length());
        }
    }
}

// Regression: the decoder appended each run by walking every run before it, so that a stored text of
// 75 KB took a second and one of 300 KB half a minute to open.
TEST(AttributedTextTransformer, ThousandsOfOneCharacterRunsDecodeWhole)
{
    TextAttributes plain;
    plain.font = Font{QStringLiteral("Courier New"), 12, false, false};
    TextAttributes marked = plain;
    marked.custom.insert(QStringLiteral("Revision"), QStringLiteral("REV1"));
    MutableAttributedString text;
    // Neighbours alternate between the two attribute sets, so no two of them join and the count
    // stays at 25'000.
    for (int run = 0; run < 25'000; ++run)
        text.append(AttributedString(QString(QChar(u'a' + run % 26)), run % 2 ? marked : plain));
    ASSERT_EQ(text.runCount(), 25'000);
    const QByteArray stored = reverseTransformedValue(text);
    // More than three bytes per run, which keeps the stored text at the size where a slow decoder
    // becomes noticeable.
    EXPECT_GT(stored.size(), 75'000);

    const auto back = transformedValue(stored);
    ASSERT_TRUE(back.ok()) << back.error().message().toStdString();
    EXPECT_EQ(back.value(), text);
    EXPECT_EQ(back.value().runCount(), 25'000);

    // The same runs all naming the first attributes: a hostile archive that stores one run as thousands.
    ArchiveMap root = KeyedArchive::decode(stored).value();
    ArchiveList sameAttributes = *root.value(QStringLiteral("runs")).toList();
    // Odd positions hold the indexes. Index 0 names the attributes of the first run, which are the
    // plain ones.
    for (qsizetype i = 1; i < sameAttributes.size(); i += 2)
        sameAttributes[i] = ArchiveValue(qint64(0));
    root.insert(QStringLiteral("runs"), sameAttributes);
    const auto joined = transformedValue(KeyedArchive::encode(root));
    ASSERT_TRUE(joined.ok()) << joined.error().message().toStdString();
    // The expected text is built with plain over its full length, so the 25'000 stored runs must
    // collapse into one.
    EXPECT_EQ(joined.value(), AttributedString(text.string(), plain)) << "equal neighbours join";

    // And one whose last run reaches past the text.
    ArchiveList tooLong = *root.value(QStringLiteral("runs")).toList();
    // The last but one entry is the length of the last run. Raising it from 1 to 2 makes the runs
    // add up to 25'001 for 25'000 characters.
    tooLong[tooLong.size() - 2] = ArchiveValue(qint64(2));
    root.insert(QStringLiteral("runs"), tooLong);
    const auto damaged = transformedValue(KeyedArchive::encode(root));
    ASSERT_FALSE(damaged.ok());
    EXPECT_EQ(damaged.error().message(), QStringLiteral("The stored text cannot be read: A run does not fit the text."));
}
