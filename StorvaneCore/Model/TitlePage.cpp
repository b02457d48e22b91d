/*
 * Registers the title page entity, which adds no attributes, and repairs a page by lifting out
 * children of other kinds.
 */
#include "Model/TitlePage.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/Revision.h"

static void describeTitlePage(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(TitlePage, "TitlePage", describeTitlePage)
STORVANE_REGISTER_ENTITY(documentModelName, TitlePage)

bool TitlePage::applyRepairRule()
{
    bool movedOut = false;
    BaseItem *child = firstChild();
    while (child) {
        const ItemType kind = child->type();
        if (kind == ItemType::title || kind == ItemType::figure || kind == ItemType::tocContainer) {
            child = child->next();
            continue;
        }
        child->liftOutOfParent();
        if (child->parent() == this) {
            child = child->next(); // a title page outside any tree has nowhere to put it
        } else {
            movedOut = true;
            // The lifted child has left this page, so the walk starts again from the front and
            // passes over the kept ones.
            child = firstChild();
        }
    }
    if (firstChild())
        return movedOut;
    destroy();
    return true;
}
