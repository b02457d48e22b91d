/*
 * Builds text card layers from card values and checks the title bar, ruled body, arrow disc and
 * empty-card hint, both as layout and as painted pixels. textCardFor gives a layer already laid
 * out; later changes to the card show after refresh, which can also be given a size and a text of
 * its own. The body, an AttributedStringWithLinesLayer, is tested alone as well: its rules and its
 * cut-off follow from its bounds. A forced width makes the card as high as its text needs. Layers
 * have y growing upwards, so the title bar has the larger y; rendered pictures run the other way.
 */
#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Kit/Layers/LayerRenderer.h"
#include "Kit/Layers/Printing/LayerPrinting.h"
#include "Kit/Layers/TextLayer.h"
#include "Kit/ViewUtilities.h"

#include "Layout/TextMetrics.h"
#include "Model/CardContent.h"
#include "Services/ColorExtensions.h"
#include "Text/TextFrame.h"
#include "Tree/TextSlice.h"

#include "support/QtTestRegistry.h"

#include <QPainter>
#include <QTest>

using namespace IdeaCardsTesting;

namespace {

// Without forceWidth the layer takes the card's stored width and height. The card's size goes
// along as well, since it decides the height of the title bar and the font. At the default scale
// of 2 the body frames here stay unrounded; at 1 they go to whole units.
std::unique_ptr<CardLayer> textCardFor(Card *card, IdeaViewProtocol &host, qreal scale = 2,
                                       std::optional<qreal> forceWidth = std::nullopt)
{
    return std::make_unique<CardLayer>(&host, card, scale, card->size(), testDisc(), forceWidth);
}

// The y of each rule of the body text, top down.
std::vector<qreal> ruleHeights(const AttributedStringWithLinesLayer &body)
{
    std::vector<qreal> heights;
    for (const QLineF &rule : body.rules()) {
        // One rule that is not level makes the whole result empty, so the callers' checks on the
        // count fail and no meaningless heights are compared.
        if (rule.y1() != rule.y2())
            return {};
        heights.push_back(rule.y1());
    }
    return heights;
}

} // namespace

class TextCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTitleBarBodyAndDiscFollowTheCardsSize()
    {
        // The card is 200 × 160 at either size; what moves is the border between bar and body. At
        // size 0 the bar is 22 high, which leaves 160 − 22 = 138 for the paper and 138 − 2 × 10 =
        // 118 for the text. At size 2 the bar is 30 high, which leaves 130 and 110. The disc is
        // centred in the bar's height: 138 + (22 − 18) / 2 = 140, and 130 + (30 − 20) / 2 = 135.
        const struct
        {
            qint64 size;
            QRectF titleBar;
            QRectF separator;
            QRectF bodyBackground;
            QRectF titleText;
            qreal fontSize;
            QRectF body;
            QRectF disc;
        } cases[] = {
            {0, {0, 138, 200, 22}, {0, 138, 200, 2}, {0, 0, 200, 138}, {5, 140, 190, 15}, 11, {10, 10, 180, 118},
             {175, 140, 18, 18}},
            {2, {0, 130, 200, 30}, {0, 130, 200, 2}, {0, 0, 200, 130}, {5, 130, 190, 23}, 15, {10, 10, 180, 110},
             {175, 135, 20, 20}},
        };
        PaneWorld world;
        FakeIdeaHost host;
        for (const auto &each : cases) {
            CardValues values;
            values.size = each.size;
            values.title = QStringLiteral("Size %1").arg(each.size);
            values.text = AttributedString(QStringLiteral("The body"));
            Card *card = makeCard(world, values);
            auto layer = textCardFor(card, host);
            const TitledCardBehaviour &title = layer->titleBehaviour();
            QCOMPARE(layer->bounds(), QRectF(0, 0, 200, 160));
            QCOMPARE(title.titleHeight(), each.titleBar.height());
            QCOMPARE(title.titleBackground().frame(), each.titleBar);
            QCOMPARE(title.titleBackground().backgroundColor(), titleBackgroundColorOf(card));
            QCOMPARE(title.separatorLine().frame(), each.separator);
            QCOMPARE(title.separatorLine().backgroundColor(), darker(titleBackgroundColorOf(card), 0.8));
            QCOMPARE(title.bodyBackground().frame(), each.bodyBackground);
            QCOMPARE(title.bodyBackground().backgroundColor(), QColor(Qt::white));
            QCOMPARE(title.titleText().frame(), each.titleText);
            QCOMPARE(title.titleText().fontSize(), each.fontSize);
            QCOMPARE(title.titleText().string(), values.title);
            // The title text hangs from the card layer and not from the bar behind it, so fading
            // the bar does not fade the text: each needs its own opacity.
            QCOMPARE(title.titleText().superlayer(), layer.get());
            QCOMPARE(layer->bodyText().frame(), each.body);
            QCOMPARE(layer->bodyText().attString()->string(), QStringLiteral("The body"));
            QCOMPARE(layer->arrowSourceBehaviour().targetPos(), each.disc);
            QCOMPARE(layer->arrowSourceBehaviour().imageLayer().frame(), each.disc);
            // The disc's image is laid out but invisible until the arrow source is asked for; its
            // target area exists all the same.
            QCOMPARE(layer->arrowSourceBehaviour().imageLayer().opacity(), 0.0);
            QCOMPARE(layer->borderWidth(), 0.5);
            QCOMPARE(layer->borderColor(), darker(titleBackgroundColorOf(card), 0.8));
            QCOMPARE(layer->cornerRadius(), 10.0);
            QCOMPARE(layer->maskedCorners(), Layer::allCorners);
            // Handle positions are fractions of the card measured from its centre, so (0.5, −0.5)
            // is the lower right corner.
            QCOMPARE(layer->handle(), (std::vector<Handle>{{QPointF(0.5, -0.5), HandleDirection::downRight}}));
        }
    }

    void aHiddenTitleGivesTheBodyTheWholeCard()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.showTitle = false;
        auto layer = textCardFor(makeCard(world, values), host);
        const TitledCardBehaviour &title = layer->titleBehaviour();
        QCOMPARE(title.titleHeight(), 0.0);
        QCOMPARE(title.titleBackground().opacity(), 0.0);
        QCOMPARE(title.separatorLine().opacity(), 0.0);
        QCOMPARE(title.titleText().opacity(), 0.0);
        // With no bar above it the paper reaches the card's upper edge and has to round all four
        // corners itself; once the bar is back, it rounds just the lower two.
        QCOMPARE(title.bodyBackground().maskedCorners(), Layer::allCorners);
        // 160 − 2 × 10 = 140, so the text gains the 22 of the bar. The disc stays where it was and
        // now lies over the paper.
        QCOMPARE(layer->bodyText().frame(), QRectF(10, 10, 180, 140));
        QCOMPARE(layer->arrowSourceBehaviour().targetPos(), QRectF(175, 140, 18, 18));

        // Showing it again brings the bar back.
        layer->card()->setShowTitle(true);
        layer->refresh(2);
        // The reference was taken before the refresh, so refresh has to update the behaviour
        // object in place and not replace it.
        QCOMPARE(title.titleBackground().opacity(), 1.0);
        QCOMPARE(title.titleText().opacity(), 1.0);
        QCOMPARE(title.bodyBackground().maskedCorners(), Layer::Corner::MinXMinY | Layer::Corner::MaxXMinY);
        QCOMPARE(layer->bodyText().frame(), QRectF(10, 10, 180, 118));
    }

    // An empty text is ruled 2 below its one baseline and then every 15 down to the bottom; three lines
    // 14 apart are ruled under each baseline and then every 14.
    void theBodyIsRuledUnderEveryLineAndOnToTheBottom()
    {
        const AttributedString threeLines = monospacedText(QStringLiteral("one\ntwo\nthree"), 14);
        // Guards the sample text: the spacing of 14 expected below holds as long as this font's
        // line pitch is 14.
        QCOMPARE(TextFrame::linePitch(*threeLines.attributesAt(0).font), 14.0);
        const struct
        {
            const char *name;
            std::optional<AttributedString> text;
            int textLines;
            qreal spacing;
        } cases[] = {
            {"no text", std::nullopt, 1, 15},
            {"empty text", AttributedString(), 1, 15},
            {"three lines", threeLines, 3, 14},
        };
        for (const auto &each : cases) {
            AttributedStringWithLinesLayer body(each.text);
            // The rules are worked out for the body's bounds, so these have to be set before the
            // rules are read.
            Layer::t([&] { body.setBounds(QRectF(0, 0, 180, 118)); });
            // An empty string has no line to measure, so a single space takes its place and
            // supplies the one baseline.
            const AttributedString laid = each.text && !each.text->string().isEmpty() ? *each.text
                                                                                      : AttributedString(QStringLiteral(" "));
            const TextFrame frame(laid, laid.wholeRange(), QSizeF(180, 118));
            QVERIFY2(frame.lineCount() == each.textLines, each.name);
            // lineOrigin counts down from the top of the frame; taking it from 118 turns it into a
            // height with y upwards, as the rules have it.
            const qreal firstBaseline = 118 - frame.lineOrigin(0).y();
            const std::vector<qreal> heights = ruleHeights(body);
            // There must be more rules than lines of text, or the loop below would not reach the
            // ruling under the text.
            QVERIFY2(heights.size() > size_t(each.textLines), each.name);
            for (size_t i = 0; i < heights.size(); ++i)
                QVERIFY2(qFuzzyCompare(heights[i], firstBaseline - 2 - qreal(i) * each.spacing), each.name);
            // The rules reach the bottom: the next one would lie below it.
            QVERIFY2(heights.back() + 2 - each.spacing <= 0, each.name);
            // Together the two checks fix the number of rules: the last baseline, 2 above its
            // rule, lies inside the body, and one spacing further down it would not.
            QVERIFY2(heights.back() + 2 > 0, each.name);
            // The text's own lines start their rule at the line; those below span the width.
            for (size_t i = 0; i < heights.size(); ++i)
                QVERIFY2(body.rules()[i].x2() == 180, each.name);
        }
    }

    void textLongerThanTheCardIsCutAtTheLastWholeLine()
    {
        // Ten lines at a pitch of 20 need 200, and the body has 70. shownLength counts characters,
        // with the newline that ends each line, so three whole lines come to 6.
        const AttributedString text = monospacedText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10"), 20);
        AttributedStringWithLinesLayer body(text);
        Layer::t([&] { body.setBounds(QRectF(0, 0, 180, 70)); });
        // Three lines of 20 fit into 70; the fourth would reach 80.
        QCOMPARE(body.shownLength(), qsizetype(QStringLiteral("1\n2\n3\n").size()));
    }

    void aForcedWidthTakesTheHeightOfTheText()
    {
        PaneWorld world;
        FakeIdeaHost host;
        const struct
        {
            const char *name;
            std::optional<AttributedString> text;
            qreal textHeight;
        } cases[] = {
            {"two lines of 20", monospacedText(QStringLiteral("first\nsecond"), 20), 40},
            {"one line of 14", monospacedText(QStringLiteral("one"), 14), 14},
        };
        for (const auto &each : cases) {
            CardValues values;
            values.text = each.text;
            // Far more than the text needs, so a layer that used the stored height would be
            // noticed.
            values.height = 400;
            Card *card = makeCard(world, values);
            TextMetrics metrics;
            // 196 is the forced 216 less 10 on each side. Checking the measured height by itself
            // first tells a wrong text height from a wrong layout. Each case has to have a text,
            // since the optional is read unchecked.
            QCOMPARE(metrics.heightFor(TextSlice(*each.text, std::nullopt, Traits()), 196).height(), each.textHeight);
            auto layer = textCardFor(card, host, 4, 216);
            // The part that does not depend on the text is 50, so 40 of text makes the card 90
            // high and 14 makes it 64.
            QVERIFY2(layer->forceSize() == QSizeF(216, 50 + each.textHeight), each.name);
            QVERIFY2(layer->bounds() == QRectF(0, 0, 216, 50 + each.textHeight), each.name);
            // A refresh keeps the forced size whatever the card's own.
            layer->refresh(4);
            QVERIFY2(layer->bounds() == QRectF(0, 0, 216, 50 + each.textHeight), each.name);
        }
    }

    // The height is measured at the width the body is laid out at, so a report's card shows its last line.
    void aForcedWidthShowsTheWholeText()
    {
        PaneWorld world;
        FakeIdeaHost host;
        // Lines of 24 characters of 8.4 points: one fits 206 points (the width less two margins) but not the
        // body's 196.
        const AttributedString text =
            monospacedText(QStringLiteral("abcdefghijk abcdefghijkl abcdefghijk abcdefghijkl away at sea."), 14);
        TextMetrics metrics;
        // Checks the sample text itself: 24 × 8.4 = 201.6 lies between 196 and 206, so the text
        // needs more lines at 196. If both widths gave the same height, the test would pass with
        // the wrong one too.
        QVERIFY(metrics.heightFor(TextSlice(text, std::nullopt, Traits()), 206).height()
                < metrics.heightFor(TextSlice(text, std::nullopt, Traits()), 196).height());
        CardValues values;
        values.text = text;
        Card *card = makeCard(world, values);
        auto layer = textCardFor(card, host, 4, 216);
        QCOMPARE(layer->bodyText().frame().width(), 196.0);
        // A height measured at 206 would be too small for the lines laid out at 196; the end of
        // the text would be cut and shownLength would fall short.
        QCOMPARE(layer->bodyText().shownLength(), text.length());
    }

    void atHostScaleOneTheBodyFrameIsWholeUnits()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        // Sizes a float holds exactly.
        values.width = 200.25;
        values.height = 160.5;
        Card *card = makeCard(world, values);
        // The body comes to 200.25 − 20 = 180.25 by 160.5 − 22 − 20 = 118.5. At scale 2 that stays
        // as it is; at scale 1 it grows to 181 × 119, so no part of the text's room is lost.
        const struct
        {
            qreal scale;
            QRectF body;
        } cases[] = {
            {1, {10, 10, 181, 119}},
            {2, {10, 10, 180.25, 118.5}},
        };
        for (const auto &each : cases) {
            auto layer = textCardFor(card, host, each.scale);
            QCOMPARE(layer->bodyText().frame(), each.body);
        }
        QCOMPARE(integralRect(QRectF(10, 10, 180.4, 118.6)), QRectF(10, 10, 181, 119));
        // Rounding goes outwards on each side, below zero too: −0.5 and 2.5 become −1 and 3, so
        // the width of 3 becomes 4, and 2.25 to 3.25 becomes 2 to 4.
        QCOMPARE(integralRect(QRectF(-0.5, 2.25, 3, 1)), QRectF(-1, 2, 4, 2));
    }

    void aGivenStringAndSizeReplaceTheCardsOwn()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.text = AttributedString(QStringLiteral("stored"));
        auto layer = textCardFor(makeCard(world, values), host);
        const AttributedString typed(QStringLiteral("typed"));
        // The string and the size replace the card's own for this refresh alone; the later refresh
        // without them goes back to the card's content.
        layer->refresh(2, QSizeF(300, 200), &typed);
        QCOMPARE(layer->bodyText().attString()->string(), QStringLiteral("typed"));
        // 300 − 20 = 280 by 200 − 22 − 20 = 158: the body follows the size passed in, though the
        // layer's bounds do not.
        QCOMPARE(layer->bodyText().frame(), QRectF(10, 10, 280, 158));
        // Live resizing leaves the bounds to the caller.
        QCOMPARE(layer->bounds(), QRectF(0, 0, 200, 160));
        // Content that is no RTF shows no text.
        layer->card()->cardContent()->setText(QStringLiteral("plain words, no RTF"));
        layer->refresh(2);
        // The result is no string at all, not an empty one, and the body has to rule itself
        // without it. The count below uses whole-number division: 118 / 15 = 7.
        QVERIFY(!layer->bodyText().attString());
        // Still one blank line, ruled down to the bottom of the 118-unit body.
        QVERIFY(ruleHeights(layer->bodyText()).size() >= 118 / 15);
    }

    void theDiscIsHitInHostPixelsAtTheZoom()
    {
        PaneWorld world;
        FakeIdeaHost host;
        // Zoom and offset turn card units into host pixels: the centre (100, 80) becomes 100 × 2 +
        // 30 = 230 and 80 × 2 + 40 = 200.
        host.zoom = 2;
        host.offset = QPointF(30, 40);
        CardValues values;
        Card *card = makeCard(world, values);
        card->setX(100);
        card->setY(80);
        auto layer = textCardFor(card, host);
        layer->zoom(2);
        layer->centerCard(2);
        // Frame in pixels: centre (230, 200), 400 × 320.
        QCOMPARE(layer->frame(), QRectF(30, 40, 400, 320));
        // In card units the disc is 18 wide at (175, 140); in the host that is 36 wide at (380,
        // 320).
        const QRectF disc(30 + 2 * 175, 40 + 2 * 140, 36, 36);
        // Points half a pixel inside two opposite corners hit, so the target is the whole square
        // and not a circle within it. Points a pixel outside miss, which would reveal a target
        // that is slightly too large.
        const struct
        {
            QPointF point;
            bool hit;
        } cases[] = {
            {disc.center(), true},
            {disc.topLeft() + QPointF(0.5, 0.5), true},
            {disc.bottomRight() - QPointF(0.5, 0.5), true},
            {disc.topLeft() - QPointF(1, 0), false},
            {disc.bottomRight() + QPointF(1, 1), false},
            // Where the disc would lie at zoom 1.
            {QPointF(30 + 175 + 9, 40 + 140 + 9), false},
        };
        for (const auto &each : cases)
            QCOMPARE(layer->targetDiscContains(each.point), each.hit);
        auto &source = layer->arrowSourceBehaviour();
        source.showArrowSource = true;
        // Setting the flag is one step; setImageOpacity then carries it over to the image, so it
        // has to follow each change of the flag.
        source.setImageOpacity();
        QCOMPARE(source.imageLayer().opacity(), 0.5);
        source.showArrowSource = false;
        source.setImageOpacity();
        QCOMPARE(source.imageLayer().opacity(), 0.0);
    }

    void theCardIsPaintedWithItsTitleBarAndPaper()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.text = AttributedString(QStringLiteral("Body"));
        Card *card = makeCard(world, values);
        auto layer = textCardFor(card, host);
        // At scale 1 one pixel of the picture is one unit of the card.
        const QImage picture = LayerRenderer::image(*layer, layer->frame(), 1, Qt::transparent);
        QCOMPARE(picture.size(), QSize(200, 160));
        // y down in the picture: the title bar at the top, paper below.
        const QColor bar = picture.pixelColor(100, 3);
        // Row 3 lies above the frame of the title text, which starts 5 below the card's top, so
        // the bar's plain colour is read. The tolerance allows for rounding in the painting.
        QVERIFY(qAbs(bar.red() - titleBackgroundColorOf(card).red()) <= 2);
        QVERIFY(qAbs(bar.green() - titleBackgroundColorOf(card).green()) <= 2);
        // Column 195 is to the right of the body text, which ends at 190, so neither letters nor
        // rules touch this pixel, and it is still inside the rounded corner.
        QCOMPARE(picture.pixelColor(195, 150), QColor(Qt::white));
    }

    // An empty card on the board invites its text with a grey hint; the hint is no content: a card with
    // text, or one in a strip or a report (a forced width), shows none, and printing leaves it out.
    void anEmptyCardShowsAHintThatIsNeverPrinted()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues empty;
        empty.text = AttributedString(QString());
        CardValues written;
        written.text = AttributedString(QStringLiteral("Storm"));
        const struct
        {
            const char *name;
            CardValues values;
            std::optional<qreal> forceWidth;
            bool hint;
        } cases[] = {
            {"empty on the board", empty, std::nullopt, true},
            {"written on the board", written, std::nullopt, false},
            {"empty in a strip", empty, 216, false},
        };
        for (const auto &each : cases) {
            auto layer = textCardFor(makeCard(world, each.values), host, 1, each.forceWidth);
            QCOMPARE(layer->bodyText().showsPlaceholder(), each.hint);
        }

        auto layer = textCardFor(makeCard(world, empty), host, 1);
        AttributedStringWithLinesLayer &body = layer->bodyText();
        // Copied out here because the placeholder is cleared below and set again from this copy.
        const QString hint = *body.placeholder();
        QVERIFY(!hint.isEmpty());
        // No text or an empty one will both do; what counts is that the hint has not got into the
        // card's content.
        QVERIFY(!CardLayer::textOf(layer->card()) || CardLayer::textOf(layer->card())->string().isEmpty());
        const auto onScreen = [&] { return LayerRenderer::image(*layer, layer->frame(), 1, Qt::white); };
        const auto printed = [&] {
            QImage page(layer->bounds().size().toSize(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Without the fill, two prints of the same card
            // could differ by chance.
            page.fill(Qt::white);
            QPainter painter(&page);
            // The painter's y runs down and the layer's runs up, so the origin moves to the lower
            // edge and the axis is flipped.
            painter.translate(0, page.height());
            painter.scale(1, -1);
            LayerPrinting::drawForPrinting(painter, *layer);
            // The painter has to let go of the image before the image is returned.
            painter.end();
            return page;
        };
        // Both pictures are taken with the hint in place and compared with new ones after it is
        // cleared. The screen has to differ, which proves that the hint was painted; the print has
        // to be equal, which proves that it was left out.
        const QImage screenWith = onScreen();
        const QImage printWith = printed();
        body.setPlaceholder(std::nullopt);
        QVERIFY(!body.showsPlaceholder());
        QVERIFY(screenWith != onScreen());
        QCOMPARE(printWith, printed());
        // Typing replaces the hint.
        body.setPlaceholder(hint);
        // The placeholder is still set at this point; having a text is what keeps it from showing.
        body.setAttString(AttributedString(QStringLiteral("Storm")));
        QVERIFY(!body.showsPlaceholder());
    }
};

STORVANE_QTEST(TextCardTest)

#include "TextCardTest.moc"
