#pragma once

class Logx;
class Proxy;

// Developer's aids, called by nothing in the program: write a proxy and its descendants into the log, one
// line per proxy, indented three blanks per level below the root. Write through `log`, the shared logger
// unless given.

// Each line: "*" for a dirty proxy or "o", the rulers `at` and `bottom` of its layout information in
// columns of eight, the item's description and the proxy's `lastSelection`. At level 0 a title line first.
void debugProxyTree(const Proxy &proxy, int level);
void debugProxyTree(const Proxy &proxy, int level, Logx &log);

// Each proxy's item, its children's lines, then one line per canvas that the canvas container holds for it.
void debugProxyTreeWithCanvases(const Proxy &proxy, int level);
void debugProxyTreeWithCanvases(const Proxy &proxy, int level, Logx &log);
