#pragma once

#include <QByteArray>

class ExportSource;

// The script as a Final Draft (FDX) file, UTF-8: the title page's lines in a TitlePage element, and in
// Content the paragraphs of every scene (scenes of acts included; act lines are not written) with their
// types (and the "Alignment" of a centred or right-aligned paragraph): scene headings with their number,
// action, transitions and shots by their template item, speeches, and dual dialogues as DualDialogue
// elements; the revision's header and footer in HeaderAndFooter, the page number as its "Page #" label.
// Characters that XML forbids are left out.
QByteArray fdxDocument(const ExportSource &source);
