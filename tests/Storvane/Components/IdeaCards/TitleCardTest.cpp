/*
 * Checks the title card, whose title is drawn as the body text over ruled lines instead of in the
 * bar. Two tests build a TitleCardLayer and compare its frames, once at the card's own size and
 * once with a forced width. The others call the static shownTitle directly, which takes a title
 * and a box and returns styled text, its height and whether it was shortened. Shortening is
 * checked from two sides: by properties of the result, and against a plain loop that takes off one
 * character at a time.
 */
#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Kit/Layers/TextLayer.h"

#include "Text/TextFrame.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>
#include <QTextBoundaryFinder>

using namespace IdeaCardsTesting;

namespace {

// Whether every cut of the text lies between whole characters.
bool endsOnACharacterBoundary(const QString &text)
{
    if (text.isEmpty())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(text.size());
    return finder.isAtBoundary() && !(text.size() > 0 && text.back().isHighSurrogate());
}

// Measures the wrapped text with no limit on height, so the result can exceed the box the title
// has to fit.
qreal titleHeightAt(const AttributedString &text, qreal width)
{
    return TextFrame(text, text.wholeRange(), QSizeF(width, TextFrame::unlimited)).size().height();
}

} // namespace

class TitleCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTitleCardLaysItsTitleAreaOutBelowTheBar()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.kind = CardKind::title;
        values.title = QStringLiteral("Act one");
        TitleCardLayer layer(&host, makeCard(world, values), 2, 0, testDisc());
        const TitledCardBehaviour &title = layer.titleBehaviour();
        // The y axis points up: the bar fills the top 22 units of a 160 high card. The body keeps
        // 10 clear on every side, which leaves 138 - 20 = 118 for its height.
        QCOMPARE(title.titleBackground().frame(), QRectF(0, 138, 200, 22));
        // The bar carries no title text: the title is the body.
        QCOMPARE(title.titleText().opacity(), 0.0);
        QVERIFY(!title.titleText().superlayer());
        QCOMPARE(layer.bodyText().frame(), QRectF(10, 10, 180, 118));
        QCOMPARE(layer.bodyText().zPosition(), 5.0);
        std::vector<qreal> rules;
        for (const QLineF &rule : layer.bodyText().rules()) {
            QCOMPARE(rule.x1(), 5.0);
            QCOMPARE(rule.x2(), 175.0);
            rules.push_back(rule.y1());
        }
        // Rules are in the body's own coordinates, from its top edge at 118 downwards in steps of
        // 15.
        QCOMPARE(rules, (std::vector<qreal>{118, 103, 88, 73, 58, 43, 28, 13}));
        QCOMPARE(layer.handle(), (std::vector<Handle>{{QPointF(0.5, -0.5), HandleDirection::downRight}}));
    }

    void aForcedWidthMakesItTheReportsSize()
    {
        PaneWorld world;
        FakeIdeaHost host;
        CardValues values;
        values.kind = CardKind::title;
        values.width = 500;
        values.height = 40;
        // The last argument forces the width. The size becomes 216 by 100 whatever the card
        // stores, here 500 by 40, and the body gets 216 - 20 = 196 by 100 - 22 - 20 = 58.
        TitleCardLayer layer(&host, makeCard(world, values), 14, 0, testDisc(), 216);
        QCOMPARE(layer.forceSize(), std::optional(QSizeF(216, 100)));
        QCOMPARE(layer.bounds(), QRectF(0, 0, 216, 100));
        QCOMPARE(layer.bodyText().frame(), QRectF(10, 10, 196, 58));
    }

    void aTitleThatDoesNotFitIsShortenedByWholeCharacters()
    {
        // The last three emoji are joined by U+200D into a single visible character, so a cut
        // between them would break it even though each code point stayed whole.
        const QString emoji = QStringLiteral("\U0001F3AC\U0001F30A\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const struct
        {
            const char *name;
            QString title;
            qreal width;
            qreal height;
            bool shortened;
        } cases[] = {
            {"fits", QStringLiteral("Act one"), 180, 118, false},
            {"empty", QString(), 180, 118, false},
            {"long", QStringLiteral("The night the harbour lights went out and nobody came home again ").repeated(4), 180,
             118, true},
            {"emoji", emoji.repeated(30), 180, 60, true},
            {"not one line", QStringLiteral("Anything at all"), 180, 10, true},
        };
        for (const auto &each : cases) {
            const SimpleAttributedStringLayer::Shown shown =
                SimpleAttributedStringLayer::shownTitle(each.title, each.width, each.height);
            QVERIFY2(shown.shortened == each.shortened, each.name);
            const QString text = shown.text.string();
            // The font is checked only where part of the title is left; a result that is just the
            // dots starts with a full stop and is passed over.
            if (!text.isEmpty() && !text.startsWith(u'.'))
                QCOMPARE(shown.text.attributesAt(0).font.value_or(Font()).pointSize, 20.0);
            if (!each.shortened) {
                QVERIFY2(text == each.title, each.name);
                continue;
            }
            QVERIFY2(text.endsWith(QStringLiteral("...")), each.name);
            const QString kept = text.chopped(3);
            QVERIFY2(each.title.startsWith(kept), each.name);
            QVERIFY2(endsOnACharacterBoundary(kept), each.name);
            // What was kept before the last three characters went fitted; one character more would not.
            QVERIFY2(shown.height <= each.height || kept.isEmpty(), each.name);
            if (!kept.isEmpty()) {
                QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, each.title);
                finder.setPosition(kept.size());
                int next = 0;
                // Four steps forward: three for the characters dropped to make room for the dots,
                // and one for the character that no longer fitted. If the title ends sooner, next
                // stays at the last boundary reached.
                for (int i = 0; i < 4 && finder.toNextBoundary() != -1; ++i)
                    next = int(finder.position());
                // Unlimited height brings the longer text back whole but styled like the real
                // title, so that its height can be compared.
                SimpleAttributedStringLayer::Shown longer =
                    SimpleAttributedStringLayer::shownTitle(each.title.left(next), each.width, TextFrame::unlimited);
                QVERIFY2(titleHeightAt(longer.text, each.width) > each.height, each.name);
            }
        }
        QCOMPARE(SimpleAttributedStringLayer::shownTitle(QStringLiteral("Anything at all"), 180, 10).text.string(),
                 QStringLiteral("..."));
    }

    // The paper is white in both appearances: the title must not take the dark appearance's light ink.
    void theTitleIsDarkOnTheWhitePaperInEitherAppearance()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // The appearance has to be set before shownTitle is called, since the ink is chosen
            // during that call.
            ApplicationAppearance look(appearance);
            const SimpleAttributedStringLayer::Shown shown =
                SimpleAttributedStringLayer::shownTitle(QStringLiteral("Act one"), 180, 118);
            const std::optional<QColor> ink = shown.text.attributesAt(0).foregroundColor;
            QVERIFY(ink);
            QVERIFY(ink->lightnessF() < 0.5);
        }
    }

    void aShortenedTitleMatchesTakingOneCharacterOffAtATime()
    {
        // The title is plain ASCII, so chop(1) below removes exactly one visible character. It
        // must also be too long for each height, because the expected text ends in dots every
        // time.
        const QString title = QStringLiteral("Where the river bends the town keeps its secrets, and the mayor keeps his");
        for (const qreal height : {30.0, 55.0, 80.0}) {
            QString copy = title;
            const auto measured = [](const QString &text) {
                return titleHeightAt(SimpleAttributedStringLayer::shownTitle(text, 150, TextFrame::unlimited).text, 150);
            };
            while (!copy.isEmpty() && measured(copy) > height)
                copy.chop(1);
            // Three more characters go for the dots, but at least one stays if any fitted: 20
            // fitting characters leave 17, two leave one, and none leave none.
            const QString expected = copy.chopped(std::min<qsizetype>(3, std::max<qsizetype>(0, copy.size() - 1)));
            QCOMPARE(SimpleAttributedStringLayer::shownTitle(title, 150, height).text.string(),
                     expected + QStringLiteral("..."));
        }
    }
};

STORVANE_QTEST(TitleCardTest)

#include "TitleCardTest.moc"
