/*
 * Times the EPUB export of one generated, illustrated screenplay in two ways: through the Exporter
 * to a file, and as book and archive in memory. EpubBenchBook prepares the input once per run,
 * before the timed loop: it generates the script, writes the pictures to a temporary folder and
 * hangs figures naming them into the scenes. The export sees all this through BenchSource, which
 * gives it the item tree and a FolderAssets that turns a picture's name into a path in that
 * folder.
 */
#include "BenchDocument.h"

#include "Import/EpubArchive.h"
#include "Import/EpubBook.h"
#include "Import/ExportSource.h"
#include "Import/Exporter.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/ItemFactory.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Joins folder and name without looking whether the file exists, so a missing picture shows up
// only when the path is opened.
class FolderAssets final : public AssetLocator
{
public:
    explicit FolderAssets(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> assetsUrl(const QString &file) const override { return m_folder + u'/' + file; }

private:
    QString m_folder;
};

// Owns neither the root nor the assets: both have to outlive it, which EpubBenchBook sees to.
class BenchSource final : public ExportSource
{
public:
    BenchSource(BaseItem *root, const AssetLocator *assets) : m_root(root), m_assets(assets) {}
    BaseItem *rootItem() const override { return m_root; }
    bool actBased() const override { return true; }
    const AssetLocator *assets() const override { return m_assets; }
    QSizeF paperSize() const override { return {612, 792}; }

private:
    BaseItem *m_root;
    const AssetLocator *m_assets;
};

// A photograph-sized picture with some detail, so that it does not shrink to nothing when encoded.
QByteArray picture(int index, const char *format)
{
    QImage image(800, 600, QImage::Format_RGB32);
    // Steps of 17 degrees give each of the 20 pictures its own hue, from 0 for the first to 19 ×
    // 17 = 323 for the last.
    image.fill(QColor::fromHsv(index * 17 % 360, 120, 200));
    QPainter painter(&image);
    for (int line = 0; line < 60; ++line)
        painter.drawLine(line * 13, 0, 800 - line * 7, 600);
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A generated 300-page screenplay with acts (ten of them, 150 scenes) and 20 figures spread over its
// scenes, half PNG and half JPEG pictures of 800 × 600 pixels in a folder of assets.
struct EpubBenchBook
{
    // Declared first and so destroyed last: the folder and its pictures are removed only after the
    // source, the assets and the document are gone.
    QTemporaryDir folder;
    GeneratedBenchDocument document;
    std::unique_ptr<FolderAssets> assets;
    std::unique_ptr<BenchSource> source;

    EpubBenchBook()
    {
        ScriptOptions options;
        options.pages = 300;
        document = makeGeneratedBenchDocument(options, QStringLiteral("Screenplay with Acts"));
        std::vector<BaseItem *> scenes;
        // The scenes are collected before a figure is added, so the tree does not change under the
        // walk.
        document.root->forSelfAndEachDescendant([&scenes](BaseItem &item) {
            if (item.type() == ItemType::scene)
                scenes.push_back(&item);
        });
        for (int i = 0; i < 20; ++i) {
            const bool png = i % 2 == 0;
            const QString name = QStringLiteral("picture%1.%2").arg(i).arg(png ? u"png" : u"jpg");
            QFile file(folder.filePath(name));
            // A result of 0 or less covers a failed write as well as a picture that was encoded to
            // nothing.
            if (!file.open(QIODevice::WriteOnly) || file.write(picture(i, png ? "png" : "jpeg")) <= 0)
                qFatal("cannot write the bench pictures");
            BaseItem *figure = createItem(*document.context, document.revision, ItemType::figure, {});
            auto *image = static_cast<Image *>(createItem(*document.context, document.revision, ItemType::image, {}));
            // Just the file name; FolderAssets puts the folder in front of it when the export
            // asks.
            image->setUrl(name);
            figure->append(*image);
            // Multiplying before dividing spreads the figures over the whole script: with 150
            // scenes they go to scenes 0, 7, 15 and so on up to 142, whereas a rounded step of 7
            // would end at 133.
            scenes.at(std::size_t(i) * scenes.size() / 20)->append(*figure);
        }
        assets = std::make_unique<FolderAssets>(folder.path());
        source = std::make_unique<BenchSource>(document.root, assets.get());
    }
};

} // namespace

// The whole export as the Write pane runs it: the book, its archive and the atomic write of the file.
static void exportEpubBook(benchmark::State &state)
{
    EpubBenchBook book;
    // Lies in the book's temporary folder, so it is removed with it; each round writes the same
    // path again.
    const QString path = book.folder.filePath(QStringLiteral("book.epub"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const ExportResult exported = Exporter(path, *book.source).doExport(QStringLiteral("epub"));
        // A warning counts as a failure too, so an incomplete book is not reported as a good time.
        if (!exported.ok() || !exported.value().warnings.isEmpty())
            state.SkipWithError("the export failed");
        bytes = QFile(path).size();
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(exportEpubBook)->Unit(benchmark::kMillisecond);

// The same without the file system: the book's files and the archive in memory.
static void buildEpubInMemory(benchmark::State &state)
{
    EpubBenchBook book;
    for (auto _ : state) {
        const EpubBook files = epubBook(*book.source, std::nullopt);
        // Works on the entries held by `files`, which therefore has to live until the archive is
        // made.
        const auto archive = storedZipArchive(files.entries, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(archive.ok());
    }
}
BENCHMARK(buildEpubInMemory)->Unit(benchmark::kMillisecond);
