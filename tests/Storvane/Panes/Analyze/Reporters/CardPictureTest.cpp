/*
 * Qt tests for the pictures of cards and sociograms that reports embed. Each test builds its own
 * PaneWorld, makes cards or a sociogram in its context, and then goes in through
 * CardImageMakerForReporter directly, through ApplicationReportPictures, or through a whole
 * CharacterReporter page. The files found on disk are read back and compared by size, format or
 * pixel. Where pictures are asked for directly, finishPictures comes before their files are
 * examined, and the world's queue is advanced after model changes so that deferred work has run
 * before the checks.
 */
#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"
#include "Panes/Analyze/Reporters/CardImageMakerForReporter.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/ImageCardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"

#include "Storvane/Kit/Panes/PaneTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"
#include "Reports/ReportPictures.h"
#include "Services/DarkMode.h"
#include "Text/AttributedString.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// Makes a card of the given kind in the world's context and main revision. Body text is set for
// vanilla cards alone; title and image cards keep the default content of NewCard.
Card *cardPictureCard(PaneWorld &world, CardKind kind, const QString &title, double width = 180, double height = 120)
{
    NewCard settings;
    settings.title = title;
    settings.kind = kind;
    settings.width = width;
    settings.height = height;
    settings.showTitle = true;
    if (kind == CardKind::vanilla)
        settings.cardContent = newCardContent(*world.context(), &world.mainController().revision(),
                                              QStringLiteral("Mara finds the key under the mat."));
    return newCard(*world.context(), &world.mainController().revision(), settings);
}

// A file that can't be opened gives an empty array, so a missing picture fails the comparison with
// a mark or a PNG signature instead of stopping the helper.
QByteArray cardPictureBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The expected pixel size at three pixels per layer unit, with fractions cut off, not rounded: a
// frame 180.5 wide gives 541.5 and so 541 pixels.
QSize cardPictureSizeFor(const QSizeF &frame)
{
    return QSize(int(std::floor(3 * frame.width())), int(std::floor(3 * frame.height())));
}

} // namespace

