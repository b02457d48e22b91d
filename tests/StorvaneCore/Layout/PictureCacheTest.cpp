/*
 * Tests a cache of decoded pictures against real files in a temporary folder. The cases change,
 * damage or withhold a file, ask the cache for it by name, and compare the answer with reads(),
 * which tells whether the file was fetched again or the kept result served. The helpers that ask
 * for a size or an error put a question to the cache themselves, so the number of helper calls
 * matters to the counts. The last case goes through the layout engine and its text metrics
 * instead.
 */
#include "EngineFixture.h"

#include "Layout/PictureCache.h"
#include "Layout/ProxyKinds.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using AssetReader::AssetError;

class PictureCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString &name) const { return folder.filePath(name); }
    AssetReader::AssetsUrl assetsUrl() const
    {
        return [this](const QString &file) -> std::optional<QString> { return path(file); };
    }
    void writePicture(const QString &name, int width, int height, Qt::GlobalColor colour = Qt::blue) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path(name), "PNG"));
    }
    void writeBytes(const QString &name, const QByteArray &data) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(data), data.size());
    }
    void setModified(const QString &name, const QDateTime &time) const
    {
        QFile file(path(name));
        // setFileTime() needs an open file, and ReadWrite opens it without cutting its contents.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    QSize sizeOf(const QString &name)
    {
        const AssetReader::AssetResult<QImage> picture = cache.picture(name, assetsUrl());
        return picture ? picture.value().size() : QSize();
    }
    AssetError::Kind errorOf(const QString &name)
    {
        const AssetReader::AssetResult<QImage> picture = cache.picture(name, assetsUrl());
        if (picture) {
            ADD_FAILURE() << "a picture where an error was expected";
            return {};
        }
        return picture.error().kind();
    }

    QTemporaryDir folder;
    PictureCache cache;
};

TEST_F(PictureCacheTest, AnUnchangedFileIsReadOnce)
{
    writePicture(QStringLiteral("still.png"), 32, 18);
    EXPECT_EQ(sizeOf(QStringLiteral("still.png")), QSize(32, 18));
    EXPECT_EQ(sizeOf(QStringLiteral("still.png")), QSize(32, 18));
    EXPECT_EQ(sizeOf(QStringLiteral("still.png")), QSize(32, 18));
    EXPECT_EQ(cache.reads(), 1);
}

// Each change of the file is seen at the next question, and the new picture is answered.
TEST_F(PictureCacheTest, AChangedFileIsReadAgain)
{
    const QString name = QStringLiteral("still.png");
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    struct Change
    {
        const char *what;
        std::function<void()> change;
        QSize expected;
    };
    // The rows build on each other: each starts from the file as the row before left it. The
    // second alters the time alone, so it expects the 40 by 30 picture of the first.
    const Change changes[] = {
        {"another picture of another size", [&] { writePicture(name, 40, 30); },
         QSize(40, 30)},
        {"the same bytes with another modification time",
         [&] { setModified(name, past); }, QSize(40, 30)},
        {"another picture of the same file size and a later time",
         [&] {
             // Transposing 40 by 30 into 30 by 40 leaves the file size as it was, so size cannot
             // reveal this change. The explicit time, 60 seconds after the one set in the row
             // before, tells the two apart without depending on how finely the file system keeps
             // time.
             const qint64 before = QFileInfo(path(name)).size();
             writePicture(name, 30, 40);
             setModified(name, past.addSecs(60));
             ASSERT_EQ(QFileInfo(path(name)).size(), before) << "the transposed picture encodes to as many bytes";
         },
         QSize(30, 40)},
    };
    writePicture(name, 32, 18);
    ASSERT_EQ(sizeOf(name), QSize(32, 18));
    qint64 reads = cache.reads();
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        change.change();
        EXPECT_EQ(sizeOf(name), change.expected);
        // The count is one higher even when the time alone changed and the pixels are the same:
        // the stamp decides, not the contents.
        EXPECT_EQ(cache.reads(), reads + 1) << "read again once";
        EXPECT_EQ(sizeOf(name), change.expected);
        EXPECT_EQ(cache.reads(), reads + 1) << "then kept";
        reads = cache.reads();
    }
}

