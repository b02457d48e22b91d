#pragma once

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/ListViewDelegate.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include <QPointer>

#include <optional>

namespace ListTouchBarItems {

// One item per row of the delegate's list, in the list's order, titled by `title(element)` and showing
// the delegate's icon of the element. An item selects its element, unless the list has gone or the
// element has left its context since the items were made. Nothing before the list exists.
template<class Element, class Title>
void addRows(TouchBarBuilder &builder, ListViewDelegate<Element> &delegate, Title title)
{
    ListView<Element> *list = delegate.listView();
    if (!list)
        return;
    QPointer<ListViewBase> alive(list);
    for (Element *element : list->rows()) {
        builder.deprecatedAdd(title(*element), delegate.icon(element), std::nullopt, true, [alive, list, element] {
            if (alive && !element->removedFromContext())
                list->select(element, false);
        });
    }
}

} // namespace ListTouchBarItems
