/*
 * Writes a subtree of script items to the log depth first, so that a parent's line precedes its
 * children's and siblings follow their chain. The line for one item is built apart from the walk
 * and needs no log.
 */
#include "Model/ItemTreeDump.h"

#include "Model/BaseItem.h"
#include "Services/Log.h"
#include "Text/TextUnits.h"

namespace {

const QString childTitle = QStringLiteral("--- ITEM TREE -------------------------");
// Passed down in the recursion, so that the caller's limit cuts only the children of the item it
// was given for.
constexpr int everyChild = 1000000000;

// A missing neighbour gives an empty string, which leaves the arrow in the line with nothing after
// it.
QString idEnd(const BaseItem *item)
{
    return item ? item->uniqueId().right(6) : QString();
}

} // namespace

QString itemTreeLine(const BaseItem &item)
{
    const QString head = item.entityName() + QLatin1Char('{')
        + (item.templateItem().isNull() ? QStringLiteral("-") : item.templateItem()) + QStringLiteral("} ");
    const QString lock = QStringLiteral(" L: ") + (item.lockInfo() ? QStringLiteral("1") : QStringLiteral("-"));
    const QString prev = idEnd(item.previous());
    const QString next = idEnd(item.next());
    const QString id = item.uniqueId();

    if (const std::optional<AttributedString> attributed = item.attributedString()) {
        const QString &string = attributed->string();
        // left() counts UTF-16 units, so the 42 characters are converted to an offset first; the
        // length shown is that of the whole string in characters.
        return head + QLatin1Char('-') + id.right(6) + QStringLiteral(" <-") + prev + QStringLiteral(" ->") + next
            + QStringLiteral(" \"") + string.left(TextUnits::utf16Offset(string, 42)) + QStringLiteral("\" (len: ")
            + QString::number(TextUnits::characterCount(string)) + QStringLiteral(") + ") + lock;
    }
    // Only a null id counts as missing; an empty one that is not null is still written here.
    if (!id.isNull())
        return head + QLatin1Char('-') + id.right(6) + QStringLiteral("  <-") + prev + QStringLiteral(" ->") + next
            + QLatin1Char(' ') + lock;
    return head + QStringLiteral("-NO-U-ID ") + lock + QStringLiteral("  <-") + prev + QStringLiteral(" ->") + next;
}

void debugItemTree(const BaseItem &item, int level, bool all, const QString &title, int limit, Logx &log)
{
    if (level == 0)
        log.write(QStringLiteral("******** ") + title);
    log.write(QString(level * 3, QLatin1Char(' ')) + QLatin1Char(' ') + itemTreeLine(item));
    int position = 0;
    for (const BaseItem *child = item.firstChild(); child && position < limit; child = child->next(), ++position)
        debugItemTree(*child, level + 1, all, childTitle, everyChild, log);
}

void debugItemTree(const BaseItem &item, int level, bool all, const QString &title, int limit)
{
    debugItemTree(item, level, all, title, limit, Logx::logger());
}
