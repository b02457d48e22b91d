/*
 * Stores values of different kinds in a temporary defaults file and checks how each preference
 * reads them. The kind matters as much as the value: on/off preferences heed only strings, choices
 * only integers, and anything else counts as never chosen. Preferences reads through the same
 * UserDefaults object the tests write to, so a stored value shows at the next read. The last test
 * covers the rule by which the user's name is derived.
 */
#include "Services/Preferences.h"

#include "Foundation/UserDefaults.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class PreferencesFixture : public testing::Test
{
protected:
    PreferencesFixture() : m_defaults(m_dir.path() + QStringLiteral("/defaults.conf")), m_preferences(m_defaults) {}

    // The order of these members matters: the defaults need the folder's path and the preferences
    // need the defaults, and destruction runs the other way, so the folder goes last.
    QTemporaryDir m_dir;
    UserDefaults m_defaults;
    Preferences m_preferences;
};

// One locale that measures in inches and one that is metric, passed explicitly so that the results
// don't hang on the machine's settings.
const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
const QLocale germany(QLocale::German, QLocale::Germany);

// One way of storing a value, with a readable name for failure messages.
struct Stored
{
    const char *name;
    std::function<void(UserDefaults &, const QString &)> store;
};

// The same on and off in several kinds, to tell a preference that checks the kind from one that
// converts whatever it finds. `nothing` leaves the key as it is.
const Stored nothing{"nothing", [](UserDefaults &, const QString &) {}};
const Stored string1{"\"1\"", [](UserDefaults &d, const QString &k) { d.setString(k, QStringLiteral("1")); }};
const Stored string0{"\"0\"", [](UserDefaults &d, const QString &k) { d.setString(k, QStringLiteral("0")); }};
const Stored stringYes{"\"yes\"", [](UserDefaults &d, const QString &k) { d.setString(k, QStringLiteral("yes")); }};
const Stored stringEmpty{"\"\"", [](UserDefaults &d, const QString &k) { d.setString(k, QString()); }};
const Stored integer0{"integer 0", [](UserDefaults &d, const QString &k) { d.setInteger(k, 0); }};
const Stored integer1{"integer 1", [](UserDefaults &d, const QString &k) { d.setInteger(k, 1); }};
const Stored integer2{"integer 2", [](UserDefaults &d, const QString &k) { d.setInteger(k, 2); }};
const Stored integer3{"integer 3", [](UserDefaults &d, const QString &k) { d.setInteger(k, 3); }};
const Stored double0{"double 0", [](UserDefaults &d, const QString &k) { d.setNumber(k, 0.0); }};
const Stored booleanTrue{"Boolean true", [](UserDefaults &d, const QString &k) { d.setBoolean(k, true); }};
const Stored booleanFalse{"Boolean false", [](UserDefaults &d, const QString &k) { d.setBoolean(k, false); }};

} // namespace

TEST_F(PreferencesFixture, NothingStoredGivesTheDefaults)
{
    // No value is an answer of its own here, distinct from a stored "off".
    EXPECT_EQ(m_preferences.darkPaper(), std::nullopt);
    EXPECT_FALSE(m_preferences.smartInsert());
    EXPECT_TRUE(m_preferences.doAutolayout());
    EXPECT_TRUE(m_preferences.doAutosave());
    EXPECT_FALSE(m_preferences.animatePopup());
    EXPECT_FALSE(m_preferences.outlineImageTextAndImage());
    EXPECT_FALSE(m_preferences.outlineImageOnlyImage());
    EXPECT_EQ(m_preferences.author(), fullUserName());
    EXPECT_TRUE(m_preferences.inches(unitedStates));
    EXPECT_FALSE(m_preferences.inches(germany));
    // Without an argument the application's default locale decides, so the expectation is worked
    // out from it.
    EXPECT_EQ(m_preferences.inches(), QLocale().measurementSystem() != QLocale::MetricSystem);
}

TEST_F(PreferencesFixture, OnOffPreferencesReadOnlyTheirStrings)
{
    struct Case
    {
        const char *key;
        std::function<bool(const Preferences &)> read;
        // Only a reference, so it has to name one of the constants above and not a temporary.
        const Stored &stored;
        bool expected;
    };
    const auto smartInsert = [](const Preferences &p) { return p.smartInsert(); };
    const auto animatePopup = [](const Preferences &p) { return p.animatePopup(); };
    const auto doAutolayout = [](const Preferences &p) { return p.doAutolayout(); };
    const auto doAutosave = [](const Preferences &p) { return p.doAutosave(); };
    // Preferences that start off turn on only for the string "1", and those that start on turn off
    // only for the string "0". So "yes" leaves fast off and keyAutoLayout on, each at its default.
    // Integer 1 doesn't turn fast on, and Boolean false doesn't turn keyAutosave off.
    const Case cases[] = {
        {"fast", smartInsert, string1, true},          {"fast", smartInsert, string0, false},
        {"fast", smartInsert, stringYes, false},       {"fast", smartInsert, integer1, false},
        {"fast", smartInsert, booleanTrue, false},     {"animatePopup", animatePopup, string1, true},
        {"animatePopup", animatePopup, integer1, false}, {"animatePopup", animatePopup, booleanTrue, false},
        {"keyAutoLayout", doAutolayout, string0, false}, {"keyAutoLayout", doAutolayout, string1, true},
        {"keyAutoLayout", doAutolayout, stringYes, true}, {"keyAutoLayout", doAutolayout, integer0, true},
        {"keyAutoLayout", doAutolayout, booleanFalse, true}, {"keyAutosave", doAutosave, string0, false},
        {"keyAutosave", doAutosave, stringEmpty, true},  {"keyAutosave", doAutosave, integer0, true},
        {"keyAutosave", doAutosave, booleanFalse, true},
    };
    for (const Case &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        m_defaults.remove(key);
        c.stored.store(m_defaults, key);
        EXPECT_EQ(c.read(m_preferences), c.expected) << c.key << " holding " << c.stored.name;
        // Leaves the key empty again, as several cases share it.
        m_defaults.remove(key);
    }
}

