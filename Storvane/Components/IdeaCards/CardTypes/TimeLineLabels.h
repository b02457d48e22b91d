#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The texts along a timeline card's axis, apart from any layer, so the arithmetic can be checked alone.

// What a timeline card labels its axis with (its card's subKind).
enum class TimeLineLabelKind { percent = 0, own = 1, months = 2, years = 3 };
TimeLineLabelKind timeLineLabelKind(qint64 subKind);

// The width of the axis between the first and the last label, from the card's width and the room
// its title takes on the left: never below 1, so that a card narrower than its title still has an axis.
qreal timeLineInnerWidth(qreal cardWidth, qreal leftTitleMargin);

// The twelve month names of a comma-separated localized list, empty parts dropped; the twelve
// initials when the list does not name exactly twelve.
QStringList timeLineMonthNames(const QString &localizedList);

// The years from the earlier to the later year (in either order), every so many years that
// neighbouring labels stand at least 37 units apart on the inner width; always at least two, the last
// at or past the later year. When no step of 1, 2, 5, …, 1000 is wide enough, the steps grow tenfold.
QStringList timeLineYearLabels(qint64 firstYear, qint64 lastYear, qreal innerWidth);

// The author's own labels, one per line (empty lines stay); "No", "Labels" without any; the
// missing-labels text appended when fewer than two lines result.
QStringList timeLineOwnLabels(const std::optional<QString> &labels, const QString &missingText);

// Everything a timeline card's labels are made of.
struct TimeLineLabelSource
{
    TimeLineLabelKind kind = TimeLineLabelKind::percent;
    std::optional<QString> ownLabels;
    qint64 firstYear = 0;
    qint64 lastYear = 0;
    QString localizedMonths;
    QString missingLabelText;
};
QStringList timeLineLabelTexts(const TimeLineLabelSource &source, qreal innerWidth);
