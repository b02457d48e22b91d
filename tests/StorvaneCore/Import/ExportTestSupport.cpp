/*
 * Renders document trees as plain text and builds trees for the import and export tests.
 * dumpParagraphs walks a tree and takes the code of an item from kindCode and its text from
 * tagged, so two trees can be compared as strings. reimport runs the reader and then the script
 * builder on one document context and hands out the root of the new revision. The lookup of assets
 * answers with paths directly inside one folder.
 */
#include "ExportTestSupport.h"

#include "Import/ScriptBuilder.h"
#include "Import/TextEmphasis.h"
#include "Model/BaseItem.h"
#include "Model/IntExt.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Model/Title.h"
#include "Text/AttributedString.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace ExportTestSupport {

std::optional<QString> FolderAssets::assetsUrl(const QString &file) const
{
    // A name that could lead out of the folder or names the folder itself gets no answer:
    // "a/b.png" and ".." give nullopt, "b.png" gives the folder, a slash and "b.png". Whether the
    // file exists is not checked.
    if (file.isEmpty() || file == u"." || file == u".." || file.contains(u'/'))
        return std::nullopt;
    return m_folder + u'/' + file;
}

namespace {

bool inRightColumn(const BaseItem &cue)
{
    const BaseItem *statement = cue.parent();
    const BaseItem *dual = statement ? statement->parent() : nullptr;
    // A cue sits in a statement, and the statement in a dualStatement only when two speak at once.
    // Every child but the first counts as the right column; a cue without these parents is not in
    // one.
    return dual && dual->type() == ItemType::dualStatement && dual->firstChild() != statement;
}

} // namespace

QString kindCode(ItemType type)
{
    switch (type) {
    case ItemType::title:
        return QStringLiteral("T");
    case ItemType::actInfo:
        return QStringLiteral("AI");
    case ItemType::intExt:
        return QStringLiteral("H");
    case ItemType::general:
        return QStringLiteral("G");
    case ItemType::persona:
        return QStringLiteral("P");
    case ItemType::parenthetical:
        return QStringLiteral("Par");
    case ItemType::dialog:
        return QStringLiteral("D");
    default:
        return QString();
    }
}

// The runs must come in ascending order without overlap, because `at` only moves forward and marks
// the end of what was copied. For "a bc d" with a bold run at 2 of length 2 this gives "a ", then
// "<b>bc</b>", then " d".
QString tagged(const QString &text, const std::vector<EmphasisRun> &emphasis)
{
    QString out;
    qsizetype at = 0;
    for (const EmphasisRun &run : emphasis) {
        out += text.mid(at, run.range.location - at);
        out += TextEmphasis::openingTags(run.emphasis) + text.mid(run.range.location, run.range.length)
               + TextEmphasis::closingTags(run.emphasis);
        at = run.range.end();
    }
    out += text.mid(at);
    // Escaped last, since the ranges of the runs count characters of the unescaped text.
    return out.replace(u'\n', QStringLiteral("\\n"));
}

QString dumpParagraphs(BaseItem &root, const DumpOptions &options)
{
    QStringList lines;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        QString line = kindCode(item.type());
        // Leaving here skips this item alone; the walk still reaches the paragraphs inside a
        // container.
        if (line.isEmpty() || (item.type() == ItemType::actInfo && !options.actLines))
            return;
        if (item.type() == ItemType::general && item.templateItem() != u"General")
            line += u'[' + item.templateItem() + u']';
        if (item.type() == ItemType::intExt && !static_cast<IntExt &>(item).number().isEmpty())
            line += u'#' + static_cast<IntExt &>(item).number();
        if (item.type() == ItemType::persona && inRightColumn(item))
            line += u'^';
        if (options.centred && item.type() == ItemType::general && item.alignment() == 1)
            line += QStringLiteral("><");
        if (options.pageBreaks && item.hasPageBreak())
            line += u'|';
        if (options.titleKeys && item.type() == ItemType::title && !static_cast<Title &>(item).key().isEmpty())
            line += u'[' + static_cast<Title &>(item).key() + u']';
        // A paragraph without text still gives its code and the blank, as in "G ", and the
        // expected dumps rely on that trailing blank.
        lines << line + u' ' + tagged(item.textString().value_or(QString()), TextEmphasis::emphasisOf(item));
    });
    return lines.join(u'\n');
}

BaseItem *reimport(TestDocument &document, const QByteArray &bytes, ImportFormat format)
{
    const ImportResult<ImportedScript> script = readScript(bytes, format, importVocabulary(document.context()));
    EXPECT_TRUE(script.ok()) << script.error().message().toStdString();
    // The expectation above records the failure but does not stop the function, so the null has to
    // be returned here before the value is used. Callers check for it.
    if (!script.ok())
        return nullptr;
    const ModelResult<Revision *> built =
        buildImportedScript(document.context(), script.value(), TestDocumentServices::letterPaper);
    EXPECT_TRUE(built.ok()) << built.error().message().toStdString();
    return built.ok() ? built.value()->root() : nullptr;
}

BaseItem *exactItem(TestDocument &document, ItemType type, const QString &text)
{
    BaseItem *item = document.item(type, text);
    // Sets the bare text over whatever creating the item made of it.
    item->replace(text, std::nullopt, std::nullopt, std::nullopt);
    return item;
}

} // namespace ExportTestSupport