TEST_F(PreferencesFixture, DarkPaperKeepsANeverMadeChoiceVisible)
{
    // Any string is a choice: "1" means dark and every other listed one light, "yes" included. An
    // integer or a Boolean is treated as no choice at all.
    const std::pair<const Stored *, std::optional<bool>> cases[] = {
        {&nothing, std::nullopt}, {&string1, true}, {&string0, false}, {&stringYes, false},
        {&integer1, std::nullopt}, {&booleanTrue, std::nullopt},
    };
    for (const auto &[stored, expected] : cases) {
        // The `nothing` case depends on this, since its store writes nothing and would otherwise
        // test what was there before.
        m_defaults.remove(QStringLiteral("darkPaper"));
        stored->store(m_defaults, QStringLiteral("darkPaper"));
        EXPECT_EQ(m_preferences.darkPaper(), expected) << stored->name;
    }
    m_preferences.setDarkPaper(false);
    EXPECT_EQ(m_preferences.darkPaper(), false);
    // The setter has to write a string; a Boolean would be read back as never chosen.
    EXPECT_EQ(m_defaults.kind(QStringLiteral("darkPaper")), UserDefaults::Kind::String);
    EXPECT_EQ(m_defaults.string(QStringLiteral("darkPaper")), QStringLiteral("0"));
    m_preferences.setDarkPaper(true);
    EXPECT_EQ(m_defaults.string(QStringLiteral("darkPaper")), QStringLiteral("1"));
}

TEST_F(PreferencesFixture, ChoicesReadOnlyIntegers)
{
    // inches: the integer decides; anything else leaves it to the locale.
    const std::pair<const Stored *, std::optional<bool>> units[] = {
        {&integer0, true}, {&integer1, false}, {&integer2, false}, {&string1, std::nullopt},
        {&string0, std::nullopt}, {&booleanFalse, std::nullopt}, {&double0, std::nullopt},
    };
    for (const auto &[stored, expected] : units) {
        m_defaults.remove(QStringLiteral("inches"));
        stored->store(m_defaults, QStringLiteral("inches"));
        // Both locales are asked for every entry. With a stored integer they must agree; with no
        // value to go by they part, true for the United States and false for Germany.
        EXPECT_EQ(m_preferences.inches(unitedStates), expected.value_or(true)) << stored->name;
        EXPECT_EQ(m_preferences.inches(germany), expected.value_or(false)) << stored->name;
    }
    struct Outline
    {
        const Stored *stored;
        bool textAndImage;
        bool onlyImage;
    };
    // 1 selects text with image and 2 the image alone. Everything else, such as 3 or the string
    // "1", selects neither, and no value turns on both.
    for (const Outline &c : {Outline{&integer0, false, false}, Outline{&integer1, true, false}, Outline{&integer2, false, true},
                             Outline{&integer3, false, false}, Outline{&string1, false, false},
                             Outline{&booleanTrue, false, false}}) {
        m_defaults.remove(QStringLiteral("outlineImage"));
        c.stored->store(m_defaults, QStringLiteral("outlineImage"));
        EXPECT_EQ(m_preferences.outlineImageTextAndImage(), c.textAndImage) << c.stored->name;
        EXPECT_EQ(m_preferences.outlineImageOnlyImage(), c.onlyImage) << c.stored->name;
    }
}

TEST_F(PreferencesFixture, AuthorFallsBackToTheAccountsName)
{
    // With an empty account name the fallback checks below would prove nothing, so the test stops.
    ASSERT_FALSE(fullUserName().isEmpty());
    m_defaults.setString(QStringLiteral("author"), QStringLiteral("Jane Doe"));
    EXPECT_EQ(m_preferences.author(), QStringLiteral("Jane Doe"));
    // An author stored as an empty text counts as none, and so does one stored as an integer.
    m_defaults.setString(QStringLiteral("author"), QString());
    EXPECT_EQ(m_preferences.author(), fullUserName());
    m_defaults.setInteger(QStringLiteral("author"), 7);
    EXPECT_EQ(m_preferences.author(), fullUserName());
}

TEST_F(PreferencesFixture, DoubleSpacesStayBlanks)
{
    m_preferences.getRidOfDoubleSpacesToDot();
    // Checking the kind shows that a Boolean really was written under this key, rather than the
    // reader answering false for a missing one.
    EXPECT_EQ(m_defaults.kind(QStringLiteral("NSAutomaticPeriodSubstitutionEnabled")), UserDefaults::Kind::Boolean);
    EXPECT_EQ(m_defaults.boolean(QStringLiteral("NSAutomaticPeriodSubstitutionEnabled")), false);
}

TEST(FullUserName, TheFirstPartOfTheCommentElseTheLoginName)
{
    // The name is the text before the first comma, without blanks at its ends. If nothing remains,
    // as with "   ,", the login name steps in. The last entry makes sure that letters outside
    // ASCII survive.
    const std::pair<const char *, const char *> cases[] = {
        {"Ada Lovelace,Room 1,555-0100,,", "Ada Lovelace"},
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"Ada", "Ada"},
        {"", "ada"},
        {",Room 1", "ada"},
        {"   ,", "ada"},
        {"Zo\u00eb Saldana", "Zo\u00eb Saldana"},
    };
    for (const auto &[comment, expected] : cases)
        EXPECT_EQ(fullUserNameFrom(QString::fromUtf8(comment), QStringLiteral("ada")), QString::fromUtf8(expected)) << comment;
}
