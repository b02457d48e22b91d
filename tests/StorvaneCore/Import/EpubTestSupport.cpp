/*
 * Reads a ZIP archive into memory with minizip and makes the pictures, files and figure items that
 * EPUB tests need. readArchive yields a list that entry and names then search without touching the
 * disk again. Problems are reported as test failures inside the helpers, so a caller only has to
 * stop when it gets no list.
 */
#include "EpubTestSupport.h"

#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Text/AttributedString.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <unzip.h>

namespace EpubTestSupport {

std::optional<std::vector<ReadEntry>> readArchive(const QString &path)
{
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    // ASSERT cannot be used here, since it returns without a value; hence EXPECT followed by an
    // explicit return.
    EXPECT_NE(archive, nullptr) << "not a ZIP archive: " << path.toStdString();
    if (!archive)
        return std::nullopt;
    std::vector<ReadEntry> entries;
    bool failed = false;
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[1024];
        // The order matters: an entry must be open before its local extra field and its bytes can
        // be read.
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(archive) != UNZ_OK) {
            failed = true;
            break;
        }
        ReadEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.method = int(info.compression_method);
        entry.centralExtra = info.size_file_extra;
        // With a null buffer, minizip returns the size of the field; the second call copies it.
        // Zero or a negative error code leaves localExtra empty.
        const int localSize = unzGetLocalExtrafield(archive, nullptr, 0);
        if (localSize > 0) {
            entry.localExtra.resize(localSize);
            unzGetLocalExtrafield(archive, entry.localExtra.data(), unsigned(localSize));
        }
        entry.bytes.resize(qsizetype(info.uncompressed_size));
        // An entry of zero bytes skips the read and counts as 0 of 0 bytes read. A read error is
        // negative and so never equals the size.
        const int read = entry.bytes.isEmpty() ? 0 : unzReadCurrentFile(archive, entry.bytes.data(), unsigned(entry.bytes.size()));
        // Closing checks the CRC of what was read.
        if (read != entry.bytes.size() || unzCloseCurrentFile(archive) != UNZ_OK) {
            failed = true;
            break;
        }
        entries.push_back(std::move(entry));
    }
    // Reached after a break as well, so the archive is closed on success and on failure. It also
    // closes an entry that a short read left open.
    unzClose(archive);
    EXPECT_FALSE(failed) << "damaged entry in " << path.toStdString();
    // One damaged entry discards the whole list, including the entries read before it.
    if (failed)
        return std::nullopt;
    return entries;
}

// The first entry of that name wins. An empty result can also mean an entry without bytes; names
// tells the two cases apart.
QByteArray entry(const std::vector<ReadEntry> &entries, const QString &name)
{
    for (const ReadEntry &candidate : entries)
        if (candidate.name == name)
            return candidate.bytes;
    return {};
}

QStringList names(const std::vector<ReadEntry> &entries)
{
    QStringList result;
    for (const ReadEntry &candidate : entries)
        result << candidate.name;
    return result;
}

QByteArray encodedPicture(const char *format, int width, int height)
{
    // Width and height are ignored for GIF. The explicit length is needed because the data
    // contains zero bytes: without it the array would end after 7 bytes.
    if (qstrcmp(format, "gif") == 0) // Qt reads GIF but does not write it: a 1 × 1 GIF89a
        return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00"
                          "\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                          43);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening for writing empties an existing file, and the destructor flushes and closes it, so
    // the content is complete on return.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void appendFigure(TestDocument &document, BaseItem *parent, const QString &assetName)
{
    BaseItem *figure = document.item(ItemType::figure);
    auto *image = static_cast<Image *>(document.item(ItemType::image));
    // The name is not checked here, so a test can also refer to an asset that does not exist.
    image->setUrl(assetName);
    figure->append(*image);
    TestDocument::append(parent, figure);
}

void makeBold(BaseItem &item)
{
    TextAttributes bold;
    // The font is set as a whole, so the item's former family and size are replaced along with its
    // weight.
    bold.font = Font{QStringLiteral("Courier New"), 12, true, false};
    item.replace(std::nullopt, AttributedString(item.textString().value_or(QString()), bold), std::nullopt, std::nullopt);
}

} // namespace EpubTestSupport
