/*
 * Checks how a page's header, footer, lock image, watermark and revision bands are worked out and
 * drawn. Most tests lay out a document of at least two pages, wrap it in a Drawer, and then either
 * ask PageDrawing for a line's text and position or draw into an image and count or compare
 * pixels. The screen path and the output path are drawn separately, since the lock and the
 * appearance's colours belong to the screen alone. Headers and footers are added before the
 * layout, and changed settings must be handed to the drawing again before they count.
 */
#include "EngineFixture.h"

#include "Editor/PageDrawing.h"
#include "Layout/Canvas.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DecorationTabStops.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Foundation/UserDefaults.h"
#include "Services/DarkMode.h"
#include "Services/NamedColors.h"
#include "support/AppearanceFixture.h"
#include "support/QtPrinters.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A fixed day in place of the clock, so that {Date} gives 2024/3/7 whenever the tests run.
QDate march7() { return QDate(2024, 3, 7); }

// Holds the fixture by reference, so the fixture has to outlive it. The settings are taken by
// value: a test that alters its own copy later reaches the drawing only through setSettings().
struct Drawer
{
    EngineFixture &fixture;
    // Declared before drawing, whose constructor takes it: members are initialised in the order of
    // their declaration.
    TextRenderer renderer;
    PageDrawing drawing;

    Drawer(EngineFixture &fixture, PageDrawingSettings settings)
        : fixture(fixture)
        , drawing(fixture.proxies, renderer, *fixture.document.revision(), std::move(settings))
    {
    }

    // The painter is left unscaled and the zoom is passed on, so the drawing does the scaling
    // itself; the image and the rectangle are already in zoomed pixels.
    QImage screen(Page &page, double zoom = 1)
    {
        QImage image = blank(page, zoom);
        QPainter painter(&image);
        drawing.drawPageFragment(painter, page, QRectF(QPointF(0, 0), image.size()), zoom, QColor(0xb3, 0xd7, 0xff),
                                 false);
        return image;
    }
    QImage single(Page &page)
    {
        QImage image = blank(page, 1);
        QPainter painter(&image);
        drawing.drawsSinglePage(painter, page, QRectF(QPointF(0, 0), image.size()));
        return image;
    }
    static QImage blank(const Page &page, double zoom)
    {
        QImage image(int(page.managedSizeWidth() * zoom), int(page.managedSizeHeight() * zoom),
                     QImage::Format_ARGB32);
        // A new QImage has undefined contents, and markedIn() takes every pixel that is not opaque
        // white for ink.
        image.fill(Qt::white);
        return image;
    }
};

// Counts the pixels that are not pure white, faint antialiased edges included. The area is clipped
// to the image, so an oversized rectangle stands for the whole page and one outside it gives 0.
int markedIn(const QImage &image, const QRect &area)
{
    int count = 0;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
}

// Two pages: a scene whose action runs onto the second.
void addTwoPages(EngineFixture &fixture)
{
    BaseItem *scene = fixture.add(nullptr, ItemType::scene);
    fixture.add(scene, ItemType::intExt, QStringLiteral("house - day"));
    for (int i = 0; i < 12; ++i)
        fixture.add(scene, ItemType::general, linesOfText(5, QStringLiteral("word%1").arg(i)));
    fixture.layout();
    // An ASSERT returns from the function it stands in, which is why this helper returns void.
    // Tests that index chain()[1] need the second page.
    ASSERT_GE(fixture.pageCount(), 2);
}

PageDrawingSettings settingsOn(bool book = false)
{
    PageDrawingSettings settings;
    settings.today = march7;
    settings.displayName = QStringLiteral("Night Train");
    settings.book = book;
    return settings;
}

} // namespace

