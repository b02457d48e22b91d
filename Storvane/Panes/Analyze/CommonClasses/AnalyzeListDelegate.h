#pragma once

#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/Lists/SVTableView.h"

#include "Package/PackageManager.h"

#include <QDateTime>

#include <functional>
#include <tuple>

// What the element lists of the analysis groups share: searchable by the element's own match, one plain
// row per element with its small picture, a line on top and at the bottom but none in the middle, and a
// double click that runs `action`.
template<class Entity>
class AnalyzeListDelegate : public ListViewDelegate<Entity>
{
public:
    // Called on a double click.
    std::function<void(Entity *)> action = [](Entity *) {};

    bool isWeaklyAccented() override { return false; }
    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::bottomLine};
    }
    bool lineOnTop() override { return true; }
    bool lineOnMiddle() override { return false; }

    bool shouldBeShown(Entity *element, const QString &string) override
    {
        return element && element->matches(string);
    }

    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Entity *element, ListRowView *) override
    {
        if (element)
            action(element);
    }

    std::optional<QImage> icon(Entity *element) override
    {
        PackageManager &packageManager = *this->packageManager;
        return ImageCache::of(packageManager).cache(packageManager, *element, CacheVersion::smallRoundedGrayBorder);
    }

protected:
    // The order of the analysis lists: by the name `nameOf` reads, in capitals, then by creation (undated
    // first), then by identity, so that equal names keep one order from one refresh to the next.
    template<class NameOf>
    static bool listedBefore(const Entity &element, const Entity &than, NameOf nameOf)
    {
        const auto key = [&nameOf](const Entity &entity) {
            const QDateTime created = entity.createdAt();
            return std::make_tuple(std::invoke(nameOf, entity).toUpper(),
                                   created.isValid() ? created.toMSecsSinceEpoch() : 0, entity.objectId());
        };
        return key(element) < key(than);
    }

    AnalyzeListDelegate(EditorController &controller, PackageManager &packageManager,
                        SelectionObjects *selectionObjects, QWidget *parentView)
        : ListViewDelegate<Entity>(controller, packageManager, selectionObjects, parentView)
    {
    }
};
