/*
 * Checks what a picture cache stores, when it asks a loader again, and how it shapes each version.
 * A request carries a key, a version and a loader; the current appearance is a hidden fourth part
 * of the lookup. Most loaders here add to a counter, so a hit shows as an unchanged count, while
 * keyCount() counts a key once per appearance however many versions it holds. Later tests go
 * through documents, where the key comes from a media object or a character and the picture from
 * its package. They end with what leaves the cache on clear, clearAll and forget.
 */
#include "../Media/MediaTestSupport.h"

#include "Kit/Lists/ImageCacheStore.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QTest>

// The data-driven tests keep versions in typed test columns, which need the enumeration known to
// the meta-type system. The macro specialises a template, so it stands at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(CacheVersion)

namespace {

// Gives the data rows readable names. There is no default label, so a compiler that checks
// switches can point out an enumerator added later; a value outside the listed ones gives an empty
// string.
QString cacheStoreVersionName(CacheVersion version)
{
    switch (version) {
    case CacheVersion::normal: return QStringLiteral("normal");
    case CacheVersion::small: return QStringLiteral("small");
    case CacheVersion::rounded: return QStringLiteral("rounded");
    case CacheVersion::smallRounded: return QStringLiteral("smallRounded");
    case CacheVersion::smallRoundedGrayBorder: return QStringLiteral("smallRoundedGrayBorder");
    case CacheVersion::mediumRoundedGrayBorder: return QStringLiteral("mediumRoundedGrayBorder");
    case CacheVersion::mediumRounded: return QStringLiteral("mediumRounded");
    }
    return {};
}

// The tests loop over this list, and their expected load counts follow from its seven entries: 7
// and 8 in the once-per-appearance test, 15 in the one for missing pictures. A new version has to
// be added here and those numbers raised with it.
constexpr CacheVersion cacheStoreAllVersions[] = {
    CacheVersion::normal, CacheVersion::small, CacheVersion::rounded, CacheVersion::smallRounded,
    CacheVersion::smallRoundedGrayBorder, CacheVersion::mediumRoundedGrayBorder, CacheVersion::mediumRounded};

// The colour at the middle of a picture.
QColor cacheStoreMiddle(const QImage &image)
{
    // Counts in stored pixels, not in points, and rounds down: a 140 × 140 picture is read at (70,
    // 70). The picture must not be null, as that has no pixel to read.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class ImageCacheStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each version takes its turn as the one loaded first, so the result can't hang on the order
    // of the versions in the list.
    void eachVersionLoadsOncePerAppearance_data()
    {
        QTest::addColumn<CacheVersion>("version");
        for (CacheVersion version : cacheStoreAllVersions)
            QTest::newRow(qPrintable(cacheStoreVersionName(version))) << version;
    }
    void eachVersionLoadsOncePerAppearance()
    {
        QFETCH(CacheVersion, version);
        ImageCacheStore cache;
        int loads = 0;
        const auto loader = [&loads] { ++loads; return std::optional<QImage>(mediaTestPicture({60, 40}, Qt::red)); };
        const ImageCache::Key key = QStringLiteral("picture");
        {
            // The blocks bound the life of each appearance object, so that two of them never
            // overlap while the one cache lives through all three.
            ApplicationAppearance light(Appearance::Light);
            QVERIFY(cache.cache(key, version, loader));
            QVERIFY(cache.cache(key, version, loader));
            QCOMPARE(loads, 1);
            // Every other version of the same key loads once more and keeps this one.
            for (CacheVersion other : cacheStoreAllVersions)
                if (other != version)
                    cache.cache(key, other, loader);
            // One load for the version under test and six for the others make 7. The request after
            // this one must be a hit, which shows that storing the other versions pushed nothing
            // out.
            QCOMPARE(loads, 7);
            cache.cache(key, version, loader);
            QCOMPARE(loads, 7);
        }
        {
            ApplicationAppearance dark(Appearance::Dark);
            cache.cache(key, version, loader);
            // The same key and version load again in the dark, since the light picture must not
            // answer for it: 7 + 1 = 8.
            QCOMPARE(loads, 8);
        }
        {
            ApplicationAppearance light(Appearance::Light);
            cache.cache(key, version, loader);
            // Back in the light, the count stays at 8: the picture stored before the dark one is
            // still there, so a change of appearance discards nothing.
            QCOMPARE(loads, 8);
        }
    }

    void missingOrEmptyPicturesStoreNothing()
    {
        ImageCacheStore cache;
        int loads = 0;
        // Two ways for a load to fail: an optional without a value, and an optional that holds a
        // null image. The cache must treat both as no picture.
        const auto none = [&loads] { ++loads; return std::optional<QImage>(); };
        const auto empty = [&loads] { ++loads; return std::optional<QImage>(QImage()); };
        for (CacheVersion version : cacheStoreAllVersions) {
            QVERIFY(!cache.cache(QStringLiteral("none"), version, none));
            QVERIFY(!cache.cache(QStringLiteral("empty"), version, empty));
        }
        // Fourteen loads have run by now, two for each of the seven versions, and none may leave
        // even an empty entry for its key. A failure is therefore not remembered, and the next
        // request makes the fifteenth load.
        QCOMPARE(cache.keyCount(), 0);
        cache.cache(QStringLiteral("none"), CacheVersion::normal, none);
        QCOMPARE(loads, 15); // asked again: loaded again
    }

    void variantSizes_data()
    {
        QTest::addColumn<CacheVersion>("version");
        QTest::addColumn<QSize>("loaded");
        QTest::addColumn<QSize>("expected");
        // This version is a circle at most 26 points wide, cut from the shorter side when that is
        // smaller: 300 × 200 gives 26, while the 20 × 12 of the next row gives 12 and is not
        // enlarged.
        QTest::newRow("smallRounded large") << CacheVersion::smallRounded << QSize(300, 200) << QSize(26, 26);
        QTest::newRow("smallRounded tiny") << CacheVersion::smallRounded << QSize(20, 12) << QSize(12, 12);
        QTest::newRow("smallRoundedGrayBorder") << CacheVersion::smallRoundedGrayBorder << QSize(300, 200)
                                                << QSize(22, 22);
        // With the gray border the size is fixed: even an 8 × 5 picture comes out at 22 × 22,
        // unlike the tiny picture without a border above.
        QTest::newRow("smallRoundedGrayBorder tiny") << CacheVersion::smallRoundedGrayBorder << QSize(8, 5)
                                                     << QSize(22, 22);
        QTest::newRow("mediumRoundedGrayBorder") << CacheVersion::mediumRoundedGrayBorder << QSize(90, 400)
                                                 << QSize(200, 200);
        QTest::newRow("mediumRounded") << CacheVersion::mediumRounded << QSize(640, 480) << QSize(200, 200);
    }
    // The corner check at the end is left out for the 20 × 12 row, whose width is not above 26;
    // the other rows must have a fully transparent pixel at (0, 0).
    void variantSizes()
    {
        QFETCH(CacheVersion, version);
        QFETCH(QSize, loaded);
        QFETCH(QSize, expected);
        ImageCacheStore cache;
        const auto made = cache.cache(QStringLiteral("k"), version,
                                      [loaded] { return std::optional<QImage>(mediaTestPicture(loaded, Qt::green)); });
        QVERIFY(made);
        // Sizes are compared in points, so the expected values hold whatever device pixel ratio
        // the made picture carries.
        QCOMPARE(made->deviceIndependentSize().toSize(), expected);
        QCOMPARE(cacheStoreMiddle(*made), QColor(Qt::green));
        // Outside the circle nothing is drawn.
        if (version != CacheVersion::smallRounded || loaded.width() > 26)
            QCOMPARE(made->pixelColor(0, 0).alpha(), 0);
    }

    void plainVersionsAreTheLoadedPicture_data()
    {
        QTest::addColumn<CacheVersion>("version");
        QTest::newRow("normal") << CacheVersion::normal;
        QTest::newRow("small") << CacheVersion::small;
        QTest::newRow("rounded") << CacheVersion::rounded;
    }
    void plainVersionsAreTheLoadedPicture()
    {
        QFETCH(CacheVersion, version);
        ImageCacheStore cache;
        // Two colours and unequal sides make a crop, a scaling or a mirroring show up in the
        // comparison of whole images. A picture of one colour would hide some of these.
        const QImage loaded = mediaTestPicture({300, 120}, Qt::blue, Qt::yellow);
        const auto made = cache.cache(QStringLiteral("k"), version, [loaded] { return std::optional<QImage>(loaded); });
        QVERIFY(made);
        QCOMPARE(*made, loaded);
    }

    void clearForgetsOneKeyAndClearAllEverything()
    {
        ImageCacheStore cache;
        int loads = 0;
        const auto loader = [&loads] { ++loads; return std::optional<QImage>(mediaTestPicture({10, 10}, Qt::red)); };
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance shown(appearance);
            cache.cache(QStringLiteral("a"), CacheVersion::normal, loader);
            cache.cache(QStringLiteral("a"), CacheVersion::smallRoundedGrayBorder, loader);
            cache.cache(QStringLiteral("b"), CacheVersion::normal, loader);
        }
        // Two keys in two appearances make 4. The second version of "a" adds nothing, because
        // versions share their key's entry.
        QCOMPARE(cache.keyCount(), 4);
        cache.clear(QStringLiteral("a"));
        QCOMPARE(cache.keyCount(), 2); // "b" in both appearances
        cache.clear(QStringLiteral("not cached"));
        QCOMPARE(cache.keyCount(), 2);
        loads = 0;
        // "b" was stored in both appearances, so this is a hit whichever of the two is current
        // after the loop. It shows that clearing "a" left its neighbour alone.
        cache.cache(QStringLiteral("b"), CacheVersion::normal, loader);
        QCOMPARE(loads, 0);
        cache.cache(QStringLiteral("a"), CacheVersion::normal, loader);
        QCOMPARE(loads, 1);
        cache.clearAll();
        QCOMPARE(cache.keyCount(), 0);
        cache.cache(QStringLiteral("b"), CacheVersion::normal, loader);
        QCOMPARE(loads, 2);
    }

