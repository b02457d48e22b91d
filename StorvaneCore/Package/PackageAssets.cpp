/*
 * Stores a document's assets in the working copy and finds them again by bare name. The adding
 * calls make up a UUID name and write straight to it, while the calls with a fixed name go through
 * writeReplacing, because an earlier file may stand there. Either way the working assets folder is
 * made sure of before the write. Storage failures leave through notStored, which turns them into a
 * sentence for the writer. Lookups ask the working folder first and the package second; only
 * deleteUnusedImages changes the package's own folder.
 */
#include "Package/PackageAssets.h"

#include "Foundation/Uuid.h"
#include "Package/FileOperations.h"
#include "Package/PackageLocations.h"
#include "Package/WorkingCopy.h"
#include "Services/Log.h"
#include "Services/ImageAdapter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace {

PackageError noPixels()
{
    return PackageError::file(QStringLiteral("The picture has no pixels to save."), EINVAL);
}

PackageError notBare(const QString &name)
{
    return PackageError::file(QStringLiteral("“%1” is not the name of an asset.").arg(name), EINVAL);
}

// A picture that could not be stored, worded for the writer; the cause (paths of the working copy, the
// system's error) goes to the log.
PackageError notStored(const PackageError &error)
{
    // An error that is worded already is not logged here, and worded() returns it unchanged. The
    // empty name does no harm, as no addPicture sentence has a place for one.
    if (!error.isWorded())
        logw(DebugRealm::important, QStringLiteral("Storing a picture failed: ") + error.cause());
    return error.worded(PackageError::Operation::addPicture, QString());
}

} // namespace

PackageAssets::PackageAssets(WorkingCopy &workingCopy, FileOperations &files, PackageUrl packageUrl)
    : m_workingCopy(workingCopy)
    , m_files(files)
    , m_packageUrl(std::move(packageUrl))
{
}

PackageResult<QString> PackageAssets::addFile(const QString &path)
{
    if (auto made = m_workingCopy.ensureAssetsExists(); !made.ok())
        return notStored(made.error());
    // suffix() gives what follows the last dot, so "scan.tar.gz" is stored as a UUID and ".gz".
    const QString name = newUuidString() + u'.' + QFileInfo(path).suffix();
    if (auto copied = m_files.copyFile(path, m_workingCopy.assetsUrl() + u'/' + name); !copied.ok())
        return notStored(copied.error());
    return name;
}

PackageResult<QString> PackageAssets::addImage(const QImage &image)
{
    const auto png = ImageAdapter::pngData(image);
    if (!png)
        return noPixels();
    return addPng(*png);
}

PackageResult<QString> PackageAssets::addPng(const QByteArray &png)
{
    if (png.isEmpty())
        return noPixels();
    if (auto made = m_workingCopy.ensureAssetsExists(); !made.ok())
        return notStored(made.error());
    const QString name = newUuidString() + QStringLiteral(".png");
    if (auto written = m_files.writeFile(m_workingCopy.assetsUrl() + u'/' + name, png); !written.ok())
        return notStored(written.error());
    return name;
}

PackageStatus PackageAssets::saveImage(const QImage &image, const QString &name)
{
    if (!PackageLocations::isBareAssetName(name))
        return notBare(name);
    const auto png = ImageAdapter::pngData(image);
    if (!png)
        return noPixels();
    return savePng(*png, name);
}

PackageStatus PackageAssets::savePng(const QByteArray &png, const QString &name)
{
    // Checked here as well as in saveImage, because callers with ready PNG bytes come in directly
    // and the name becomes part of a path.
    if (!PackageLocations::isBareAssetName(name))
        return notBare(name);
    if (png.isEmpty())
        return noPixels();
    if (auto written = writeReplacing(name, png); !written.ok())
        return notStored(written.error());
    return {};
}

PackageStatus PackageAssets::setPortrait(const QImage &image)
{
    const auto pdf = portraitPdf(image);
    if (!pdf)
        return noPixels();
    if (auto written = writeReplacing(PackageLocations::portraitName, *pdf); !written.ok())
        return notStored(written.error());
    return {};
}

