#pragma once

#include <QString>

class BaseItem;
class Logx;

// A developer's aid, called by nothing in the program: writes `item` and its descendants into the log, one
// line per item, indented three blanks per level. At level 0 a line "******** " + title comes first. Of the
// item's children only those at positions (from 0) below `limit` are written; their own children all are.
// `all` is kept for callers and changes nothing. Writes through `log`, the shared logger unless given.
void debugItemTree(const BaseItem &item, int level, bool all, const QString &title, int limit);
void debugItemTree(const BaseItem &item, int level, bool all, const QString &title, int limit, Logx &log);

// The line the item tree's dump writes for one item, without its indentation.
QString itemTreeLine(const BaseItem &item);
