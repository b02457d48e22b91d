#pragma once

#include "Package/PackageError.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FileOperations;
class QImage;
class WorkingCopy;

// The files of a document that its objects name by bare file name: pictures, media, card pictures and
// the portrait. While the document is edited the package's "assets" folder is never written: new assets
// go into the working assets folder, lookups try the working folder first and the package second, and a
// save carries the working assets into the package. Main thread only.
class PackageAssets
{
public:
    using PackageUrl = std::function<std::optional<QString>()>;

    PackageAssets(WorkingCopy &workingCopy, FileOperations &files, PackageUrl packageUrl);

    // Each adding operation answers the new asset's name, or fails without leaving a file behind: an
    // object never names a file that does not exist.

    // A copy of the file, named by a new UUID string, ".", and the file's extension exactly as it is
    // (a file without one gives a name that ends with ".").
    PackageResult<QString> addFile(const QString &path);
    // The picture as PNG at 120 dpi, named by a new UUID string and ".png". A picture without pixels
    // fails.
    PackageResult<QString> addImage(const QImage &image);
    // The picture as PNG under the name given, replacing an earlier working asset of that name in one
    // step.
    PackageStatus saveImage(const QImage &image, const QString &name);
    // The same two for a picture its maker has encoded as PNG already, written as it is.
    PackageResult<QString> addPng(const QByteArray &png);
    PackageStatus savePng(const QByteArray &png, const QString &name);
    // The picture as the one-page PDF "portrait.pdf", its page the picture's size in points (a pixel a
    // point), replacing an earlier portrait in one step.
    PackageStatus setPortrait(const QImage &image);

    // Where the asset of that name is: in the working assets folder when it is there, else in the
    // package's "assets" folder (whether it exists there or not). None for a name that is not bare, or
    // when there is no package yet and the working folder lacks it.
    std::optional<QString> assetsUrl(const QString &file) const;
    // The name inside the working assets folder; none for a name that is not bare.
    std::optional<QString> toURL(const QString &key) const;
    // The folders assetsUrl answers from: the working assets folder, then the package's "assets" folder
    // when there is a package. A page that shows the document's pictures may read these and no others.
    QStringList folders() const;
    // Whether the working assets folder holds the name; the package is not consulted.
    bool assetExist(const QString &file) const;

    // Deletes the files of the package's "assets" folder whose names are not in `namesInUse` (and are not
    // "portrait.pdf"). Deletes only files and links directly inside that folder; never follows a link;
    // stops at the first failing deletion. Working assets are never touched.
    void deleteUnusedImages(const QSet<QString> &namesInUse);
    // Whether the package's "assets" folder holds a name deleteUnusedImages could delete: one other than
    // "portrait.pdf". None when there is no package or the folder cannot be listed.
    bool holdsDeletableImages() const;

    // A one-page PDF of the picture; none for a picture without pixels.
    static std::optional<QByteArray> portraitPdf(const QImage &image);

private:
    PackageStatus writeReplacing(const QString &name, const QByteArray &bytes);

    WorkingCopy &m_workingCopy;
    FileOperations &m_files;
    PackageUrl m_packageUrl;
};
