#pragma once

#include "Import/ImportError.h"
#include "Import/ImportedScript.h"

#include <QByteArray>

// Reads a Final Draft (FDX) file from memory: the title page's paragraphs as title items, the script's
// Content paragraphs by their "Type" (and an "Alignment" of Center or Right), DualDialogue groups as dual
// speeches, the PageSize (inches, 3 to 30) as paper size, and the HeaderAndFooter when it shows the page
// number (its "Page #" labels as "{Page}"; the other labels, the alignment of its lines and which first
// page shows them are not kept). Notes and arc beats are not read. Whitespace in text is kept;
// a DOCTYPE is skipped and no entity beyond XML's own is expanded or loaded. Refuses more than 256
// levels of elements and more than 100,000 paragraphs; bytes with over twice as many paragraph
// elements are refused unparsed.
ImportResult<ImportedScript> readFdx(const QByteArray &bytes, const ImportVocabulary &vocabulary);
