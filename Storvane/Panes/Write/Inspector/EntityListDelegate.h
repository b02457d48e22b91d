#pragma once

#include "EntityDetailsPane.h"

#include "EditorView/EntityPictures.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/Lists/SVTableView.h"

#include "Package/PackageManager.h"

#include <QPointer>

#include <algorithm>

// What the lists of the characters and the props panes share: filtered by the entity's own match, with
// create and delete, one default row per entity with its picture, renamed in place on a double click,
// with a scrubber. A new entity is made at the caret, and its pane offers its name for typing.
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

    bool shouldBeShown(Entity *element, const QString &string) override
    {
        return element && element->matches(string);
    }

    // The controller's new entity at the caret, only while the newest revision is shown; the pane takes
    // the keys into its name once it shows it.
    Entity *create() override
    {
        if (!this->controller->editable())
            return nullptr;
        Entity *made = createAtCaret();
        m_pane.nameWhenShown(made);
        return made;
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
                       SelectionObjects *selectionObjects, EntityDetailsPane<Entity> &pane, QWidget *window)
        : ListViewDelegate<Entity>(controller, packageManager, selectionObjects)
        , window(window)
        , m_pane(pane)
    {
    }

    // Makes the entity at the caret through the editor controller.
    virtual Entity *createAtCaret() = 0;

private:
    EntityDetailsPane<Entity> &m_pane;
};
