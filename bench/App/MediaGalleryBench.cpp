#include "BenchEditorDocument.h"

#include "Kit/Lists/ImageCacheStore.h"
#include "Kit/Media/GMediaCollectionView.h"
#include "Kit/Media/GMediaDelegate.h"
#include "Kit/Media/GMediaViewController.h"
#include "Kit/Media/GMediaViewItem.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>
#include <optional>

// A character with 60 camera pictures (JPEG, 4000 × 3000) in a real package, shown in the media gallery:
// the first show with a cold image cache (every thumbnail decoded, the window painted), a reload once the
// thumbnails are cached (every item configured again and painted), and one list-row icon of the
// character from the cache.

namespace {

constexpr int galleryBenchPictures = 60;

// A picture with detail everywhere, so that it compresses as a photograph does rather than as a flat colour.
QByteArray galleryBenchJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x ^ y) & 0xff, (x * y / 97) & 0xff);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

class GalleryBenchOwner final : public GMediaDelegate
{
public:
    explicit GalleryBenchOwner(Charakter *charakter) : m_charakter(charakter) {}
    Media *createMedia(const QString &) override { return nullptr; }
    std::vector<Media *> mediaArray() override
    {
        const std::vector<CharakterMedia *> media = m_charakter->mediaAsArray();
        return {media.begin(), media.end()};
    }
    void doubleClicked(const QImage &, QWidget *) override {}

private:
    Charakter *m_charakter;
};

struct GalleryBench
{
    GalleryBench()
        : quiet(std::in_place)
        , document([] {
              BenchEditorSetup setup;
              setup.script = ScriptOptions{3, 3, 12};
              return setup;
          }())
    {
        PackageManager &package = document.session->packageManager();
        ImageCache::use(package, cacheStore);
        charakter = Charakter::create(&document.lastRevision());
        charakter->setName(QStringLiteral("ANNA"));
        const QString file = pictures.filePath(QStringLiteral("camera.jpg"));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(galleryBenchJpeg());
        out.close();
        for (int index = 0; index < galleryBenchPictures; ++index) {
            const auto stored = package.assets().addFile(file);
            if (!stored.ok())
                continue;
            newCharakterMedia(document.context(), &document.lastRevision(), charakter, stored.value(),
                              QStringLiteral("Picture %1").arg(index + 1), index);
        }
        owner = std::make_unique<GalleryBenchOwner>(charakter);
        // Quiet only while the document is made: the fixture lives as long as the process, and the
        // benchmark library reports on standard output.
        quiet.reset();
    }

    std::unique_ptr<GMediaViewController> makeGallery()
    {
        auto gallery = std::make_unique<GMediaViewController>();
        gallery->controller = document.controller;
        gallery->packageManager = &document.session->packageManager();
        gallery->delegate = owner.get();
        gallery->resize(1200, 900);
        return gallery;
    }
    // Every picture item shows its thumbnail of 200 × 150.
    static bool showsAll(GMediaViewController &gallery)
    {
        std::vector<int> all(galleryBenchPictures);
        std::iota(all.begin(), all.end(), 0);
        return shows(gallery, all);
    }
    // Every picture item the window shows has its thumbnail; none is left out of the view.
    static bool showsAllInView(GMediaViewController &gallery)
    {
        const std::vector<int> inView = gallery.mediaCV()->indexesInView(galleryBenchPictures);
        return !inView.empty() && inView.back() + 1 < galleryBenchPictures && shows(gallery, inView);
    }
    static bool shows(GMediaViewController &gallery, const std::vector<int> &indexes)
    {
        GMediaCollectionView &grid = *gallery.mediaCV();
        if (grid.numberOfItemsShown() != galleryBenchPictures + 1)
            return false;
        for (const int index : indexes)
            if (grid.item(index)->imageView()->image().size() != QSize(200, 150))
                return false;
        return true;
    }

    std::optional<BenchQuietStdout> quiet;
    BenchEditorDocument document;
    QTemporaryDir pictures;
    // The document's picture cache, so that the benchmark can empty it.
    std::shared_ptr<ImageCacheStore> cacheStore = std::make_shared<ImageCacheStore>();
    ImageCacheStore &cache = *cacheStore;
    Charakter *charakter = nullptr;
    std::unique_ptr<GalleryBenchOwner> owner;
};

GalleryBench &galleryBench()
{
    static GalleryBench bench;
    return bench;
}

// Until the window is painted with the thumbnails of every item in it; those below are still being
// decoded (and are stopped, untimed, when the gallery goes).
void BM_MediaGalleryFirstShow(benchmark::State &state)
{
    GalleryBench &bench = galleryBench();
    for (auto _ : state) {
        bench.cache.clearAll();
        auto gallery = bench.makeGallery();
        gallery->show();
        gallery->repaint();
        state.PauseTiming();
        if (!GalleryBench::showsAllInView(*gallery))
            state.SkipWithError("the gallery does not show the thumbnails in its window");
        gallery.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MediaGalleryFirstShow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Until every one of the 60 thumbnails is in its item, the window painted again.
void BM_MediaGalleryFirstShowAllThumbnails(benchmark::State &state)
{
    GalleryBench &bench = galleryBench();
    for (auto _ : state) {
        bench.cache.clearAll();
        auto gallery = bench.makeGallery();
        gallery->show();
        gallery->repaint();
        gallery->finishThumbnails();
        gallery->repaint();
        state.PauseTiming();
        if (!GalleryBench::showsAll(*gallery))
            state.SkipWithError("the gallery does not show every thumbnail");
        gallery.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MediaGalleryFirstShowAllThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MediaGalleryReload(benchmark::State &state)
{
    GalleryBench &bench = galleryBench();
    auto gallery = bench.makeGallery();
    gallery->show();
    gallery->finishThumbnails();
    gallery->repaint();
    for (auto _ : state) {
        gallery->reloadData();
        gallery->repaint();
    }
    if (!GalleryBench::showsAll(*gallery))
        state.SkipWithError("the gallery does not show every thumbnail");
}
BENCHMARK(BM_MediaGalleryReload)->Unit(benchmark::kMillisecond);

void BM_MediaGalleryListRowIcon(benchmark::State &state)
{
    GalleryBench &bench = galleryBench();
    PackageManager &package = bench.document.session->packageManager();
    if (!ImageCache::of(package).cache(package, *bench.charakter, CacheVersion::smallRoundedGrayBorder)) {
        state.SkipWithError("the character has no picture");
        return;
    }
    for (auto _ : state) {
        std::optional<QImage> icon = ImageCache::of(package).cache(package, *bench.charakter,
                                                                   CacheVersion::smallRoundedGrayBorder);
        benchmark::DoNotOptimize(icon);
    }
}
BENCHMARK(BM_MediaGalleryListRowIcon)->Unit(benchmark::kNanosecond);

} // namespace
