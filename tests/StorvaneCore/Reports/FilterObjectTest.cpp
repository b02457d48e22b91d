/*
 * Checks how FilterObject stores report options, reads them back by type and converts them to and
 * from JSON. A shared table pairs Boolean options with their reading methods, and two tests walk
 * it, so a new Boolean option needs a row there to be covered. The readings are strict: a value of
 * the wrong type counts as off, or as 0 for the font size. The JSON tests then cover the written
 * form, the round trip, and input that is broken, unknown or oddly typed.
 */
#include "Reports/FilterObject.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The option to set, the label shown when a check fails, and the method to call; std::function
// lets a pointer to a const member function be called with the object as its argument.
struct Reading
{
    FilterNames name;
    const char *reading;
    std::function<bool(const FilterObject &)> read;
};

// Every Boolean reading with the case it reads; the names differ in several rows.
const std::vector<Reading> &booleanReadings()
{
    // Built once, on first use. The table has 21 rows for the 24 names; bigName, fontSize and
    // paperSize have no row. A method can be named unlike its option: showMedia is read by
    // showImages.
    static const std::vector<Reading> readings = {
        {FilterNames::newPageAfterEachElement, "showNewPageAfterEachChar", &FilterObject::showNewPageAfterEachChar},
        {FilterNames::showCharacterPictures, "showCharacterPicture", &FilterObject::showCharacterPicture},
        {FilterNames::footnote, "showFootnote", &FilterObject::showFootnote},
        {FilterNames::showWebLinks, "showWebLinks", &FilterObject::showWebLinks},
        {FilterNames::showScenes, "showScenes", &FilterObject::showScenes},
        {FilterNames::details, "showDetails", &FilterObject::showDetails},
        {FilterNames::onlyChapters, "showOnlyChapters", &FilterObject::showOnlyChapters},
        {FilterNames::locationArcs, "showLocationArcs", &FilterObject::showLocationArcs},
        {FilterNames::maxDetails, "showMaxDetails", &FilterObject::showMaxDetails},
        {FilterNames::alsoSections, "showAlsoSections", &FilterObject::showAlsoSections},
        {FilterNames::showSummary, "showSummary", &FilterObject::showSummary},
        {FilterNames::sociograms, "showSociograms", &FilterObject::showSociograms},
        {FilterNames::showAttributes, "showAttributes", &FilterObject::showAttributes},
        {FilterNames::showMedia, "showImages", &FilterObject::showImages},
        {FilterNames::showCards, "showCards", &FilterObject::showCards},
        {FilterNames::facts, "showFacts", &FilterObject::showFacts},
        {FilterNames::chDescription, "showDescription", &FilterObject::showDescription},
        {FilterNames::showGray, "showGray", &FilterObject::showGray},
        {FilterNames::arcBeats, "showArcBeats", &FilterObject::showArcBeats},
        {FilterNames::onlyLastRevision, "onlyLastRevision", &FilterObject::onlyLastRevision},
        {FilterNames::showOnlyDifferences, "showOnlyDifferences", &FilterObject::showOnlyDifferences},
    };
    return readings;
}

QJsonObject jsonObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error is recorded but does not stop the test; the caller then gets an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return document.object();
}

} // namespace

TEST(FilterNames, RawValuesAreTheCaseNamesExactly)
{
    // The order matters as much as the spelling: the position in this list must equal the number
    // of the case, so bigName is 3 and fontSize is 20.
    const QStringList expected = {"newPageAfterEachElement", "showCharacterPictures", "footnote", "bigName",
                                  "showWebLinks", "showScenes", "details", "onlyChapters", "locationArcs",
                                  "maxDetails", "alsoSections", "showSummary", "sociograms", "showAttributes",
                                  "showMedia", "showCards", "facts", "chDescription", "showGray", "arcBeats",
                                  "fontSize", "paperSize", "onlyLastRevision", "showOnlyDifferences"};
    // Must stop the test on a mismatch, because the loop indexes allFilterNames() by positions of
    // the expected list.
    ASSERT_EQ(qsizetype(allFilterNames().size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const FilterNames name = allFilterNames()[size_t(i)];
        EXPECT_EQ(int(name), i);
        EXPECT_EQ(rawValue(name), expected[i]);
        EXPECT_EQ(filterNamesFromRawValue(expected[i]), name) << expected[i].toStdString();
    }
    // Matching is exact in case and spacing. "showImages" is the name of a reading method, while
    // the option's raw value is "showMedia".
    for (const char *wrong : {"showgray", "ShowGray", "FONTSIZE", "showGray ", "", "showImages"})
        EXPECT_EQ(filterNamesFromRawValue(QString::fromLatin1(wrong)), std::nullopt) << wrong;
}

TEST(FilterObject, EachReadingReadsItsOwnCaseOnlyWhenItIsABoolean)
{
    for (const Reading &reading : booleanReadings()) {
        SCOPED_TRACE(reading.reading);
        EXPECT_TRUE(reading.read(FilterObject({{reading.name, true}})));
        EXPECT_FALSE(reading.read(FilterObject({{reading.name, false}})));
        // QVariant's own toBool() would turn "1" and 1 into true, so these two lines fail if a
        // reading converts the value instead of checking its type.
        EXPECT_FALSE(reading.read(FilterObject({{reading.name, QStringLiteral("1")}})));
        EXPECT_FALSE(reading.read(FilterObject({{reading.name, 1}})));
        // Every other option on leaves this one off.
        FilterObject::Names others;
        for (FilterNames name : allFilterNames())
            if (name != reading.name)
                others.insert(name, true);
        // Catches a reading wired to the wrong option, which would find true here.
        EXPECT_FALSE(reading.read(FilterObject(others)));
    }
}

TEST(FilterObject, AnEmptyObjectReadsAllDefaultsAndSerializesAsAnEmptyObject)
{
    const FilterObject empty;
    for (const Reading &reading : booleanReadings())
        EXPECT_FALSE(reading.read(empty)) << reading.reading;
    EXPECT_EQ(empty.fontSize(), 0);
    const auto json = empty.serialize();
    // Having no options still gives a JSON text, which differs from the nullopt given for values
    // that cannot be written.
    ASSERT_TRUE(json.has_value());
    EXPECT_TRUE(jsonObject(*json).isEmpty());
}

TEST(FilterObject, FontSizeIsTheStoredIntegerOnly)
{
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, 2}}).fontSize(), 2);
    // A 64-bit integer counts as well as an int.
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, qint64(1)}}).fontSize(), 1);
    // QVariant's toInt() would give 1 for true and 2 for "2", so the zeros here and below show
    // that nothing is converted.
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, true}}).fontSize(), 0);
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, QStringLiteral("2")}}).fontSize(), 0);
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, 1.5}}).fontSize(), 0);
    // The other numeric option must not be taken for the font size.
    EXPECT_EQ(FilterObject({{FilterNames::paperSize, 2}}).fontSize(), 0);
}

