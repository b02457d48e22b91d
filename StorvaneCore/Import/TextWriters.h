#pragma once

#include <QByteArray>

class AttributedString;
class ExportSource;

// The script flattened in reading order (the root first, then every item depth first): every item with
// text gives its text and a line feed; every scene after the first is preceded by two more line feeds.
// UTF-8.
QByteArray plainTextDocument(const ExportSource &source);

// The script flattened in reading order as attributed text for the RTF writer: every item's attributed
// text and an unstyled line feed; after the heading of a scene that shows its cast list and has a cast,
// the line "(NAME, NAME)" in the heading's style.
AttributedString rtfText(const ExportSource &source);
