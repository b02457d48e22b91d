/*
 * Exercises a toolbar and its items: the frames they are laid out in, their measured widths,
 * selection by mouse and by identifier, hosted views, and the colours they paint. Most tests build
 * a bar on the stack, add items, give the bar a size and then call layoutItems(), because the
 * frames follow from the bar's size and the items' widths. Expected widths are computed from the
 * same font measurements the bar is held to, not written down as numbers, so they follow the
 * installed system font. Painting is checked on grabbed images, with the appearance and the active
 * window set first, since the colours depend on both. The last two tests also save pictures of
 * complete bars.
 */
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/ViewExtensions/ViewExtensions.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"
#include "Text/Font.h"

#include "ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/FatalErrors.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Kind = SimpleToolbarItemKind;

// Label widths as the platform measures them: the system font at 72 dots per inch, so points.
qreal measured(const QString &label, qreal size, QFont::Weight weight = QFont::Normal)
{
    // The weight is set on the QFont after the conversion, and QFontMetricsF keeps the fraction of
    // the advance, which the rounding checks below depend on.
    QFont font = Font::systemFont(size).toQFont();
    font.setWeight(weight);
    return QFontMetricsF(font).horizontalAdvance(label);
}

// A whole label width comes out the same whether it is rounded or cut off, so calculateWidth()
// uses this to insist on labels that show the difference.
bool hasFraction(qreal value)
{
    return value != std::trunc(value);
}

// Kinds written compactly: "ks" keepsSelected, "s" single, "o" onOff, "u" unclickable, "g" greedy,
// "p" proportional, "h" horizontal, "hs" horizontalSmall, separated by commas.
SimpleToolbarItemKinds kindsFrom(const QString &codes)
{
    SimpleToolbarItemKinds kinds;
    // "ks,s" gives keepsSelected and single; an empty string gives no kinds at all. A code that is
    // not in the list ends the run in qFatal, so a typing error in a data row can't pass as an
    // item without kinds.
    for (const QString &code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (code == QLatin1String("ks")) kinds << Kind::keepsSelected;
        else if (code == QLatin1String("s")) kinds << Kind::single;
        else if (code == QLatin1String("o")) kinds << Kind::onOff;
        else if (code == QLatin1String("u")) kinds << Kind::unclickable;
        else if (code == QLatin1String("g")) kinds << Kind::greedy;
        else if (code == QLatin1String("p")) kinds << Kind::proportional;
        else if (code == QLatin1String("h")) kinds << Kind::horizontal;
        else if (code == QLatin1String("hs")) kinds << Kind::horizontalSmall;
        else qFatal("unknown kind code %s", qPrintable(code));
    }
    return kinds;
}

// One digit per item in the bar's order, '1' for selected: "01" means that only the second of two
// items is selected. The data rows write their states the same way.
QString selection(const SimpleToolbar &bar)
{
    QString states;
    for (const SimpleToolbarItem *item : bar.items())
        states += item->selected ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

QImage disc(const QColor &color)
{
    return ViewExtensions::circle(color, 11);
}

// Renders the whole widget for each call. The point counts in image pixels from the top left,
// which equal the widget's own coordinates at a device pixel ratio of 1.
QColor pixel(QWidget &widget, const QPoint &at)
{
    return widget.grab().toImage().pixelColor(at);
}

// A window to hold bars, and a second window to take the activation away.
struct Windows
{
    QWidget main;
    QWidget other;

    Windows()
    {
        main.resize(600, 120);
        other.resize(100, 100);
        main.show();
        other.show();
    }
    // Activation is granted by the window system some time after the request, so this waits for
    // it. It answers false when the window did not become active in time; callers check that,
    // because the item colours they compare depend on it.
    bool activate(QWidget &window)
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// The window toolbar's two tab bars: the four pane tabs and a pane's group tabs.
struct TabBars
{
    // The window is declared before the bars because their initialisers take its address. It is
    // also their parent and deletes them, so the raw pointers need no delete.
    QWidget window;
    SimpleToolbar *panes = new SimpleToolbar(&window);
    SimpleToolbar *groups = new SimpleToolbar(&window);

    TabBars()
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (SimpleToolbar *bar : {panes, groups}) {
            // Two bars of 38 without margins or spacing make up the window's height of 76 set
            // below.
            bar->setFixedHeight(38);
            column->addWidget(bar);
        }
        const QList<QPair<SimpleToolbarItemIdentifier, LocalizedString>> paneTabs{
            {SimpleToolbarItemIdentifier::toolbar1, LocalizedString::MAINDOC_HEADERS_WRITE},
            {SimpleToolbarItemIdentifier::toolbar2, LocalizedString::MAINDOC_HEADERS_ORGANIZE},
            {SimpleToolbarItemIdentifier::toolbar3, LocalizedString::MAINDOC_HEADERS_ANALYZE},
            {SimpleToolbarItemIdentifier::toolbar4, LocalizedString::MAINDOC_HEADERS_CREATIVE_CORNER}};
        // The comparison with toolbar1 selects the first tab and no other, which the test of the
        // screens relies on when it asks for the first selected item.
        for (const auto &[id, text] : paneTabs)
            panes->add(id, loc(text), loc(text), std::nullopt, {Kind::keepsSelected, Kind::single, Kind::horizontal},
                       id == SimpleToolbarItemIdentifier::toolbar1, nullptr,
                       {disc(QColor(150, 150, 150)), disc(QColor(0, 122, 255))}, [](SimpleToolbarItem *) {});
        // Widths are calculated once all tabs are in, because the last tab gets no gap after it:
        // adding another tab later would make the former last one too narrow.
        panes->calculateWidths();
        // These tabs have no identifier, so their selected state comes from the label: only
        // "Cards" starts selected.
        for (const QString &label : {QStringLiteral("Outline"), QStringLiteral("Cards"), QStringLiteral("Notes")})
            groups->add(std::nullopt, label, label, std::nullopt,
                        {Kind::onlyImage, Kind::keepsSelected, Kind::single, Kind::horizontal},
                        label == QLatin1String("Cards"), nullptr,
                        {disc(QColor(170, 170, 170)), disc(QColor(255, 149, 0))}, [](SimpleToolbarItem *) {});
        groups->calculateWidths();
        window.resize(640, 76);
    }
};

} // namespace

class SimpleToolbarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Items are given as "w<width>" (a fixed width), "g" (greedy), "p:<label>" (proportional),
    // "l:<label>" (measured label) or "-" (nothing); frames are y-up (x, y, width, height).
    void layout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("options"); // x extraWide, t topLine, b bottomLine
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<QRect>>("frames");

        // Two dividers of 1 come off the width: (500 - 2) / 3 = 166, and the next item starts at
        // 166 + 1 = 167.
        QTest::newRow("equal") << 500 << 38 << "" << QStringList{"-", "-", "-"}
                               << QList<QRect>{{0, 0, 166, 38}, {167, 0, 166, 38}, {334, 0, 166, 38}};
        // Extra-wide dividers take 20 each: (500 - 40) / 3 = 153.33, cut to 153. The items start
        // at 0, 173 and 346, and the last one takes the rest up to the edge, 500 - 346 = 154.
        QTest::newRow("equal, extra-wide dividers")
            << 500 << 38 << "x" << QStringList{"-", "-", "-"}
            << QList<QRect>{{0, 0, 153, 38}, {173, 0, 153, 38}, {346, 0, 154, 38}};
        // Each line takes one point of height, so 30 leaves 28. In y-up coordinates the bottom
        // line is what moves y to 1; a top line changes only the height, as the next row shows
        // with 29.
        QTest::newRow("equal, top and bottom lines")
            << 500 << 30 << "tb" << QStringList{"-", "-", "-"}
            << QList<QRect>{{0, 1, 166, 28}, {167, 1, 166, 28}, {334, 1, 166, 28}};
        QTest::newRow("equal, bottom line only") << 300 << 30 << "b" << QStringList{"-", "-"}
                                                 << QList<QRect>{{0, 1, 149, 29}, {150, 1, 150, 29}};
        // When all items have a width and none is greedy, the group is centred, and the divider
        // after the last item counts too: 100 + 1 + 120 + 1 = 222, so it starts at (500 - 222) / 2
        // = 139.
        QTest::newRow("centred") << 500 << 38 << "" << QStringList{"w100", "w120"}
                                 << QList<QRect>{{139, 0, 100, 38}, {240, 0, 120, 38}};
        // x = 139.5: the frames are widened to whole points.
        QTest::newRow("centred on a half point") << 501 << 38 << "" << QStringList{"w100", "w120"}
                                                 << QList<QRect>{{139, 0, 101, 38}, {240, 0, 121, 38}};
        // The greedy item gets what the others and the two dividers leave: 500 - 80 - 60 - 2 =
        // 358. It starts at 81, and the last item at 81 + 358 + 1 = 440.
        QTest::newRow("greedy") << 500 << 38 << "" << QStringList{"w80", "g", "w60"}
                                << QList<QRect>{{0, 0, 80, 38}, {81, 0, 358, 38}, {440, 0, 60, 38}};
        // With dividers of 20 the greedy item starts at 80 + 20 + 60 + 20 = 180 and has 320 left.
        QTest::newRow("greedy last reaches the edge") << 500 << 38 << "x" << QStringList{"w80", "w60", "g"}
                                                      << QList<QRect>{{0, 0, 80, 38}, {100, 0, 60, 38},
                                                                      {180, 0, 320, 38}};
        {
            // A neighbour without a width counts its label in bold 12 pt plus 20.
            const qreal natural = measured(QStringLiteral("Page 12"), 12, QFont::Bold) + 20;
            const int first = int(std::trunc(natural));
            // The greedy width is cut off from the unrounded label width, not from first, so a
            // point can be left over, and the last frame takes it. With a natural width of 66.4,
            // first is 66, greedy is 371 and third is 439, which makes the last frame 61 wide
            // instead of 60.
            const int greedy = int(std::trunc(500 - natural - 60 - 2));
            const int third = first + 1 + greedy + 1;
            QTest::newRow("greedy, measured neighbour")
                << 500 << 38 << "" << QStringList{"l:Page 12", "g", "w60"}
                << QList<QRect>{{0, 0, first, 38}, {first + 1, 0, greedy, 38}, {third, 0, 500 - third, 38}};
        }
        {
            const QStringList labels{QStringLiteral("Sociogram"), QStringLiteral("Node"), QStringLiteral("Relation")};
            qreal total = 0;
            for (const QString &label : labels)
                total += measured(label, 13);
            // The spare width is shared equally in whole points and dividers are not set aside.
            // Labels of 60.5, 30.2 and 50.3 add up to 141, so each gets 359 / 3 = 119.67, cut to
            // 119, and the widths become 179, 149 and 169.
            const qreal extra = std::trunc((500 - total) / 3);
            QList<QRect> frames;
            int x = 0;
            for (const QString &label : labels) {
                const int w = int(std::trunc(measured(label, 13) + extra));
                frames << QRect(x, 0, w, 38);
                x += w + 1;
            }
            // One proportional item is enough to change the whole bar: the two "l:" items are
            // given no kind, yet their expected frames grow by the same extra.
            QTest::newRow("proportional") << 500 << 38 << "" << QStringList{"p:Sociogram", "l:Node", "l:Relation"}
                                          << frames;
        }
    }
    void layout()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, options);
        QFETCH(QStringList, items);
        QFETCH(QList<QRect>, frames);
        SimpleToolbar bar;
        bar.extraWide = options.contains(QLatin1Char('x'));
        bar.topLine = options.contains(QLatin1Char('t'));
        bar.bottomLine = options.contains(QLatin1Char('b'));
        for (const QString &code : items) {
            SimpleToolbarItemKinds kinds;
            QString label;
            // "w", "l:" and "-" items get no kinds; they differ only in the width or label they
            // are given.
            if (code == QLatin1String("g"))
                kinds << Kind::greedy;
            else if (code.startsWith(QLatin1String("p:")))
                kinds << Kind::proportional;
            if (code.startsWith(QLatin1String("p:")) || code.startsWith(QLatin1String("l:")))
                label = code.mid(2);
            SimpleToolbarItem *item = bar.add(std::nullopt, label, label, std::nullopt, kinds, nullptr);
            // tabWidth is optional and stays unset for the other codes, which is how the layout
            // tells a fixed width from one it has to work out. It has to be set before
            // layoutItems() runs.
            if (code.startsWith(QLatin1Char('w')))
                item->tabWidth = code.mid(1).toInt();
        }
        bar.resize(width, height);
        bar.layoutItems();
        // Comparing the sizes first ends the test on a mismatch and keeps at(i) in range below.
        QCOMPARE(bar.items().size(), frames.size());
        // Qt geometry counts y downwards from the top, so it is turned over with the bar's height.
        // In a bar of 30 with only a bottom line, an item at Qt y 0 with height 29 has y-up y = 30
        // - 0 - 29 = 1.
        for (qsizetype i = 0; i < frames.size(); ++i)
            QCOMPARE(YUp::fromQt(QRectF(bar.items().at(i)->geometry()), height), QRectF(frames.at(i)));
    }

    void emptyBarLaysOutNothingAndDrawsItsBackground()
    {
        ApplicationAppearance light(Appearance::Light);
        SimpleToolbar bar;
        bar.resize(200, 38);
        bar.layoutItems();
        QVERIFY(bar.items().isEmpty());
        QVERIFY(bar.firstSelectedItem() == nullptr);
        // Samples the middle of the bar. With default settings and no items, the separator colour
        // fills it.
        QCOMPARE(pixel(bar, {100, 19}).rgb(), namedColorSeparatorLine().light().rgb());
    }

    void linesKeepTheSeparatorColourWithoutVerticalLines()
    {
        ApplicationAppearance light(Appearance::Light);
        SimpleToolbar bar;
        bar.withVerticalLines = false;
        bar.toolbarBackgroundColor = QColor(Qt::yellow);
        bar.topLine = true;
        bar.bottomLine = true;
        bar.resize(200, 30);
        const QImage image = bar.grab().toImage();
        const QRgb separator = namedColorSeparatorLine().light().rgb();
        // Rows 0 and 29 are the outermost of the 30 rows and hold the two lines; row 15 lies
        // between them and shows the background that was set.
        QCOMPARE(image.pixel(100, 0), separator);
        QCOMPARE(image.pixel(100, 29), separator);
        QCOMPARE(image.pixel(100, 15), QColor(Qt::yellow).rgb());
    }

    void calculateWidth_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("small");
        QTest::addColumn<bool>("last");
        QTest::newRow("normal") << "Organize" << false << false;
        QTest::newRow("normal, last") << "Organize" << false << true;
        QTest::newRow("small") << "Characters" << true << false;
        QTest::newRow("small, last") << "Characters" << true << true;
        QTest::newRow("normal, long") << "Creative Corner" << false << false;
    }
    void calculateWidth()
    {
        QFETCH(QString, label);
        QFETCH(bool, small);
        QFETCH(bool, last);
        const qreal labelWidth = small ? measured(label, 12, QFont::Medium) : measured(label, 13);
        // Guards the test's own data: should the system font give one of these labels a whole
        // width, the row fails with this message rather than passing without having tried the
        // rounding.
        QVERIFY2(hasFraction(labelWidth), "the case needs a label whose width has a fraction");
        const qreal margin = small ? 28 : 34;
        // The gap separates an item from the next one, so the last item has none.
        const qreal gap = last ? 0 : (small ? 30 : 40);
        SimpleToolbar bar;
        SimpleToolbarItem *item = bar.add(std::nullopt, label, label, std::nullopt,
                                          {small ? Kind::horizontalSmall : Kind::horizontal}, nullptr);
        item->calculateWidth(last);
        // Adding 0.99999 before cutting off rounds up. A normal label of 54.3 that is not last
        // gives 54.3 + 34 + 40 + 0.99999 = 129.29999, so 129, the same as 55 + 74 in the check
        // below.
        QCOMPARE(item->tabWidth.value(), std::trunc(labelWidth + margin + gap + 0.99999));
        QCOMPARE(item->tabWidth.value(), std::ceil(labelWidth) + margin + gap);
    }

    void calculateWidthsMarksOnlyTheLastItemAsLast()
    {
        SimpleToolbar bar;
        for (const QString &label : {QStringLiteral("Write"), QStringLiteral("Analyze")})
            bar.add(std::nullopt, label, label, std::nullopt, {Kind::horizontal}, nullptr);
        bar.calculateWidths();
        // 74 is the margin of 34 plus the gap of 40; the last item below keeps only the margin.
        QCOMPARE(bar.items().at(0)->tabWidth.value(), std::ceil(measured(QStringLiteral("Write"), 13)) + 74);
        QCOMPARE(bar.items().at(1)->tabWidth.value(), std::ceil(measured(QStringLiteral("Analyze"), 13)) + 34);
    }

    void calculateWidthOfAVerticalItemIsABrokenInvariant()
    {
        // While this object lives, a fatal error arrives as a FatalErrorThrown exception that the
        // test can catch, instead of ending the run.
        FatalErrorsThrow throwing;
        SimpleToolbar bar;
        SimpleToolbarItem *item = bar.add(std::nullopt, QStringLiteral("Tab"), {}, std::nullopt, {Kind::single}, nullptr);
        try {
            // The item has neither horizontal kind, and only those have a calculated width. If the
            // call returns normally, QFAIL ends the test.
            item->calculateWidth(false);
            QFAIL("no fatal error");
        } catch (const FatalErrorThrown &error) {
            QCOMPARE(error.message, QStringLiteral("not implemented"));
        }
    }

    // Clicks go through the mouse: press and release on the item.
    void click_data()
    {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("clicks");    // item indexes in order
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("callbacks"); // calls per item

        const QStringList radio{"ks,s", "ks,s"};
        // The click on the first tab is refused: the second stays selected and no callback runs.
        QTest::newRow("veto") << radio << "01" << false << "0" << "01" << "00";
        // A second click on a selected radio tab does not turn it off, but its callback runs
        // again, hence "20".
        QTest::newRow("keepsSelected and single, twice") << radio << "00" << true << "00" << "10" << "20";
        QTest::newRow("another radio tab deselects the first") << radio << "00" << true << "01" << "01" << "11";
        QTest::newRow("onOff turns on and deselects single tabs")
            << QStringList{"o", "ks,s"} << "01" << true << "0" << "10" << "10";
        // The first click deselects the radio tab, and turning the onOff tab off again does not
        // bring it back, so nothing is selected at the end.
        QTest::newRow("onOff twice turns off") << QStringList{"o", "ks,s"} << "01" << true << "00" << "00" << "20";
        QTest::newRow("onOff leaves other onOff tabs") << QStringList{"o", "o"} << "01" << true << "0" << "11" << "10";
        // Without keepsSelected the clicked tab does not stay selected, yet the click still
        // deselects the other single tab and runs the callback once.
        QTest::newRow("single alone ends deselected") << QStringList{"s", "s"} << "01" << true << "0" << "00" << "10";
        QTest::newRow("unclickable release is ignored") << QStringList{"u", "ks,s"} << "01" << true << "0" << "01"
                                                        << "00";
    }
    void click()
    {
        QFETCH(QStringList, kinds);
        QFETCH(QString, before);
        QFETCH(bool, allowed);
        QFETCH(QString, clicks);
        QFETCH(QString, after);
        QFETCH(QString, callbacks);
        SimpleToolbar bar;
        bar.resize(300, 38);
        // Has its full size before the callbacks are made, because each of them counts into its
        // own index through a reference.
        QList<int> calls(kinds.size(), 0);
        int asked = 0;
        bar.switchAllowed = [&asked, allowed] {
            ++asked;
            return allowed;
        };
        for (qsizetype i = 0; i < kinds.size(); ++i)
            bar.add(std::nullopt, QStringLiteral("Tab %1").arg(i), {}, std::nullopt, kindsFrom(kinds.at(i)),
                    before.at(i) == QLatin1Char('1'), nullptr, {}, [&calls, i](SimpleToolbarItem *) { ++calls[i]; });
        // Gives the items their frames before the clicks, which aim at the centre of each item's
        // rectangle.
        bar.layoutItems();
        bar.show();
        // Each character is one item index, so a row can name items 0 to 9.
        for (QChar c : clicks) {
            SimpleToolbarItem *item = bar.items().at(c.digitValue());
            QTest::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
            // The release has to clear the pressed state in every case, including a vetoed click
            // and an unclickable item.
            QVERIFY(!item->downOnMe);
        }
        QCOMPARE(selection(bar), after);
        QString called;
        for (int count : calls)
            called += QString::number(count);
        QCOMPARE(called, callbacks);
        // The veto row also proves that the bar asks exactly once per click. The other rows leave
        // the number of questions open.
        if (!allowed)
            QCOMPARE(asked, clicks.size());
    }

    void pressRecordsDownOnMeAndAReleaseOutsideIsNoClick()
    {
        SimpleToolbar bar;
        bar.resize(200, 38);
        int calls = 0;
        SimpleToolbarItem *tab = bar.add(std::nullopt, QStringLiteral("A"), {}, std::nullopt,
                                         {Kind::keepsSelected, Kind::single}, false, nullptr, {},
                                         [&calls](SimpleToolbarItem *) { ++calls; });
        SimpleToolbarItem *fixed = bar.add(std::nullopt, QStringLiteral("B"), {}, std::nullopt, {Kind::unclickable},
                                           nullptr);
        bar.layoutItems();
        bar.show();
        QTest::mousePress(tab, Qt::LeftButton, {}, tab->rect().center());
        QVERIFY(tab->downOnMe);
        // The release goes to the pressed tab but lies 5 points past its right edge, so it ends
        // the press without selecting the tab or running the callback.
        QTest::mouseRelease(tab, Qt::LeftButton, {}, QPoint(tab->width() + 5, 5));
        QVERIFY(!tab->downOnMe);
        QCOMPARE(calls, 0);
        QVERIFY(!tab->selected);
        QTest::mousePress(fixed, Qt::LeftButton, {}, fixed->rect().center());
        // An unclickable item does not even record the press. The release that follows leaves no
        // mouse button down for later tests.
        QVERIFY(!fixed->downOnMe);
        QTest::mouseRelease(fixed, Qt::LeftButton, {}, fixed->rect().center());
    }

    void selectById_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("after");
        // Items: cards (onOff), notes (radio), cards (radio), one without identifier.
        QTest::newRow("no match") << "1001" << int(SimpleToolbarItemIdentifier::props) << "1001";
        // Selecting by identifier is stricter than a click: it also turns off the onOff tab at 0
        // and the tab without identifier at 3.
        QTest::newRow("one match deselects every other item") << "1001" << int(SimpleToolbarItemIdentifier::notes)
                                                              << "0100";
        // Items 0 and 2 both carry the identifier. Only the later one ends up selected, since each
        // match deselects the others.
        QTest::newRow("several matches: the last wins") << "0101" << int(SimpleToolbarItemIdentifier::cards)
                                                         << "0010";
    }
    void selectById()
    {
        QFETCH(QString, before);
        QFETCH(int, id);
        QFETCH(QString, after);
        SimpleToolbar bar;
        int calls = 0;
        int asked = 0;
        // Would refuse any switch. Selecting from code must neither ask it nor run the callbacks,
        // as the two zero counts check at the end.
        bar.switchAllowed = [&asked] {
            ++asked;
            return false;
        };
        const QList<std::optional<SimpleToolbarItemIdentifier>> ids{
            SimpleToolbarItemIdentifier::cards, SimpleToolbarItemIdentifier::notes, SimpleToolbarItemIdentifier::cards,
            std::nullopt};
        const QStringList kinds{"o", "ks,s", "ks,s", "ks,s"};
        for (qsizetype i = 0; i < ids.size(); ++i)
            bar.add(ids.at(i), QStringLiteral("Tab"), {}, std::nullopt, kindsFrom(kinds.at(i)),
                    before.at(i) == QLatin1Char('1'), nullptr, {}, [&calls](SimpleToolbarItem *) { ++calls; });
        bar.select(static_cast<SimpleToolbarItemIdentifier>(id), QStringLiteral("unused"));
        QCOMPARE(selection(bar), after);
        QCOMPARE(calls, 0);
        QCOMPARE(asked, 0);
        // The expected item is found from the first '1' in the state, so "1001" stands for item 0
        // although item 3 is selected as well.
        QCOMPARE(bar.firstSelectedItem(), after.contains(QLatin1Char('1'))
                                              ? bar.items().at(after.indexOf(QLatin1Char('1')))
                                              : nullptr);
    }

    void subLabelGoesToTheHostedComboBox()
    {
        SimpleToolbar bar;
        // The combo box sits inside a plain host widget and the host is what the item gets, so the
        // bar has to look among the view's children to find it.
        auto *zoomHost = new QWidget;
        zoomHost->resize(100, 22);
        auto *zoom = new QComboBox(zoomHost);
        zoom->addItems({QStringLiteral("100 %"), QStringLiteral("150 %")});
        auto *page = new QLabel(QStringLiteral("Page 1 of 3"));
        page->resize(90, 22);
        bar.add(std::nullopt, QStringLiteral("zoom"), {}, QStringLiteral("_ZOOM"), {Kind::unclickable}, zoomHost);
        bar.add(std::nullopt, QStringLiteral("page"), {}, QStringLiteral("_PAGE"), {Kind::unclickable}, page);
        bar.add(std::nullopt, QStringLiteral("plain"), {}, QStringLiteral("_PLAIN"), {Kind::unclickable}, nullptr);

        // The index picks the entry of the combo box and the last argument picks the item. The
        // other entry and the item's own label stay as they were.
        bar.set(1, QStringLiteral("175 %"), QStringLiteral("_ZOOM"));
        QCOMPARE(zoom->itemText(1), QStringLiteral("175 %"));
        QCOMPARE(zoom->itemText(0), QStringLiteral("100 %"));
        QCOMPARE(bar.items().at(0)->label, QStringLiteral("zoom"));

        // A view whose first child is no pop-up, and no view at all: the item's own label changes.
        bar.set(0, QStringLiteral("p. 2"), QStringLiteral("_PAGE"));
        QCOMPARE(bar.items().at(1)->label, QStringLiteral("p. 2"));
        bar.set(0, QStringLiteral("new"), QStringLiteral("_PLAIN"));
        QCOMPARE(bar.items().at(2)->label, QStringLiteral("new"));
        // No item has this sub-label, so nothing changes.
        bar.set(0, QStringLiteral("nobody"), QStringLiteral("_NONE"));
        QCOMPARE(bar.items().at(2)->label, QStringLiteral("new"));
        // Items that host a view take their width from it, 100 and 90 as resized above. Without a
        // view the width stays unset.
        QCOMPARE(bar.items().at(0)->tabWidth.value(), 100.0);
        QCOMPARE(bar.items().at(1)->tabWidth.value(), 90.0);
        QVERIFY(!bar.items().at(2)->tabWidth.has_value());
    }

    void removeAllItemsEmptiesTheBar()
    {
        SimpleToolbar bar;
        bar.add(std::nullopt, QStringLiteral("a"), {}, std::nullopt, {}, new QLabel(QStringLiteral("x")));
        bar.add(std::nullopt, QStringLiteral("b"), {}, std::nullopt, {}, nullptr);
        // A child of the bar that was never added as an item; it has to go as well.
        new QLabel(QStringLiteral("stray"), &bar);
        bar.removeAllItems();
        QVERIFY(bar.items().isEmpty());
        // Checked without returning to the event loop, so the children must be gone from the bar
        // as soon as the call ends.
        QVERIFY(bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
    }

    void itemsDrawInactiveColoursOutsideTheActiveWindow()
    {
        ApplicationAppearance light(Appearance::Light);
        Windows windows;
        auto *bar = new SimpleToolbar(&windows.main);
        bar->setGeometry(0, 0, 600, 38);
        SimpleToolbarItem *selected = bar->add(std::nullopt, QStringLiteral("On"), {}, std::nullopt,
                                               {Kind::keepsSelected, Kind::single}, true, nullptr, {},
                                               [](SimpleToolbarItem *) {});
        SimpleToolbarItem *horizontal = bar->add(std::nullopt, QStringLiteral("Off"), {}, std::nullopt,
                                                 {Kind::horizontal}, false, nullptr, {}, [](SimpleToolbarItem *) {});
        bar->layoutItems();
        bar->show();

        QVERIFY(windows.activate(windows.main));
        QVERIFY(!selected->isInactive());
        // Two points in from the corner the item shows its background, clear of the label in the
        // middle.
        QCOMPARE(pixel(*selected, {2, 2}).rgb(), strongAccent(true).rgb());
        QCOMPARE(pixel(*horizontal, {2, 2}).rgb(), namedColorToolbar().light().rgb());

        QVERIFY(windows.activate(windows.other));
        QVERIFY(selected->isInactive());
        QCOMPARE(pixel(*selected, {2, 2}).rgb(), strongAccent(false).rgb());
        // In an inactive window the horizontal item shows its normal colour turned to grey, while
        // the selected one above switches to the other accent.
        QCOMPARE(pixel(*horizontal, {2, 2}).rgb(), grayscale(namedColorToolbar().light(), true).rgb());
    }

    // A horizontal item without images, and a vertical item that hosts a view, draw no label.
    void itemsThatShowOnlyTheirBackground()
    {
        ApplicationAppearance light(Appearance::Light);
        SimpleToolbar bar;
        bar.resize(300, 38);
        auto *view = new QWidget;
        view->setGeometry(0, 0, 10, 10);
        // A plain child widget paints no background of its own unless this is set, and the red
        // palette would not show.
        view->setAutoFillBackground(true);
        QPalette red = view->palette();
        red.setColor(QPalette::Window, Qt::red);
        view->setPalette(red);
        SimpleToolbarItem *horizontal = bar.add(std::nullopt, QStringLiteral("Label"), {}, std::nullopt,
                                                {Kind::horizontal}, nullptr);
        SimpleToolbarItem *hosting = bar.add(std::nullopt, QStringLiteral("Label"), {}, std::nullopt, {}, view);
        bar.layoutItems();

        // Answers whether each pixel outside the excepted rectangle has the expected colour. An
        // empty rectangle contains no point, so then the whole item is checked, and a single pixel
        // of label text makes it fail.
        const auto uniformOutside = [](SimpleToolbarItem *item, const QColor &expected, const QRect &except) {
            const QImage image = item->grab().toImage();
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (!except.contains(x, y) && image.pixel(x, y) != expected.rgb())
                        return false;
                }
            }
            return true;
        };
        // The bar is never activated here, so the expected colour is worked out from the item's
        // own state instead of assuming one.
        QVERIFY(uniformOutside(horizontal, grayscale(namedColorToolbar().light(), horizontal->isInactive()), {}));
        QVERIFY(uniformOutside(hosting, grayscale(namedColorSimpleToolbarBG().light(), hosting->isInactive()),
                               view->geometry()));
        QCOMPARE(hosting->grab().toImage().pixelColor(5, 5).rgb(), QColor(Qt::red).rgb());
    }

    // Text tabs narrower than their labels (three in a narrow inspector) keep every label inside its own
    // tab, a few pixels clear of the edges: the labels never run into each other.
    void narrowTextTabsKeepTheirLabelsApart()
    {
        ApplicationAppearance light(Appearance::Light);
        for (const int width : {250, 180, 120}) {
            SimpleToolbar bar;
            bar.resize(width, 30);
            QList<SimpleToolbarItem *> items;
            for (const QString &label : {QStringLiteral("Script Notes"), QStringLiteral("General Notes"),
                                         QStringLiteral("Attributes")})
                items << bar.add(std::nullopt, label, {}, std::nullopt, {Kind::keepsSelected, Kind::single}, nullptr);
            bar.layoutItems();
            for (SimpleToolbarItem *item : std::as_const(items)) {
                const QImage image = item->grab().toImage();
                // The corner pixel stands for the background, and any pixel that differs from it
                // counts as ink, including the soft edges of the letters.
                const QRgb background = image.pixel(0, 0);
                int inked = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixel(x, y) == background)
                            continue;
                        ++inked;
                        // Two pixel columns on either side must stay free: in an image 40 wide,
                        // ink may lie from x = 2 to x = 37.
                        QVERIFY2(x >= 2 && x < image.width() - 2,
                                 qPrintable(QStringLiteral("%1 at %2 in %3").arg(item->label).arg(x).arg(width)));
                    }
                }
                // A tab that drew no label at all would pass the check of the edges, so some ink
                // is required too.
                QVERIFY2(inked > 0, qPrintable(item->label));
            }
        }
    }

    void barsRepaintWhenAnyWindowIsActivated()
    {
        Windows windows;
        auto *bar = new SimpleToolbar(&windows.main);
        bar->setGeometry(0, 0, 600, 38);
        SimpleToolbarItem *item = bar->add(std::nullopt, QStringLiteral("Tab"), {}, std::nullopt, {Kind::single},
                                           nullptr);
        bar->layoutItems();
        bar->show();
        QVERIFY(windows.activate(windows.main));
        QVERIFY(QTest::qWaitForWindowExposed(&windows.main));

        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Only counts; answering false lets the event go on, so the item still paints.
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        item->installEventFilter(&counter);
        // Lets paints that are still waiting from the show and the first activation happen before
        // the count is taken, so that they are not mistaken for the repaint under test.
        QCoreApplication::processEvents();
        const int before = counter.paints;
        QVERIFY(windows.activate(windows.other)); // another window: the bar's own window is deactivated
        QCoreApplication::processEvents(); // the repaint requested on the activation change
        QVERIFY(counter.paints > before);
        item->removeEventFilter(&counter);
    }

    void screensOfThePaneAndGroupTabs()
    {
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            for (bool active : {true, false}) {
                // Set before the bars are built, and undone at the end of each round, so each of
                // the four combinations starts afresh.
                ApplicationAppearance look(appearance);
                TabBars bars;
                QWidget other;
                other.resize(50, 50);
                bars.window.show();
                other.show();
                (active ? bars.window : other).activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(active ? &bars.window : &other));
                // Runs after the window is shown, when the column layout has given the bars their
                // final width to centre in.
                bars.panes->layoutItems();
                bars.groups->layoutItems();

                // Both bars are centred: every tab has a measured width.
                qreal sum = 0;
                // Each tab counts with a divider of 1, the last one included. In a bar 640 wide, a
                // sum of 501 puts the first tab at floor(320 - 250.5) = 69.
                for (const SimpleToolbarItem *item : bars.panes->items())
                    sum += *item->tabWidth + 1;
                const int left = int(std::floor(bars.panes->width() / 2.0 - sum / 2));
                QCOMPARE(bars.panes->items().first()->x(), left);
                QCOMPARE(bars.panes->firstSelectedItem(), bars.panes->items().first());
                QCOMPARE(bars.panes->items().first()->isInactive(), !active);

                // The name holds both loop values, so the four pictures do not overwrite each
                // other.
                const QString name = QStringLiteral("tab-bars-%1-%2")
                                         .arg(active ? QStringLiteral("active") : QStringLiteral("inactive"),
                                              appearance == Appearance::Dark ? QStringLiteral("dark")
                                                                             : QStringLiteral("light"));
                QVERIFY(!saveScreen(bars.window, name).isEmpty());
            }
        }
    }

    void screenOfAStatusBar()
    {
        ApplicationAppearance light(Appearance::Light);
        QWidget window;
        window.resize(500, 24);
        auto *bar = new SimpleToolbar(&window);
        bar->setGeometry(0, 0, 500, 24);
        bar->topLine = true;
        auto *page = new QLabel(QStringLiteral("Page 1 of 12"));
        page->resize(90, 23);
        auto *zoomHost = new QWidget;
        zoomHost->resize(100, 23);
        auto *zoom = new QComboBox(zoomHost);
        zoom->addItems({QStringLiteral("100 %"), QStringLiteral("125 %")});
        zoom->resize(100, 23);
        bar->add(std::nullopt, QString(), {}, QStringLiteral("_PAGE"), {Kind::unclickable}, page);
        // The greedy item has no label and takes no clicks; it only fills the space that pushes
        // the zoom box to the right edge.
        bar->add(std::nullopt, QString(), {}, std::nullopt, {Kind::greedy, Kind::unclickable}, nullptr);
        bar->add(std::nullopt, QString(), {}, QStringLiteral("_ZOOM"), {Kind::unclickable}, zoomHost);
        bar->set(1, QStringLiteral("130 %"), QStringLiteral("_ZOOM"));
        window.show();
        bar->layoutItems();

        // The two hosted views and two dividers come off the width: 500 - 90 - 100 - 2 = 308.
        QCOMPARE(bar->greedyWidth(), 500.0 - 90 - 100 - 2);
        // These are Qt coordinates, where the top line moves the items down to y = 1 and leaves 23
        // of the 24 points. The greedy item starts at 90 + 1 = 91, and the next one at 91 + 308 +
        // 1 = 400.
        QCOMPARE(bar->items().at(1)->geometry(), QRect(91, 1, 308, 23));
        QCOMPARE(bar->items().at(2)->geometry(), QRect(400, 1, 100, 23));
        QCOMPARE(zoom->itemText(1), QStringLiteral("130 %"));
        QVERIFY(!saveScreen(window, QStringLiteral("status-bar")).isEmpty());
    }
};

STORVANE_QTEST(SimpleToolbarTest)

#include "SimpleToolbarTest.moc"
