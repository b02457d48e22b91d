/*
 * Settles the cover first, then builds the book, zips it and writes it, so a failure in any step
 * before the write returns with the destination untouched.
 */
#include "Import/EpubWriter.h"

#include "Import/EpubArchive.h"
#include "Import/EpubBook.h"
#include "Import/EpubCoverChooser.h"
#include "Package/AtomicFileWrite.h"

#include <QDateTime>

ExportResult exportEpub(const QString &url, const ExportSource &source, FileOperations &files,
                        EpubCoverChooser *chooser)
{
    std::optional<EpubCover> cover;
    if (chooser && chooser->wantsCover()) {
        // A cancelled panel is not an error: the book is then exported without a cover. A picked
        // picture that fails to load does end the export.
        if (const std::optional<QString> path = chooser->selectCover()) {
            Result<EpubCover, Failure> chosen = epubCover(*path);
            if (!chosen)
                return ExportError(ExportError::Kind::noData, chosen.error().message());
            cover = std::move(chosen).value();
        }
    }
    EpubBook book = epubBook(source, cover);
    const Result<QByteArray, Failure> archive = storedZipArchive(book.entries, QDateTime::currentDateTime());
    if (!archive)
        return ExportError(ExportError::Kind::writeFailed, archive.error().message());
    if (PackageStatus written = writeFileAtomically(files, url, archive.value()); !written.ok())
        return ExportError(ExportError::Kind::writeFailed, written.error().message());
    return ExportReport{std::move(book.warnings)};
}
