#include "Kit/CardStrip/CardFriendlyController.h"
#include "Kit/CardStrip/CardStripLayers.h"
#include "Kit/CardStrip/CharactersCardView.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"

#include "../Panes/PaneTestSupport.h"
#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Card layers in place of the idea board's: a text card is the forced width by the card's stored
// height, an image card its stored width by height. They draw a rounded card with the title.
class StandInLayer final : public CardStripLayer
{
public:
    StandInLayer(Card &card, bool text, QSizeF size, QStringList &log)
        : CardStripLayer(&card)
        , m_text(text)
        , m_size(size)
        , m_log(log)
    {
    }
    bool isTextCard() const override { return m_text; }
    QSizeF naturalSize() const override { return m_size; }
    void zoom(qreal scale) override { m_log << QStringLiteral("zoom %1 %2").arg(card()->title()).arg(scale); }
    void paint(QPainter &painter, const QRectF &target) const override
    {
        painter.setPen(QColor(120, 120, 120));
        painter.setBrush(m_text ? QColor(255, 250, 220) : QColor(200, 225, 255));
        // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
        // target instead of straddling its edge.
        painter.drawRoundedRect(target.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.setPen(Qt::black);
        painter.drawText(target.adjusted(10, 10, -10, -10), Qt::AlignLeft | Qt::AlignTop, card()->title());
    }

private:
    bool m_text;
    QSizeF m_size;
    // A reference to the log of the StandInLayers that made this layer, so that factory has to
    // outlive the layer. The tests ensure it by declaring the factory before the page.
    QStringList &m_log;
};

class StandInLayers final : public CardStripLayers
{
public:
    QStringList log;
    bool hasTargetImage = true;

    // Returns the picture refreshCards needs before it builds anything, or nullopt once
    // hasTargetImage is cleared. The pixels don't matter here, as both factory methods ignore the
    // image they are given.
    std::optional<QImage> targetImage() const override
    {
        if (!hasTargetImage)
            return std::nullopt;
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    }
    std::unique_ptr<CardStripLayer> textCardLayer(Card &card, qreal parentContentsScale, qint64, const QImage &,
                                                  qreal forcedWidth) override
    {
        log << QStringLiteral("text %1 scale %2").arg(card.title()).arg(parentContentsScale);
        // The card's stored width is not used, which is why the tests can make text cards with
        // width 0 and still get a visible frame.
        return std::make_unique<StandInLayer>(card, true, QSizeF(forcedWidth, card.height()), log);
    }
    std::unique_ptr<CardStripLayer> imageCardLayer(Card &card, qreal parentContentsScale, qint64,
                                                   PackageManager *packageManager, const QImage &) override
    {
        log << QStringLiteral("image %1 scale %2 package %3")
                   .arg(card.title())
                   .arg(parentContentsScale)
                   .arg(packageManager ? QStringLiteral("set") : QStringLiteral("none"));
        return std::make_unique<StandInLayer>(card, false, QSizeF(card.width(), card.height()), log);
    }
};

// A page as the Organize pane makes one: a title over the strip's scroll area.
class StripPage final : public CardFriendlyController
{
public:
    explicit StripPage(StandInLayers &stripLayers)
    {
        auto *column = new QVBoxLayout(this);
        title = new QLabel(QStringLiteral("Ideas"), this);
        scrollArea = new QScrollArea(this);
        scrollArea->setFrameShape(QFrame::NoFrame);
        scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Made without a parent because setWidget hands the view to the scroll area, which then
        // owns and deletes it.
        auto *host = new CharactersCardView;
        scrollArea->setWidget(host);
        column->addWidget(title);
        column->addWidget(scrollArea);
        column->addStretch();
        cardsView = host;
        cardsTitle = title;
        layers = &stripLayers;
        // Passes the view's point on to dou. The view is a descendant of the page, so the captured
        // pointer stays good for as long as the view can call it.
        host->action = [this](QPointF point) { dou(point); };
        resize(800, 400);
    }

