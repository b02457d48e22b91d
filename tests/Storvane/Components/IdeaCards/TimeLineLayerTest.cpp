/*
 * Checks how a time line card turns its sub kind, years or own labels into an axis with ticks and
 * labels. The helper makes a card with the chosen values, a TimeLineLayer is built on it with a
 * fake host, and the tests read the layer's frames, texts and stacking back. Most expected numbers
 * follow from one geometry: without a title, the axis of a 600 wide card runs from 20 to 580, and
 * n labels come with 2n - 1 ticks. Sub kind 0 gives percentages, 1 the card's own labels, 2 month
 * names and 3 years. The later tests cover resizing, refreshing and the snap lines given out
 * during a drag.
 */
#include "BoardPartsTestSupport.h"

#include "Components/IdeaCards/CardTypes/TimeLineLayer.h"
#include "Kit/Layers/TextLayer.h"

#include "Services/Localization.h"

#include "support/QtTestRegistry.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using namespace BoardPartsTesting;
using namespace IdeaCardsTesting;

namespace {

// The tests fill this with designated initialisers, which C++ accepts only in the order of
// declaration, so moving a field here can stop them from compiling.
struct TimeLineTestValues
{
    QString title;
    qint64 subKind = 0;
    qreal width = 600;
    // Unset and empty differ: unset leaves the card's labels untouched, while an empty string is
    // written to the card.
    std::optional<QString> labels;
    qint64 firstYear = 2010;
    qint64 lastYear = 2020;
};

// Kind, title and size go in through makeCard; sub kind, labels and years follow by setters. All
// of them must be set before a layer is built on the card, because the tests read the layer
// straight after its construction.
Card *timeLineTestCard(PaneWorld &world, const TimeLineTestValues &values)
{
    CardValues card;
    card.kind = CardKind::timeline;
    card.title = values.title;
    card.width = values.width;
    card.height = 45;
    Card *made = makeCard(world, card);
    made->setSubKind(values.subKind);
    if (values.labels)
        made->setLabels(*values.labels);
    made->setFirstYear(values.firstYear);
    made->setLastYear(values.lastYear);
    return made;
}

// Keeps the order of the layer's labels, so comparing with a list checks the sequence from left to
// right as well as the texts.
QStringList timeLineTestTexts(const TimeLineLayer &layer)
{
    QStringList texts;
    for (const TextLayer *label : layer.labels())
        texts << label->string();
    return texts;
}

} // namespace

class TimeLineLayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPercentTimelineWithoutTitle()
    {
        // The order of these locals matters here and in the other tests: they are destroyed in
        // reverse, so the layer goes before the host and the world whose card it was given.
        PaneWorld world;
        FakeIdeaHost host;
        TimeLineLayer layer(&host, timeLineTestCard(world, {}), 2, 0);
        QCOMPARE(layer.bounds(), QRectF(0, 0, 600, 45));
        QCOMPARE(layer.leftTitleMargin(), 20.0);
        QVERIFY(layer.title().isHidden() && layer.titleBackground().isHidden());
        QCOMPARE(timeLineTestTexts(layer), (QStringList{"0", "25", "50", "75", "100"}));
        // The axis is 560 long and five labels leave four gaps, so the places lie 140 apart,
        // starting at 20.
        const qreal centres[] = {20, 160, 300, 440, 580};
        for (size_t i = 0; i < 5; ++i) {
            const TextLayer &label = *layer.labels()[i];
            const QRectF frame = label.frame();
            // Centred on its place, the first and the last kept within 10 units of the axis ends.
            const qreal width = TimeLineLayer::labelTextWidth(label.string());
            qreal left = centres[i] - width / 2;
            if (i == 0)
                left = std::max(left, 10.0);
            // A label centred on 580 passes 590 once it is wider than 20, so it is then moved left
            // until its right edge is at 590. A 30 wide label would start at 560 instead of 565.
            if (i == 4)
                left = std::min(left, 590 - width);
            // toAlignedRect gives the smallest whole-number rectangle around the computed one, so
            // a label may start a little further left and end a little further right than its
            // measured text.
            QCOMPARE(frame, QRectF(QRectF(left, 15, width, 20).toAlignedRect()));
            QCOMPARE(frame.top(), 15.0);
            QCOMPARE(frame.height(), 20.0);
            QCOMPARE(frame, QRectF(frame.toAlignedRect()));
            QCOMPARE(label.fontSize(), 11.0);
            QCOMPARE(label.foregroundColor(), QColor(Qt::black));
            QCOMPARE(label.alignmentMode(), TextLayer::Alignment::center);
            QCOMPARE(label.contentsScale(), 2.0);
        }
        // Five labels give nine ticks, one at each label and one halfway between neighbours, 560 /
        // 8 = 70 apart. Even indexes belong to labels and are 12 tall; the halfway ones are 7.
        QCOMPARE(int(layer.tics().size()), 9);
        for (size_t i = 0; i < 9; ++i)
            QCOMPARE(layer.tics()[i]->frame(), QRectF(20 + 70 * qreal(i), 10, 1, i % 2 == 0 ? 12 : 7));
        QCOMPARE(layer.hlin().frame(), QRectF(20, 10, 560, 1));
        QCOMPARE(layer.borderWidth(), 1.0);
    }

    void aTitleShortensTheAxis()
    {
        PaneWorld world;
        FakeIdeaHost host;
        TimeLineLayer layer(&host, timeLineTestCard(world, {.title = QStringLiteral("The war years")}), 1, 0);
        QVERIFY(!layer.title().isHidden() && !layer.titleBackground().isHidden());
        QCOMPARE(layer.title().string(), QStringLiteral("The war years"));
        // The width of the box depends on the font, so it is read from the layer and the other
        // places are derived from it instead of being written as fixed numbers.
        const QRectF box = layer.titleBackground().frame();
        QCOMPARE(box.topLeft(), QPointF(10, 5));
        QCOMPARE(box.height(), 35.0);
        QCOMPARE(layer.title().frame().left(), 20.0);
        QCOMPARE(layer.title().frame().width(), box.width() - 20);
        QVERIFY(box.width() > 60);
        QCOMPARE(layer.leftTitleMargin(), box.width() + 40);
        // The title moves only the start of the axis; its end stays 20 before the card's right
        // edge. With a box 100 wide the axis would start at 140 and be 600 - 20 - 140 = 440 long.
        QCOMPARE(layer.hlin().frame(), QRectF(box.width() + 40, 10, 600 - 20 - (box.width() + 40), 1));
        QCOMPARE(layer.tics().front()->frame().left(), box.width() + 40);
        QCOMPARE(layer.tics().back()->frame().left(), 580.0);
        QVERIFY(layer.title().zPosition() > layer.titleBackground().zPosition());
    }

    // Qt Test pairs this with yearsOnTheCard by the _data suffix and runs that test once for each
    // row. The column names must match those fetched there.
    void yearsOnTheCard_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("decade") << qint64(2000) << qint64(2010)
                                << QStringList{"2000", "2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008", "2009", "2010"};
        QTest::newRow("century") << qint64(1900) << qint64(2000)
                                 << QStringList{"1900", "1910", "1920", "1930", "1940", "1950", "1960", "1970", "1980", "1990", "2000"};
        // A span of 53 years gets steps of 5. The labels go on until the last year is covered, so
        // 2003 ends at 2005.
        QTest::newRow("past the end") << qint64(1950) << qint64(2003)
                                      << QStringList{"1950", "1955", "1960", "1965", "1970", "1975", "1980", "1985", "1990", "1995", "2000", "2005"};
        // The same years the other way round must give the same labels, so the order in which they
        // are stored does not matter.
        QTest::newRow("reversed") << qint64(2003) << qint64(1950)
                                  << QStringList{"1950", "1955", "1960", "1965", "1970", "1975", "1980", "1985", "1990", "1995", "2000", "2005"};
        // Equal years still give two labels, which keeps the axis from having no length in years
        // and the spacing below from dividing by zero.
        QTest::newRow("equal") << qint64(1990) << qint64(1990) << QStringList{"1990", "1991"};
    }

    void yearsOnTheCard()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(QStringList, expected);
        PaneWorld world;
        FakeIdeaHost host;
        TimeLineLayer layer(&host, timeLineTestCard(world, {.subKind = 3, .firstYear = first, .lastYear = last}), 1, 0);
        QCOMPARE(timeLineTestTexts(layer), expected);
        QCOMPARE(int(layer.tics().size()), 2 * expected.size() - 1);
        // Spread evenly over the axis whatever the years: the last label at its right end.
        const qreal step = 560.0 / qreal(expected.size() - 1);
        // The first and last labels are left out because they may be moved off their places to
        // stay near the axis. The tolerance of 1 allows for frames widened to whole units. With
        // only two labels the loop does not run.
        for (int i = 1; i + 1 < expected.size(); ++i)
            QVERIFY(std::abs(layer.labels()[size_t(i)]->frame().center().x() - (20 + step * i)) <= 1);
        QCOMPARE(layer.tics().back()->frame().left(), 580.0);
    }

    void aMillionYearsMakeAFewLabels()
    {
        PaneWorld world;
        FakeIdeaHost host;
        TimeLineLayer layer(&host, timeLineTestCard(world, {.subKind = 3, .firstYear = 1, .lastYear = 1000000}), 1, 0);
        const QStringList texts = timeLineTestTexts(layer);
        QCOMPARE(texts.front(), QStringLiteral("1"));
        // The steps are 100000 years and count from the first year, not from a round number, hence
        // 100001. This goes on to 1000001, which makes eleven labels.
        QCOMPARE(texts[1], QStringLiteral("100001"));
        QVERIFY(texts.size() <= 12);
    }

    void aCardNarrowerThanItsTitleStillHasTwoLabels()
    {
        PaneWorld world;
        FakeIdeaHost host;
        // Each sub kind has its own way of making labels, so each must cope with too little room.
        // The empty label text matters for sub kind 1, which must still come up with two.
        for (const qint64 kind : {0, 1, 2, 3}) {
            TimeLineLayer layer(&host,
                                timeLineTestCard(world, {.title = QStringLiteral("A title much wider than the card"),
                                                         .subKind = kind, .width = 60, .labels = QString()}),
                                1, 0);
            QVERIFY(layer.labels().size() >= 2);
            QCOMPARE(layer.tics().size(), 2 * layer.labels().size() - 1);
            // The title's margin alone is wider than the card, so the plain subtraction would give
            // a negative axis length. The length is held at 1 instead.
            QCOMPARE(layer.hlin().frame().width(), 1.0);
            for (const TextLayer *label : layer.labels()) {
                const QRectF frame = label->frame();
                QVERIFY(std::isfinite(frame.left()) && std::isfinite(frame.width()));
            }
        }
    }

    void monthsAndOwnLabels()
    {
        PaneWorld world;
        FakeIdeaHost host;
        TimeLineLayer months(&host, timeLineTestCard(world, {.subKind = 2}), 1, 0);
        QCOMPARE(timeLineTestTexts(months), loc(LocalizedString::MONTHS_PREFIXES).split(u','));
        QCOMPARE(months.labels().size(), size_t(12));

        // Own labels are split at line breaks. A single one is followed by a localized filler, so
        // that the axis has a label at both ends.
        TimeLineLayer own(&host, timeLineTestCard(world, {.subKind = 1, .labels = QStringLiteral("Only one")}), 1, 0);
        QCOMPARE(timeLineTestTexts(own),
                 (QStringList{"Only one", loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_TIMELINE_MISSING)}));
        // The blank line in the middle is kept as an empty label; dropping it would move the other
        // labels to different places.
        TimeLineLayer three(&host, timeLineTestCard(world, {.subKind = 1, .labels = QStringLiteral("Birth\n\nDeath")}), 1, 0);
        QCOMPARE(timeLineTestTexts(three), (QStringList{"Birth", "", "Death"}));
    }

    void theFirstAndLastLabelsStayNearTheAxis()
    {
        PaneWorld world;
        FakeIdeaHost host;
        const QString first = QStringLiteral("The very long beginning of everything");
        const QString last = QStringLiteral("And a long ending at the right");
        TimeLineLayer layer(&host, timeLineTestCard(world, {.subKind = 1, .labels = first + QStringLiteral("\nmiddle\n") + last}), 1, 0);
        const QRectF firstFrame = layer.labels().front()->frame();
        const QRectF middleFrame = layer.labels()[1]->frame();
        const QRectF lastFrame = layer.labels().back()->frame();
        // Clamped to 10 units before the axis start and after its end, and no wider than half the
        // way to the middle label and the 10 units beyond the end, less 4.
        const qreal share = 280.0 / 2 + 10 - 4;
        // Guards the checks below: if the first text were narrower than its share, its width would
        // say nothing about shortening.
        QVERIFY(TimeLineLayer::labelTextWidth(first) > share);
        QCOMPARE(firstFrame.left(), 10.0);
        QVERIFY(std::abs(firstFrame.width() - share) <= 1);
        QCOMPARE(lastFrame.right(), 590.0);
        // Unlike the first label, the last may be narrower than its share, so the smaller of the
        // two widths sets its left edge.
        QVERIFY(std::abs(lastFrame.left() - (590 - std::min(share, TimeLineLayer::labelTextWidth(last)))) <= 1);
        QVERIFY(firstFrame.right() <= middleFrame.left() && middleFrame.right() <= lastFrame.left());
        QVERIFY(std::abs(middleFrame.center().x() - 300) <= 1);
        QCOMPARE(layer.labels().front()->truncationMode(), TextLayer::Truncation::end);
        QCOMPARE(layer.labels().back()->truncationMode(), TextLayer::Truncation::end);
        // Long labels everywhere are shortened to their share and never run into each other.
        TimeLineLayer crowded(&host,
                              timeLineTestCard(world, {.subKind = 1,
                                                       .labels = QStringLiteral("Born in the harbour town\nSchool years by the sea\n"
                                                                                "The war and the long winter\nMarried\nThe long night")}),
                              1, 0);
        for (size_t i = 0; i + 1 < crowded.labels().size(); ++i)
            QVERIFY(crowded.labels()[i]->frame().right() <= crowded.labels()[i + 1]->frame().left());
        // A short first label centres on the axis start.
        TimeLineLayer percent(&host, timeLineTestCard(world, {}), 1, 0);
        QVERIFY(percent.labels().front()->frame().left() > 10);
    }

    void sizesAndStacking()
    {
        PaneWorld world;
        FakeIdeaHost host;
        host.zoom = 2;
        TimeLineLayer layer(&host, timeLineTestCard(world, {}), 1, 0);
        // Both sides are below the minimum here and are raised to 100 by 45. The 700 by 80 after
        // it is taken as it is, so the host's zoom of 2 does not scale the size.
        layer.setSize(50, 20);
        QCOMPARE(layer.bounds(), QRectF(0, 0, 100, 45));
        layer.setSize(700, 80);
        QCOMPARE(layer.bounds(), QRectF(0, 0, 700, 80));
        QCOMPARE(layer.minimalSize(), QSizeF(880, 45));
        QCOMPARE(layer.handle(), (std::vector<Handle>{{QPointF(-0.5, 0), HandleDirection::left},
                                                      {QPointF(0.5, 0), HandleDirection::right}}));

        // Axis, ticks and labels go one above the layer, the title's background nine above and its
        // text ten above, so the title always covers the axis.
        layer.setZPositionForSelfAndChildren(50);
        QCOMPARE(layer.zPosition(), 50.0);
        QCOMPARE(layer.hlin().zPosition(), 51.0);
        for (const Layer *tick : layer.tics())
            QCOMPARE(tick->zPosition(), 51.0);
        for (const Layer *label : layer.labels())
            QCOMPARE(label->zPosition(), 51.0);
        QCOMPARE(layer.title().zPosition(), 60.0);
        QCOMPARE(layer.titleBackground().zPosition(), 59.0);
        // A refresh keeps the stacking for the new ticks and labels.
        layer.refresh(1, QSizeF(900, 45));
        QCOMPARE(layer.bounds(), QRectF(0, 0, 900, 45));
        QCOMPARE(layer.tics().back()->zPosition(), 51.0);
        QCOMPARE(layer.hlin().frame(), QRectF(20, 10, 860, 1));
    }

    void snapLinesWithOnePerTickFromTheStoredPlace()
    {
        PaneWorld world;
        FakeBoard board;
        board.zoom = 0.5;
        board.offsetPx = QPointF(40, 30);
        Card *card = timeLineTestCard(world, {});
        card->setX(1000);
        card->setY(200);
        auto *layer = board.place(std::make_unique<TimeLineLayer>(&board, card, 1, 0));
        // Dragged 100 pixels right and 20 up: 200 and 40 internal units.
        layer->draggingPos = layer->position() + QPointF(100, 20);
        RecordingSnapLines lines;
        layer->addSnapLinesMoving(true, lines, {});
        std::vector<RecordedSnapLine> expected;
        const auto add = [&](SnapLineSink::Orientation orientation, qreal c) {
            expected.push_back({orientation, SnapLineSink::Kind::dynamicLine, c});
        };
        // The card is 45 high, which puts its edges at 217.5 and 262.5. The third line lies 20
        // below the lower edge, at 197.5.
        for (const qreal y : {240 - 22.5, 240 + 22.5, 240 - 22.5 - 20})
            add(SnapLineSink::Orientation::horizontal, y);
        for (const qreal x : {1200 - 300.0, 1200 + 300.0})
            add(SnapLineSink::Orientation::vertical, x);
        // These lines start from the stored x of 1000 and not from the dragged 1200, so they run
        // from 720 to 1280 in steps of 70.
        for (int i = 0; i < 9; ++i)
            add(SnapLineSink::Orientation::vertical, 1000 - 300 + 20 + 70 * qreal(i));
        QCOMPARE(lines.lines.size(), expected.size());
        // Lines are compared by index, so the order in which the layer gives them out is part of
        // the check: horizontal ones, the two side edges, then the ticks from left to right.
        for (size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(lines.lines[i].orientation, expected[i].orientation);
            QCOMPARE(lines.lines[i].kind, expected[i].kind);
            QVERIFY2(std::abs(lines.lines[i].coordinate - expected[i].coordinate) < 1e-6,
                     qPrintable(QStringLiteral("line %1: %2").arg(i).arg(lines.lines[i].coordinate)));
        }
    }
};

STORVANE_QTEST(TimeLineLayerTest)

#include "TimeLineLayerTest.moc"
