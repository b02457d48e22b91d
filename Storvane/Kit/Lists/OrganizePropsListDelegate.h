#pragma once

#include "Kit/Lists/ListViewDelegate.h"

#include <functional>

class Props;

// The props list of the props page: props in the order of their names in capitals (created earlier
// first among equal names), searchable, with create and destroy buttons. A new prop gets an unused
// capitalised name; a row shows the prop's first picture; a double click runs the page's action.
class OrganizePropsListDelegate : public ListViewDelegate<Props>
{
public:
    OrganizePropsListDelegate(EditorController &controller, SelectionObjects *selectionObjects, QWidget *parentView,
                              PackageManager &packageManager);

    std::function<void(Props *)> action = [](Props *) {};

    std::vector<ListViewDelegateAttribute> with() override
    {
        return {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
    }
    bool lineOnMiddle() override { return false; }
    bool isWeaklyAccented() override { return false; }
    SelectionObjectsKind selectionObjectsKind() override;
    bool shouldBeShown(Props *element, const QString &string) override;
    bool isSmaller(Props *element, Props *than) override;
    Props *create() override;
    void destroy(ListView<Props> &listView, Props *element) override;
    std::optional<QImage> icon(Props *element) override;
    std::optional<QString> noIcon() override { return QStringLiteral("IconSmallProps"); }
    QString labelValue(Props *element) override;
    // The list hands double clicks on only to delegates that take them.
    bool acceptsDoubleClick() override { return true; }
    void doubleClicked(Props *element, ListRowView *row) override;
};
