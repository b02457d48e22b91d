/*
 * Checks what OutlineItemView::layout works out for a single outline row, without painting
 * anything. A test builds a small item tree with appendItem, hands the item and an
 * OutlineRowContext to layout, and compares the returned pieces by kind, rectangle, text, font or
 * picture. The pictures come from callbacks in the context that return plain coloured squares, so
 * no image files are needed. Pieces describe the tree as it was at the call: after an item is
 * added, layout has to be called again.
 */
#include "WriteOutlineTestSupport.h"

#include "support/QtTestRegistry.h"

#include "StorvaneCore/support/TestDocument.h"

#include "Panes/Write/Outline/OutlineItemView.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Image.h"
#include "Model/Location.h"
#include "Model/Persona.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Services/Constants.h"

#include <QFontMetricsF>
#include <QTest>

namespace {

using Kind = OutlineRowPiece::Kind;

QImage square(int width, int height, const QColor &color)
{
    // A QImage made from a size starts with undefined pixels, so the fill is needed before a test
    // reads a colour back.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// The kinds of the pieces in order, one letter each: M marker, T text, B boxed text, P picture, I icon,
// F figure.
QString kinds(const std::vector<OutlineRowPiece> &pieces)
{
    // The enumerator's value is the index into the letters, so the string must keep the order of
    // OutlineRowPiece::Kind. A kind added or moved there needs the same change here.
    QString letters;
    for (const OutlineRowPiece &piece : pieces)
        letters += QStringLiteral("MTBPIF").at(int(piece.kind));
    return letters;
}

// Text widths depend on the fonts of the machine, so tests measure them with this instead of
// writing down fixed numbers.
qreal advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class OutlineItemViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aScreenplaySceneShowsItsTextInSemibold()
    {
        TestDocument document;
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        appendItem(document, scene, ItemType::intExt, QStringLiteral("INT. HALL"));
        OutlineRowContext context;
        context.width = 300;
        const std::vector<OutlineRowPiece> pieces = OutlineItemView::layout(*scene, context);
        // QCOMPARE leaves the test on a mismatch, so checking the kinds first also guards the
        // indexing below.
        QCOMPARE(kinds(pieces), QStringLiteral("T"));
        QCOMPARE(pieces[0].font, writeOutlineFontSemibold());
        QCOMPARE(pieces[0].rect, QRectF(0, 0, 300 - 10, globalOutlineHeight));
        QVERIFY(!pieces[0].text.isEmpty());
    }

    void aBookSceneShowsFourIconsAndKeepsTheirMargin()
    {
        TestDocument document(QStringLiteral("Novel"));
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        appendItem(document, scene, ItemType::general, QStringLiteral("Once"));
        // Three characters and two locations make five links for four icons: all the characters
        // are shown, then one location, and the second location is dropped.
        for (int i = 0; i < 3; ++i)
            scene->addToBookCharacters(newCharakter(document.context(), document.revision()));
        for (int i = 0; i < 2; ++i)
            scene->addToBookLocations(newLocation(document.context(), document.revision(), QStringLiteral("L%1").arg(i), true, nullptr));
        QVERIFY(scene->bookBased());
        OutlineRowContext context;
        context.width = 400;
        context.bookDocument = true;
        // Characters are red, locations green.
        context.linkedPicture = [](const void *, int kind) -> std::optional<QImage> {
            return square(20, 20, kind == OutlineItemView::character ? Qt::red : Qt::green);
        };
        const std::vector<OutlineRowPiece> pieces = OutlineItemView::layout(*scene, context);
        QCOMPARE(kinds(pieces), QStringLiteral("IIIIT"));
        // The icons run from right to left in steps of 24, 20 for the icon and 4 between them. The
        // first ends at 386, 14 short of the row's width of 400.
        const QList<qreal> lefts = {366, 342, 318, 294};
        const QList<QColor> colors = {Qt::red, Qt::red, Qt::red, Qt::green};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pieces[std::size_t(i)].rect, QRectF(lefts[i], 3, 20, 20));
            QCOMPARE(pieces[std::size_t(i)].image.pixelColor(0, 0), colors[i]);
        }
        QCOMPARE(OutlineItemView::minisPrintMargin(*scene), 122.0);
        // The text gives up the icons' margin as well as the usual 10: 400 - 10 - 122 leaves 268.
        QCOMPARE(pieces[4].rect.width(), 400 - 10 - 122.0);
        QCOMPARE(pieces[4].font, writeOutlineFont());
    }

    void aDialogueRowFollowsTheOutlineImageMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("picture only") << 2 << true << QStringLiteral("MPT");
        QTest::newRow("name and picture") << 1 << true << QStringLiteral("MBPTT");
        QTest::newRow("name only") << 0 << true << QStringLiteral("MBTT");
        // Without a picture, modes 2 and 1 fall back to the pieces of mode 0, so the row still
        // names the speaker.
        QTest::newRow("picture only without picture") << 2 << false << QStringLiteral("MBTT");
        QTest::newRow("name and picture without picture") << 1 << false << QStringLiteral("MBTT");
    }

    void aDialogueRowFollowsTheOutlineImageMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, withPicture);
        QFETCH(QString, pieces);
        TestDocument document;
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        BaseItem *block = appendItem(document, scene, ItemType::statement);
        // The cast is unchecked and holds only because a persona was asked for; setCharakter below
        // needs the derived type.
        auto *cue = static_cast<Persona *>(appendItem(document, block, ItemType::persona, QStringLiteral("Anna")));
        appendItem(document, block, ItemType::parenthetical, QStringLiteral("(softly)"));
        appendItem(document, block, ItemType::dialog, QStringLiteral("Hello there\nsecond line"));
        cue->setCharakter(newCharakter(document.context(), document.revision()));
        OutlineRowContext context;
        context.outlineImage = mode;
        context.characterPicture = [withPicture](const Charakter &) -> std::optional<QImage> {
            if (!withPicture)
                return std::nullopt;
            return square(30, 30, Qt::blue);
        };
        const std::vector<OutlineRowPiece> laid = OutlineItemView::layout(*block, context);
        QCOMPARE(kinds(laid), pieces);
        // Marker and picture share a centre line at 13: 8.5 plus half of 9 here, and 1 plus half
        // of 24 for the picture below.
        QCOMPARE(laid.front().rect, QRectF(0, 8.5, 7, 9));
        const OutlineRowPiece &dialogue = laid.back();
        // Only the first line of the dialogue is shown, with a blank put before it.
        QCOMPARE(dialogue.text, QStringLiteral(" Hello there"));
        QVERIFY(dialogue.font.italic());
        if (pieces.at(1) == QLatin1Char('B')) {
            const OutlineRowPiece &name = laid[1];
            QCOMPARE(name.text, QStringLiteral("ANNA"));
            QCOMPARE(name.rect.left(), 14 + 3.0);
            // The box is rounded to a whole width but the next piece's start is not. With an
            // advance of 30.4 the box is 38 wide and the next piece starts at 57.4.
            QCOMPARE(name.box.width(), qreal(qRound(advance(writeOutlineFont(), QStringLiteral("ANNA")) + 8)));
            // The next piece starts after the box.
            QCOMPARE(laid[2].rect.left(), 14 + advance(writeOutlineFont(), QStringLiteral("ANNA")) + 13);
        } else {
            // The 30 by 30 picture is drawn at 24 by 24. It ends at 38, and the dialogue follows 6
            // further on, at 44.
            QCOMPARE(laid[1].rect, QRectF(14, 1, 24, 24));
            QCOMPARE(dialogue.rect.left(), 14 + 30.0);
        }
    }

    void aDualDialogueShowsBothCuesInOneBox()
    {
        TestDocument document;
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        BaseItem *dual = appendItem(document, scene, ItemType::dualStatement);
        BaseItem *first = appendItem(document, dual, ItemType::statement);
        appendItem(document, first, ItemType::persona, QStringLiteral("ANNA"));
        BaseItem *second = appendItem(document, dual, ItemType::statement);
        appendItem(document, second, ItemType::dialog, QStringLiteral("Yes"));
        std::vector<OutlineRowPiece> pieces = OutlineItemView::layout(*dual, OutlineRowContext());
        QCOMPARE(kinds(pieces), QStringLiteral("MB"));
        // The slash stays although the second block has no cue yet, and that block's dialogue adds
        // no piece.
        QCOMPARE(pieces[1].text, QStringLiteral("ANNA/"));
        appendItem(document, second, ItemType::persona, QStringLiteral("Bob"));
        pieces = OutlineItemView::layout(*dual, OutlineRowContext());
        QCOMPARE(pieces[1].text, QStringLiteral("ANNA/Bob"));
    }

    void aFigureIsScaledIntoItsRow_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("drawn");
        // Figures shrink in proportion to fit 140 by 58 and are centred in a height of 62. 400 by
        // 100 is scaled by 0.35 to 140 by 35, with its top at 13.5.
        QTest::newRow("wide") << QSize(400, 100) << QRectF(0, (62 - 35) / 2.0, 140, 35);
        QTest::newRow("tall") << QSize(100, 400) << QRectF(0, 2, 14.5, 58);
        // A picture that already fits is not enlarged; only its top is worked out, (62 - 10) / 2 =
        // 26.
        QTest::newRow("small") << QSize(20, 10) << QRectF(0, 26, 20, 10);
    }

    void aFigureIsScaledIntoItsRow()
    {
        QFETCH(QSize, picture);
        QFETCH(QRectF, drawn);
        TestDocument document;
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        BaseItem *figure = appendItem(document, scene, ItemType::figure);
        appendItem(document, figure, ItemType::image);
        OutlineRowContext context;
        context.figurePicture = [picture](const Image &) -> std::optional<QImage> {
            return square(picture.width(), picture.height(), Qt::gray);
        };
        const std::vector<OutlineRowPiece> pieces = OutlineItemView::layout(*figure, context);
        QCOMPARE(kinds(pieces), QStringLiteral("F"));
        QCOMPARE(pieces[0].rect, drawn);
        context.figurePicture = [](const Image &) -> std::optional<QImage> { return std::nullopt; };
        // A figure without a picture gives no pieces at all, so callers can't count on a first
        // one.
        QVERIFY(OutlineItemView::layout(*figure, context).empty());
    }

    void blankAndMissingTexts()
    {
        TestDocument document;
        BaseItem *scene = appendItem(document, document.root(), ItemType::scene);
        BaseItem *blank = appendItem(document, scene, ItemType::general, QStringLiteral("   \n "));
        std::vector<OutlineRowPiece> pieces = OutlineItemView::layout(*blank, OutlineRowContext());
        QCOMPARE(kinds(pieces), QStringLiteral("MT"));
        // Blank text still yields its text piece, empty and in its usual place after the marker.
        QCOMPARE(pieces[1].text, QString());
        QCOMPARE(pieces[1].rect.left(), 14.0);
        BaseItem *title = appendItem(document, document.root(), ItemType::title, QStringLiteral("Part One\nmore"));
        pieces = OutlineItemView::layout(*title, OutlineRowContext());
        QCOMPARE(pieces[0].text, QStringLiteral("Part One"));
        // A block without cue or dialogue: an empty box and a lone blank.
        BaseItem *block = appendItem(document, scene, ItemType::statement);
        pieces = OutlineItemView::layout(*block, OutlineRowContext());
        QCOMPARE(kinds(pieces), QStringLiteral("MBT"));
        QCOMPARE(pieces[1].text, QString());
        QCOMPARE(pieces[2].text, QStringLiteral(" "));
    }
};

STORVANE_QTEST(OutlineItemViewTest)

#include "OutlineItemViewTest.moc"
