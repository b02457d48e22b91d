// The shipped English string table: complete, well formed, and in the forms its readers rely on.
#include "Services/Bundle.h"
#include "Services/Localization.h"
#include "Services/StringTable.h"

#include "Templates/ShippedTemplates.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/TemplateParser.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using LS = LocalizedString;

// Finds the strings file through the bundle and parses it afresh. A missing path or a file that
// cannot be opened gives an empty-braced result and no failure here, so it is the checks of the
// calling test that have to notice it.
StringTable::ParseResult shippedTable()
{
    const auto path = cachedBundle().pathForResource(QStringLiteral("Localizable.en"), QStringLiteral("strings"));
    if (!path)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // fromUtf8 does not fail on bad bytes: it puts replacement characters in their place, so a
    // wrongly encoded file still reaches the parser.
    return StringTable::parse(QString::fromUtf8(file.readAll()));
}

} // namespace

// Works on the parse result itself instead of loc(), so that parse errors come with their line and
// a key without a text shows as an unset optional.
TEST(EnglishTexts, TheTableParsesCleanlyAndHasATextForEveryKey)
{
    const auto parsed = shippedTable();
    // ADD_FAILURE does not end the test, so one run lists all the bad lines.
    for (const auto &error : parsed.errors)
        ADD_FAILURE() << "line " << error.line << ": " << error.message.toStdString();
    // At least, not exactly: the table may hold entries that no key names. That each key has its
    // own text is checked in the loop.
    ASSERT_GE(parsed.table.size(), localizedStringCount);
    for (const LS key : allLocalizedStrings()) {
        const auto text = parsed.table.text(rawValue(key));
        // Has to be an ASSERT, because the next checks dereference the optional.
        ASSERT_TRUE(text.has_value()) << "no text for " << rawValue(key).toStdString();
        EXPECT_FALSE(text->trimmed().isEmpty()) << rawValue(key).toStdString();
        EXPECT_NE(*text, QStringLiteral("?NF?")) << rawValue(key).toStdString();
    }
    // The capture must start before the call, since the report is read from standard output. Empty
    // output means that nothing was reported missing.
    testing::internal::CaptureStdout();
    showMissingLocalisations();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(cachedBundle().localization(), QStringLiteral("en"));
}

// Each row is split at its own separator, then the number of entries and the form of each entry
// are checked.
TEST(EnglishTexts, ListsHaveTheFormTheirReadersSplit)
{
    struct List
    {
        LS key;
        QChar separator;
        // Both bounds are inclusive. Equal bounds ask for an exact count, as 12 and 12 for the
        // months, while 1000 is just a generous ceiling for lists that may grow.
        int minimum;
        int maximum;
    };
    const List lists[] = {
        {LS::REVISION_COLORS, u',', 9, 9},           // one per revision colour
        {LS::MOODS, u',', 20, 1000},                  // one per built-in mood face
        {LS::MONTHS_PREFIXES, u',', 12, 12},
        {LS::LOCATIONS_THAT_ARE_STATES, u',', 1, 1000},
        {LS::NOTES_COLOR_NAMES, u' ', 9, 9},          // one per note text colour
    };
    for (const List &list : lists) {
        // split() keeps empty parts: "a,,b" gives three entries, and a separator at the end gives
        // an empty last one. An empty text gives one empty entry, which would meet a minimum of 1
        // but fails the check for empty entries.
        const QStringList entries = loc(list.key).split(list.separator);
        const std::string name = rawValue(list.key).toStdString();
        EXPECT_GE(entries.size(), list.minimum) << name;
        EXPECT_LE(entries.size(), list.maximum) << name;
        for (const QString &entry : entries) {
            EXPECT_FALSE(entry.isEmpty()) << name;
            // "Jan, Feb" split at the comma gives " Feb" with its blank, which is not equal to
            // "Feb".
            EXPECT_EQ(entry, entry.trimmed()) << name << ": the readers do not trim \"" << entry.toStdString() << '"';
        }
    }
    // Location names are compared with the upper-cased scene heading.
    const QString states = loc(LS::LOCATIONS_THAT_ARE_STATES);
    EXPECT_EQ(states, states.toUpper());
    // A revision's label has its date placeholders filled later: colour names must not hold one.
    static const QRegularExpression placeholder(QStringLiteral("MM|DD|TT|YY|JJ|AA"));
    // The pattern is case-sensitive and matches anywhere in a name: "Hammer" would pass, "HAMMER"
    // would fail for its MM.
    for (const QString &colour : loc(LS::REVISION_COLORS).split(u','))
        EXPECT_FALSE(placeholder.match(colour).hasMatch()) << colour.toStdString();
}

