/*
 * Finds the place in a PDF that belongs to a section identifier. The identifier is looked up in
 * the help folder's section map, the prefix found there is matched against the outline's shown
 * labels, and the item that matches is turned into a page and a point. Each stage passes on
 * "nothing found" instead of guessing a place.
 */
#include "CQHelpOutline.h"

#include "CQHelpFolder.h"

#include <QAbstractItemModel>
#include <QPdfBookmarkModel>

namespace CQHelpOutline {

QString displayLabel(const QString &title)
{
    static const QString chapter = QStringLiteral("Chapter");
    if (title.startsWith(chapter) && title.size() >= 9)
        return title.mid(8);
    return title;
}

// An item is tested before its children and its children before its next sibling, so a chapter
// wins over a section inside it that begins the same way.
QModelIndex findSectionForPrefix(const QAbstractItemModel &outline, const QString &prefix, const QModelIndex &parent)
{
    const int rows = outline.rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex item = outline.index(row, 0, parent);
        const QString label = displayLabel(item.data(int(QPdfBookmarkModel::Role::Title)).toString());
        if (!label.isEmpty() && label.startsWith(prefix))
            return item;
        const QModelIndex below = findSectionForPrefix(outline, prefix, item);
        if (below.isValid())
            return below;
    }
    return {};
}

std::optional<Destination> destinationOf(const QModelIndex &item)
{
    // Reading from an invalid index gives an invalid QVariant, so a failed search can be passed in
    // as it is.
    const QVariant page = item.data(int(QPdfBookmarkModel::Role::Page));
    if (!item.isValid() || !page.isValid() || page.toInt() < 0)
        return std::nullopt;
    return Destination{page.toInt(), item.data(int(QPdfBookmarkModel::Role::Location)).toPointF()};
}

std::optional<Destination> findDestinationForSection(const QAbstractItemModel &outline, const QString &helpFolder,
                                                     const QString &identifier)
{
    const std::optional<QHash<QString, QString>> map = CQHelpFolder::sectionPrefixMap(helpFolder);
    if (!map)
        return std::nullopt;
    const auto prefix = map->constFind(identifier);
    if (prefix == map->cend())
        return std::nullopt;
    return destinationOf(findSectionForPrefix(outline, *prefix));
}

} // namespace CQHelpOutline
