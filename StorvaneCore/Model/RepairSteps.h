#pragma once

#include "Model/BaseItem.h"
#include "Model/TitlePage.h"

// Steps that the repair rules of the containers (root, act) share. Each step answers where the caller's
// walk over the children goes on, where that is not obvious.
namespace RepairSteps {

// Moves the leading children of `from` to the end of `into` until `from` starts with an item that `stop`
// accepts or is empty. Answers whether `from` was left empty.
template<typename Stop>
bool moveLeadingChildren(BaseItem &from, BaseItem &into, Stop stop)
{
    while (BaseItem *child = from.firstChild()) {
        if (stop(*child))
            return false;
        child->unlink();
        into.append(*child);
    }
    return true;
}

// A container of kind Container that follows one of its own kind gives it its leading children, up to the
// first that `stop` accepts; emptied, it is deleted. Answers the child of `owner` the walk goes on with.
template<class Container, typename Stop>
BaseItem *joinWithPrevious(BaseItem &owner, BaseItem &child, Stop stop)
{
    auto *before = dynamic_cast<Container *>(child.previous());
    if (!before)
        return child.next();
    if (!moveLeadingChildren(child, *before, stop))
        return child.next();
    child.destroy();
    return owner.firstChild();
}

// A title goes to the end of the title page right before it; without one, into a new page made by
// `makePage` and put in its place.
template<typename MakePage>
void moveIntoTitlePage(BaseItem &title, MakePage makePage)
{
    BaseItem *page = dynamic_cast<TitlePage *>(title.previous());
    if (!page) {
        page = makePage();
        title.prependSibling(*page);
    }
    title.unlink();
    page->append(title);
}

// Puts the unlinked `container` in the place of `child` and `child` into it, as its last child.
inline void wrapIn(BaseItem &child, BaseItem &container)
{
    child.prependSibling(container);
    child.unlink();
    container.append(child);
}

} // namespace RepairSteps
