#pragma once

#include "Editor/EditorTopicContext.h"

#include <QString>

class BaseItem;
class Proxy;

// Counts over one window's shown revision, and debugging dumps of its structures.
//
// The counts walk every item of the shown revision in pre-order from the root.
class EditorStatistics
{
public:
    explicit EditorStatistics(const EditorTopicContext &context) : m_context(context) {}

    EditorStatistics(const EditorStatistics &) = delete;
    EditorStatistics &operator=(const EditorStatistics &) = delete;

    qsizetype numberOfPages() const;
    // Runs of white space separate the words of each item's text; every word counts once.
    qsizetype numberOfWords() const;
    // Characters (grapheme clusters) of the items' texts.
    qsizetype numberOfCharacters() const;
    // Characters that are a single blank (U+0020); tabs and line breaks do not count.
    qsizetype numberOfSpaces() const;
    // Items with an attributed text, empty ones included.
    qsizetype numberOfParagraphs() const;
    // Every item, the root and the containers included.
    qsizetype numberOfItems() const;

    // Debugging texts: the item tree below an item, the proxy tree with each proxy's canvases, the page
    // chain, and all three for every revision (also written to standard output).
    QString dumpItems(int indent, const BaseItem &item) const;
    QString dumpCanvases2(int indent, const Proxy &proxy) const;
    QString dumpPages() const;
    QString dumpCanvases() const;

private:
    EditorTopicContext m_context;
};