TEST(FilterObject, SerializesEveryOptionUnderItsCaseName)
{
    const FilterObject filters({{FilterNames::showGray, true},
                                {FilterNames::showMedia, false},
                                {FilterNames::fontSize, 2},
                                {FilterNames::paperSize, 1},
                                {FilterNames::bigName, true}});
    const auto json = filters.serialize();
    ASSERT_TRUE(json.has_value());
    // Qt's compact JSON form holds no line breaks, so one newline is enough to tell the indented
    // form.
    EXPECT_TRUE(json->contains('\n')) << "pretty-printed";
    const QJsonObject object = jsonObject(*json);
    // An option that is stored as false is written too; only options that were never set are
    // missing.
    EXPECT_EQ(object.size(), 5);
    EXPECT_EQ(object.value("showGray"), QJsonValue(true));
    EXPECT_EQ(object.value("showMedia"), QJsonValue(false));
    EXPECT_EQ(object.value("fontSize"), QJsonValue(2));
    EXPECT_EQ(object.value("paperSize"), QJsonValue(1));
    EXPECT_EQ(object.value("bigName"), QJsonValue(true));
}

TEST(FilterObject, ValuesWithoutAJsonFormGiveNoSerialization)
{
    // One value that JSON cannot express costs the whole serialization, not just that option. A
    // QSize, a NaN and an invalid QVariant are tried in turn.
    EXPECT_EQ(FilterObject({{FilterNames::showGray, QVariant(QSize(1, 2))}}).serialize(), std::nullopt);
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, std::nan("")}}).serialize(), std::nullopt);
    EXPECT_EQ(FilterObject({{FilterNames::fontSize, QVariant()}}).serialize(), std::nullopt);
}

TEST(FilterObject, TheJsonFormReadsBackToTheSameOptions)
{
    const FilterObject filters({{FilterNames::showGray, true},
                                {FilterNames::maxDetails, false},
                                {FilterNames::fontSize, 2},
                                {FilterNames::paperSize, 1},
                                {FilterNames::bigName, QStringLiteral("wide")}});
    // The dereference relies on all five values having a JSON form; otherwise serialize() would
    // give nullopt.
    const FilterObject back = FilterObject::fromJson(*filters.serialize());
    // QVariant compares integers of different widths by value, so a 2 stored as int matches a 2
    // read back as a wider integer.
    EXPECT_EQ(back.names(), filters.names());
    EXPECT_TRUE(back.showGray());
    EXPECT_FALSE(back.showMaxDetails());
    EXPECT_EQ(back.fontSize(), 2);
}

TEST(FilterObject, BadJsonGivesTheDefaults)
{
    // "[true, 2]" is well-formed JSON but not an object. In the last entry the trailing comma
    // spoils the whole text, so the showGray before it is lost as well.
    const std::vector<QByteArray> bad = {
        "",
        "{",
        "not json",
        "[true, 2]",
        "\"showGray\"",
        "{\"showGray\": true,}",
    };
    for (const QByteArray &json : bad) {
        const FilterObject filters = FilterObject::fromJson(json);
        EXPECT_TRUE(filters.names().isEmpty()) << json.constData();
        EXPECT_FALSE(filters.showGray()) << json.constData();
        EXPECT_EQ(filters.fontSize(), 0) << json.constData();
    }
}

TEST(FilterObject, UnknownMembersAndOddValuesAreLeftOut)
{
    // "ShowGray" differs in case, so it is unknown and cannot overwrite showGray with false. Null,
    // arrays and objects are dropped, while strings and numbers are kept even where the option's
    // reading will not accept them.
    const FilterObject filters = FilterObject::fromJson(R"({
        "showGray": true,
        "ShowGray": false,
        "noSuchOption": true,
        "details": null,
        "facts": [true],
        "showCards": {"on": true},
        "showScenes": "1",
        "fontSize": 1.0,
        "paperSize": 2.5
    })");
    // 1.0 has no fraction and comes back as the integer 1, which fontSize() accepts; 2.5 stays a
    // double.
    EXPECT_EQ(filters.names(), (FilterObject::Names{{FilterNames::showGray, true},
                                                    {FilterNames::showScenes, QStringLiteral("1")},
                                                    {FilterNames::fontSize, qint64(1)},
                                                    {FilterNames::paperSize, 2.5}}));
    EXPECT_TRUE(filters.showGray());
    // The string "1" is stored in names() yet does not switch the option on.
    EXPECT_FALSE(filters.showScenes());
    EXPECT_EQ(filters.fontSize(), 1);
}
