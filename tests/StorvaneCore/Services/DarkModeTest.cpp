/*
 * Checks how the dark or light answer is reached, how clients hear about changes, and how named
 * colours follow the outcome. Masking beats everything else; otherwise a view's palette decides
 * for that view, and the application's setting or palette decides when there is no view. The
 * queries that respect preferences also need the dark-paper preference. Most tests use a DarkMode
 * of their own to keep masks, settings and clients apart, but colours consult the shared one, so a
 * test that masks it must unmask it. Palette and preference are set through scoped objects and end
 * with their block.
 */
#include "support/AppearanceFixture.h"

#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/NamedColors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString darkPaperKey = QStringLiteral("darkPaper");

// The dark-paper preference for one test; removed afterwards.
class DarkPaper
{
public:
    // An absent value is a case of its own, different from "0", so any leftover is removed instead
    // of being left in place.
    explicit DarkPaper(const std::optional<QString> &value)
    {
        if (value)
            UserDefaults::standard().setString(darkPaperKey, *value);
        else
            UserDefaults::standard().remove(darkPaperKey);
    }
    ~DarkPaper() { UserDefaults::standard().remove(darkPaperKey); }
};

// One snapshot of the four ways to ask, so a test can compare them before, during and after
// masking.
struct Answers
{
    bool dark;
    bool darkForNoView;
    bool darkRespectingPreferences;
    bool darkRespectingPreferencesForNoView;
};

Answers answers(const DarkMode &mode)
{
    // A null palette means that no view is given, which makes the application's appearance decide.
    return {mode.dark(), mode.dark(nullptr), mode.darkRespectingPreferences(), mode.darkRespectingPreferencesFor(nullptr)};
}

} // namespace

TEST(DarkMode, AppearanceOfPalette)
{
    EXPECT_EQ(appearanceOf(ApplicationAppearance::paletteFor(Appearance::Dark)), Appearance::Dark);
    EXPECT_EQ(appearanceOf(ApplicationAppearance::paletteFor(Appearance::Light)), Appearance::Light);
}

TEST(DarkMode, MaskingSwitchesEveryQueryOff)
{
    // Dark palette and dark paper together make all four answers true at first. Without that
    // starting point the false answers after mask() would prove nothing.
    ApplicationAppearance appearance(Appearance::Dark);
    DarkPaper paper(QStringLiteral("1"));
    DarkMode mode;
    Answers a = answers(mode);
    EXPECT_TRUE(a.dark && a.darkForNoView && a.darkRespectingPreferences && a.darkRespectingPreferencesForNoView);

    mode.mask();
    EXPECT_TRUE(mode.masked());
    a = answers(mode);
    EXPECT_FALSE(a.dark || a.darkForNoView || a.darkRespectingPreferences || a.darkRespectingPreferencesForNoView);
    const QPalette darkView = ApplicationAppearance::paletteFor(Appearance::Dark);
    // A view with a dark palette of its own is masked as well.
    EXPECT_FALSE(mode.dark(&darkView));

    mode.unmask();
    a = answers(mode);
    // Unmasking brings the earlier answers back, so masking has not altered the preference or the
    // appearance.
    EXPECT_TRUE(a.dark && a.darkForNoView && a.darkRespectingPreferences && a.darkRespectingPreferencesForNoView);
}

TEST(DarkMode, DarkPaperMustBePresentAndOn)
{
    ApplicationAppearance appearance(Appearance::Dark);
    DarkMode mode;
    // Just the string "1" switches dark paper on; absent, "0" and even "true" leave it off. The
    // plain dark() ignores the preference and stays true in each row.
    const struct
    {
        std::optional<QString> stored;
        bool darkPaper;
    } cases[] = {{std::nullopt, false}, {QStringLiteral("0"), false}, {QStringLiteral("1"), true},
                 {QStringLiteral("true"), false}};
    for (const auto &c : cases) {
        // Created inside the loop, so the stored value is removed before the next row sets its
        // own.
        DarkPaper paper(c.stored);
        const QString name = c.stored.value_or(QStringLiteral("<absent>"));
        EXPECT_TRUE(mode.dark()) << name.toStdString();
        EXPECT_EQ(mode.darkRespectingPreferences(), c.darkPaper) << name.toStdString();
        EXPECT_EQ(mode.darkRespectingPreferencesFor(nullptr), c.darkPaper) << name.toStdString();
    }
    UserDefaults::standard().setInteger(darkPaperKey, 1);
    EXPECT_FALSE(mode.darkRespectingPreferences()) << "a number is not the stored form of an on/off preference";
    // This value was stored without a DarkPaper object, so it has to be removed by hand.
    UserDefaults::standard().remove(darkPaperKey);
}

