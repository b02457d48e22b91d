/*
 * Checks which kinds of file ReportPictures::framedCopy turns into a copy. A regular PNG, a
 * symbolic link and a named pipe sit side by side in one temporary folder, and a locator hands out
 * their paths. Only the regular file may lead to a copy on disk.
 */
#include "Foundation/Paths.h"
#include "Model/AssetLocator.h"
#include "Reports/MediaPicture.h"
#include "Reports/ReportPictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class AssetsIn final : public AssetLocator
{
public:
    explicit AssetsIn(QString folder) : m_folder(std::move(folder)) {}
    // Joins names to the folder unchecked, so the link and the pipe do reach the code under test.
    std::optional<QString> assetsUrl(const QString &file) const override { return m_folder + u'/' + file; }

private:
    QString m_folder;
};

// The framed copies read their asset through the asset reader: only a regular file that is no link.
TEST(ReportPicturesAssets, onlyRegularFilesBecomeFramedCopies)
{
    QTemporaryDir assets;
    QTemporaryDir cache;
    ASSERT_TRUE(assets.isValid() && cache.isValid());
    Paths::setOverride(Paths::Location::Caches, cache.path());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(assets.filePath(QStringLiteral("real.png")), "png"));
    ASSERT_TRUE(picture.save(cache.filePath(QStringLiteral("outside.png")), "png"));
    // The target is a valid picture, so a missing copy can't be put down to unreadable data.
    ASSERT_TRUE(QFile::link(cache.filePath(QStringLiteral("outside.png")), assets.filePath(QStringLiteral("link.png"))));
    // Nothing ever writes to this pipe; a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(assets.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    const AssetsIn locator(assets.path());

    const auto framed = [&](const char *name, const char *id) {
        const QString copy = ReportPictures::framedCopy(
            MediaPicture{QString::fromUtf8(name), QString::fromUtf8(id), 0, 0}, &locator);
        return QFileInfo(copy).isFile();
    };
    EXPECT_TRUE(framed("real.png", "a"));
    EXPECT_FALSE(framed("link.png", "b"));
    EXPECT_FALSE(framed("fifo.png", "c"));
    Paths::setOverride(Paths::Location::Caches, QString());
}

} // namespace