TEST(PageDrawingTest, PlaceholdersOfHeaderAndFooter)
{
    EngineFixture fixture;
    addTwoPages(fixture);
    fixture.document.revision()->setLabel(QStringLiteral("Blue"));
    Drawer drawer(fixture, settingsOn());
    Page &first = *fixture.chain().front();
    first.setLabel(QStringLiteral("1"));
    const QString scene = fixture.proxies.sceneInfo(first);
    // With an empty text the comparison below could not tell a filled placeholder from a dropped
    // one.
    EXPECT_FALSE(scene.isEmpty());
    // {Scene} and {Section} both become the page's scene info, which arg() puts in at both %1
    // marks. {Page} is the page's label, not its index, and an unknown name such as {Other} stays
    // as written.
    EXPECT_EQ(drawer.drawing.replacePlaceholders(
                  QStringLiteral("{Revision}|{Page}|{Scene}|{Section}|{Date}|{Filename}|{Other}"), first),
              QStringLiteral("Blue|1|%1|%1|2024/3/7|Night Train|{Other}").arg(scene));
}

TEST(PageDrawingTest, HeaderAndFooterTable)
{
    struct Case
    {
        const char *name;
        QString header;
        bool headerEnabled;
        QString footer;
        // Selects the Novel document and the book setting together, and with them the Charter font
        // and the centred footer expected below.
        bool book;
        bool headerShown;
        bool footerOnSecond;
    };
    // An enabled line is dropped when its text is empty, yet a single blank still yields a
    // decoration. The footer is enabled in every row, so the fourth row shows that a disabled
    // header leaves it alone.
    const Case cases[] = {
        {"both enabled", QStringLiteral("{Filename}"), true, QStringLiteral("Page {Page}"), false, true, true},
        {"empty texts are not drawn", QString(), true, QString(), false, false, false},
        {"a blank is drawn", QStringLiteral(" "), true, QStringLiteral(" "), false, true, true},
        {"disabled header", QStringLiteral("Header"), false, QStringLiteral("Footer"), false, false, true},
        {"book footer", QStringLiteral("Header"), true, QStringLiteral("Chapter {Page}"), true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture(c.book ? QStringLiteral("Novel") : QStringLiteral("Screenplay"));
        Revision *revision = fixture.document.revision();
        newPageHeader(fixture.document.context(), revision, c.header, c.headerEnabled);
        newPageFooter(fixture.document.context(), revision, c.footer, true);
        addTwoPages(fixture);
        Drawer drawer(fixture, settingsOn(c.book));
        Page &first = *fixture.chain()[0];
        Page &second = *fixture.chain()[1];

        EXPECT_FALSE(drawer.drawing.footer(first)) << "the first page has no footer";
        EXPECT_EQ(drawer.drawing.header(first).has_value(), c.headerShown);
        const std::optional<PageDecoration> footer = drawer.drawing.footer(second);
        ASSERT_EQ(footer.has_value(), c.footerOnSecond);
        if (c.headerShown) {
            const PageDecoration header = *drawer.drawing.header(second);
            EXPECT_EQ(header.baseline, QPointF(72, revision->geometry()->marginHeader()));
        }
        if (!footer)
            continue;
        // The footer margin's baseline, lowered where the footer's line would reach up into the body.
        const QFontMetricsF decoration(
            Font{c.book ? QStringLiteral("Charter") : QStringLiteral("Courier New"), 11}.toQFont());
        const double margin = double(second.managedSizeHeight() - revision->geometry()->marginFooter());
        // Example: with the body ending at 700, an ascent of 9 and a descent of 3, the baseline
        // may not lie above 712, so a margin baseline of 705 is lowered to 712 and one of 730
        // stays. The line's top is then at least a descent below the body.
        EXPECT_DOUBLE_EQ(footer->baseline.y(),
                         std::max(margin, second.contentBottom() + decoration.descent() + decoration.ascent()));
        EXPECT_GE(footer->baseline.y() - decoration.ascent(), second.contentBottom()) << "the footer is below the body";
        if (!c.book) {
            EXPECT_EQ(footer->baseline.x(), 72);
            continue;
        }
        // Centred one point left of the middle: the drawn ink's centre lies there too.
        const double middle = second.managedSizeWidth() * 0.5 - 1;
        const QFontMetricsF metrics(Font{QStringLiteral("Charter"), 11}.toQFont());
        EXPECT_NEAR(footer->baseline.x() + metrics.horizontalAdvance(footer->text) / 2, middle, 0.01);
        const QImage image = drawer.screen(second);
        const int baseline = int(footer->baseline.y());
        // Starting values outside the image: the first dark pixel replaces both, and right stays
        // -1 if there is none.
        int left = image.width();
        int right = -1;
        for (int y = baseline - 10; y <= baseline + 3; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, 0);
        // Both columns are inclusive, hence the + 1: ink from 280 to 329 covers 280 up to 330 and
        // is centred at 305. The tolerance is needed because the ink does not fill the text's
        // advance exactly.
        EXPECT_NEAR((left + right + 1) / 2.0, middle, 3);
    }
}

TEST(PageDrawingTest, ALongHeaderIsCutWithAnEllipsis)
{
    EngineFixture fixture;
    Revision *revision = fixture.document.revision();
    newPageHeader(fixture.document.context(), revision, QStringLiteral("A very long header ").repeated(10), true);
    addTwoPages(fixture);
    Drawer drawer(fixture, settingsOn());
    const PageDecoration header = *drawer.drawing.header(*fixture.chain().front());
    EXPECT_TRUE(header.text.endsWith(QChar(0x2026)));
    const QFontMetricsF metrics(Font{QStringLiteral("Courier New"), 11}.toQFont());
    EXPECT_LE(metrics.horizontalAdvance(header.text), revision->geometry()->paperWidth() - PageDrawing::decorationInset);
    // Together with the upper bound this says that the cut comes no earlier than needed: the
    // shortened text, ellipsis included, misses the available width by less than 14.
    EXPECT_GT(metrics.horizontalAdvance(header.text), revision->geometry()->paperWidth() - PageDrawing::decorationInset - 14);
}

// A line with tab stops puts the text after each tab at the first stop past the text before it: its
// start, middle or end there; a tab past the last stop is a blank, and no piece starts over the text
// before it. The first-page switches hide or show a line on the first page only.
TEST(PageDrawingTest, TabStopsPlaceTheLinesPiecesAndTheFirstPageSwitchesHideThem)
{
    using Stop = DecorationTabStop;
    const QFontMetricsF metrics(Font{QStringLiteral("Courier New"), 11}.toQFont());
    const auto width = [&](const QString &text) { return metrics.horizontalAdvance(text); };
    struct Case
    {
        const char *name;
        QString text; // "{Page}" is "2" on the second page
        std::vector<Stop> stops;
        QString first;
        // Each later piece with the x of its left edge, whatever the stop's alignment.
        std::vector<std::pair<QString, double>> tabbed;
    };
    // Set from the stop at 100, these letters run past the one at 200. No stop is then left beyond
    // the text, so the next tab counts as a blank and the number follows the letters.
    const QString wide = QStringLiteral("W").repeated(30);
    // The expected x is worked back from the stop: a piece 33 wide starts at 324 - 16.5 = 307.5
    // when centred on 324, and one 13 wide at 522 - 13 = 509 when it ends at 522. The second row
    // gives its stops out of order and still expects the nearer one first.
    const Case cases[] = {
        {"centre and right", QStringLiteral("\tDraft\t{Page}."),
         {{324, Stop::Alignment::center}, {522, Stop::Alignment::right}},
         QString(),
         {{QStringLiteral("Draft"), 324 - width(QStringLiteral("Draft")) / 2},
          {QStringLiteral("2."), 522 - width(QStringLiteral("2."))}}},
        {"left stop, stops out of order", QStringLiteral("Act\tOne\tTwo"),
         {{400, Stop::Alignment::left}, {200, Stop::Alignment::left}},
         QStringLiteral("Act"),
         {{QStringLiteral("One"), 200}, {QStringLiteral("Two"), 400}}},
        {"past the last stop a tab is a blank", QStringLiteral("\tA\tB"),
         {{300, Stop::Alignment::left}},
         QString(),
         {{QStringLiteral("A"), 300},
          {QStringLiteral("B"), 300 + width(QStringLiteral("A")) + width(QStringLiteral(" "))}}},
        {"a long piece pushes the next past its stop", QStringLiteral("\t%1\t{Page}").arg(wide),
         {{100, Stop::Alignment::left}, {200, Stop::Alignment::right}},
         QString(),
         {{wide, 100}, {QStringLiteral("2"), 100 + width(wide) + width(QStringLiteral(" "))}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        Revision *revision = fixture.document.revision();
        PageHeader *header = newPageHeader(fixture.document.context(), revision, c.text, true);
        header->setTabStops(DecorationTabStops::stored(c.stops));
        // Each switch is set against what the table test finds without it, a header and no footer
        // on the first page, so both checks below depend on the switches.
        header->setFirstPage(false);
        PageFooter *footer = newPageFooter(fixture.document.context(), revision, c.text, true);
        footer->setTabStops(DecorationTabStops::stored(c.stops));
        footer->setFirstPage(true);
        addTwoPages(fixture);
        Page &first = *fixture.chain()[0];
        Page &second = *fixture.chain()[1];
        // {Page} reads the page's label, so this has to come before the lines are made.
        second.setLabel(QStringLiteral("2"));
        Drawer drawer(fixture, settingsOn());

        EXPECT_FALSE(drawer.drawing.header(first)) << "the header is not to show on the first page";
        EXPECT_TRUE(drawer.drawing.footer(first)) << "the footer is to show on the first page";
        const std::optional<PageDecoration> lines[] = {drawer.drawing.header(second), drawer.drawing.footer(second)};
        for (const std::optional<PageDecoration> &line : lines) {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text, c.first);
            EXPECT_EQ(line->baseline.x(), 72);
            ASSERT_EQ(line->tabbed.size(), c.tabbed.size());
            for (std::size_t i = 0; i < c.tabbed.size(); ++i) {
                EXPECT_EQ(line->tabbed[i].text, c.tabbed[i].first);
                EXPECT_NEAR(line->tabbed[i].x, c.tabbed[i].second, 0.01) << i;
            }
        }
    }

    // Drawn, the right-aligned number's ink ends at its stop.
    EngineFixture fixture;
    Revision *revision = fixture.document.revision();
    PageHeader *header = newPageHeader(fixture.document.context(), revision, QStringLiteral("\t{Page}"), true);
    header->setTabStops(DecorationTabStops::stored({{522, Stop::Alignment::right}}));
    addTwoPages(fixture);
    Page &second = *fixture.chain()[1];
    second.setLabel(QStringLiteral("88"));
    Drawer drawer(fixture, settingsOn());
    const QImage image = drawer.single(second);
    const int baseline = int(drawer.drawing.header(second)->baseline.y());
    int left = image.width();
    int right = -1;
    for (int y = baseline - 10; y <= baseline + 2; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    // right is the last dark column, so the ink ends one further on; the tolerance covers the gap
    // between a digit's ink and its advance.
    EXPECT_NEAR(right + 1, 522, 2);
    EXPECT_GT(left, 500);
}

TEST(PageDrawingTest, LockImageOnlyOnTheScreen)
{
    EngineFixture fixture;
    addTwoPages(fixture);
    Page &page = *fixture.chain().front();
    page.setManagedLocked(true);
    Drawer drawer(fixture, settingsOn());
    const QRect lock(28, 12, 26, 25); // 28.8 from the left, its bottom 36 points below the top
    EXPECT_GT(markedIn(drawer.screen(page), lock), 50);
    EXPECT_EQ(markedIn(drawer.single(page), lock), 0);
    // At twice the zoom the rectangle covers four times the pixels, so the threshold grows from 50
    // to 200.
    EXPECT_GT(markedIn(drawer.screen(page, 2), QRect(lock.x() * 2, lock.y() * 2, lock.width() * 2, lock.height() * 2)),
              200);

    page.setManagedLocked(false);
    // Nothing else reaches this rectangle, so the pixels counted before came from the lock.
    EXPECT_EQ(markedIn(drawer.screen(page), lock), 0);
}

TEST(PageDrawingTest, AClosedPackageDrawsNothing)
{
    EngineFixture fixture;
    newPageHeader(fixture.document.context(), fixture.document.revision(), QStringLiteral("Header"), true);
    addTwoPages(fixture);
    PageDrawingSettings settings = settingsOn();
    settings.packageClosed = true;
    Drawer drawer(fixture, settings);
    Page &page = *fixture.chain().front();
    EXPECT_EQ(markedIn(drawer.screen(page), QRect(0, 0, 10000, 10000)), 0);
    EXPECT_EQ(markedIn(drawer.single(page), QRect(0, 0, 10000, 10000)), 0);

    // The same page now leaves marks, which shows that the zeros above came from the flag and not
    // from an empty page. Changing the local settings does nothing until setSettings() passes them
    // on.
    settings.packageClosed = false;
    drawer.drawing.setSettings(settings);
    EXPECT_GT(markedIn(drawer.screen(page), QRect(0, 0, 10000, 10000)), 100);
}

TEST(PageDrawingTest, WatermarkCrossesThePageWhenSwitchedOn)
{
    EngineFixture fixture;
    addTwoPages(fixture);
    PageDrawingSettings settings = settingsOn();
    settings.watermark = QStringLiteral("DRAFT");
    Drawer drawer(fixture, settings);
    Page &page = *fixture.chain().back();
    const QRect corner(0, int(page.managedSizeHeight()) - 60, 60, 60);
    const QRect centre(int(page.managedSizeWidth() / 2) - 30, int(page.managedSizeHeight() / 2) - 30, 60, 60);
    // Counts mid greys from 101 to 199, which leaves out white paper and the black cores of
    // letters. It does not clip, so the areas have to lie inside the image.
    auto greyIn = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                count += qGray(pixel) > 100 && qGray(pixel) < 200 ? 1 : 0;
            }
        }
        return count;
    };
    // The text is set but the switch is still off: this counts the grey edges the body text
    // already has in the centre.
    const int before = greyIn(drawer.screen(page), centre);
    settings.showWatermark = true;
    drawer.drawing.setSettings(settings);
    const QImage marked = drawer.screen(page);
    EXPECT_GT(greyIn(marked, centre), before + 100);
    EXPECT_EQ(markedIn(marked, corner), 0) << "corner to corner, not over the bottom left corner";
}

