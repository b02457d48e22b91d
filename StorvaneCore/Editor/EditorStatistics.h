#pragma once

#include "Editor/EditorTopicContext.h"

#include <QString>

class BaseItem;
class Page;
class Proxy;
class Revision;

// Counts over one window's shown revision, and debugging dumps of its structures.
//
// The counts walk every item of the shown revision in pre-order from the root.
class EditorStatistics
{
public:
    explicit EditorStatistics(const EditorTopicContext &context) : m_context(context) {}

    EditorStatistics(const EditorStatistics &) = delete;
    EditorStatistics &operator=(const EditorStatistics &) = delete;

    // The pages of the shown revision's chain. The count is kept while no page comes or goes (the layout
    // making or destroying one, undo and redo) and the revision and its first page stay: a caret move,
    // which shows the count, then walks no chain.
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
    struct PageCount
    {
        const Revision *revision = nullptr;
        const Page *firstPage = nullptr;
        quint64 comingsAndGoings = 0;
        qsizetype pages = -1;
    };
    mutable PageCount m_pageCount;
};