    void mediaPicturesFit200_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("expected");
        // The expected size keeps the proportions and lets the longer side reach 200: 400 × 100 is
        // halved to 200 × 50, and 90 × 600 shrinks to a third, 30 × 200. A picture that already
        // fits, such as 150 × 120, is not enlarged.
        QTest::newRow("wide png") << QSize(400, 100) << QByteArray("png") << QSize(200, 50);
        QTest::newRow("fits") << QSize(150, 120) << QByteArray("png") << QSize(150, 120);
        QTest::newRow("tall") << QSize(90, 600) << QByteArray("png") << QSize(30, 200);
        QTest::newRow("camera jpeg") << QSize(1600, 1200) << QByteArray("jpg") << QSize(200, 150);
    }
    void mediaPicturesFit200()
    {
        QFETCH(QSize, stored);
        QFETCH(QByteArray, format);
        QFETCH(QSize, expected);
        const QByteArray bytes = mediaTestEncoded(mediaTestPicture(stored, Qt::blue), format.constData());
        const auto decoded = CacheLoaders::decodedNoBiggerThan(bytes, QSize(200, 200));
        QVERIFY(decoded);
        QCOMPARE(decoded->size(), expected);
        // JPEG is lossy, so pure blue may come back slightly changed; a threshold is used in place
        // of an exact colour.
        QCOMPARE(cacheStoreMiddle(*decoded).blue() > 200, true);
    }

    void mediaOfADocumentThroughTheCache()
    {
        ListDocument document;
        Charakter *anna = document.addCharacter(QStringLiteral("ANNA"));
        CharacterGalleryOwner owner(document, anna);
        CharakterMedia *wide = owner.addPicture(mediaTestPicture({400, 100}, Qt::red), QStringLiteral("wide"));
        QVERIFY(wide);
        ImageCacheStore cache;
        const auto picture = cache.cache(document.packageManager(), *wide);
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(200, 50));
        QCOMPARE(cache.keyCount(), 1);
        // A name from the document that is not a bare file name, or names no file, gives no picture.
        for (const QString &path : {QStringLiteral("../escape.png"), QStringLiteral("/etc/passwd"),
                                    QStringLiteral("missing.png"), QString()}) {
            // A new media object for each path has a key of its own, so no earlier picture can
            // answer the request. It starts with a valid picture, and the replaced path alone
            // makes the load fail.
            CharakterMedia *bad = owner.addPicture(mediaTestPicture({4, 4}, Qt::red), QString());
            bad->setPath(path);
            QVERIFY2(!cache.cache(document.packageManager(), *bad), qPrintable(path));
        }
        QCOMPARE(cache.keyCount(), 1);
    }

    void prefetchStoresTheMissingMediaPictures()
    {
        ListDocument document;
        CharacterGalleryOwner owner(document, document.addCharacter(QStringLiteral("ANNA")));
        std::vector<Media *> media;
        for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)})
            media.push_back(owner.addPicture(mediaTestPicture({640, 480}, color), QString()));
        // The last of the four media now points outside the package, so prefetch has one entry it
        // must pass over without giving up the others.
        media.back()->setPath(QStringLiteral("../outside.png"));
        ImageCacheStore cache;
        cache.cache(document.packageManager(), *media[0]);
        QCOMPARE(cache.keyCount(), 1);
        cache.prefetch(document.packageManager(), media);
        // Red was there already, green and blue are added, and the fourth stores nothing: 1 + 2 =
        // 3. The count is read straight after the call, so prefetch must have stored its pictures
        // by the time it returns.
        QCOMPARE(cache.keyCount(), 3);
        const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
        for (int index = 0; index < 3; ++index) {
            const auto picture = cache.cache(document.packageManager(), *media[index]);
            QVERIFY(picture);
            QCOMPARE(picture->size(), QSize(200, 150));
            // The colours tell whether each picture landed under its own media's key; the count
            // alone would not notice two of them swapped.
            QCOMPARE(cacheStoreMiddle(*picture), expected[index]);
        }
        QCOMPARE(cache.keyCount(), 3);
    }

    // The entity picture is the square of 140 points cut at the first media's offsets.
    void entityPicturesAreCutAtTheOffsets_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<QColor>("middle");
        // The scaled picture is 280 wide with the colours meeting at 140, and the cut starts at
        // -x. An x of 0 takes columns 0 to 139, all red; -140 takes 140 to 279, all blue. Offsets
        // beyond that range are held to its ends: -900 acts as -140, and 300 as 0.
        QTest::newRow("left part") << 0.0f << QColor(Qt::red);
        QTest::newRow("right part") << -140.0f << QColor(Qt::blue);
        QTest::newRow("clamped past the right edge") << -900.0f << QColor(Qt::blue);
        QTest::newRow("clamped past the left edge") << 300.0f << QColor(Qt::red);
    }
    void entityPicturesAreCutAtTheOffsets()
    {
        QFETCH(float, x);
        QFETCH(QColor, middle);
        ListDocument document;
        Charakter *anna = document.addCharacter(QStringLiteral("ANNA"));
        CharacterGalleryOwner owner(document, anna);
        // 1000 × 500, red on the left half, blue on the right: scaled to 280 × 140 before the cut.
        CharakterMedia *first = owner.addPicture(mediaTestPicture({1000, 500}, Qt::red, Qt::blue), QString());
        first->setX(x);
        ImageCacheStore cache;
        const auto square = cache.cache(document.packageManager(), *anna, CacheVersion::normal);
        QVERIFY(square);
        QCOMPARE(square->size(), QSize(140, 140));
        // The middle of the square is column 70, which is column 70 or 210 of the scaled picture,
        // well away from the edge where scaling may blend the colours.
        QCOMPARE(cacheStoreMiddle(*square), middle);
    }

    void entityPicturesFollowTheFirstMediaAfterAClear()
    {
        ListDocument document;
        Charakter *anna = document.addCharacter(QStringLiteral("ANNA"));
        CharacterGalleryOwner owner(document, anna);
        ImageCacheStore cache;
        // A character without pictures gives nothing and stores nothing. If this miss were kept,
        // the first picture added below would not appear until someone cleared the key.
        QVERIFY(!cache.cache(document.packageManager(), *anna, CacheVersion::smallRoundedGrayBorder));
        QCOMPARE(cache.keyCount(), 0);
        CharakterMedia *red = owner.addPicture(mediaTestPicture({50, 50}, Qt::red), QString());
        CharakterMedia *green = owner.addPicture(mediaTestPicture({50, 50}, Qt::green), QString());
        // Without any clearing: nothing was stored for the owner without pictures.
        auto shown = cache.cache(document.packageManager(), *anna, CacheVersion::smallRoundedGrayBorder);
        QVERIFY(shown);
        QCOMPARE(cacheStoreMiddle(*shown), QColor(Qt::red));
        // Changes which picture comes first, but tells the cache nothing.
        MediaOrder::setMain({red, green}, *green);
        // The stored picture stays until the key is cleared.
        QCOMPARE(cacheStoreMiddle(*cache.cache(document.packageManager(), *anna, CacheVersion::smallRoundedGrayBorder)),
                 QColor(Qt::red));
        // Whoever changes the main picture has to clear the owner's key as well; the next request
        // then loads from the new first media.
        cache.clear(ImageCache::keyOf(*anna));
        shown = cache.cache(document.packageManager(), *anna, CacheVersion::smallRoundedGrayBorder);
        QCOMPARE(cacheStoreMiddle(*shown), QColor(Qt::green));
    }

    void aClosedDocumentsObjectsLeaveTheCache()
    {
        ImageCacheStore cache;
        // Two open documents' contexts; only their addresses matter to the cache.
        const int closingContext = 0;
        const int openContext = 0;
        const auto *closing = reinterpret_cast<const ObjectContext *>(&closingContext);
        const auto *open = reinterpret_cast<const ObjectContext *>(&openContext);
        // Both keys carry identity 7 and differ in their context alone, so forgetting one context
        // must compare contexts and not just identities.
        const ImageCache::Key anna = ImageCache::ObjectKey{closing, 7};
        const ImageCache::Key bert = ImageCache::ObjectKey{open, 7};
        const auto picture = [] { return std::optional<QImage>(mediaTestPicture({30, 30}, Qt::red)); };
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            ApplicationAppearance shown(appearance);
            cache.cache(anna, CacheVersion::normal, picture);
            cache.cache(bert, CacheVersion::normal, picture);
            cache.cache(QStringLiteral("icon"), CacheVersion::normal, picture);
        }
        QCOMPARE(cache.keyCount(), 6);
        cache.forget(closing);
        // The closing context's one key goes from both appearances, 6 - 2 = 4. The string key
        // belongs to no context and stays.
        QCOMPARE(cache.keyCount(), 4);
        int loads = 0;
        const auto counted = [&loads] { ++loads; return std::optional<QImage>(mediaTestPicture({30, 30}, Qt::blue)); };
        // An object of the same identity in a new context at the same address finds nothing of the old one.
        QCOMPARE(cacheStoreMiddle(*cache.cache(anna, CacheVersion::normal, counted)), QColor(Qt::blue));
        QCOMPARE(loads, 1);
        // The counting loader would give blue and raise the count, so an unchanged 1 proves that
        // these two are still answered from the store.
        cache.cache(bert, CacheVersion::normal, counted);
        cache.cache(QStringLiteral("icon"), CacheVersion::normal, counted);
        QCOMPARE(loads, 1);
    }

    void keysAreStoreIdentities()
    {
        ListDocument document;
        Charakter *anna = document.addCharacter(QStringLiteral("ANNA"));
        const ImageCache::Key key = ImageCache::keyOf(*anna);
        // A key holds either a string or an object key. get_if gives null for the other kind, so
        // this also checks which kind keyOf made.
        const auto *object = std::get_if<ImageCache::ObjectKey>(&key);
        QVERIFY(object);
        QCOMPARE(object->context, &document.context());
        QCOMPARE(object->objectId, anna->objectId());
    }
};

STORVANE_QTEST(ImageCacheStoreTest)

#include "ImageCacheStoreTest.moc"