TEST(PageDrawingTest, RevisionBandsOnPagesWithChangesWhileTheRevisionShowsThem)
{
    struct Case
    {
        const char *name;
        bool starred;
        bool show;
        qint64 colour;
        bool bands;
    };
    // Bands need both a change on the page and a revision that shows its changes; the second and
    // third rows each take one of the two away.
    const Case cases[] = {
        {"changed page, shown", true, true, 2, true},
        {"changed page, not shown", true, false, 2, false},
        {"unchanged page", false, true, 2, false},
        {"a colour beyond the table takes its last entry", true, true, 42, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        addTwoPages(fixture);
        Revision *revision = fixture.document.revision();
        revision->setShow(c.show);
        revision->setColor(c.colour);
        Page &page = *fixture.chain().back();
        if (c.starred)
            page.addToStarred(fixture.document.root()->firstChild(), revision);
        Drawer drawer(fixture, settingsOn());
        for (const double zoom : {1.0, 2.0}) {
            SCOPED_TRACE(zoom);
            const QImage image = drawer.screen(page, zoom);
            const QList<NamedColor> &colours = revisionColors();
            // Clamps the index as the drawing is expected to: 42 becomes the last entry. The type
            // is spelled out because qint64 and qsizetype can be different types, which std::min
            // would not accept together.
            const QColor expected = colours.at(std::min<qsizetype>(c.colour, colours.size() - 1)).light();
            const int y = int(page.managedSizeHeight() * zoom / 2);
            // bandWidth is 57.6, so at zoom 1 bandEnd is 57 and column 57 is only partly covered;
            // at zoom 2 the same holds for column 115. The checks therefore use the columns on
            // either side: 56 and 58, or 114 and 116.
            const int bandEnd = int(PageDrawing::bandWidth * zoom); // 115.2 at zoom 2
            const int right = int((page.managedSizeWidth() - PageDrawing::bandWidth) * zoom);
            EXPECT_EQ(QColor(image.pixel(1, y)) == expected, c.bands);
            EXPECT_EQ(QColor(image.pixel(bandEnd - 1, y)) == expected, c.bands);
            EXPECT_NE(QColor(image.pixel(bandEnd + 1, y)), expected);
            EXPECT_EQ(QColor(image.pixel(right + 1, y)) == expected, c.bands);
            EXPECT_EQ(QColor(image.pixel(image.width() - 1, y)) == expected, c.bands);
        }
    }
}

namespace {

// The user's "darkPaper" preference for one test ("1", "0" or absent); removed afterwards.
class DarkPaperPreference
{
public:
    explicit DarkPaperPreference(const std::optional<QString> &value)
    {
        // Removing the key when no value is given, rather than leaving it alone, keeps a value
        // stored earlier from deciding the test.
        if (value)
            UserDefaults::standard().setString(key, *value);
        else
            UserDefaults::standard().remove(key);
    }
    ~DarkPaperPreference() { UserDefaults::standard().remove(key); }

private:
    const QString key = QStringLiteral("darkPaper");
};

// The colour of a text line on grey paper: the pixel of the band that differs most from the paper, as
// "#rrggbb" with each channel rounded to a multiple of 16 (the text is antialiased).
QString inkOn(const QImage &image, const QRect &band, QRgb paper)
{
    // Starts as the paper, so a band without text returns the paper's own rounded colour: grey 128
    // gives #808080.
    QRgb ink = paper;
    int farthest = 0;
    const QRect clipped = band.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int distance = std::abs(qRed(pixel) - qRed(paper)) + std::abs(qGreen(pixel) - qGreen(paper))
                + std::abs(qBlue(pixel) - qBlue(paper));
            if (distance > farthest) {
                farthest = distance;
                ink = pixel;
            }
        }
    }
    // Rounds to the nearest multiple of 16 and caps at 255: 5 becomes 0, 128 stays, and 250 would
    // become 256 and ends as 255, so nearly white ink still reads #ffffff.
    const auto rounded = [](int channel) { return std::min(255, (channel + 8) / 16 * 16); };
    return QColor(rounded(qRed(ink)), rounded(qGreen(ink)), rounded(qBlue(ink))).name();
}

} // namespace

