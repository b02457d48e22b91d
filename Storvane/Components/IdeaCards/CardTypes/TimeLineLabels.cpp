/*
 * Works out the texts along a timeline's axis from plain values and keeps no state.
 * timeLineLabelTexts() picks the source by kind, and only the year labels depend on the axis
 * width. Whatever the kind, at least two texts come back.
 */
#include "Components/IdeaCards/CardTypes/TimeLineLabels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Year labels stand at least this far apart, in internal units.
constexpr qint64 timeLineYearSpacing = 37;
// Years beyond this are not history but damaged data; keeping them within it keeps the arithmetic
// below far from overflowing.
constexpr qint64 timeLineYearLimit = 1'000'000'000'000;

} // namespace

TimeLineLabelKind timeLineLabelKind(qint64 subKind)
{
    // The value 2 and unknown values alike become months.
    switch (subKind) {
    case 0:
        return TimeLineLabelKind::percent;
    case 1:
        return TimeLineLabelKind::own;
    case 3:
        return TimeLineLabelKind::years;
    default:
        return TimeLineLabelKind::months;
    }
}

qreal timeLineInnerWidth(qreal cardWidth, qreal leftTitleMargin)
{
    // A card 440 wide with a margin of 20 has an axis of 400, which leaves 20 free on the right.
    const qreal inner = cardWidth - 20 - leftTitleMargin;
    return std::isfinite(inner) ? std::max<qreal>(1, inner) : 1;
}

QStringList timeLineMonthNames(const QString &localizedList)
{
    const QStringList names = localizedList.split(u',', Qt::SkipEmptyParts);
    if (names.size() == 12)
        return names;
    return {QStringLiteral("J"), QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("A"),
            QStringLiteral("M"), QStringLiteral("J"), QStringLiteral("J"), QStringLiteral("A"),
            QStringLiteral("S"), QStringLiteral("O"), QStringLiteral("N"), QStringLiteral("D")};
}

QStringList timeLineYearLabels(qint64 firstYear, qint64 lastYear, qreal innerWidth)
{
    const qint64 first = std::clamp(firstYear, -timeLineYearLimit, timeLineYearLimit);
    const qint64 last = std::clamp(lastYear, -timeLineYearLimit, timeLineYearLimit);
    const qint64 lo = std::min(first, last);
    qint64 hi = std::max(first, last);
    // Equal years are widened to one year, so the divisions by the span below never meet zero.
    if (lo >= hi)
        hi = lo + 1;
    const qint64 span = hi - lo;
    const qreal width = std::isfinite(innerWidth) ? std::max<qreal>(1, innerWidth) : 1;
    // The cap keeps the integer products below within 64 bits.
    const auto whole = qint64(std::min<qreal>(width, 1e9));

    // A step of the whole span or more gives the two end labels, however narrow the card, so the
    // search ends there at the latest.
    qint64 step = 0;
    static constexpr std::array<qint64, 11> steps{1, 2, 5, 10, 20, 25, 50, 100, 250, 500, 1000};
    for (const qint64 candidate : steps) {
        // For 1900 to 2000 on a width of 400, step 5 gives 400 * 5 / 100 = 20, too close, and step
        // 10 gives 40, so 10 is taken.
        if (whole * candidate / span >= timeLineYearSpacing || candidate >= span) {
            step = candidate;
            break;
        }
    }
    // A span of 100000 on 400 gets only 4 units from step 1000, so the step grows to 10000, which
    // gives 40.
    if (step == 0) {
        step = steps.back();
        while (whole * step / span < timeLineYearSpacing && step < span)
            step *= 10;
    }

    QStringList texts;
    qint64 year = lo;
    const qreal advance = width / qreal(span) * qreal(step);
    // The extra 0.1 keeps rounding in the summed x from losing the label at the end.
    for (qreal x = 0; x <= width + 0.1; x += advance) {
        texts << QString::number(year);
        year += step;
    }
    // A step that does not divide the span stops short of the later year, so one more is added:
    // 1900 to 1995 in tens ends at 1990, and 2000 follows.
    if (texts.size() < 2 || texts.back() != QString::number(hi))
        texts << QString::number(year);
    return texts;
}

QStringList timeLineOwnLabels(const std::optional<QString> &labels, const QString &missingText)
{
    QStringList texts = labels ? labels->split(u'\n') : QStringList{QStringLiteral("No"), QStringLiteral("Labels")};
    // A single line such as "Start" gets the missing-labels text as its second label.
    if (texts.size() < 2)
        texts << missingText;
    return texts;
}

QStringList timeLineLabelTexts(const TimeLineLabelSource &source, qreal innerWidth)
{
    switch (source.kind) {
    case TimeLineLabelKind::percent:
        return {QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("75"),
                QStringLiteral("100")};
    case TimeLineLabelKind::own:
        return timeLineOwnLabels(source.ownLabels, source.missingLabelText);
    case TimeLineLabelKind::years:
        return timeLineYearLabels(source.firstYear, source.lastYear, innerWidth);
    case TimeLineLabelKind::months:
        break;
    }
    return timeLineMonthNames(source.localizedMonths);
}