// A layout pass looks at each file once: a change during the pass is seen by the next one.
TEST_F(PictureCacheTest, DuringAPassAFileIsLookedAtOnce)
{
    const QString name = QStringLiteral("still.png");
    writePicture(name, 32, 18);
    {
        const PictureCache::Pass pass(cache);
        EXPECT_EQ(sizeOf(name), QSize(32, 18));
        writePicture(name, 40, 30);
        EXPECT_EQ(sizeOf(name), QSize(32, 18)) << "the stamp taken at the pass's first question";
        // A pass opened inside another does not look at the file afresh; the answer is still 32 by
        // 18 although the file now holds 40 by 30.
        const PictureCache::Pass inner(cache);
        EXPECT_EQ(sizeOf(name), QSize(32, 18));
        EXPECT_EQ(cache.reads(), 1);
    }
    EXPECT_EQ(sizeOf(name), QSize(40, 30)) << "after the pass";
    EXPECT_EQ(cache.reads(), 2);
    {
        const PictureCache::Pass pass(cache);
        EXPECT_EQ(sizeOf(name), QSize(40, 30));
        EXPECT_EQ(cache.reads(), 2) << "an unchanged file is still kept";
    }
}

// Data that does not decode stays undecodable until the file changes; it is not decoded again meanwhile.
TEST_F(PictureCacheTest, DataThatIsNoPictureIsKeptUntilTheFileChanges)
{
    const QString name = QStringLiteral("broken.png");
    // The PNG signature is 8 bytes and the text after it 18; the length 26 leaves out the
    // literal's closing zero.
    writeBytes(name, QByteArray("\x89PNG\r\n\x1a\n but nothing after", 26));
    EXPECT_EQ(errorOf(name), AssetError::Kind::notAPicture);
    EXPECT_EQ(errorOf(name), AssetError::Kind::notAPicture);
    EXPECT_EQ(cache.reads(), 1);
    writePicture(name, 12, 10);
    EXPECT_EQ(sizeOf(name), QSize(12, 10));
    EXPECT_EQ(cache.reads(), 2);
}

// What cannot be had is asked for every time, so that a file that appears later is seen at once.
TEST_F(PictureCacheTest, WhatCannotBeReadIsNeverKept)
{
    writePicture(QStringLiteral("target.png"), 8, 8);
    // The link points at a sound picture, so the error expected below comes from its being a link
    // and not from its contents.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("target.png")), path(QStringLiteral("link.png"))));
    const struct
    {
        const char *name;
        AssetError::Kind kind;
    } cases[] = {
        {"missing.png", AssetError::Kind::notFound},
        {"link.png", AssetError::Kind::notRegularFile},
        {"../target.png", AssetError::Kind::notBare},
        {"", AssetError::Kind::notBare},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const qint64 reads = cache.reads();
        EXPECT_EQ(errorOf(QString::fromUtf8(row.name)), row.kind);
        EXPECT_EQ(errorOf(QString::fromUtf8(row.name)), row.kind);
        // reads() counts attempts, not successes: two failing questions add 2.
        EXPECT_EQ(cache.reads(), reads + 2);
    }
    writePicture(QStringLiteral("missing.png"), 6, 5);
    EXPECT_EQ(sizeOf(QStringLiteral("missing.png")), QSize(6, 5));
    EXPECT_GT(cache.bytes(), 0);
}