TEST(DarkMode, DarkPaperAloneDoesNotMakeALightAppearanceDark)
{
    // The counterpart to the test above: the preference is on but the appearance is light. Both
    // conditions must hold.
    ApplicationAppearance appearance(Appearance::Light);
    DarkPaper paper(QStringLiteral("1"));
    DarkMode mode;
    EXPECT_FALSE(mode.dark());
    EXPECT_FALSE(mode.darkRespectingPreferences());
}

TEST(DarkMode, ViewPaletteDecidesForTheView)
{
    ApplicationAppearance appearance(Appearance::Light);
    DarkMode mode;
    // Queries take a pointer to the palette, so the palettes are kept in named variables that
    // outlive the calls.
    const QPalette darkView = ApplicationAppearance::paletteFor(Appearance::Dark);
    const QPalette lightView = ApplicationAppearance::paletteFor(Appearance::Light);
    EXPECT_TRUE(mode.dark(&darkView));
    EXPECT_FALSE(mode.dark(&lightView));
    EXPECT_FALSE(mode.dark(nullptr)) << "no view: the application's appearance";
    {
        DarkPaper paper(QStringLiteral("1"));
        // The view's palette supplies the dark half of the condition although the application is
        // light. Once the block has removed the preference, the same question is answered with
        // false.
        EXPECT_TRUE(mode.darkRespectingPreferencesFor(&darkView));
    }
    EXPECT_FALSE(mode.darkRespectingPreferencesFor(&darkView));
}

TEST(DarkMode, ApplicationSettingOverridesThePalette)
{
    ApplicationAppearance appearance(Appearance::Light);
    DarkMode mode;
    // A new DarkMode follows the palette until a setting is made.
    EXPECT_EQ(mode.effectiveApplicationAppearance(), Appearance::Light);
    mode.setAppearanceSetting(AppearanceSetting::Dark);
    EXPECT_TRUE(mode.dark());
    {
        // The palette turns dark here while the setting goes to Light, so each of the next two
        // answers can come from one source only: first the setting, then, with System, the
        // palette.
        ApplicationAppearance dark(Appearance::Dark);
        mode.setAppearanceSetting(AppearanceSetting::Light);
        EXPECT_FALSE(mode.dark());
        mode.setAppearanceSetting(AppearanceSetting::System);
        EXPECT_TRUE(mode.dark());
    }
    // The setting is still System, so the answer changes with the light palette that returns at
    // the end of the block.
    EXPECT_FALSE(mode.dark());
}

TEST(DarkMode, ClientsReceiveTrueForTheUserNotificationAndFalseForRelated)
{
    DarkMode mode;
    int first = 0;
    int second = 0;
    // Records which client was called and with what value, in order, so the comparisons also pin
    // that clients are called in the order they were added.
    std::vector<std::pair<int, bool>> calls;
    // The address of the local variable serves merely as a key. It has to be unique and stay valid
    // as an identity until the client is removed or the mode is gone.
    mode.add(&first, [&](bool value) { calls.emplace_back(1, value); });
    mode.add(&second, [&](bool value) { calls.emplace_back(2, value); });

    NotificationCenter::defaultCenter().post(darkModeByUserNotification);
    // Checked right after posting, so delivery has to be finished when post() returns.
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, true}, {2, true}}));
    calls.clear();
    NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1, false}, {2, false}}));
}

TEST(DarkMode, AddingUnderTheSameKeyKeepsOnlyTheLastAction)
{
    DarkMode mode;
    int owner = 0;
    int oldCalls = 0;
    int newCalls = 0;
    mode.add(&owner, [&](bool) { ++oldCalls; });
    // The same key replaces the stored action; if both were kept, one notification would raise
    // both counters.
    mode.add(&owner, [&](bool) { ++newCalls; });
    NotificationCenter::defaultCenter().post(darkModeByUserNotification);
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(newCalls, 1);

    mode.remove(&owner);
    mode.remove(&owner); // nothing stored any more: nothing happens
    NotificationCenter::defaultCenter().post(darkModeByUserNotification);
    EXPECT_EQ(newCalls, 1);
}