// Checks both directions: the listed texts hold their slot exactly as often as stated, and the
// texts not listed hold no percent sign at all.
TEST(EnglishTexts, SlotsAreWhereTheCallersFillThem)
{
    struct Slots
    {
        // One text and one slot in it. A text with several different slots takes several rows, as
        // RENAME_SCENE does.
        LS key;
        QString slot;
        int count;
    };
    // A row with a bare "%" counts all percent signs of the text, so a count of 1 also rules out a
    // second slot of another form. A "%@" row counts that pair only.
    const Slots expected[] = {
        {LS::WRITE_CHARACTER_LIST_HIGHLIGHT, QStringLiteral("%@"), 1},
        {LS::WRITE_CHARACTER_LIST_REMOVE_HIGHLIGHT, QStringLiteral("%@"), 1},
        {LS::WRITE_CHARACTER_LIST_SET_AS_NON_SPEAKING, QStringLiteral("%@"), 1},
        {LS::WRITE_CHARACTER_LIST_REMOVE_NON_SPEAKING, QStringLiteral("%@"), 1},
        {LS::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO, QStringLiteral("%@"), 2},
        {LS::WRITE_CHARACTER_LIST_ALERT_INFO, QStringLiteral("%@"), 2},
        {LS::DELETE_LOCATION_INFO_TEXT, QStringLiteral("%@"), 1},
        {LS::ADD_LOCATION_AS_CHILD, QStringLiteral("%"), 1},
        {LS::ADD_LOCATION_AFTER, QStringLiteral("%"), 1},
        {LS::RENAME_SCENE_CREATE_NEW, QStringLiteral("%"), 1},
        {LS::FORMAT_ASSISTANT_INFORMATIVE_TEXT, QStringLiteral("%"), 1},
        {LS::REVISION_GENERIC_NAME, QStringLiteral("%"), 1},
        {LS::RENAME_SCENE, QStringLiteral("%1"), 1},
        {LS::RENAME_SCENE, QStringLiteral("%3"), 1},
        {LS::ORGANIZE_SOCIOGRAM_CLONED, QStringLiteral("#OLDNAME#"), 1},
    };
    QSet<int> withSlots;
    for (const Slots &s : expected) {
        EXPECT_EQ(loc(s.key).count(s.slot), s.count) << rawValue(s.key).toStdString() << " " << s.slot.toStdString();
        // Collected for the sweep below, which skips these keys. A key with two rows is simply
        // inserted twice.
        withSlots.insert(int(s.key));
    }
    // Kept out of the table because "%2" may occur more than once, while the rows ask for an exact
    // count.
    EXPECT_GE(loc(LS::RENAME_SCENE).count(QStringLiteral("%2")), 1);
    // No other text holds a "%": its callers would show it as it stands.
    for (const LS key : allLocalizedStrings()) {
        if (!withSlots.contains(int(key))) {
            EXPECT_FALSE(loc(key).contains(u'%')) << rawValue(key).toStdString();
        }
    }
}