TEST(PageDrawingTest, HeaderAndFooterColoursByAppearanceDarkPaperAndTextColour)
{
    struct Case
    {
        const char *name;
        bool darkAppearance;
        std::optional<QString> darkPaper;
        std::optional<QColor> textColor;
        QColor header;
        QColor footer;
    };
    // The header follows the appearance alone, while the footer also heeds the preference: with
    // dark paper off it turns black in the dark appearance. An absent preference acts like "1"
    // there, and a text colour overrides both.
    const Case cases[] = {
        {"light appearance", false, std::nullopt, std::nullopt, Qt::black, Qt::black},
        {"dark appearance", true, std::nullopt, std::nullopt, Qt::white, Qt::white},
        {"dark appearance on dark paper", true, QStringLiteral("1"), std::nullopt, Qt::white, Qt::white},
        {"dark appearance, dark paper off: a black footer", true, QStringLiteral("0"), std::nullopt, Qt::white,
         Qt::black},
        {"light appearance, dark paper off", false, QStringLiteral("0"), std::nullopt, Qt::black, Qt::black},
        {"the window's text colour wins", true, QStringLiteral("0"), QColor(Qt::red), Qt::red, Qt::red},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each row and removed at the end of the iteration, so no row sees the value
        // of the one before.
        const DarkPaperPreference preference(c.darkPaper);
        EXPECT_EQ(PageDrawing::headerColour(c.textColor, c.darkAppearance).name(QColor::HexArgb),
                  c.header.name(QColor::HexArgb));
        EXPECT_EQ(PageDrawing::footerColour(c.textColor, c.darkAppearance).name(QColor::HexArgb),
                  c.footer.name(QColor::HexArgb));
    }
}

