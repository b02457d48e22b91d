#pragma once

#include "Foundation/Result.h"
#include "Import/EpubArchive.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ExportSource;

// The cover picture of a book, as it goes into the archive.
struct EpubCover
{
    QByteArray bytes;
    QString fileName;  // "___cover.jpg", "___cover.png" or "___cover.gif"
    QString mediaType; // of the bytes
};

// The cover from the picture file the user picked (a local path, outside input): a file named .jpg,
// .jpeg or .png in any case, read as the asset reader reads any file the user names, and decoded.
// JPEG, PNG and GIF pictures are kept as they are, any other picture is converted to PNG; the name
// and the media type follow the content, not the file name.
Result<EpubCover, Failure> epubCover(const QString &path);

// The files of an EPUB 2 book, in the order of the archive, and what was left out.
struct EpubBook
{
    std::vector<ArchiveEntry> entries;
    QStringList warnings; // one sentence for every figure left out
};

// The book of the source's script: one page per act of the root (its scenes, paragraphs, speeches and
// pictures), or, when the root has no act, one page holding all of its scenes; a table of contents, the
// navigation file, the package file with an identifier that stays the same for the document on every
// export, the style sheets and, with a cover, its picture and a cover page. Every text of the document
// is escaped. A figure without a readable picture is left out and named in the warnings.
EpubBook epubBook(const ExportSource &source, const std::optional<EpubCover> &cover);

// The identifier of the book of a document: a name-based UUID of the root item's shared identifier,
// which every revision of the document keeps.
QString epubIdentifier(const QString &rootSharedId);
