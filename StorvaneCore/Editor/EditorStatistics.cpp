// Counts over the shown revision and debugging dumps of the item, proxy and page structures.
#include "Editor/EditorStatistics.h"

#include "Editor/EditorController.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"

#include "Text/TextUnits.h"

#include <cstdio>

namespace {

// Calls `visit` with the string of every item of the tree that has an attributed text, in pre-order.
void forEachString(BaseItem &root, const std::function<void(const QString &)> &visit)
{
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<QString> string = item.textString())
            visit(*string);
    });
}

qsizetype wordsIn(const QString &string)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : string) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace

qsizetype EditorStatistics::numberOfPages() const
{
    Revision &revision = m_context.controller.revision();
    const Page *first = revision.firstPage();
    if (!first)
        return 0;
    // Pages join or leave the chain only as they come into the document or leave it.
    const ObjectContext *context = first->context();
    const quint64 comingsAndGoings = context ? context->comingsAndGoings(first->entity()) : 0;
    if (context && m_pageCount.revision == &revision && m_pageCount.firstPage == first
        && m_pageCount.comingsAndGoings == comingsAndGoings)
        return m_pageCount.pages;
    qsizetype pages = 0;
    for (const Page *page = first; page; page = page->next())
        ++pages;
    m_pageCount = {&revision, first, comingsAndGoings, pages};
    return pages;
}

qsizetype EditorStatistics::numberOfWords() const
{
    qsizetype words = 0;
    forEachString(m_context.controller.rootItem(), [&](const QString &string) { words += wordsIn(string); });
    return words;
}

qsizetype EditorStatistics::numberOfCharacters() const
{
    qsizetype characters = 0;
    forEachString(m_context.controller.rootItem(),
                  [&](const QString &string) { characters += TextUnits::characterCount(string); });
    return characters;
}

qsizetype EditorStatistics::numberOfSpaces() const
{
    qsizetype spaces = 0;
    forEachString(m_context.controller.rootItem(), [&](const QString &string) {
        if (!string.contains(QLatin1Char(' ')))
            return;
        const QList<qsizetype> boundaries = TextUnits::characterBoundaries(string);
        for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
            // A blank that a combining mark joins is another character.
            if (boundaries[i + 1] - boundaries[i] == 1 && string.at(boundaries[i]) == QLatin1Char(' '))
                ++spaces;
        }
    });
    return spaces;
}

qsizetype EditorStatistics::numberOfParagraphs() const
{
    qsizetype paragraphs = 0;
    forEachString(m_context.controller.rootItem(), [&](const QString &) { ++paragraphs; });
    return paragraphs;
}

qsizetype EditorStatistics::numberOfItems() const
{
    qsizetype items = 0;
    m_context.controller.rootItem().forSelfAndEachDescendant([&](BaseItem &) { ++items; });
    return items;
}

QString EditorStatistics::dumpItems(int indent, const BaseItem &item) const
{
    QString dump = indent == 0 ? QStringLiteral("--- ITEM TREE ---\n") : QString();
    dump += QString(indent * 3, u' ') + item.miniDescription().value_or(QString()) + u'\n';
    for (const BaseItem *child = item.firstChild(); child; child = child->next())
        dump += dumpItems(indent + 1, *child);
    return dump;
}

QString EditorStatistics::dumpCanvases2(int indent, const Proxy &proxy) const
{
    QString dump = indent == 0 ? QStringLiteral("--- PROXY TREE WITH CANVASES ---\n") : QString();
    const QString margin(indent * 3, u' ');
    const BaseItem *item = proxy.item();
    dump += margin + (item ? item->miniDescription().value_or(QString()) : QString()) + u'\n';
    if (item) {
        for (const CanvasPointer &canvas : m_context.canvases.canvasFor(*item))
            dump += margin + QStringLiteral("   ") + canvas->description() + u'\n';
    }
    for (const Proxy *child = proxy.firstChild; child; child = child->next)
        dump += dumpCanvases2(indent + 1, *child);
    return dump;
}

QString EditorStatistics::dumpPages() const
{
    QString dump;
    for (const Page *page = m_context.controller.revision().firstPage(); page; page = page->next())
        dump += page->description() + u'\n';
    return dump;
}

QString EditorStatistics::dumpCanvases() const
{
    QString dump;
    const ObjectContext *context = m_context.controller.objectContext();
    for (const Revision *each = context ? Revision::first(*context) : nullptr; each; each = each->next()) {
        dump += QStringLiteral("REVISION #%1\n").arg(each->version());
        dump += QStringLiteral("ITEMS\n") + dumpItems(0, m_context.controller.rootItem());
        if (const Proxy *proxy = m_context.proxies.proxyFor(m_context.controller.rootItem()))
            dump += QStringLiteral("PROXIES\n") + dumpCanvases2(0, *proxy);
    }
    dump += QStringLiteral("PAGES\n") + dumpPages();
    std::fputs(dump.toUtf8().constData(), stdout);
    return dump;
}
