/*
 * Checks the functions that choose the texts along a time line: years picked by range and width,
 * month names, the user's own lines, and the percent scale. The table-driven cases fix exact year
 * lists, and a sweep over widths and ranges then checks the spacing rules without naming the
 * labels. The last test runs the kinds through the common entry point, which takes its input from
 * one source object and hands back the finished texts.
 */
#include "Components/IdeaCards/CardTypes/TimeLineLabels.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>

namespace {

// Builds the expected list with both ends included when the step meets them: 1950 to 2005 by 5
// gives 12 years. The step has to be positive, as 0 would never end the loop.
QStringList timeLineLabelsTestYears(qint64 from, qint64 to, qint64 step)
{
    QStringList years;
    for (qint64 year = from; year <= to; year += step)
        years << QString::number(year);
    return years;
}

struct TimeLineYearCase
{
    // Also becomes the test's name after cleaning, so two cases must still differ once spaces have
    // turned into underscores.
    const char *name;
    qint64 firstYear;
    qint64 lastYear;
    qreal innerWidth;
    QStringList expected;
};

class TimeLineYearLabelsTest : public testing::TestWithParam<TimeLineYearCase>
{
};

TEST_P(TimeLineYearLabelsTest, GivesTheYearsOfTheRange)
{
    const TimeLineYearCase &c = GetParam();
    EXPECT_EQ(timeLineYearLabels(c.firstYear, c.lastYear, c.innerWidth), c.expected) << c.name;
}

// A reversed range gives the same ascending labels as its mirror image, and an equal range is
// widened by one year so that the axis has two ends. Past the end, 53 years on 560 units leave
// about 10.6 a year: two years take 21, too close, and five take 53, so the steps run 1950, 1955
// and on to 2005.
INSTANTIATE_TEST_SUITE_P(
    Ranges, TimeLineYearLabelsTest,
    testing::Values(
        // 56 units a year: every year.
        TimeLineYearCase{"decade", 2000, 2010, 560, timeLineLabelsTestYears(2000, 2010, 1)},
        // 5, 11 and 28 units for 1, 2 and 5 years are too close; 56 for ten.
        TimeLineYearCase{"century", 1900, 2000, 560, timeLineLabelsTestYears(1900, 2000, 10)},
        // Every five years up to 2000, then the next step past 2003.
        TimeLineYearCase{"past the end", 1950, 2003, 560, timeLineLabelsTestYears(1950, 2005, 5)},
        TimeLineYearCase{"reversed", 2010, 2000, 560, timeLineLabelsTestYears(2000, 2010, 1)},
        TimeLineYearCase{"reversed past the end", 2003, 1950, 560, timeLineLabelsTestYears(1950, 2005, 5)},
        TimeLineYearCase{"equal", 1990, 1990, 560, {QStringLiteral("1990"), QStringLiteral("1991")}},
        // No step of the list keeps 37 units: tenfold steps, a hundred thousand years each.
        TimeLineYearCase{"a million years", 1, 1000000, 560, timeLineLabelsTestYears(1, 1100001, 100000)},
        // Narrower than one spacing: the two ends.
        TimeLineYearCase{"narrow", 2000, 2010, 1, {QStringLiteral("2000"), QStringLiteral("2010")}},
        TimeLineYearCase{"below zero", -50, 50, 560, timeLineLabelsTestYears(-50, 50, 10)}),
    [](const testing::TestParamInfo<TimeLineYearCase> &info) {
        // GoogleTest accepts letters, digits and underscores in a parameter name, so "past the
        // end" becomes past_the_end.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(TimeLineYearLabels, NeighboursStandAtLeast37UnitsApartWheneverTheWidthAllows)
{
    // For the bound below, a width of 80 has room for two spacings, which allows 4 labels; 560 has
    // room for 15, which allows 17.
    for (const qreal width : {80.0, 200.0, 560.0, 1000.0, 3000.0}) {
        for (const auto &[first, last] : {std::pair<qint64, qint64>{1900, 2000}, {0, 5000}, {1, 1000000}, {1999, 2001}}) {
            const QStringList labels = timeLineYearLabels(first, last, width);
            // Stops the test here if there are fewer than two labels, since the step is read from
            // the first two.
            ASSERT_GE(labels.size(), 2);
            // Every step keeps neighbouring years 37 units apart on the axis, so no more labels fit
            // than that, plus the one appended past the end.
            EXPECT_LE(labels.size(), int((width + 0.1) / 37) + 2) << first << " to " << last << " on " << width;
            // The step is taken from the result and not recomputed, so the test holds for
            // whichever step is chosen as long as it stays even to the end.
            const qint64 step = labels[1].toLongLong() - labels[0].toLongLong();
            for (qsizetype i = 1; i < labels.size(); ++i)
                EXPECT_EQ(labels[i].toLongLong() - labels[i - 1].toLongLong(), step);
            EXPECT_EQ(labels.front(), QString::number(first));
            EXPECT_GE(labels.back().toLongLong(), last);
        }
    }
}

// The distance between the two limits does not fit a qint64, so a plain subtraction would
// overflow. The exact labels are left open; a small number of them is what counts.
TEST(TimeLineYearLabels, DamagedYearsStillGiveAFewLabels)
{
    const QStringList labels = timeLineYearLabels(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 560);
    EXPECT_GE(labels.size(), 2);
    EXPECT_LE(labels.size(), 20);
}

// The cases agree with the width less the second argument less 20: 600 - 150 - 20 = 430. With 100
// and 150 that would be -70, and the result is held at 1. Not-a-number also has to end at 1,
// although it fails ordinary comparisons.
TEST(TimeLineInnerWidth, IsTheRoomRightOfTheTitleAndNeverBelowOne)
{
    EXPECT_EQ(timeLineInnerWidth(600, 20), 560);
    EXPECT_EQ(timeLineInnerWidth(600, 150), 430);
    EXPECT_EQ(timeLineInnerWidth(100, 150), 1);
    EXPECT_EQ(timeLineInnerWidth(std::numeric_limits<qreal>::quiet_NaN(), 20), 1);
}

// Exactly twelve non-empty parts are needed. Three are too few, and thirteen are rejected as a
// whole rather than cut to the first twelve.
TEST(TimeLineMonthNames, TakesTwelveNamesOrFallsBackToInitials)
{
    const QStringList initials{"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    const struct
    {
        QString localized;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec"),
         {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        // Empty parts do not count.
        {QStringLiteral(",Jan,Feb,Mar,Apr,May,Jun,,Jul,Aug,Sep,Oct,Nov,Dec,"),
         {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {QStringLiteral("Jan,Feb,Mar"), initials},
        {QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13"), initials},
        {QString(), initials},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timeLineMonthNames(c.localized), c.expected) << c.localized.toStdString();
}

// Labels that were never set and labels set to an empty text differ: the first give the two words
// No and Labels, the second count as one empty line that is filled up to two.
TEST(TimeLineOwnLabels, KeepEmptyLinesAndAlwaysGiveTwo)
{
    const QString missing = QStringLiteral("Add more labels");
    const struct
    {
        std::optional<QString> labels;
        QStringList expected;
    } cases[] = {
        {std::nullopt, {"No", "Labels"}},
        {QString(), {"", missing}},
        {QStringLiteral("Only"), {"Only", missing}},
        {QStringLiteral("Start\n\nEnd"), {"Start", "", "End"}},
        {QStringLiteral("Act one\nAct two"), {"Act one", "Act two"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(timeLineOwnLabels(c.labels, missing), c.expected);
}

TEST(TimeLineLabelTexts, FollowTheKindOfTheCard)
{
    EXPECT_EQ(timeLineLabelKind(0), TimeLineLabelKind::percent);
    EXPECT_EQ(timeLineLabelKind(1), TimeLineLabelKind::own);
    EXPECT_EQ(timeLineLabelKind(2), TimeLineLabelKind::months);
    EXPECT_EQ(timeLineLabelKind(3), TimeLineLabelKind::years);
    // A number outside the known ones falls back to months, the same answer as for 2.
    EXPECT_EQ(timeLineLabelKind(7), TimeLineLabelKind::months);

    // A new source starts out as percent. The same object is then reused, so fields set for an
    // earlier kind stay filled and must not leak into a later one.
    TimeLineLabelSource source;
    EXPECT_EQ(timeLineLabelTexts(source, 560), (QStringList{"0", "25", "50", "75", "100"}));
    source.kind = TimeLineLabelKind::months;
    source.localizedMonths = QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l");
    EXPECT_EQ(timeLineLabelTexts(source, 560), QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l").split(u','));
    source.kind = TimeLineLabelKind::years;
    source.firstYear = 2000;
    source.lastYear = 2002;
    EXPECT_EQ(timeLineLabelTexts(source, 560), (QStringList{"2000", "2001", "2002"}));
    source.kind = TimeLineLabelKind::own;
    source.ownLabels = QStringLiteral("x");
    source.missingLabelText = QStringLiteral("more");
    EXPECT_EQ(timeLineLabelTexts(source, 560), (QStringList{"x", "more"}));
}

} // namespace
