#pragma once

#include <QModelIndex>
#include <QPointF>
#include <QString>

#include <optional>

class QAbstractItemModel;

// The manual's outline as the viewer shows and searches it. The model is a QPdfBookmarkModel or any
// model with the same roles.
namespace CQHelpOutline {

// The label as shown and matched: a title beginning with "Chapter" that has at least 9 characters loses
// its first 8 ("Chapter 3 Analyze" → "3 Analyze"); "Chapters" stays.
QString displayLabel(const QString &title);

// The first item, depth first from the children of `parent`, whose shown label begins with `prefix`
// (case-sensitive). A label without text matches nothing. Invalid when none does.
QModelIndex findSectionForPrefix(const QAbstractItemModel &outline, const QString &prefix,
                                 const QModelIndex &parent = {});

struct Destination
{
    int page = 0;
    QPointF location; // in points from the page's top left
};

std::optional<Destination> destinationOf(const QModelIndex &item);

// Where the section `identifier` of the help folder's section map lies in `outline`; none when the
// folder has no usable "info.json", the map lacks the identifier or no title matches.
std::optional<Destination> findDestinationForSection(const QAbstractItemModel &outline, const QString &helpFolder,
                                                     const QString &identifier);

} // namespace CQHelpOutline
