/*
 * Checks how a package's metadata store announces its changes, converts stored values to typed
 * ones and survives its file format. The fixture observes one sender and counts its posts, and the
 * store under test is built on that same sender, so a change shows up as a step in the counter.
 * The counter runs on through a test without being reset, so an expected count includes the posts
 * of the earlier lines.
 */
#include "Package/PackageMetadata.h"

#include "Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Counts the change notifications of one sender.
class PackageMetadataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_registration = ObserverRegistration(
            NotificationCenter::defaultCenter(),
            NotificationCenter::defaultCenter().addObserver(PackageMetadata::packageManagerChangeNotification, &sender,
                                                            [this](const Notification &) { ++posted; }));
    }

    // Serves as an identity only: its address ties the store to the observer, and its value is not
    // read.
    int sender = 0;
    int posted = 0;
    PackageMetadata metadata{&sender};

private:
    // Declared last, so it is destroyed before the counter that the callback writes through the
    // captured this.
    ObserverRegistration m_registration;
};

TEST_F(PackageMetadataTest, AChangePostsOnceAndAnEqualValueNothing)
{
    EXPECT_EQ(PackageMetadata::packageManagerChangeNotification, u"changed"_s);
    metadata.set(qint64(3), u"zoom-index"_s);
    metadata.set(qint64(3), u"zoom-index"_s);
    EXPECT_EQ(posted, 1);
    metadata.set(qint64(4), u"zoom-index"_s);
    EXPECT_EQ(posted, 2);
    metadata.set(u"4"_s, u"zoom-index"_s);
    EXPECT_EQ(posted, 3) << "a text is not equal to an integer";
    EXPECT_EQ(metadata.metadata(u"zoom-index"_s), ArchiveValue(u"4"_s));

    // A second int has another address, so its posts do not match the observer's sender and the
    // count stays at 3.
    int otherSender = 0;
    PackageMetadata other(&otherSender);
    other.set(qint64(1), u"zoom-index"_s);
    EXPECT_EQ(posted, 3) << "another package's change is not ours";
}

TEST_F(PackageMetadataTest, RemovalPostsEvenWithoutAnEntry)
{
    metadata.remove(u"absent"_s);
    EXPECT_EQ(posted, 1);
    metadata.set(true, u"present"_s);
    metadata.remove(u"present"_s);
    // One post from the absent key, one from the set and one from the second removal.
    EXPECT_EQ(posted, 3);
    EXPECT_FALSE(metadata.metadata(u"present"_s).has_value());
}

TEST_F(PackageMetadataTest, TemplateItemEntriesAreStoredAndPostedEveryTime)
{
    const QString key = PackageMetadata::templateItemPrefix + u"dialogue"_s;
    metadata.set(QByteArray("item"), key);
    metadata.set(QByteArray("item"), key);
    // With an ordinary key the second, equal set would post nothing and the count would be 1.
    EXPECT_EQ(posted, 2);
}

TEST_F(PackageMetadataTest, TypedAccessors)
{
    struct NumberingCase
    {
        std::optional<ArchiveValue> stored;
        std::pair<qint64, qint64> expected;
    };
    // The pair is the remainder and the quotient by ten, both truncated toward zero: 23 gives 3
    // and 2, -23 gives -3 and -2. A missing entry or a text gives zeros, even the text "23".
    const NumberingCase numbering[] = {
        {ArchiveValue(qint64(23)), {3, 2}},  {ArchiveValue(qint64(-7)), {-7, 0}},
        {ArchiveValue(qint64(-23)), {-3, -2}}, {ArchiveValue(qint64(0)), {0, 0}},
        {std::nullopt, {0, 0}},                {ArchiveValue(u"23"_s), {0, 0}},
    };
    for (const auto &[stored, expected] : numbering) {
        PackageMetadata entry(&sender, stored ? ArchiveMap{{PackageMetadata::autoNumberingKey, *stored}} : ArchiveMap{});
        // In the failure message -1000 marks a missing entry and -999 one that is not an integer.
        EXPECT_EQ(entry.autoNumbering(), expected) << (stored ? stored->toInteger().value_or(-999) : -1000);
    }
    metadata.setAutoNumbering(23);
    EXPECT_EQ(metadata.autoNumbering(), std::make_pair(qint64(3), qint64(2)));

    EXPECT_TRUE(metadata.autoIndent()) << "missing reads as on";
    metadata.set(u"no"_s, PackageMetadata::autoIndentKey);
    EXPECT_TRUE(metadata.autoIndent()) << "a text reads as on";
    metadata.setAutoIndent(false);
    EXPECT_FALSE(metadata.autoIndent());

    EXPECT_FALSE(metadata.revision().has_value());
    metadata.set(1.5, PackageMetadata::revisionVersionKey);
    EXPECT_FALSE(metadata.revision().has_value()) << "a double is no integer";
    metadata.setRevision(4);
    EXPECT_EQ(metadata.revision(), 4);
    // Reads by the literal key, so a changed key constant fails here although setter and getter
    // would still agree.
    EXPECT_EQ(metadata.metadata(u"revision-version"_s), ArchiveValue(qint64(4)));
}

TEST_F(PackageMetadataTest, TheRetiredDebugTemplateReadsAsStorvane)
{
    metadata.set(PackageMetadata::retiredDebugTemplateName, PackageMetadata::templateKey);
    EXPECT_EQ(metadata.metadata(u"template"_s), ArchiveValue(u"Storvane"_s));
    metadata.set(u"Novel"_s, PackageMetadata::templateKey);
    EXPECT_EQ(metadata.metadata(u"template"_s), ArchiveValue(u"Novel"_s));
}

TEST_F(PackageMetadataTest, TheFileFormatRoundTripsAndRejectsForeignBytes)
{
    metadata.set(u"Screenplay"_s, PackageMetadata::templateKey);
    metadata.set(qint64(12), u"zoom"_s);
    // The explicit length is needed because the bytes start with a NUL, where a plain C string
    // would end.
    metadata.set(QByteArray("\x00\x01", 2), u"blob"_s);
    EXPECT_EQ(PackageMetadata::dictionaryFrom(metadata.archived()), metadata.dictionary());

    for (const QByteArray &foreign : {QByteArray(), QByteArray("bplist00"), QByteArray("\xa1\x61k", 3)})
        EXPECT_TRUE(PackageMetadata::dictionaryFrom(foreign).isEmpty()) << foreign.toHex().toStdString();
}

} // namespace
