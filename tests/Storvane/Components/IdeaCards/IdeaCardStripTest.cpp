/*
 * Checks that a page's card strip shows the same kinds of card layer as the board, and draws
 * sheets of cards for people to look at. The first tests ask the strip layers for a text and an
 * image card, compare sizes, scales and a painted pixel, and then run a page that is handed those
 * layers or none. The last test lays out cards on a sheet in light and dark appearance and saves a
 * picture of each. The cards are made in a fresh world for each run, and pictures go into that
 * world's package before a card refers to them by name.
 */
#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/CardTypes/AttributedStringWithLinesLayer.h"
#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Kit/CardStrip/CardFriendlyController.h"
#include "Kit/CardStrip/CharactersCardView.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Layout/TextMetrics.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Tree/TextSlice.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace IdeaCardsTesting;

namespace IdeaCardStripTesting {

// A page of card layers for people to look at: each card drawn at its frame on the window colour.
class CardSheet final : public QWidget
{
public:
    // The sheet owns its cards and paints them in this order, so a later card covers an earlier
    // one where they overlap.
    std::vector<std::unique_ptr<IdeaComponent>> cards;

    // Each card is drawn from its own frame into a rectangle of the same size, so nothing is
    // scaled, only flipped into place.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().window());
        for (const auto &card : cards) {
            const QRectF frame = card->frame();
            // The sheet is y-up from its bottom edge, as the hosts are.
            const QRectF target(frame.left(), height() - frame.bottom(), frame.width(), frame.height());
            // On a sheet 560 high, a card with a frame from y = 360 to 540 lands with its top at
            // 560 - 540 = 20.
            LayerRenderer::render(painter, *card, frame, target);
        }
    }
};

// A strip page with the layers it is handed.
class IdeaStripPage final : public CardFriendlyController
{
public:
    // Sets up the widgets and hands them to the base controller through its inherited members. The
    // layers may be null, which gives a page without a strip. The pointer is just stored here, so
    // the caller keeps the layers alive as long as the page uses them.
    explicit IdeaStripPage(CardStripLayers *handed)
    {
        auto *column = new QVBoxLayout(this);
        title = new QLabel(QStringLiteral("Cards"), this);
        scrollArea = new QScrollArea(this);
        auto *host = new CharactersCardView;
        scrollArea->setWidget(host);
        // The scroll area leaves the view at its own size instead of stretching it to the
        // viewport.
        scrollArea->setWidgetResizable(false);
        column->addWidget(title);
        column->addWidget(scrollArea);
        column->addStretch();
        cardsView = host;
        cardsTitle = title;
        layers = handed;
        resize(900, 360);
    }

    // Filled in directly by a test, which then has to call refreshCards itself to bring the strip
    // up to date.
    QList<Card *> linked;
    QLabel *title;
    QScrollArea *scrollArea;

    QList<Card *> cards() const override { return linked; }
};

// The pictures of the sheet, in the package of a world.
struct SheetPictures
{
    // Keeps a reference to the world and a locator built from its package, so the world has to
    // outlive this object.
    explicit SheetPictures(PaneWorld &world)
        : world(world)
        , locator(world.package())
    {
    }
    // Paints a picture, adds it to the package and returns the name a card's imagePath needs in
    // order to find it.
    QString harbour()
    {
        // A new QImage has undefined pixels. The gradient below covers the whole rectangle, so
        // none of them show.
        QImage picture(320, 200, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient sky(0, 0, 0, 200);
        sky.setColorAt(0, QColor(20, 30, 70));
        sky.setColorAt(1, QColor(60, 90, 140));
        painter.fillRect(picture.rect(), sky);
        painter.fillRect(QRect(0, 140, 320, 60), QColor(15, 40, 60));
        painter.setBrush(QColor(250, 220, 120));
        painter.setPen(Qt::NoPen);
        // Six dots at x = 30, 80 and so on to 280. Their lower edge is at 134, just above the dark
        // band that starts at 140.
        for (int i = 0; i < 6; ++i)
            painter.drawEllipse(QPointF(30 + i * 50, 130), 4, 4);
        // Ends painting before the picture is handed over, so it isn't passed on with a painter
        // still active on it.
        painter.end();
        return world.package().assets().addImage(picture).value();
    }
    PaneWorld &world;
    PackageAssetLocator locator;
};

} // namespace IdeaCardStripTesting