    QList<Card *> linked;
    QLabel *title;
    QScrollArea *scrollArea;

    QList<Card *> cards() const override { return linked; }
};

Card *card(PaneWorld &world, const QString &title, CardKind kind, double width, double height,
           IdeaCollection *board = nullptr)
{
    NewCard settings;
    settings.title = title;
    settings.kind = kind;
    settings.width = width;
    settings.height = height;
    settings.ideaCollection = board;
    return newCard(*world.context(), nullptr, settings);
}

// Gives one line per placed layer, in strip order. The centre comes from the layer's position and
// the size from its frame, so one comparison covers order, placement and scaling together.
QString frames(const CharactersCardView &host)
{
    QStringList lines;
    for (const auto &layer : host.sublayers()) {
        const QRectF frame = layer->frame();
        lines << QStringLiteral("%1 centre (%2,%3) size %4x%5")
                     .arg(layer->card()->title())
                     .arg(layer->position.x())
                     .arg(layer->position.y())
                     .arg(frame.width())
                     .arg(frame.height());
    }
    return lines.join(u'\n');
}

} // namespace

class CardStripTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threeTextCardsLineUp()
    {
        PaneWorld world;
        StandInLayers layers;
        StripPage page(layers);
        page.show();
        page.linked = {card(world, QStringLiteral("One"), CardKind::vanilla, 0, 150),
                       card(world, QStringLiteral("Two"), CardKind::vanilla, 0, 150),
                       card(world, QStringLiteral("Three"), CardKind::vanilla, 0, 150)};
        page.refreshCards();
        CharactersCardView &host = *page.cardsView;
        // Cards start 20 from the left and stand 20 apart. The first spans 20 to 236 (centre 128),
        // the second starts at 256 (centre 364) and the third at 492 (centre 600). Vertically,
        // each starts at 40, and 40 + 150 / 2 gives 115.
        QCOMPARE(frames(host), QStringLiteral("One centre (128,115) size 216x150\n"
                                              "Two centre (364,115) size 216x150\n"
                                              "Three centre (600,115) size 216x150"));
        // The last card ends at 600 + 108 = 708, and the same 20 follows it. The height below is
        // 40 + 150 + 40 = 230.
        QCOMPARE(host.width(), 728);
        QCOMPARE(page.scrollArea->height(), 230);
        // The scale handed to the factory when a layer is made is 4, the same value its
        // contentsScale holds afterwards, while the zoom it receives is 1.
        QCOMPARE(layers.log.first(), QStringLiteral("text One scale 4"));
        QVERIFY(layers.log.contains(QStringLiteral("zoom Two 1")));
        QCOMPARE(host.sublayers().front()->contentsScale, 4.0);
        QVERIFY(page.scrollArea->isVisible() && page.title->isVisible());
        QVERIFY(!saveScreen(page, QStringLiteral("CardStripThreeCards")).isEmpty());

        // Refreshing again builds the strip anew.
        page.refreshCards();
        // Three and not six: the layers of the earlier pass are replaced, not added to.
        QCOMPARE(host.sublayers().size(), std::size_t(3));
    }

    // The box is 230 by 230, and one factor is used for both sides. A 460x300 card gets 230 / 460
    // = 0.5 and becomes 230x150; 300x460 becomes 150x230. A 200x100 card already fits and is not
    // enlarged. The centres follow from the same start at (20,40): for the wide card 20 + 115 =
    // 135 and 40 + 75 = 115.
    void largeCardsAreScaledToFitTheBox_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wide") << 460.0 << 300.0 << QStringLiteral("Card centre (135,115) size 230x150");
        QTest::newRow("tall") << 300.0 << 460.0 << QStringLiteral("Card centre (95,155) size 150x230");
        QTest::newRow("fits") << 200.0 << 100.0 << QStringLiteral("Card centre (120,90) size 200x100");
    }

    void largeCardsAreScaledToFitTheBox()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QString, expected);
        PaneWorld world;
        StandInLayers layers;
        StripPage page(layers);
        page.linked = {card(world, QStringLiteral("Card"), CardKind::image, width, height)};
        page.refreshCards();
        QCOMPARE(frames(*page.cardsView), expected);
        // The page in this test is given no package manager, and the strip must still ask for an
        // image layer and pass the null on.
        QVERIFY(layers.log.first().endsWith(QStringLiteral("package none")));
    }

    void hiddenStatesAndKindsNotShown()
    {
        PaneWorld world;
        StandInLayers layers;
        StripPage page(layers);
        // isVisible is true only when the ancestors are shown too, so the page has to be shown
        // before the checks below can mean anything.
        page.show();
        // No linked cards: the scroll area and the title are hidden.
        page.refreshCards();
        QVERIFY(!page.scrollArea->isVisible());
        QVERIFY(!page.title->isVisible());
        // A title card and a timeline card are not shown, but they keep the strip visible and empty.
        page.linked = {card(world, QStringLiteral("Title"), CardKind::title, 100, 100),
                       card(world, QStringLiteral("Timeline"), CardKind::timeline, 100, 100)};
        page.refreshCards();
        QVERIFY(page.scrollArea->isVisible());
        QVERIFY(page.title->isVisible());
        QVERIFY(page.cardsView->sublayers().empty());
        // With no layers, just the leading 20 remains of the width, and 40 of the height.
        QCOMPARE(page.cardsView->width(), 20);
        QCOMPARE(page.scrollArea->height(), 40);
        // Without the target picture the strip is left as it was.
        page.linked = {card(world, QStringLiteral("One"), CardKind::vanilla, 0, 150)};
        page.refreshCards();
        // The list is emptied together with the picture on purpose. If refreshCards went on
        // without the picture, the empty list would hide the scroll area as in the first step;
        // that the one layer and the area remain shows it stopped before changing anything.
        layers.hasTargetImage = false;
        page.linked.clear();
        page.refreshCards();
        QCOMPARE(page.cardsView->sublayers().size(), std::size_t(1));
        QVERIFY(page.scrollArea->isVisible());
    }

    void doubleClickOpensTextCardsOnly()
    {
        PaneWorld world;
        StandInLayers layers;
        StripPage page(layers);
        IdeaCollection *board = newIdeaCollection(*world.context(), &world.mainController().revision(), QStringLiteral("Board"), 0);
        Card *text = card(world, QStringLiteral("Text"), CardKind::vanilla, 0, 150, board);
        Card *image = card(world, QStringLiteral("Image"), CardKind::image, 200, 100, board);
        page.linked = {text, image};
        QList<Card *> opened;
        // Records the cards the page asks to open. The checks that expect nothing come first, so
        // the final comparison also proves that the text card was opened exactly once.
        page.jumpToCard = [&](Card *card) { opened << card; };
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.refreshCards();
        CharactersCardView &host = *page.cardsView;
        // Layer frames are in the strip's own coordinates and mouse events in the widget's, so
        // toView has to convert them before a click is aimed. The indexes follow the order of
        // linked: text first, then image.
        const QPointF textCentre = host.toView(host.sublayers()[0]->frame()).center();
        const QPointF imageCentre = host.toView(host.sublayers()[1]->frame()).center();
        QTest::mouseClick(&host, Qt::LeftButton, {}, textCentre.toPoint());
        QVERIFY(opened.isEmpty());
        QTest::mouseDClick(&host, Qt::LeftButton, {}, imageCentre.toPoint());
        QVERIFY(opened.isEmpty());
        // This point lies in the margin, left of the first card's edge at 20, so it hits no layer
        // at all.
        QTest::mouseDClick(&host, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(opened.isEmpty());
        QTest::mouseDClick(&host, Qt::LeftButton, {}, textCentre.toPoint());
        QCOMPARE(opened, QList<Card *>{text});
    }
};

STORVANE_QTEST(CardStripTest)

#include "CardStripTest.moc"