TEST(PageDrawingTest, TheScreenDrawsHeaderAndFooterInTheAppearanceOutputInBlack)
{
    EngineFixture fixture;
    Revision *revision = fixture.document.revision();
    newPageHeader(fixture.document.context(), revision, QStringLiteral("HEADER HEADER"), true);
    newPageFooter(fixture.document.context(), revision, QStringLiteral("FOOTER FOOTER"), true);
    addTwoPages(fixture);
    Drawer drawer(fixture, settingsOn());
    Page &second = *fixture.chain()[1];
    const double headerBaseline = revision->geometry()->marginHeader();
    const double footerBaseline = second.managedSizeHeight() - revision->geometry()->marginFooter();
    const QRect headerBand(72, int(headerBaseline) - 10, 150, 12);
    const QRect footerBand(72, int(footerBaseline) - 10, 150, 12);
    // Halfway between black and white, so that ink of either colour stands out from the paper.
    const QRgb grey = qRgb(128, 128, 128);
    const auto draw = [&](bool screen) {
        QImage image = Drawer::blank(second, 1);
        image.fill(grey);
        QPainter painter(&image);
        if (screen)
            drawer.drawing.drawPageFragment(painter, second, QRectF(QPointF(0, 0), image.size()), 1, Qt::blue, false);
        else
            drawer.drawing.drawsSinglePage(painter, second, QRectF(QPointF(0, 0), image.size()));
        return image;
    };

    // Created after the drawer, so the colours have to be read while drawing. It must live until
    // the last draw, since the output has to come out black even though the dark appearance is
    // still on.
    const ApplicationAppearance appearance(Appearance::Dark);
    ASSERT_TRUE(DarkMode::shared().dark());
    const DarkPaperPreference preference(QStringLiteral("0"));
    const QImage screen = draw(true);
    EXPECT_EQ(inkOn(screen, headerBand, grey), QStringLiteral("#ffffff")) << "the header keeps the label colour";
    EXPECT_EQ(inkOn(screen, footerBand, grey), QStringLiteral("#000000"));
    const QImage output = draw(false);
    EXPECT_EQ(inkOn(output, headerBand, grey), QStringLiteral("#000000"));
    EXPECT_EQ(inkOn(output, footerBand, grey), QStringLiteral("#000000"));
}

