/*
 * Supplies defaults for an outline owner that implements just the pure virtual methods: rows may
 * be selected and expanded, change notifications do nothing, no drag payload is made and drops are
 * refused.
 */
#include "OutlineDataSource.h"

bool OutlineDataSource::shouldSelect(OutlineRowObject &, Qt::KeyboardModifiers)
{
    return true;
}

bool OutlineDataSource::shouldExpand(OutlineRowObject &)
{
    return true;
}

void OutlineDataSource::selectionDidChange()
{
}

void OutlineDataSource::itemDidExpand(OutlineRowObject &)
{
}

void OutlineDataSource::itemDidCollapse(OutlineRowObject &)
{
}

QMimeData *OutlineDataSource::mimeDataFor(const std::vector<OutlineRowObject *> &)
{
    return nullptr;
}

bool OutlineDataSource::validateDrop(const QMimeData &, OutlineRowObject *, int)
{
    return false;
}

bool OutlineDataSource::acceptDrop(const QMimeData &, OutlineRowObject *, int)
{
    return false;
}
