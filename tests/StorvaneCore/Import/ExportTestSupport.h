#pragma once

#include "Import/ExportSource.h"
#include "Import/ImportedScript.h"
#include "Import/Importer.h"
#include "Model/AssetLocator.h"

#include <QSizeF>
#include <QString>

#include <memory>

class BaseItem;
class TestDocument;

namespace ExportTestSupport {

// The assets of a folder: bare names only, as the package's lookup answers them.
class FolderAssets final : public AssetLocator
{
public:
    explicit FolderAssets(QString folder) : m_folder(std::move(folder)) {}
    std::optional<QString> assetsUrl(const QString &file) const override;

private:
    QString m_folder;
};

// What the editor controller hands the exporter, filled by hand.
class TestExportSource final : public ExportSource
{
public:
    explicit TestExportSource(BaseItem *root, bool actBased = false, const AssetLocator *assets = nullptr)
        : m_root(root), m_actBased(actBased), m_assets(assets)
    {
    }

    BaseItem *rootItem() const override { return m_root; }
    bool actBased() const override { return m_actBased; }
    const AssetLocator *assets() const override { return m_assets; }
    QSizeF paperSize() const override { return m_paper; }
    void setPaperSize(const QSizeF &paper) { m_paper = paper; }

private:
    BaseItem *m_root;
    bool m_actBased;
    const AssetLocator *m_assets;
    QSizeF m_paper{595, 842};
};

// What a dump of paragraphs shows.
struct DumpOptions
{
    bool actLines = true;   // "AI" lines
    bool pageBreaks = true; // "|" after a paragraph that ends its page
    bool centred = true;    // "><" on centred action
    bool titleKeys = true;  // "[key]" on a title with a key
};

// One line per paragraph in reading order: a kind code (T title, AI act line, H heading, G general,
// P cue, Par parenthetical, D dialogue), the template item of a general in brackets when it is not
// "General", "#number" of a heading, "^" on the cue of the right column of a dual dialogue, "><" on
// centred action, "|" when a page break follows, "[key]" of a title with a key, then the text with its
// emphasis as <b>, <i> and <u> and its line breaks as "\n".
QString dumpParagraphs(BaseItem &root, const DumpOptions &options = {});
// The code of a paragraph kind in the dumps; empty for containers.
QString kindCode(ItemType type);
// The text with its emphasis as <b>, <i> and <u> and each line break as "\n".
QString tagged(const QString &text, const std::vector<EmphasisRun> &emphasis);

// The file read back through the import into a new revision of `document`; its root, or null after an
// assertion failure.
BaseItem *reimport(TestDocument &document, const QByteArray &bytes, ImportFormat format);

// A new item whose text is exactly `text` (no heading prefix is added).
BaseItem *exactItem(TestDocument &document, ItemType type, const QString &text);

} // namespace ExportTestSupport
