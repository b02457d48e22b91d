/*
 * Builds image card layers over pictures stored in a package's working assets and checks their
 * geometry, when a picture is read again, and what shows when it cannot be read. The helpers put a
 * picture or raw bytes into the assets and give back a bare name; imageValues turns that name into
 * card values, makeCard makes the card, and an ImageCardLayer finds the picture through a
 * PackageAssetLocator. A change to the card is followed by refresh before the layer is checked.
 * Rectangles have y growing upwards, so the title bar sits at the larger y.
 */
#include "IdeaCardsTestSupport.h"

#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/Misc/ImageLayer.h"
#include "Kit/Layers/TextLayer.h"

#include "Model/Image.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

#include "support/QtTestRegistry.h"

#include <QFile>
#include <QTest>

using namespace IdeaCardsTesting;

namespace {

// One flat colour, so that a single pixel tells which picture a layer holds.
QImage filledPicture(QSize size, QColor color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

// Adds the picture to the package's working assets; answers its name.
QString addPicture(PaneWorld &world, const QImage &picture)
{
    // A failed add gives an empty name, which a test can tell from a real one.
    auto added = world.package().assets().addImage(picture);
    return added ? added.value() : QString();
}

// Writes bytes under a new bare name into the working assets.
QString addFileNamed(PaneWorld &world, const QString &name, const QByteArray &bytes)
{
    const std::optional<QString> path = world.package().assets().toURL(name);
    QFile file(path.value_or(QString()));
    // The check of the path comes first, so a name without a place never reaches open with the
    // empty file name above. A short write counts as a failure too. The file closes when the
    // function returns, so its bytes are written out before a layer reads them.
    if (!path || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return name;
}

CardValues imageValues(const QString &path)
{
    CardValues values;
    values.kind = CardKind::image;
    values.title = QStringLiteral("Harbour");
    values.imagePath = path;
    return values;
}

} // namespace

class ImageCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theHeightFollowsThePictureAndTheTitleBar()
    {
        PaneWorld world;
        FakeIdeaHost host;
        PackageAssetLocator assets(world.package());
        const QString name = addPicture(world, filledPicture(QSize(400, 300), Qt::blue));
        QVERIFY(!name.isEmpty());
        Card *card = makeCard(world, imageValues(name));
        ImageCardLayer layer(&host, card, 2, 0, &assets, testDisc());
        // The picture keeps its own pixels; just the frame is scaled. At the card's width of 200
        // its height is 200 × 300 / 400 = 150, and the title bar adds 22, which makes 172.
        QCOMPARE(layer.imageLayer().image().size(), QSize(400, 300));
        QCOMPARE(layer.bounds(), QRectF(0, 0, 200, 172));
        QCOMPARE(layer.imageLayer().frame(), QRectF(0, 0, 200, 150));
        QCOMPARE(layer.imageLayer().zPosition(), 9.0);
        QCOMPARE(layer.titleBehaviour().titleBackground().frame(), QRectF(0, 150, 200, 22));
        QCOMPARE(layer.titleBehaviour().titleText().string(), QStringLiteral("Harbour"));
        QCOMPARE(layer.arrowSourceBehaviour().targetPos(), QRectF(175, 152, 18, 18));
        QCOMPARE(layer.maskedCorners(), Layer::Corner::MinXMaxY | Layer::Corner::MaxXMaxY);
        QCOMPARE(layer.cornerRadius(), 10.0);
        // 322 is the picture's height plus the title bar, 300 + 22, so the width comes to about
        // 124.2. The quotient has no exact binary form, hence the tolerance. The height is 100 +
        // 22.
        QVERIFY(qAbs(layer.minimalSize().width() - 100.0 * 400 / 322) < 1e-9);
        QCOMPARE(layer.minimalSize().height(), 122.0);

        card->setShowTitle(false);
        layer.refresh(2);
        // Without the title bar the card is as high as the picture and no corner is masked; with
        // the bar it was the two upper ones.
        QCOMPARE(layer.bounds(), QRectF(0, 0, 200, 150));
        QCOMPARE(layer.imageLayer().frame(), QRectF(0, 0, 200, 150));
        QCOMPARE(layer.maskedCorners(), Layer::Corners());

        card->setShowTitle(true);
        layer.refresh(2, QSizeF(216, 40));
        // Of the size passed in, the width alone counts: 216 × 300 / 400 = 162, plus 22 gives 184,
        // whatever the 40 says.
        QCOMPARE(layer.bounds(), QRectF(0, 0, 216, 184));
    }

    void onlyAChangedPathReloadsThePicture()
    {
        PaneWorld world;
        FakeIdeaHost host;
        PackageAssetLocator assets(world.package());
        const QString first = addPicture(world, filledPicture(QSize(40, 20), Qt::red));
        const QString second = addPicture(world, filledPicture(QSize(30, 30), Qt::green));
        Card *card = makeCard(world, imageValues(first));
        ImageCardLayer layer(&host, card, 2, 0, &assets, testDisc());
        QCOMPARE(layer.imageLayer().image().pixelColor(0, 0), QColor(Qt::red));
        // The file changes under the same name: an unchanged path keeps what was read.
        QVERIFY(world.package().assets().saveImage(filledPicture(QSize(10, 50), Qt::yellow), first));
        layer.refresh(2);
        // Had the file been read again, the picture would be 10 × 50 and the card 200 × 50 / 10 +
        // 22 = 1022 high.
        QCOMPARE(layer.imageLayer().image().size(), QSize(40, 20));
        QCOMPARE(layer.bounds().height(), 100.0 + 22);
        card->setImagePath(second);
        layer.refresh(2);
        QCOMPARE(layer.currentImage(), std::optional(second));
        QCOMPARE(layer.imageLayer().image().pixelColor(0, 0), QColor(Qt::green));
        QCOMPARE(layer.bounds().height(), 200.0 + 22);
    }

    void aPictureThatCannotBeHadShowsEmpty()
    {
        PaneWorld world;
        FakeIdeaHost host;
        PackageAssetLocator assets(world.package());
        const QString good = addPicture(world, filledPicture(QSize(40, 20), Qt::red));
        const QImage empty = Image::emptyImage();
        // Wider than the decoder accepts, though small as a file.
        const QImage tooWide = filledPicture(QSize(30'001, 1), Qt::black);
        // Four ways to fail: no file of that name, a file that does not decode, a picture beyond
        // the decoder's limit, and a name with a path in it. An empty name from a helper would
        // mean that the case was not set up, so the loop checks for that first.
        const struct
        {
            const char *name;
            QString path;
        } cases[] = {
            {"missing", QStringLiteral("nothing-here.png")},
            {"unreadable", addFileNamed(world, QStringLiteral("broken.png"), QByteArray("\x89PNG not really", 16))},
            {"oversized", addPicture(world, tooWide)},
            {"not bare", QStringLiteral("../escape.png")},
        };
        for (const auto &each : cases) {
            QVERIFY2(!each.path.isEmpty(), each.name);
            // At creation.
            ImageCardLayer created(&host, makeCard(world, imageValues(each.path)), 2, 0, &assets, testDisc());
            QVERIFY2(created.imageLayer().image() == empty, each.name);
            // The placeholder is laid out like a real picture, by its own proportions and with the
            // title bar on top.
            QVERIFY2(created.bounds().height() == 200.0 * empty.height() / empty.width() + 22, each.name);
            // On a change of path.
            Card *card = makeCard(world, imageValues(good));
            ImageCardLayer changed(&host, card, 2, 0, &assets, testDisc());
            // The good picture has to be there first; otherwise the check after the change could
            // pass on a placeholder left from creation.
            QVERIFY2(changed.imageLayer().image() != empty, each.name);
            card->setImagePath(each.path);
            changed.refresh(2);
            QVERIFY2(changed.imageLayer().image() == empty, each.name);
        }
        // Without a package, every picture is the placeholder.
        ImageCardLayer unhosted(&host, makeCard(world, imageValues(good)), 2, 0, nullptr, testDisc());
        // The path is the good one, so the null locator is the sole cause.
        QVERIFY(unhosted.imageLayer().image() == empty);
    }
};

STORVANE_QTEST(ImageCardTest)

#include "ImageCardTest.moc"
