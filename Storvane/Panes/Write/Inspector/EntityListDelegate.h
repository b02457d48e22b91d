#pragma once

#include "EditorView/EntityPictures.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/Lists/SVTableView.h"

#include "Package/PackageManager.h"

#include <QPointer>

#include <algorithm>

// What the lists of the characters and the props panes share: filtered, with create and delete, one
// default row per entity with its picture, renamed in place on a double click, with a scrubber.
template<class Entity>
class EntityListDelegate : public ListViewDelegate<Entity>
{
public:
    // Alerts are shown on it.
    QPointer<QWidget> window;

    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
    }

    bool acceptsDoubleClick() override { return true; }
    // Opens the row's name for editing.
    void doubleClicked(Entity *element, ListRowView *row) override
    {
        ListView<Entity> *list = this->listView();
        if (!element || !row || !list || !list->tableView || !dynamic_cast<DefaultListViewRow<Entity> *>(row))
            return;
        const auto &rows = list->filteredData;
        const auto found = std::find(rows.begin(), rows.end(), static_cast<ManagedObject *>(element));
        if (found != rows.end())
            list->tableView->edit(list->tableView->model()->index(int(found - rows.begin()), 0));
    }

    std::optional<QImage> icon(Entity *element) override
    {
        if (!element)
            return std::nullopt;
        return EntityPictures::picture(*element, *this->packageManager, CacheVersion::smallRoundedGrayBorder);
    }

    bool scrubber() override { return true; }

protected:
    EntityListDelegate(EditorController &controller, PackageManager &packageManager,
                       SelectionObjects *selectionObjects, QWidget *window)
        : ListViewDelegate<Entity>(controller, packageManager, selectionObjects)
        , window(window)
    {
    }
};
