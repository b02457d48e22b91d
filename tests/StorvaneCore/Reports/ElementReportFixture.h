/*
 * Lets report tests run against a temporary folder and check a page by its rows instead of its
 * full markup. FolderAssets turns bare file names into paths in that folder, and CountingPictures
 * uses the same folder while counting the pictures it is asked for. pageRows cuts a finished page
 * into PageRow values, which compare by parity and title, print through describe, and hand their
 * html to cellCount. The assets object must outlive the picture source, which keeps a reference to
 * it.
 */
#pragma once

#include "StorvaneCore/support/TestDocument.h"

#include "Model/AssetLocator.h"
#include "Model/Card.h"
#include "Model/Sociogram.h"
#include "Reports/ReportPictureSource.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <ostream>

namespace ElementReportTesting {

// A package's assets in a temporary folder.
class FolderAssets final : public AssetLocator
{
public:
    std::optional<QString> assetsUrl(const QString &file) const override
    {
        // Only a bare name passes, so "a/b.png" and ".." give no path. Whether the file exists is
        // not checked.
        if (file.isEmpty() || file.contains(u'/') || file == u"." || file == u"..")
            return std::nullopt;
        return folder.filePath(file);
    }
    QTemporaryDir folder;
};

// Draws "pictures" as small files and counts what it drew, as the application's source would.
class CountingPictures final : public ReportPictureSource
{
public:
    explicit CountingPictures(const FolderAssets &assets) : m_assets(assets) {}

    std::optional<QString> cardPicture(Card &card) override
    {
        // A title seen for the first time starts at 0, so its first drawing leaves 1; cards with
        // equal titles share one count. No file is written for a card.
        ++cardsDrawn[card.title()];
        return m_assets.folder.filePath(QStringLiteral("card-") + card.title());
    }
    std::optional<QString> sociogramPicture(Sociogram &sociogram) override
    {
        // Counted before the failure check, so a refused request also raises the count and uses up
        // a number.
        ++sociogramsDrawn;
        if (failSociograms)
            return std::nullopt;
        const QString name = QStringLiteral("sociogram-%1.png").arg(sociogramsDrawn);
        // The generated name has no slash and is not empty, so there is a path to dereference
        // below.
        const auto path = m_assets.assetsUrl(name);
        QFile file(*path);
        if (!file.open(QIODevice::WriteOnly) || file.write("png") != 3)
            return std::nullopt;
        // Set after the write has succeeded, so a failed drawing leaves the sociogram's earlier
        // value alone.
        sociogram.hugeThumbnail = name;
        return path;
    }

    std::map<QString, int> cardsDrawn;
    int sociogramsDrawn = 0;
    bool failSociograms = false;

private:
    const FolderAssets &m_assets;
};

// One row of a report page: its class ("odd" or "even") and what it shows: the section title on the
// first row of a section, "" on the rows after it, "*" for an element's own block.
struct PageRow
{
    QString parity;
    QString title;
    QString html;
    // html is left out, so expected rows can be written with a parity and a title alone.
    friend bool operator==(const PageRow &a, const PageRow &b)
    {
        return a.parity == b.parity && a.title == b.title;
    }
    friend void PrintTo(const PageRow &row, std::ostream *out)
    {
        *out << (row.parity + u':' + row.title).toStdString();
    }
};

inline std::vector<PageRow> pageRows(const QString &page)
{
    static const QRegularExpression opener(QStringLiteral("<div class=(odd|even)_row>"));
    // Anchored to the start of the row: a heading further in does not count, and an empty h3 gives
    // "" rather than "*".
    static const QRegularExpression title(QStringLiteral("^<div class=\"column1 section\"><h3>([^<]*)</h3>"));
    std::vector<PageRow> rows;
    auto matches = opener.globalMatch(page);
    QList<QRegularExpressionMatch> found;
    while (matches.hasNext())
        found.append(matches.next());
    for (qsizetype i = 0; i < found.size(); ++i) {
        const qsizetype start = found[i].capturedEnd();
        // A row ends where the next opener starts; the last one runs to the end of the page,
        // closing markup included.
        const qsizetype end = i + 1 < found.size() ? found[i + 1].capturedStart() : page.size();
        const QString html = page.mid(start, end - start);
        const auto heading = title.match(html);
        rows.push_back({found[i].captured(1), heading.hasMatch() ? heading.captured(1) : QStringLiteral("*"), html});
    }
    return rows;
}

inline std::string describe(const std::vector<PageRow> &rows)
{
    QStringList parts;
    for (const PageRow &row : rows)
        parts << row.parity + u':' + row.title;
    return parts.join(QStringLiteral(", ")).toStdString();
}

// The cells of a section row.
inline qsizetype cellCount(const QString &rowHtml)
{
    return rowHtml.count(QStringLiteral("<div style='flex:0 0 auto;margin:auto 0 auto 0;width:"));
}

} // namespace ElementReportTesting