// Qt Test runs the private slots one after another, and a slot ending in _data supplies the rows
// for the slot of the same name. Because Q_OBJECT stands in a source file, the generated moc file
// has to be included at the end.
class CardPictureTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The kind travels as an int, which QFETCH can read without CardKind being declared as a
    // metatype; the test casts it back.
    void picturesOfEveryKindHaveThreeTimesTheLayersSize_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text card") << int(CardKind::vanilla);
        QTest::newRow("title card") << int(CardKind::title);
        QTest::newRow("image card") << int(CardKind::image);
    }
    // Draws the card, then builds the matching layer a second time with the same arguments to
    // learn its frame, and derives the expected picture size from that frame.
    void picturesOfEveryKindHaveThreeTimesTheLayersSize()
    {
        QFETCH(int, kind);
        PaneWorld world;
        Card *card = cardPictureCard(world, CardKind(kind), QStringLiteral("Sized"), 180, 120);
        const PackageAssetLocator assets(world.package());
        const auto picture = CardImageMakerForReporter::draw(*card, &assets);
        QVERIFY(picture);

        // The layer the report draws, made as the board makes it.
        IdeaViewForCardImageMakerForReporter host;
        // Filled in by whichever branch runs, since the layers are local to their branches and
        // gone afterwards. The image layer takes the asset locator and no forced width, unlike the
        // other two.
        QSizeF frame;
        if (CardKind(kind) == CardKind::vanilla) {
            CardLayer layer(&host, card, 14, 1, QImage(), CardImageMakerForReporter::forcedWidth);
            frame = layer.frame().size();
        } else if (CardKind(kind) == CardKind::title) {
            TitleCardLayer layer(&host, card, 14, 1, QImage(), CardImageMakerForReporter::forcedWidth);
            frame = layer.frame().size();
        } else {
            ImageCardLayer layer(&host, card, 14, 1, &assets, QImage());
            frame = layer.frame().size();
        }
        // Image cards are left out because their layer was made without the forced width, so their
        // frame may have another one.
        if (CardKind(kind) != CardKind::image)
            QCOMPARE(frame.width(), CardImageMakerForReporter::forcedWidth);
        QCOMPARE(picture->size(), cardPictureSizeFor(frame));
        // Something was drawn inside the margin, and the margin's far corner stays clear.
        QVERIFY(picture->pixelColor(picture->width() / 2, picture->height() / 2).alpha() > 0);
        // The last valid pixel is at width - 1 and height - 1; pixelColor on the size itself would
        // lie outside the image.
        QCOMPARE(picture->pixelColor(picture->width() - 1, picture->height() - 1).alpha(), 0);
    }

    // Follows one picture through its life: drawn, reused, removed after a change of its card,
    // drawn again, and untouched by a change of a different card.
    void aCardIsDrawnOnceAndReusedUntilItsPictureIsRemoved()
    {
        PaneWorld world;
        Card *card = cardPictureCard(world, CardKind::vanilla, QStringLiteral("Cached"));
        world.queue.advance(100);
        // The file name checked below is built from this id. Without one the card would take the
        // other path, tested in cardsWithoutUniqueIdGetPicturesOfTheirOwn, and nothing would be
        // reused.
        QVERIFY(!card->uniqueId().isEmpty());
        ApplicationReportPictures pictures(world.package());

        const auto path = pictures.cardPicture(*card);
        QVERIFY(path);
        // cardPicture hands back a path; the file behind it is read only after this call.
        pictures.finishPictures();
        QCOMPARE(QFileInfo(*path).fileName(), QStringLiteral("cardImg") + card->uniqueId() + QStringLiteral(".bmp"));
        QCOMPARE(*path, *card->urlInTemp(WorkingAssetLocator(world.package().assets())));
        // PNG bytes under the old name: readers go by the content.
        QImageReader reader(*path);
        QCOMPARE(reader.format(), QByteArray("png"));
        QVERIFY(!reader.read().isNull());

        // A mark in place of the picture shows whether the next report draws again.
        {
            // The inner block closes the file, which flushes the mark to disk before the picture
            // is asked for again.
            QFile file(*path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        QCOMPARE(pictures.cardPicture(*card), path);
        // The mark is no image at all, so reuse rests on the file being there and not on its
        // content being readable.
        QCOMPARE(cardPictureBytes(*path), QByteArray("kept"));

        // A change of the card, through the model as every editor makes it, reaches the editor's pipeline,
        // which removes the picture; the next report draws the changed card again.
        // The main editor's pipeline runs while a window's Write pane has it, as here.
        EditorObserver *pipeline = world.mainController().coreDataObserver();
        QVERIFY(pipeline);
        // Registered by hand for this test and taken out again at its end, after the last change
        // whose effect on the file is checked.
        world.mainController().delegates().add(*pipeline, true);
        card->setTitle(QStringLiteral("Cached and changed"));
        // The change passes through several stages: pending model changes first, then posted Qt
        // events, then the world's queue. The file is checked only when all three have had their
        // turn.
        world.context()->processPendingChanges();
        QApplication::processEvents();
        world.queue.advance(100);
        QVERIFY(!QFileInfo::exists(*path));
        QCOMPARE(pictures.cardPicture(*card), path);
        pictures.finishPictures();
        // A PNG file starts with the byte 0x89 followed by the letters PNG. The hex escape ends
        // before the P, which is no hex digit, so the literal holds four bytes.
        QVERIFY(cardPictureBytes(*path).startsWith("\x89PNG"));
        // The expected size comes from a fresh drawing of the changed card. Only the sizes are
        // compared here; the pixel tests below cover the content.
        QCOMPARE(QImage(*path).size(), CardImageMakerForReporter::draw(*card, nullptr)->size());

        // A change of another card leaves this picture alone.
        Card *other = cardPictureCard(world, CardKind::title, QStringLiteral("Other"));
        // Lets the work caused by creating the second card finish first, so that the title change
        // below is a change to a settled card.
        world.queue.advance(100);
        other->setTitle(QStringLiteral("Other, changed"));
        world.context()->processPendingChanges();
        QApplication::processEvents();
        world.queue.advance(100);
        QVERIFY(QFileInfo::exists(*path));
        world.mainController().delegates().remove(*pipeline);
    }

    // Cards with no id have nothing to tell their files apart by, so a shared name would let one
    // card show another's picture. Each request must get a separate file, which lasts as long as
    // the ApplicationReportPictures object.
    void cardsWithoutUniqueIdGetPicturesOfTheirOwn()
    {
        PaneWorld world;
        // The two cards differ in kind and height, 80 against 300, so that their pictures differ
        // in size and a mix-up would show.
        Card *first = cardPictureCard(world, CardKind::title, QStringLiteral("First"), 200, 80);
        Card *second = cardPictureCard(world, CardKind::vanilla, QStringLiteral("Second"), 200, 300);
        world.queue.advance(100);
        // The ids are cleared after the queue has run, so queued work from creating the cards is
        // already done and the pictures are requested while both ids are empty.
        first->setUniqueId(QString());
        second->setUniqueId(QString());
        // The path the model gives for a card without an id. No picture may be handed out under it
        // or written to it.
        const QString shared = *first->urlInTemp(WorkingAssetLocator(world.package().assets()));
        // Declared outside the block below, because the paths are checked once more after the
        // picture source has been destroyed.
        QStringList paths;
        {
            ApplicationReportPictures pictures(world.package());
            // The first card is asked for twice on purpose. Three requests must give three paths,
            // which shows that a card without an id isn't reused even within one source.
            for (Card *card : {first, second, first}) {
                const auto path = pictures.cardPicture(*card);
                QVERIFY(path);
                paths << *path;
            }
            pictures.finishPictures();
            for (const QString &path : std::as_const(paths))
                QVERIFY(QFile::exists(path));
            QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), 3);
            QVERIFY(!paths.contains(shared));
            QVERIFY(!QFile::exists(shared));
            QVERIFY(QImage(paths[0]).size() != QImage(paths[1]).size());
        }
        for (const QString &path : std::as_const(paths))
            QVERIFY2(!QFile::exists(path), "a report's own pictures go with its source");
    }

    // Runs with dark mode both unmasked and masked, as drawing that merely ended in one fixed
    // state would pass for one of the two and fail for the other.
    void drawingLeavesTheAppearanceAsItWas()
    {
        PaneWorld world;
        Card *card = cardPictureCard(world, CardKind::title, QStringLiteral("Light"));
        const PackageAssetLocator assets(world.package());
        for (bool masked : {false, true}) {
            masked ? DarkMode::shared().mask() : DarkMode::shared().unmask();
            QVERIFY(CardImageMakerForReporter::draw(*card, &assets));
            QCOMPARE(DarkMode::shared().masked(), masked);
        }
        // The shared DarkMode object outlives this test, so the masked state from the last round
        // would otherwise carry over into the tests that follow.
        DarkMode::shared().unmask();
    }

    void writtenPicturesReadBackPixelForPixel_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one pixel") << QSize(1, 1);
        QTest::newRow("odd width") << QSize(37, 5);
        QTest::newRow("card sized") << QSize(648, 480);
    }
    // Writes a computed pattern and reads it back. Alpha must match exactly; colour may differ
    // slightly where the conversion to premultiplied form has rounded it.
    void writtenPicturesReadBackPixelForPixel()
    {
        QFETCH(QSize, size);
        // Opaque, half-transparent and clear pixels, with colour changes within rows and between them.
        QImage picture(size, QImage::Format_ARGB32);
        // Alpha depends on the column alone and cycles through 255, 128 and 0. Pixel (1, 2) gets
        // red 7 + 2 = 9, green 26, blue 2 and alpha 128; pixel (0, 0), the whole of the one-pixel
        // row, is opaque black.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                picture.setPixel(x, y, qRgba((x * 7 + y) % 256, (y * 13) % 256, (x * y) % 256,
                                             x % 3 == 0 ? 255 : x % 3 == 1 ? 128 : 0));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cardImgRound.bmp"));
        QVERIFY(CardImageMakerForReporter::write(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        // Back to straight, unpremultiplied colour, the form the pattern was made in, so the
        // channels can be compared directly.
        const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(back.size(), size);
        // Premultiplying loses a little of the colour of half-transparent pixels, and all of a clear one's.
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb wanted = picture.pixel(x, y);
                const QRgb got = back.pixel(x, y);
                QCOMPARE(qAlpha(got), qAlpha(wanted));
                if (qAlpha(wanted) == 0)
                    continue;
                // At alpha 128 a premultiplied channel has only about half the steps: red 9 is
                // stored as 9 * 128 / 255, rounded to 5, and comes back as 5 * 255 / 128, about
                // 10. Opaque pixels lose nothing and get no slack.
                const int slack = qAlpha(wanted) == 255 ? 0 : 2;
                QVERIFY2(std::abs(qRed(got) - qRed(wanted)) <= slack && std::abs(qGreen(got) - qGreen(wanted)) <= slack
                             && std::abs(qBlue(got) - qBlue(wanted)) <= slack,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
    }

    void drawnCardsReadBackPixelForPixel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("overWhite");
        QTest::addColumn<int>("encoding");
        // The encodings are passed as ints for the same reason as the kinds, and cast back where
        // write is called.
        const int two = int(CardImageMakerForReporter::Encoding::twoThreads);
        const int one = int(CardImageMakerForReporter::Encoding::callingThread);
        // Cards on their transparent ground, with half-transparent shadows and edges, and one card laid
        // on white, every pixel opaque.
        QTest::newRow("text card, transparent ground") << int(CardKind::vanilla) << false << two;
        QTest::newRow("title card, transparent ground") << int(CardKind::title) << false << two;
        QTest::newRow("text card over white, opaque") << int(CardKind::vanilla) << true << two;
        QTest::newRow("text card, on the calling thread") << int(CardKind::vanilla) << false << one;
        QTest::newRow("opaque, on the calling thread") << int(CardKind::vanilla) << true << one;
    }
    // Unlike the pattern test, this one starts from pixels that are already premultiplied, so no
    // rounding happens before the write and the comparison can be exact.
    void drawnCardsReadBackPixelForPixel()
    {
        QFETCH(int, kind);
        QFETCH(bool, overWhite);
        QFETCH(int, encoding);
        PaneWorld world;
        Card *card = cardPictureCard(world, CardKind(kind), QStringLiteral("Every pixel"), 200, 160);
        const PackageAssetLocator assets(world.package());
        std::optional<QImage> picture = CardImageMakerForReporter::draw(*card, &assets);
        QVERIFY(picture);
        if (overWhite) {
            // Painting the card over opaque white leaves every pixel opaque while keeping its
            // size. The painter is ended before the image is copied into picture, so all drawing
            // is complete by then.
            QImage white(picture->size(), QImage::Format_ARGB32_Premultiplied);
            white.fill(Qt::white);
            QPainter painter(&white);
            painter.drawImage(0, 0, *picture);
            painter.end();
            picture = white;
        }
        // These flags prove that the picture contains what its row promises. A card on transparent
        // ground must have at least one clear pixel, a card over white none, and both need opaque
        // ones.
        bool clear = false;
        bool opaque = false;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x) {
                clear = clear || qAlpha(picture->pixel(x, y)) == 0;
                opaque = opaque || qAlpha(picture->pixel(x, y)) == 255;
            }
        QCOMPARE(clear, !overWhite);
        QVERIFY(opaque);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cardImgEvery.bmp"));
        QVERIFY(CardImageMakerForReporter::write(*picture, path, CardImageMakerForReporter::Encoding(encoding)));
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
        // Sizes are compared first, since the loops run over the image read back and index the
        // original with the same coordinates. QImage::pixel returns the stored premultiplied value
        // of the original, hence the qUnpremultiply before comparing.
        QCOMPARE(back.size(), picture->size());
        // The straight colour of every drawn pixel, exactly; a clear pixel reads back as all zeros.
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                if (back.pixel(x, y) != qUnpremultiply(picture->pixel(x, y)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 for %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(back.pixel(x, y), 8, 16)
                                         .arg(qUnpremultiply(picture->pixel(x, y)), 8, 16)));
    }

    // The folder "gone" is never created, so the first write can't open its target and must report
    // failure. The second shows that the same picture can be written where the folder exists.
    void aFailedWriteLeavesNoFile()
    {
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        QTemporaryDir folder;
        const QString missingFolder = folder.filePath(QStringLiteral("gone/picture.bmp"));
        QVERIFY(!CardImageMakerForReporter::write(picture, missingFolder));
        QVERIFY(!QFile::exists(missingFolder));
        const QString path = folder.filePath(QStringLiteral("picture.bmp"));
        QVERIFY(CardImageMakerForReporter::write(picture, path));
        QCOMPARE(QImage(path).size(), QSize(4, 4));
        // Lists the whole folder, so a leftover helper file beside the finished picture would fail
        // the test too.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.bmp")});
    }

    // finishPictures isn't called here: the files must already be complete when report returns,
    // because a reader may load them as soon as it has the page.
    void aReportIsHandedOutOnlyOnceItsCardPicturesAreWritten()
    {
        PaneWorld world;
        Revision &revision = world.mainController().revision();
        Charakter *anna = newCharakter(*world.context(), &revision);
        anna->setName(QStringLiteral("Anna"));
        std::vector<Card *> cards;
        // Even numbers become text cards and odd ones title cards, six of each, all tied to Anna
        // so that her report includes them. Several pictures are needed to show that the page
        // waits for the last one as well.
        for (int i = 0; i < 12; ++i) {
            NewCard settings;
            settings.title = QStringLiteral("Card %1").arg(i);
            settings.kind = i % 2 ? CardKind::title : CardKind::vanilla;
            settings.width = 200;
            settings.height = 160;
            settings.showTitle = true;
            settings.charakter = anna;
            settings.cardContent = newCardContent(*world.context(), &revision, QStringLiteral("Anna waits at the pier."));
            cards.push_back(newCard(*world.context(), &revision, settings));
        }
        world.queue.advance(100);
        const PackageAssetLocator assets(world.package());
        ApplicationReportPictures pictures(world.package());
        const ModelReportController controller(&revision);
        CharacterReporter reporter(nullptr, {anna}, FilterObject(FilterObject::Names{{FilterNames::showCards, true}}),
                                   &assets, &controller, false, &pictures);
        // A missing report becomes an empty page, which then fails the count below with 0 images
        // against 12 cards.
        const QString page = reporter.report().value_or(QString());
        QCOMPARE(page.count(QStringLiteral("<img class=sociogram_image")), int(cards.size()));
        // Every file the page names is whole when the page is handed out, the source still alive.
        for (Card *card : cards) {
            const QString path = *card->urlInTemp(WorkingAssetLocator(world.package().assets()));
            // The path is turned into its attribute form first, as that is how it appears in the
            // page's markup.
            QVERIFY(page.contains(ReportPictures::attributeUrl(path)));
            QImageReader reader(path);
            QCOMPARE(reader.format(), QByteArray("png"));
            QVERIFY(!reader.read().isNull());
        }
    }

    // Three reports are made from the same sociogram: with no picture yet, with its file present,
    // and with the file deleted. The sociogram keeps the asset name in hugeThumbnail, and
    // assetsUrl leads from there to the file.
    void sociogramsAreDrawnWhenMissingAndReusedWhileTheirFileExists()
    {
        PaneWorld world;
        Revision &revision = world.mainController().revision();
        Charakter *anna = newCharakter(*world.context(), &revision);
        anna->setName(QStringLiteral("Anna"));
        Charakter *ben = newCharakter(*world.context(), &revision);
        ben->setName(QStringLiteral("Ben"));
        Sociogram *sociogram = newSociogram(*world.context(), &revision, QStringLiteral("Family"));
        newSociogramNode(*world.context(), &revision, 0, 0, std::nullopt, anna, sociogram, 0, 1);
        newSociogramNode(*world.context(), &revision, 12, 4, std::nullopt, ben, sociogram, 0, 1);
        world.context()->processPendingChanges();
        world.queue.advance(100);
        // Taken after the creation of the characters and nodes has been processed, so that the
        // later comparison concerns the report alone.
        const bool couldUndo = world.chunkUndo().canUndo();
        const PackageAssetLocator assets(world.package());
        ApplicationReportPictures pictures(world.package());
        const ModelReportController controller(&revision);
        // Builds a new reporter for each call but shares one picture source, so reuse doesn't
        // depend on the reporter staying alive.
        const auto report = [&] {
            CharacterReporter reporter(nullptr, {anna}, FilterObject(FilterObject::Names{{FilterNames::sociograms, true}}),
                                       &assets, &controller, false, &pictures);
            return reporter.report().value_or(QString());
        };

        // Makes sure the name found after the first report was put there by that report.
        QVERIFY(!sociogram->hugeThumbnail);
        const QString first = report();
        QVERIFY(sociogram->hugeThumbnail && !sociogram->hugeThumbnail->isEmpty());
        const std::optional<QString> file = assets.assetsUrl(*sociogram->hugeThumbnail);
        QVERIFY(file && QFileInfo(*file).isFile());
        QVERIFY(first.contains(QStringLiteral("<img")));
        QVERIFY(first.contains(ReportPictures::attributeUrl(*file)));
        QCOMPARE(QImageReader(*file).format(), QByteArray("png"));
        // Gives any queued work from storing the picture its turn before the undo state is
        // compared with the earlier one.
        world.queue.advance(100);
        // Storing the picture is no step the user could undo.
        QCOMPARE(world.chunkUndo().canUndo(), couldUndo);

        // Reused while the file exists: a mark in its place stays.
        {
            QFile mark(*file);
            QVERIFY(mark.open(QIODevice::WriteOnly));
            mark.write("kept");
        }
        const QString second = report();
        QVERIFY(second.contains(QStringLiteral("<img")));
        // The page still has its image although the marked file is no picture: as with cards, the
        // file's existence decides.
        QCOMPARE(cardPictureBytes(*file), QByteArray("kept"));

        // Drawn again once the file is gone.
        QVERIFY(QFile::remove(*file));
        const QString third = report();
        QVERIFY(third.contains(QStringLiteral("<img")));
        // The name is read from the sociogram again, not taken from the first report, so the test
        // holds whether the new drawing keeps the old name or stores another.
        const std::optional<QString> again = assets.assetsUrl(*sociogram->hugeThumbnail);
        QVERIFY(again && QFileInfo(*again).isFile());
        QVERIFY(cardPictureBytes(*again).startsWith("\x89PNG"));
    }

    // With no nodes there is nothing to draw: the caller gets an empty result, and hugeThumbnail
    // stays unset so no name points to a picture that doesn't exist.
    void aSociogramWithoutNodesHasNoPicture()
    {
        PaneWorld world;
        Sociogram *empty = newSociogram(*world.context(), &world.mainController().revision(), QStringLiteral("Empty"));
        ApplicationReportPictures pictures(world.package());
        QVERIFY(!pictures.sociogramPicture(*empty));
        QVERIFY(!empty->hugeThumbnail);
    }
};

STORVANE_QTEST(CardPictureTest)

#include "CardPictureTest.moc"