std::optional<QString> PackageAssets::assetsUrl(const QString &file) const
{
    const auto working = toURL(file);
    if (!working)
        return std::nullopt;
    // A failing entryInfo counts like a missing file: the answer then falls to the package.
    const auto info = m_files.entryInfo(*working);
    if (info.ok() && info.value().exists())
        return working;
    const auto package = m_packageUrl();
    if (!package)
        return std::nullopt;
    return PackageLocations::packageAssetsUrl(*package) + u'/' + file;
}

QStringList PackageAssets::folders() const
{
    QStringList folders{m_workingCopy.assetsUrl()};
    if (const auto package = m_packageUrl())
        folders << PackageLocations::packageAssetsUrl(*package);
    return folders;
}

std::optional<QString> PackageAssets::toURL(const QString &key) const
{
    if (!PackageLocations::isBareAssetName(key))
        return std::nullopt;
    return m_workingCopy.assetsUrl() + u'/' + key;
}

bool PackageAssets::assetExist(const QString &file) const
{
    const auto working = toURL(file);
    return working && FileTree::exists(m_files, *working);
}

void PackageAssets::deleteUnusedImages(const QSet<QString> &namesInUse)
{
    const auto package = m_packageUrl();
    if (!package)
        return;
    const QString folder = PackageLocations::packageAssetsUrl(*package);
    const auto names = m_files.listDirectory(folder); // refuses a folder that is a link
    if (!names.ok())
        return;
    // With "a.png", "b.png" and "portrait.pdf" in the folder and only "a.png" in use, "b.png"
    // alone is deleted.
    for (const QString &name : names.value()) {
        if (name == PackageLocations::portraitName || namesInUse.contains(name))
            continue;
        const QString path = folder + u'/' + name;
        const auto info = m_files.entryInfo(path);
        // An entry that cannot be examined ends the whole sweep, and the files not yet reached
        // stay.
        if (!info.ok())
            return;
        const auto kind = info.value().kind;
        if (kind != FileEntryInfo::Kind::file && kind != FileEntryInfo::Kind::symbolicLink)
            continue;
        if (!m_files.removeFile(path).ok())
            return;
    }
}

bool PackageAssets::holdsDeletableImages() const
{
    const auto package = m_packageUrl();
    if (!package)
        return false;
    const auto names = m_files.listDirectory(PackageLocations::packageAssetsUrl(*package));
    // Goes by names alone, without looking at entry kinds or names in use, so true means only that
    // a sweep may find something.
    return names.ok() && std::ranges::any_of(names.value(), [](const QString &name) {
        return name != PackageLocations::portraitName;
    });
}

std::optional<QByteArray> PackageAssets::portraitPdf(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the writer's life before bytes is read below, so nothing can still
        // be writing to the buffer.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one device unit per point
        // ExactMatch keeps the picture's own size, where a fuzzy match could turn one close to A4
        // into A4. A picture of 300 by 400 pixels gets a page of 300 by 400 points, which at 72
        // dpi is 300 by 400 device units, so the drawing below fills it exactly.
        writer.setPageSize(QPageSize(QSizeF(image.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // With margins left, the painter's origin would lie inside them and the picture would be
        // shifted off the page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QString());
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image);
        painter.end();
    }
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Hands errors back unworded; savePng and setPortrait pass them through notStored. The name is not
// checked here: savePng has done so, and setPortrait gives a constant.
PackageStatus PackageAssets::writeReplacing(const QString &name, const QByteArray &bytes)
{
    if (auto made = m_workingCopy.ensureAssetsExists(); !made.ok())
        return made;
    // Written beside the target and renamed over it, so that a failure keeps the earlier file whole.
    const QString target = m_workingCopy.assetsUrl() + u'/' + name;
    // The new UUID keeps this name clear of other partial files, and lying in the target's folder
    // keeps the rename within one directory.
    const QString partial = m_workingCopy.assetsUrl() + QStringLiteral("/.") + newUuidString() + QStringLiteral(".partial");
    if (auto written = m_files.writeFile(partial, bytes); !written.ok())
        return written;
    if (auto renamed = m_files.rename(partial, target); !renamed.ok()) {
        (void)m_files.removeFile(partial);
        // The rename's error is the one reported; the outcome of removing the partial file is
        // dropped.
        return renamed;
    }
    return {};
}
