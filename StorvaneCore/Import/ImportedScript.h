#pragma once

#include "Model/ItemType.h"

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One paragraph as a reader classified it, before any object exists.
struct ImportedParagraph
{
    // title, actInfo, intExt, persona, parenthetical, dialog or general.
    ItemType kind = ItemType::general;
    QString templateItem; // empty: the template's item of the kind
    QString text;
    QString number;         // a heading's scene number as the file gives it
    bool dual = false;      // a cue whose speech stands beside the speech before it
    bool centred = false;   // a general paragraph centred on the page
    bool pageBreak = false; // a page break follows the paragraph
    QStringList notes;      // script notes on the paragraph
};

// What a reader made of a whole file: the paragraphs in order and the paper size it asks for.
struct ImportedScript
{
    std::vector<ImportedParagraph> paragraphs;
    std::optional<QSizeF> paperSize; // points
};

// What the readers need to know of the document's template.
struct ImportVocabulary
{
    bool acts = false;       // the template has acts
    bool transition = true;  // it has a "Transition" item
    bool shot = true;        // it has a "Shot" item
};