// The page's texts share one pen set for the whole page: whatever pen the painter comes with, the page
// looks the same, and the painter goes back in the pen it came with.
TEST(PageDrawingTest, APageLooksTheSameWhateverPenThePainterHoldsAndGetsItBack)
{
    EngineFixture fixture;
    Revision *revision = fixture.document.revision();
    newPageHeader(fixture.document.context(), revision, QStringLiteral("HEADER {Page}"), true);
    addTwoPages(fixture);
    Drawer drawer(fixture, settingsOn());
    Page &second = *fixture.chain()[1];
    // Differs from a new painter's pen in colour, width and style, so that a pen leaking into the
    // page's texts would show in the pixels.
    const QPen dashedRed(QBrush(Qt::red), 3, Qt::DashLine);
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "output");
        const auto draw = [&](const std::optional<QPen> &pen) {
            QImage image = Drawer::blank(second, 1);
            QPainter painter(&image);
            if (pen)
                painter.setPen(*pen);
            const QPen before = painter.pen();
            if (screen)
                drawer.drawing.drawPageFragment(painter, second, QRectF(QPointF(0, 0), image.size()), 1, Qt::blue,
                                                false);
            else
                drawer.drawing.drawsSinglePage(painter, second, QRectF(QPointF(0, 0), image.size()));
            EXPECT_EQ(painter.pen(), before) << "the painter keeps its pen";
            return image;
        };
        const QImage plain = draw(std::nullopt);
        // Two blank images would also be equal, so the page has to carry ink for the comparison
        // below to mean anything.
        ASSERT_GT(markedIn(plain, plain.rect()), 0);
        EXPECT_TRUE(draw(dashedRed) == plain) << "the page's pixels depend on the painter's pen";
    }
}
