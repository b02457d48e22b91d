#pragma once

#include "Import/EpubCoverChooser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class BaseItem;
class TestDocument;

namespace EpubTestSupport {

// An entry of a ZIP archive as minizip's reader sees it.
struct ReadEntry
{
    QString name;
    int method = -1;          // 0 stored, 8 deflated
    QByteArray localExtra;    // the extra field of the local header
    qulonglong centralExtra = 0; // size of the extra field of the central directory
    QByteArray bytes;
};

// Every entry of the archive at `path`, in the order of the central directory; none when the file is
// not an archive minizip can read (an assertion failure then says why).
std::optional<std::vector<ReadEntry>> readArchive(const QString &path);
// The bytes of the entry of that name; empty when there is none.
QByteArray entry(const std::vector<ReadEntry> &entries, const QString &name);
QStringList names(const std::vector<ReadEntry> &entries);

// Answers the cover question as it was told, and counts the questions.
class FakeCoverChooser final : public EpubCoverChooser
{
public:
    FakeCoverChooser(bool wantsCover, std::optional<QString> picked)
        : m_wantsCover(wantsCover), m_picked(std::move(picked))
    {
    }

    bool wantsCover() override
    {
        ++asked;
        return m_wantsCover;
    }
    std::optional<QString> selectCover() override
    {
        ++panels;
        return m_picked;
    }

    int asked = 0;
    int panels = 0;

private:
    bool m_wantsCover;
    std::optional<QString> m_picked;
};

// A small picture encoded in an image format ("png", "jpeg", "gif", "bmp").
QByteArray encodedPicture(const char *format, int width = 8, int height = 6);
// Writes the bytes to a file; an assertion failure when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

// A figure showing the asset of that name, appended to `parent`.
void appendFigure(TestDocument &document, BaseItem *parent, const QString &assetName);
// Makes the whole text of the item bold.
void makeBold(BaseItem &item);

} // namespace EpubTestSupport