TEST(DarkMode, ClientRemovedByAnEarlierActionIsNotCalled)
{
    DarkMode mode;
    int first = 0;
    int second = 0;
    int secondCalls = 0;
    // Removes another client while the notification is being handed out. The loop over the clients
    // must survive that change and must check that a client is still registered before calling it.
    // The test relies on the first client being called first.
    mode.add(&first, [&](bool) { mode.remove(&second); });
    mode.add(&second, [&](bool) { ++secondCalls; });
    NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
    EXPECT_EQ(secondCalls, 0);
}

TEST(DarkMode, StopsObservingWhenDestroyed)
{
    // Declared outside the block, so both outlive the mode and the counter can be read after it is
    // gone.
    int calls = 0;
    int owner = 0;
    {
        DarkMode mode;
        mode.add(&owner, [&](bool) { ++calls; });
    }
    // The destroyed mode must have left the notification centre, or this post would reach a dead
    // object.
    NotificationCenter::defaultCenter().post(darkModeByUserNotification);
    EXPECT_EQ(calls, 0);
}

TEST(NamedColors, EveryGlobalHasItsColourAndBothSelectedTextsAgree)
{
    // Pointers to the accessor functions, so the colours are fetched inside the loop and one body
    // covers them all.
    const NamedColor &(*globals[])() = {
        namedColorPlaceholderBorder, namedColorToolbar,          namedColorSeparatorLine, namedColorIconBorder,
        namedColorSimpleToolbarBG,   namedColorInspector,        namedColorPaperColor,    namedColorWriterBackground,
        namedColorVadornsRect,       namedColorHtmlBody,         namedColorListView,
        namedColorWeaklyAccentedSelectedText, namedColorWeaklyAccentedSecondarySelectedText,
    };
    for (auto global : globals) {
        const NamedColor &color = global();
        EXPECT_TRUE(color.light().isValid()) << color.name().toStdString();
        EXPECT_TRUE(color.dark().isValid()) << color.name().toStdString();
        // Looking up a colour's own name must lead back to an equal entry, which ties the
        // accessors to the catalogue.
        EXPECT_EQ(NamedColor::named(color.name()), color);
    }
    // The name in the catalogue can differ from the accessor's: the "BG" is missing here.
    EXPECT_EQ(namedColorSimpleToolbarBG().name(), QStringLiteral("colorSimpleToolbar"));
    EXPECT_EQ(namedColorWeaklyAccentedSecondarySelectedText(), namedColorWeaklyAccentedSelectedText());
    EXPECT_FALSE(NamedColor::named(QStringLiteral("colorNoSuchThing")).has_value());
}

TEST(NamedColors, PaperIsDarkInTheDarkAppearanceUnlessMasked)
{
    const NamedColor &paper = namedColorPaperColor();
    // Lightness runs from 0 to 255, so the light paper lies near white and the dark paper near
    // black.
    EXPECT_GT(paper.light().lightness(), 200);
    EXPECT_LT(paper.dark().lightness(), 60);

    ApplicationAppearance appearance(Appearance::Dark);
    EXPECT_EQ(paper.current(), paper.dark());
    // It has to be the shared mode, because current() takes no mode as an argument; masking a
    // local one would leave the colour dark.
    DarkMode::shared().mask();
    EXPECT_EQ(paper.current(), paper.light()) << "masked drawing is light";
    DarkMode::shared().unmask();
}

TEST(NamedColors, NineDistinctRevisionColours)
{
    const QList<NamedColor> &colors = revisionColors();
    ASSERT_EQ(colors.size(), 9);
    for (int i = 0; i < colors.size(); ++i) {
        // Names count from 1 and the list from 0, so index 0 holds "revision1" and index 8
        // "revision9".
        EXPECT_EQ(colors[i].name(), QStringLiteral("revision%1").arg(i + 1));
        // Compares each colour with those before it, so every pair is met once, 36 pairs for nine
        // colours. Light and dark values are checked separately because two colours could differ
        // in one appearance and coincide in the other.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(colors[i].light(), colors[j].light()) << i << " " << j;
            EXPECT_NE(colors[i].dark(), colors[j].dark()) << i << " " << j;
        }
    }
}