// The budget is 2 * 6400 + 1000 = 13800 bytes. Two pictures with 12800 bytes of pixels fit; a
// third would make 19200, so one has to go.
TEST_F(PictureCacheTest, PicturesBeyondTheBudgetDropTheLeastRecentlyUsed)
{
    // 40 × 40 × 4 bytes of pixels each: two fit the budget, three do not.
    PictureCache small(2 * 40 * 40 * 4 + 1000);
    for (const char *name : {"a.png", "b.png", "c.png"})
        writePicture(QString::fromUtf8(name), 40, 40);
    const auto read = [&](const char *name) { return small.picture(QString::fromUtf8(name), assetsUrl()).ok(); };
    EXPECT_TRUE(read("a.png"));
    EXPECT_TRUE(read("b.png"));
    EXPECT_TRUE(read("a.png")); // a is now the most recent
    EXPECT_TRUE(read("c.png")); // drops b
    EXPECT_EQ(small.reads(), 3);
    EXPECT_LE(small.bytes(), 2 * 40 * 40 * 4 + 1000);
    // a and c have to be asked for before b: bringing b back pushes one of them out, and asking
    // for them afterwards would raise the count.
    EXPECT_TRUE(read("a.png"));
    EXPECT_TRUE(read("c.png"));
    EXPECT_EQ(small.reads(), 3) << "a and c kept";
    EXPECT_TRUE(read("b.png"));
    EXPECT_EQ(small.reads(), 4) << "b read again";

    // One picture needs 6400 bytes against a budget of 100. It is still answered but not kept, so
    // the second question reads again and bytes() stays 0.
    PictureCache tiny(100);
    EXPECT_TRUE(tiny.picture(QStringLiteral("a.png"), assetsUrl()).ok());
    EXPECT_TRUE(tiny.picture(QStringLiteral("a.png"), assetsUrl()).ok());
    EXPECT_EQ(tiny.reads(), 2) << "a picture larger than the budget is never kept";
    EXPECT_EQ(tiny.bytes(), 0);
}

// Turns a file name into its path in a folder that it refers to but does not own, so the folder
// must outlive it. The path is returned without checking that the file exists.
class FixtureFolderAssets : public AssetLocator
{
public:
    explicit FixtureFolderAssets(const QTemporaryDir &folder) : m_folder(folder) {}
    std::optional<QString> assetsUrl(const QString &file) const override { return m_folder.filePath(file); }

private:
    const QTemporaryDir &m_folder;
};

// The engine measures images through the cache of its text metrics: a new layout decodes no picture
// again, and a picture whose file changed is measured at its new size.
TEST_F(PictureCacheTest, ALayoutDoneAgainDecodesNoPictureAgain)
{
    writePicture(QStringLiteral("still.png"), 120, 60);
    FixtureFolderAssets assets(folder);
    EngineFixture fixture;
    fixture.proxies.setAssets(&assets);
    BaseItem *figure = fixture.add(nullptr, ItemType::figure);
    BaseItem *image = fixture.add(figure, ItemType::image);
    static_cast<Image *>(image)->setUrl(QStringLiteral("still.png"));
    fixture.add(figure, ItemType::general, QStringLiteral("A still."));
    // Gives an invalid size when the image has no proxy or has not been measured, so the
    // comparisons fail instead of dereferencing nothing.
    const auto naturalSize = [&] {
        const Proxy *proxy = fixture.proxies.proxyFor(*image);
        return proxy && proxy->naturalSize ? *proxy->naturalSize : QSizeF();
    };

    fixture.layout();
    EXPECT_EQ(naturalSize(), QSizeF(120, 60));
    fixture.layout();
    fixture.layout();
    EXPECT_EQ(naturalSize(), QSizeF(120, 60));
    EXPECT_EQ(fixture.metrics.pictures().reads(), 1);
    const auto *proxy = static_cast<const ImageProxy *>(fixture.proxies.proxyFor(*image));
    // img() causes no read of its own: the count further down is 2, one for each version of the
    // file.
    EXPECT_EQ(proxy->img().size(), QSize(120, 60));

    writePicture(QStringLiteral("still.png"), 90, 70, Qt::red);
    // The item itself did not change, so the test reports it as updated before the relayout; the
    // cache then finds the changed file by itself.
    fixture.proxies.itemWasUpdated(*image);
    fixture.relayout();
    EXPECT_EQ(naturalSize(), QSizeF(90, 70));
    EXPECT_EQ(fixture.metrics.pictures().reads(), 2);
    proxy = static_cast<const ImageProxy *>(fixture.proxies.proxyFor(*image));
    EXPECT_EQ(proxy->img().pixelColor(0, 0), QColor(Qt::red));
}

} // namespace
