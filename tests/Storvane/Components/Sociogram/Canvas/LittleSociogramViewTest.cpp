/*
 * Checks the strip that shows a character's sociograms as small pictures side by side, driving a
 * real widget with files in a temporary folder. The fixture hands the view its store, cache, node
 * pictures and delegate by raw pointer; prepare() then finds or renders the pictures and lays them
 * out, and strip(), grab() and mouse clicks show the result. Tests that change thumbnails, files
 * or the view's size do so before calling prepare() again, because the strip is read as that call
 * left it. The store's counter tells rendered pictures from loaded ones.
 */
#include "../Layers/SociogramLayersTestSupport.h"

#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/LittleSociogramView.h"
#include "Components/Sociogram/SociogramPicture.h"
#include "Kit/Lists/ImageCacheStore.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace SociogramLayersTesting;

namespace LittleSociogramViewTesting {

// Keeps pictures as files of a temporary folder, as the package's assets do.
class StripPictureStore final : public SociogramPictureStore
{
public:
    QTemporaryDir folder;
    int added = 0;

    std::optional<QString> addImage(const QImage &image) override
    {
        // The counter goes up before the file is written, so the first name is rendered-1.png and
        // a failed save counts too.
        const QString name = QStringLiteral("rendered-%1.png").arg(++added);
        if (!image.save(folder.filePath(name), "PNG"))
            return std::nullopt;
        return name;
    }
    bool saveImage(const QImage &image, const QString &name) override { return image.save(folder.filePath(name), "PNG"); }
    // Asks the disk at each call and remembers nothing, so the old picture seen in
    // flushCacheReloadsFiles comes from the view's cache and not from here.
    std::optional<QString> existingFile(const QString &name) const override
    {
        const QString file = folder.filePath(name);
        return QFileInfo::exists(file) ? std::optional<QString>(file) : std::nullopt;
    }
    void disableUndo() override { }
    void enableUndo() override { }
    void processPendingChanges() override { }
};

// Answers the renderer while a sociogram is drawn: nothing is selected and no node has a picture,
// so the drawing rests on the nodes and relations alone.
class NoPictures final : public LabViewController
{
public:
    bool nodeIsSelected(const SociogramNode &) const override { return false; }
    bool relationIsSelected(const SociogramRelation &) const override { return false; }
    void sliderMoved(qreal) override { }
    void gestureDone(qreal) override { }
    Sociogram *currentSociogram() const override { return nullptr; }
    void doDelete() override { }
    std::optional<QImage> imageFor(const SociogramNode &) override { return std::nullopt; }
    void nodeDraggingStopped(const std::vector<SociogramNode *> &) override { }
    void createRelation(SociogramNode &, SociogramNode &) override { }
    void generatePNGs() override { }
};

class RecordingStripDelegate final : public LittleSociogramViewDelegate
{
public:
    // Kept in click order with repeats, so a click reported twice fails the comparison.
    std::vector<Sociogram *> clicks;
    void clicked(Sociogram &sociogram) override { clicks.push_back(&sociogram); }
};

// One character, Anna, shown in three sociograms; each has a stored picture of 600 × 300 points.
struct StripFixture
{
    SociogramWorld world;
    StripPictureStore store;
    ImageCacheStore cache;
    NoPictures pictures;
    RecordingStripDelegate delegate;
    // Holds pointers to members declared above it. Members are destroyed in reverse order, so the
    // view goes before the objects it points to; keep it below them.
    LittleSociogramView view;
    Charakter *anna = nullptr;
    std::vector<Sociogram *> sociograms;

    StripFixture()
    {
        SociogramNode *first = world.characterNode(QStringLiteral("Anna"));
        anna = first->charakter();
        // The strip is expected in the order of this list: the world's own sociogram, then Work,
        // then School.
        sociograms.push_back(world.sociogram);
        for (const QString &name : {QStringLiteral("Work"), QStringLiteral("School")}) {
            Sociogram *sociogram = newSociogram(world.document.context(), world.document.revision(), name);
            // A new node for the same Charakter: the view is given the character, and this node is
            // what ties the further sociogram to it.
            newSociogramNode(world.document.context(), world.document.revision(), 0, 0, std::nullopt, anna,
                             sociogram, 0, 1);
            sociograms.push_back(sociogram);
        }
        // Qt::red + i steps through the enum to red, green and blue, so a picture in the wrong
        // place shows as a wrong colour.
        for (size_t i = 0; i < sociograms.size(); ++i)
            storePicture(*sociograms[i], QStringLiteral("stored-%1.png").arg(i), QSize(1800, 900), Qt::GlobalColor(Qt::red + int(i)));
        view.resize(600, 80);
        view.charakter = anna;
        view.store = &store;
        view.pictures = &cache;
        view.nodePictures = &pictures;
        view.delegate = &delegate;
    }

    // Writes the file and sets the name without telling the cache, which flushCacheReloadsFiles
    // relies on. On a failed save QVERIFY leaves just this helper, and hugeThumbnail keeps its old
    // value.
    void storePicture(Sociogram &sociogram, const QString &name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(store.folder.filePath(name), "PNG"));
        sociogram.hugeThumbnail = name;
    }

    void click(qreal x, qreal y)
    {
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(int(x), int(y)));
    }
};

class LittleSociogramViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laysOutThreePictures()
    {
        StripFixture f;
        QVERIFY(f.view.strip().empty());
        f.view.prepare();
        const std::vector<LittleSociogramView::Placed> strip = f.view.strip();
        QCOMPARE(strip.size(), size_t(3));
        // A two-to-one picture 76 high is 152 wide, and the next starts 152 + 10 further right:
        // 26, 188, 350.
        const qreal xs[] = {26, 188, 350};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(strip[i].sociogram, f.sociograms[i]);
            QCOMPARE(strip[i].x, xs[i]);
            QCOMPARE(strip[i].w, 152.0);
            QCOMPARE(strip[i].h, 76.0);
        }
        // Stored pictures are used as they are.
        QCOMPARE(f.store.added, 0);
        // x + 76 is the middle of a picture, 102 in the first and 264 in the second; y 40 is
        // halfway down the view.
        const QImage shown = f.view.grab().toImage();
        QCOMPARE(shown.pixelColor(26 + 76, 40), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(188 + 76, 40), QColor(Qt::GlobalColor(Qt::red + 1)));
        // The white mat between frame and picture.
        QCOMPARE(shown.pixelColor(27, 40), QColor(Qt::white));
    }

    void clickWithinAPicturesWidthOpensIt_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("opened");
        // The first picture covers 26 to 178 and the second begins at 188, so 182 falls between
        // them. The edge at 26 does not count as inside. -1 means that no click is reported.
        QTest::newRow("first") << 100.0 << 0;
        QTest::newRow("below the second") << 200.0 << 1;
        QTest::newRow("third") << 400.0 << 2;
        QTest::newRow("left margin") << 20.0 << -1;
        QTest::newRow("gap") << 182.0 << -1;
        QTest::newRow("edge") << 26.0 << -1;
    }
    void clickWithinAPicturesWidthOpensIt()
    {
        QFETCH(qreal, x);
        QFETCH(int, opened);
        StripFixture f;
        f.view.prepare();
        // Below the pictures' frames, which end at 78: only x counts.
        f.click(x, 79);
        QCOMPARE(f.delegate.clicks,
                 opened < 0 ? std::vector<Sociogram *>{} : std::vector<Sociogram *>{f.sociograms[size_t(opened)]});
    }

    void missingPictureIsRenderedAndSkippedWithoutNodes()
    {
        StripFixture f;
        // The second's stored picture is gone: it is rendered from its node.
        f.sociograms[1]->hugeThumbnail.reset();
        f.view.prepare();
        // One rendering, for the second sociogram; the other two still have their files. The
        // rendered picture's name must also end up in hugeThumbnail.
        QCOMPARE(f.store.added, 1);
        QVERIFY(f.sociograms[1]->hugeThumbnail);
        QCOMPARE(f.view.strip().size(), size_t(3));
        // Rendered once: a second prepare finds it in the cache.
        f.view.prepare();
        QCOMPARE(f.store.added, 1);
    }

    void screenOfRenderedPictures()
    {
        StripFixture f;
        const QStringList others{QStringLiteral("Ben"), QStringLiteral("Carla"), QStringLiteral("Dora")};
        for (size_t i = 0; i < f.sociograms.size(); ++i) {
            Sociogram *sociogram = f.sociograms[i];
            sociogram->hugeThumbnail.reset();
            // The world is pointed at this sociogram before its helpers make the node and the
            // relations below.
            f.world.sociogram = sociogram;
            // Taken before the second node is made, while Anna's is the one node there and front()
            // must be it.
            SociogramNode *anna = sociogram->allNodes().front();
            SociogramNode *other = f.world.characterNode(others[int(i)]);
            // Ben stands at (6, 0), Carla at (8, 1) and Dora at (10, 2), so the three drawings
            // differ in spread.
            other->setX(6 + 2 * float(i));
            other->setY(float(i));
            f.world.relation(anna, other, QStringLiteral("knows"), qint64(i));
            f.world.relation(other, anna, QStringLiteral("trusts"), qint64(i + 1));
        }
        f.view.resize(760, 80);
        f.view.prepare();
        QCOMPARE(f.store.added, 3);
        QCOMPARE(f.view.strip().size(), size_t(3));
        QVERIFY(!saveScreen(f.view, QStringLiteral("sociogram-strip")).isEmpty());
    }

    void flushCacheReloadsFiles()
    {
        StripFixture f;
        f.view.prepare();
        QCOMPARE(f.view.strip()[0].w, 152.0);
        // A wider picture under the same name is seen only after the cache was flushed.
        f.storePicture(*f.sociograms[0], QStringLiteral("stored-0.png"), QSize(2700, 900), Qt::blue);
        // The name is unchanged, so the cached picture answers and the width stays 76 × 1800 / 900
        // = 152.
        f.view.prepare();
        QCOMPARE(f.view.strip()[0].w, 152.0);
        f.view.flushCache();
        QVERIFY(!f.view.cached(*f.sociograms[0]));
        f.view.prepare();
        // 76 × 2700 / 900 = 228. The second picture moves right by the same 76, from 188 to 264.
        QCOMPARE(f.view.strip()[0].w, 228.0);
        QCOMPARE(f.view.strip()[1].x, 26.0 + 228 + 10);
    }

    void nothingWithoutCharacterOrStore()
    {
        StripFixture f;
        // One thing is taken away at a time and put back before the next, so each empty strip has
        // a single cause.
        f.view.store = nullptr;
        f.view.prepare();
        QVERIFY(f.view.strip().empty());
        f.view.store = &f.store;
        f.view.pictures = nullptr;
        f.view.prepare();
        QVERIFY(f.view.strip().empty());
        f.view.pictures = &f.cache;
        f.view.charakter = nullptr;
        f.view.prepare();
        QVERIFY(f.view.strip().empty());
        // In a filled strip x 100 lies within the first picture, so the silence comes from the
        // empty strip and not from a miss.
        f.click(100, 10);
        QVERIFY(f.delegate.clicks.empty());
    }
};

STORVANE_QTEST(LittleSociogramViewTest)

} // namespace LittleSociogramViewTesting

#include "LittleSociogramViewTest.moc"
