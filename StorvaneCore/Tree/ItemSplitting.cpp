/*
 * Looks up containers by climbing parent links and rearranges the item tree around a split or a
 * new dual dialogue. The look-ups all go through container(). splitAt() cuts the text of one
 * paragraph, whereas split() divides lists of children and leaves texts alone;
 * insertDualStatement() uses split() when the caret item stands in the middle of a statement.
 * Calls that lack what an edit needs, such as an object context, end in fatalError().
 */
#include "Tree/ItemSplitting.h"

#include "Foundation/FatalError.h"
#include "Model/Act.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/DualStatement.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Model/TitlePage.h"
#include "Model/TocContainer.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/TextUnits.h"

#include <utility>

namespace ItemSplitting {

const BaseItem *container(const BaseItem &item, ItemType type)
{
    for (const BaseItem *current = &item; current; current = current->parent()) {
        // The kind is tested before the root stops the climb, so a search for the root kind itself
        // succeeds.
        if (current->type() == type)
            return current;
        if (current->type() == ItemType::root)
            return nullptr;
    }
    return nullptr;
}

BaseItem *container(BaseItem &item, ItemType type)
{
    // Casting const away is sound because the caller handed in a mutable item; the climb is
    // written once, in the const overload.
    return const_cast<BaseItem *>(container(std::as_const(item), type));
}

Scene *sceneContainer(BaseItem &item)
{
    // dynamic_cast gives null for a null pointer, so a failed look-up needs no test of its own,
    // here and in the four look-ups below.
    return dynamic_cast<Scene *>(container(item, ItemType::scene));
}

DualStatement *dualStatementContainer(BaseItem &item)
{
    return dynamic_cast<DualStatement *>(container(item, ItemType::dualStatement));
}

TocContainer *tocContainer(BaseItem &item)
{
    return dynamic_cast<TocContainer *>(container(item, ItemType::tocContainer));
}

Act *actContainer(BaseItem &item)
{
    return dynamic_cast<Act *>(container(item, ItemType::act));
}

TitlePage *titlePageContainer(BaseItem &item)
{
    return dynamic_cast<TitlePage *>(container(item, ItemType::titlePage));
}

IntExt *intExt(BaseItem &item)
{
    BaseItem *scene = container(item, ItemType::scene);
    return scene ? dynamic_cast<IntExt *>(scene->firstChild()) : nullptr;
}

ActInfo *actInfo(BaseItem &item)
{
    BaseItem *act = container(item, ItemType::act);
    return act ? dynamic_cast<ActInfo *>(act->firstChild()) : nullptr;
}

BaseItem *splitAt(BaseItem &item, qsizetype characterOffset, const std::optional<QString> &revisionId)
{
    if (!item.context())
        fatalError(QStringLiteral("An item without object context is split"));
    // Read before the cut, because the offset is counted in the whole text.
    const std::optional<QString> string = item.textString();
    if (!string)
        fatalError(QStringLiteral("An item without text is split"));
    auto *tail = dynamic_cast<BaseItem *>(item.context()->insertObject(item.entity()));
    if (!tail)
        fatalError(QStringLiteral("The new half of a split item is no item"));
    item.copy(*tail);
    tail->setRevision(item.revision());
    item.appendSibling(*tail);
    // The cut is made in UTF-16 units: an emoji can take two, so offset 2 in "a", such an emoji,
    // "b" becomes 3.
    Text *tailText = item.splitText(TextUnits::utf16Offset(*string, characterOffset), revisionId);
    tail->setText(tailText);
    return tail;
}

// Children A, B (holding x, at, y) and C leave A and B (x, at) in the container; the clone gets a
// copy of B with y, then C. When nothing follows `at` in B, the copy of B is still added, without
// children.
BaseItem *split(BaseItem &container, BaseItem &at)
{
    BaseItem *clone = container.shallowClone();
    bool passed = false;
    for (BaseItem *child = container.firstChild(); child;) {
        // Fetched first, since unlink() takes the child out of its row of siblings.
        BaseItem *following = child->next();
        if (passed) {
            child->unlink();
            clone->append(*child);
        } else if (child == &at) {
            passed = true;
        } else if (child->contains(at)) {
            clone->append(*split(*child, at));
            passed = true;
        }
        child = following;
    }
    return clone;
}

DualStatement *insertDualStatement(BaseItem &item)
{
    if (!item.context() || !item.revision())
        fatalError(QStringLiteral("A dual dialogue is inserted at an item without context or revision"));
    ObjectContext &context = *item.context();
    Revision *revision = item.revision();
    auto *dual = dynamic_cast<DualStatement *>(createItem(context, revision, ItemType::dualStatement, {}));
    if (!dual)
        fatalError(QStringLiteral("The item factory made no dual statement"));
    for (int column = 0; column < 2; ++column) {
        BaseItem *statement = createItem(context, revision, ItemType::statement, {});
        BaseItem *persona = createItem(context, revision, ItemType::persona, ItemCreation{.text = QString()});
        statement->append(*persona);
        dual->append(*statement);
    }
    BaseItem *statement = nullptr;
    if (item.attached()) {
        // Starts at the parent, so an item that is itself a statement does not count as its own
        // container.
        for (BaseItem *above = item.parent(); above && above->type() != ItemType::root; above = above->parent()) {
            if (above->type() == ItemType::statement) {
                statement = above;
                break;
            }
        }
    }
    if (!statement) {
        item.appendSibling(*dual);
    } else if (item.previous() && item.next()) {
        // Both new pieces go in right after the statement, the rest first, so the dual pushes it
        // back: statement, dual, rest. Swapping the two appendSibling() calls would put the rest
        // before the dual.
        BaseItem *rest = split(*statement, item);
        statement->appendSibling(*rest);
        statement->appendSibling(*dual);
    } else if (item.previous()) {
        statement->appendSibling(*dual);
    } else {
        // Also the case of an only child, which has neither neighbour.
        statement->prependSibling(*dual);
    }
    // Each cue takes the geometry of its column once the block hangs in the tree: a detached block does
    // not count as a dual statement for the template's indents, which would put both cues at the place of
    // a single cue.
    for (BaseItem *column = dual->firstChild(); column; column = column->next())
        column->firstChild()->assignDefaultMarginsRec();
    return dual;
}

void mergeBooElements(BaseItem &item, const BaseItem &from)
{
    for (Charakter *character : from.bookCharacters())
        item.addToBookCharacters(character);
    for (Location *location : from.bookLocations())
        item.addToBookLocations(location);
    for (Props *props : from.bookProps())
        item.addToBookProps(props);
}

} // namespace ItemSplitting
