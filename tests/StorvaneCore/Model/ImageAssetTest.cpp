/*
 * Loads pictures through an image item from a temporary folder, first a real PNG as the control
 * and then three entries that must be refused. The lookup function turns the item's file name into
 * a path in that folder.
 */
#include "Model/Image.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// An image item reads its picture through the asset reader: a link, a FIFO or a file past the reader's
// size give the picture "Empty", without following, waiting or reading.
TEST(ImageAssets, linksFifosAndHugeFilesGiveTheEmptyPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("real.png")), "png"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real.png")), folder.filePath(QStringLiteral("link.png"))));
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo.png"))).constData(), 0600), 0);
    {
        QFile huge(folder.filePath(QStringLiteral("huge.png")));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // Setting the size to 65 MiB (68157440 bytes) avoids writing any content.
        ASSERT_TRUE(huge.resize(65LL * 1024 * 1024));
    }
    const Image::AssetsUrl lookup = [&folder](const QString &file) -> std::optional<QString> {
        return folder.filePath(file);
    };

    TestDocument document;
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    image->setUrl(QStringLiteral("real.png"));
    const std::optional<QImage> real = image->nsImage(lookup);
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(real->size(), QSize(12, 8));
    for (const char *name : {"link.png", "fifo.png", "huge.png"}) {
        image->setUrl(QString::fromUtf8(name));
        const std::optional<QImage> read = image->nsImage(lookup);
        // A refused file still yields a value, the empty picture, not an absent optional.
        ASSERT_TRUE(read.has_value()) << name;
        EXPECT_EQ(*read, Image::emptyImage()) << name;
    }
}

} // namespace
