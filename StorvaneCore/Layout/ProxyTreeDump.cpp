/*
 * Writes a proxy tree to a log by plain recursion over firstChild and next, reading the tree
 * without changing it. One dump shows each proxy's layout state, the other the canvases its
 * container holds for it. The overloads without a log pass the shared logger on to the ones that
 * do the work. The links must form a sound tree, since nothing here stops at a cycle.
 */
#include "Layout/ProxyTreeDump.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/BaseItem.h"
#include "Services/Log.h"

namespace {

// A longer text is cut after its eighth character, a shorter one gets blanks in front.
QString columnOfEight(const QString &text)
{
    return text.size() >= 8 ? text.left(8) : QString(8 - text.size(), QLatin1Char(' ')) + text;
}

QString indentation(int level)
{
    // Level 2, for example, gives six blanks.
    return QString(level * 3, QLatin1Char(' '));
}

QString itemDescription(const Proxy &proxy)
{
    return proxy.item() ? proxy.item()->description() : QStringLiteral("nil");
}

} // namespace

void debugProxyTree(const Proxy &proxy, int level, Logx &log)
{
    // Children are called with level + 1, so the title appears once; a dump begun at a deeper
    // level has none.
    if (level == 0)
        log.write(QStringLiteral("--- PROXY TREE -------------------------"));
    log.write((proxy.dirty() ? QStringLiteral("*") : QStringLiteral("o")) + QStringLiteral("   ")
              + columnOfEight(proxy.layoutInfo.at.description()) + QLatin1Char(')') + QString(13, QLatin1Char(' '))
              + columnOfEight(proxy.layoutInfo.bottom.description()) + QString(11, QLatin1Char(' '))
              + indentation(level) + itemDescription(proxy) + QLatin1Char(' ') + QString::number(proxy.lastSelection));
    for (const Proxy *child = proxy.firstChild; child; child = child->next)
        debugProxyTree(*child, level + 1, log);
}

void debugProxyTree(const Proxy &proxy, int level)
{
    debugProxyTree(proxy, level, Logx::logger());
}

void debugProxyTreeWithCanvases(const Proxy &proxy, int level, Logx &log)
{
    if (level == 0)
        log.write(QStringLiteral("--- PROXY TREE WITH CANVASES -------------------------"));
    log.write(indentation(level) + itemDescription(proxy));
    for (const Proxy *child = proxy.firstChild; child; child = child->next)
        debugProxyTreeWithCanvases(*child, level + 1, log);
    // A proxy outside a container lists no canvases. Those listed follow the children's lines but
    // keep this proxy's own indentation, which tells whose they are.
    if (const ProxyContainer *container = proxy.container()) {
        for (const CanvasPointer &canvas : container->canvases().canvasesForProxy(proxy))
            log.write(indentation(level) + QStringLiteral("   C: ") + canvas->description());
    }
}

void debugProxyTreeWithCanvases(const Proxy &proxy, int level)
{
    debugProxyTreeWithCanvases(proxy, level, Logx::logger());
}
