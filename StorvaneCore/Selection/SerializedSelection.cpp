/*
 * Turns a live selection into a detached copy and writes such a copy back. The constructor and
 * caretAtStartOf() fill the fields, equals() checks them against a live selection, and restore()
 * hands them to the selection's setter. Items are held by plain pointer and dereferenced on
 * restore, so they must still be in memory then.
 */
#include "Selection/SerializedSelection.h"

#include "Selection/Selection.h"

#include "Model/BaseItem.h"
#include "Model/Revision.h"

#include <QUuid>

SerializedSelection::SerializedSelection(const Selection &source)
    : uid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , exists(source.exists())
{
    // The ends are read only from an existing selection; otherwise the item stays null, which
    // makes restore() return false.
    if (!exists)
        return;
    item = source.startItem();
    offset = source.startOffset();
    endItem = source.endItem();
    endOffset = source.endOffset();
    selection = &source;
    leftAffinity = source.leftAffinity;
}

SerializedSelection SerializedSelection::caretAtStartOf(BaseItem &item)
{
    SerializedSelection copy;
    copy.item = &item;
    copy.endItem = &item;
    copy.offset = 0;
    copy.endOffset = 0;
    copy.leftAffinity = true;
    copy.exists = true;
    return copy;
}

bool SerializedSelection::collapsed() const
{
    return item == endItem && offset == endOffset;
}

bool SerializedSelection::equals(const Selection &other) const
{
    const bool exists = other.exists();
    // For a selection that does not exist the offsets must be absent, so a stored offset 0 does
    // not match it.
    return item == other.startItem() && endItem == other.endItem()
        && offset == (exists ? std::optional<qsizetype>(other.startOffset()) : std::nullopt)
        && endOffset == (exists ? std::optional<qsizetype>(other.endOffset()) : std::nullopt);
}

bool SerializedSelection::restore(Selection &target, bool insideUndoOrRedo) const
{
    if (!item)
        return false;
    if (collapsed()) {
        // Two absent offsets also compare as collapsed, so the offset still has to be checked
        // before it is dereferenced.
        if (!offset || !leftAffinity)
            return false;
        target.leftAffinity = *leftAffinity;
        target.set(*item, *offset, *item, *offset, false, std::nullopt, insideUndoOrRedo);
        target.activeBorder = ActiveBorder::notSet;
        target.updateNearestLeft();
        return true;
    }
    if (!offset || !endItem || !endOffset)
        return false;
    // A range goes back by its ends alone; the stored affinity is applied only to a caret.
    target.set(*item, *offset, *endItem, *endOffset, false, std::nullopt, insideUndoOrRedo);
    return true;
}

QString SerializedSelection::description() const
{
    const QString none = QStringLiteral("-");
    auto number = [&none](std::optional<qsizetype> value) { return value ? QString::number(*value) : none; };
    return QStringLiteral("SS: %1 %2 %3 %4 %5 %6")
        .arg(item ? item->description() : none, number(offset), endItem ? endItem->description() : none,
             number(endOffset),
             leftAffinity ? (*leftAffinity ? QStringLiteral("true") : QStringLiteral("false")) : none,
             uid.value_or(none));
}

QString SelectionPlusRevision::description() const
{
    return QStringLiteral("SelectionPlusRevision: revision %1 %2")
        .arg(revision ? QString::number(revision->version()) : QStringLiteral("-"), serializedSelection.description());
}
