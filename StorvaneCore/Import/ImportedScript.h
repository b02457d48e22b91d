#pragma once

#include "Model/DecorationTabStops.h"
#include "Model/ItemType.h"
#include "Text/TextRange.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// The writer's own emphasis of a stretch of text, as a file marks it.
struct Emphasis
{
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool any() const { return bold || italic || underline; }
    friend bool operator==(const Emphasis &, const Emphasis &) = default;
};

struct EmphasisRun
{
    TextRange range; // UTF-16 units of the paragraph's text
    Emphasis emphasis;

    friend bool operator==(const EmphasisRun &, const EmphasisRun &) = default;
};

// Text and its emphasis.
struct EmphasisedText
{
    QString text;
    std::vector<EmphasisRun> emphasis;
};

// One paragraph as a reader classified it, before any object exists.
struct ImportedParagraph
{
    // title, actInfo, intExt, persona, parenthetical, dialog or general.
    ItemType kind = ItemType::general;
    QString templateItem; // empty: the template's item of the kind
    QString text;             // lines of one paragraph parted by "\n"
    std::vector<EmphasisRun> emphasis; // in text order, apart, none without emphasis
    QString titleKey;         // a title's key on a Fountain title page ("Draft date"), as written
    QString number;         // a heading's scene number as the file gives it
    bool dual = false;      // a cue whose speech stands beside the speech before it
    bool castList = false;  // a heading whose scene shows its cast below it
    // 0 left, 1 centred, 2 right-aligned, 3 justified; none: as the template aligns the kind.
    std::optional<qint64> alignment;
    std::optional<double> spaceBefore; // points; none: the template's
    bool pageBreak = false; // a page break follows the paragraph
    QStringList notes;      // script notes on the paragraph
};

// The page header and footer a file gives: texts with "{Page}" where the page number goes, whether each
// shows on the first page, and the tab stops that place the text after its tabs (none: tabs are blanks).
struct ImportedHeaderAndFooter
{
    QString header;
    bool headerShown = false;
    bool headerOnFirstPage = true;
    std::vector<DecorationTabStop> headerTabStops;
    QString footer;
    bool footerShown = false;
    bool footerOnFirstPage = false;
    std::vector<DecorationTabStop> footerTabStops;
};

// What a reader made of a whole file: the paragraphs in order, the paper size it asks for, and its own
// header and footer when it numbers its pages (else the import gets those of a new document).
struct ImportedScript
{
    // A deque, which grows without copying what it holds and lets an import free the paragraphs it has
    // made into items while it makes the rest.
    std::deque<ImportedParagraph> paragraphs;
    std::optional<QSizeF> paperSize; // points
    std::optional<ImportedHeaderAndFooter> headerAndFooter;
    QStringList warnings;            // one sentence for each thing of the file the script leaves out or guesses
};

// What the readers need to know of the document's template.
struct ImportVocabulary
{
    bool acts = false;       // the template has acts
    bool transition = true;  // it has a "Transition" item
    bool shot = true;        // it has a "Shot" item
};