using namespace IdeaCardStripTesting;

class IdeaCardStripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Looks behind the strip's interface at the layer inside, to show that it is a real board card
    // layer and not a drawing of its own.
    void theStripsLayersAreTheBoardsCardLayers()
    {
        PaneWorld world;
        IdeaCardStripLayers layers;
        const std::optional<QImage> disc = layers.targetImage();
        QVERIFY(disc && !disc->isNull());
        CardValues values;
        values.text = monospacedText(QStringLiteral("first\nsecond"), 20);
        Card *text = makeCard(world, values);
        // The 216 is the width the text card is given and comes back as its natural width. The 4
        // leads to a contents scale of 8 on the body text below.
        std::unique_ptr<CardStripLayer> textLayer = layers.textCardLayer(*text, 4, 0, *disc, 216);
        QVERIFY(textLayer->isTextCard());
        QCOMPARE(textLayer->card(), text);
        QCOMPARE(textLayer->naturalSize(), QSizeF(216, 90));
        // The dynamic cast gives null if the root is another kind of layer, and the check after it
        // then fails the test cleanly.
        auto *root = dynamic_cast<CardLayer *>(&static_cast<IdeaCardStripLayer &>(*textLayer).root());
        QVERIFY(root);
        QCOMPARE(root->bodyText().contentsScale(), 8.0);

        const QString name = world.package().assets().addImage([] {
            QImage picture(400, 300, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            return picture;
        }()).value();
        values.kind = CardKind::image;
        values.imagePath = name;
        Card *image = makeCard(world, values);
        std::unique_ptr<CardStripLayer> imageLayer = layers.imageCardLayer(*image, 4, 0, &world.package(), *disc);
        QVERIFY(!imageLayer->isTextCard());
        // The picture's shape sets the height, not the card's stored 160: 400 × 300 at a width of
        // 200 is 150 high, and 22 more for the title bar makes 172.
        QCOMPARE(imageLayer->naturalSize(), QSizeF(200, 172));
        // The strip's scale is its host's zoom: the card's frame and its disc scale with it.
        imageLayer->scale = 0.5;
        // Scale and zoom are set to the same value, because the strip layer's size and the card's
        // frame are both checked below: half of 200 × 172 is 100 × 86.
        imageLayer->zoom(0.5);
        auto &imageRoot = static_cast<ImageCardLayer &>(static_cast<IdeaCardStripLayer &>(*imageLayer).root());
        QCOMPARE(imageRoot.frame().size(), QSizeF(100, 86));
        QCOMPARE(static_cast<IdeaCardStripLayer &>(*imageLayer).host().infiniteViewZoom(), 0.5);
        QCOMPARE(imageLayer->size(), QSizeF(100, 86));
        // Zooming leaves the picture at its full 400 × 300 pixels. It is not resampled to the
        // smaller card.
        QCOMPARE(imageRoot.imageLayer().image().size(), QSize(400, 300));
        // The base minimum of 100 shrinks with the zoom to 50, while the 22 is added unscaled.
        QCOMPARE(imageRoot.minimalSize().height(), 50.0 + 22);

        // Painted into its place: the picture below the title bar.
        QImage painted(100, 86, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before the card is painted on it.
        painted.fill(Qt::transparent);
        {
            // The inner scope destroys the painter, which finishes the drawing before a pixel is
            // read.
            QPainter painter(&painted);
            imageLayer->paint(painter, QRectF(0, 0, 100, 86));
        }
        // Row 60 lies below the title bar whether its 22 is scaled to 11 or not, so it has to show
        // the picture.
        QCOMPARE(painted.pixelColor(50, 60), QColor(Qt::darkCyan));
    }

    // A page's strip draws the cards with the layers its pane hands it; a page handed none shows no strip
    // rather than failing.
    void aPageDrawsItsStripWithTheLayersItIsHanded()
    {
        PaneWorld world;
        // Declared before the page that is handed its address, so it is destroyed after it.
        IdeaCardStripLayers boardLayers;
        IdeaStripPage page(&boardLayers);
        CardValues values;
        values.text = monospacedText(QStringLiteral("first\nsecond"), 20);
        page.linked = {makeCard(world, values)};
        page.refreshCards();
        QCOMPARE(int(page.cardsView->sublayers().size()), 1);
        // The same size the layers gave for this text when asked directly in the test above.
        QCOMPARE(page.cardsView->sublayers()[0]->size(), QSizeF(216, 90));

        IdeaStripPage without(nullptr);
        // The same card as before, so the missing layers are the one reason for the empty strip.
        without.linked = page.linked;
        without.refreshCards();
        QVERIFY(without.cardsView->sublayers().empty());
    }

    // The look of the cards is judged by eye. The test itself fails only if no picture could be
    // saved.
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before any card layer is made, so that making and drawing the cards both happen
            // in this appearance.
            ApplicationAppearance look(appearance);
            const QString suffix = appearance == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
            PaneWorld world;
            SheetPictures assets(world);
            CardSheet sheet;
            sheet.resize(1160, 560);
            ScalingIdeaView host;
            const QImage disc = IdeaCardStripLayers::arrowSourceDisc();
            const QString story = QStringLiteral(
                "Mara finds the ledger under the floorboards. The numbers do not add up, and the last page "
                "is torn out. She hides it before her brother comes home.");
            // The left edge of the next card. The lambda below moves it on by the card's width and
            // a gap of 20.
            qreal x = 20;
            // Takes the top as a distance from the sheet's upper edge and turns it into a y-up
            // centre. On the 560 high sheet, a card 180 high with its top at 20 is centred at 560
            // - 20 - 90 = 450.
            const auto place = [&](std::unique_ptr<IdeaComponent> card, qreal top) {
                const QSizeF size = card->bounds().size();
                card->setPosition(QPointF(x + size.width() / 2, sheet.height() - top - size.height() / 2));
                x += size.width() + 20;
                sheet.cards.push_back(std::move(card));
            };
            for (const qint64 size : {0, 1, 2}) {
                CardValues values;
                values.size = size;
                values.title = QStringLiteral("Size %1: the ledger").arg(size);
                values.text = AttributedString(story);
                values.width = 200;
                values.height = 180;
                Card *card = makeCard(world, values);
                // CardValues has no title colour, so it is set on the finished card, before the
                // layer is built from it.
                card->setTitleBackgroundColor(size + 1);
                place(std::make_unique<CardLayer>(&host, card, 2, size, disc), 20);
            }
            {
                CardValues values;
                values.showTitle = false;
                values.text = AttributedString(story);
                place(std::make_unique<CardLayer>(&host, makeCard(world, values), 2, 0, disc), 20);
            }
            {
                CardValues values;
                values.title = QStringLiteral("Filtered out");
                values.text = AttributedString(story);
                auto card = std::make_unique<CardLayer>(&host, makeCard(world, values), 2, 0, disc);
                // Puts on the filtered look: the card is dimmed and its body text hidden, but it
                // still takes up its place in the row.
                card->setVisible(false);
                place(std::move(card), 20);
            }
            // Starts the second row at the left edge again, with its tops at 240.
            x = 20;
            {
                CardValues values;
                values.kind = CardKind::title;
                values.title = QStringLiteral("Act two");
                place(std::make_unique<TitleCardLayer>(&host, makeCard(world, values), 2, 0, disc), 240);
                // The values can be changed and used again, because makeCard copies them into the
                // card it creates. This title is long, to show how a title card copes with one.
                values.title = QStringLiteral("The long night at the harbour when every light went out at once and nobody came");
                values.size = 1;
                place(std::make_unique<TitleCardLayer>(&host, makeCard(world, values), 2, 1, disc), 240);
            }
            {
                CardValues values;
                values.kind = CardKind::image;
                values.title = QStringLiteral("Harbour at night");
                values.imagePath = assets.harbour();
                place(std::make_unique<ImageCardLayer>(&host, makeCard(world, values), 2, 0, &assets.locator, disc), 240);
                values.showTitle = false;
                place(std::make_unique<ImageCardLayer>(&host, makeCard(world, values), 2, 0, &assets.locator, disc), 240);
                values.showTitle = true;
                values.title = QStringLiteral("Missing picture");
                // No picture of this name was added to the package, so the sheet shows how a card
                // looks when its picture can't be found.
                values.imagePath = QStringLiteral("gone.png");
                place(std::make_unique<ImageCardLayer>(&host, makeCard(world, values), 2, 0, &assets.locator, disc), 240);
            }
            QVERIFY(!saveScreen(sheet, QStringLiteral("idea-cards-") + suffix).isEmpty());
        }
    }

};

STORVANE_QTEST(IdeaCardStripTest)

#include "IdeaCardStripTest.moc"