// A reworded text can look right and still break code that tests it, so these checks compare texts
// with each other and with their own upper-cased form.
TEST(EnglishTexts, TextsThatCodeComparesOrJoinsStayDistinct)
{
    // Report texts go into HTML pages as they stand.
    for (const LS key : allLocalizedStrings())
        EXPECT_FALSE(loc(key).contains(u'<') || loc(key).contains(u'&')) << rawValue(key).toStdString();
    // Scene-heading prefixes end in a blank and none is the start of another.
    const QString prefixes[] = {loc(LS::WRITE_DOCUMENT_INTERIOR), loc(LS::WRITE_DOCUMENT_EXTERIOR),
                                loc(LS::WRITE_DOCUMENT_INTERIOR_EXTERIOR)};
    for (const QString &a : prefixes) {
        // The blank is what keeps such prefixes apart: "INT." would be the start of "INT./EXT.",
        // but "INT. " is not.
        EXPECT_TRUE(a.endsWith(u' ')) << a.toStdString();
        for (const QString &b : prefixes) {
            // Compares addresses, not texts. Only the element itself is skipped, so two prefixes
            // with the same text still meet and fail, each being the start of the other.
            if (&a != &b) {
                EXPECT_FALSE(b.toUpper().startsWith(a.toUpper())) << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
    // The report's pluralisation tells the counted words apart by their text.
    const QStringList counted = {loc(LS::ANALYZE_REPORTER_DIALOG), loc(LS::ANALYZE_REPORTER_DIALOGS),
                                 loc(LS::ANALYZE_REPORTER_SCENE), loc(LS::ANALYZE_REPORTER_SCENES),
                                 loc(LS::ANALYZE_REPORTER_SECTION), loc(LS::ANALYZE_REPORTER_SECTIONS),
                                 loc(LS::ANALYZE_REPORTER_CHAPTER), loc(LS::ANALYZE_REPORTER_CHAPTERS),
                                 loc(LS::ANALYZE_REPORTER_SOCIOGRAM), loc(LS::ANALYZE_REPORTER_SOCIOGRAMS)};
    // The set drops duplicates: if one plural read like its singular, the ten texts would leave
    // nine in the set.
    EXPECT_EQ(QSet<QString>(counted.begin(), counted.end()).size(), counted.size());
    // The zoom list finds its two fit entries by text.
    EXPECT_NE(loc(LS::GLOBALS_PAGE_FIT_WIDTH), loc(LS::GLOBALS_PAGE_FIT_PAGE));
    // The props search compares the upper-cased search text with this text as it stands.
    EXPECT_EQ(loc(LS::ANALYZE_ACQUIRED), loc(LS::ANALYZE_ACQUIRED).toUpper());
}

// Takes the names from the parsed templates instead of a fixed list, so a template or visible item
// added to the shipped text is checked without a change here.
TEST(EnglishTexts, EveryShippedTemplateAndItemHasItsName)
{
    const auto text = shippedTemplatesText();
    ASSERT_TRUE(text.has_value());
    TemplateParser parser;
    const Result<void, Failure> parsed = parser.parse(*text);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message().toStdString();
    // Without this an empty list would let the loops below pass without checking anything.
    ASSERT_FALSE(parser.templates().isEmpty());
    // A failed lookup is recognised by the inverted question mark at the start of the returned
    // text. If the lookup marked misses in another way, this test would no longer see them.
    const auto missing = [](const QString &localized) { return localized.startsWith(QStringLiteral("\u00BF")); };
    for (const auto &shipped : parser.templates()) {
        EXPECT_FALSE(missing(locDirectly(shipped->localizationKey()))) << shipped->localizationKey().toStdString();
        for (const auto &item : shipped->items) {
            // Hidden items need no display name. For the others both the name and the kind must
            // have one.
            if (item->hidden)
                continue;
            EXPECT_FALSE(missing(locDirectlyItemName(item->name))) << item->name.toStdString();
            EXPECT_FALSE(missing(locDirectlyItemName(item->extends))) << item->extends.toStdString();
        }
    }
}
