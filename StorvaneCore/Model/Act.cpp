/*
 * Repairs the structure of an act and derives the texts that stand for it in a table of contents
 * and in outlines. The repair walks the children and fixes one misplaced child at a time, mostly
 * starting again from the first child because a fix changes the list. Both texts come from the
 * first line of the act line, with a localized word when there is none.
 */
#include "Model/Act.h"

#include "Foundation/FatalError.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/ActInfo.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Model/RepairSteps.h"
#include "Model/Revision.h"
#include "Model/Scene.h"

static void describeAct(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Act, "Act", describeAct)
STORVANE_REGISTER_ENTITY(documentModelName, Act)

bool Act::applyRepairRule()
{
    if (!revision())
        fatalError(QStringLiteral("The act belongs to no revision"));
    // Moving items out of an act needs a place beside it; an act outside any tree keeps them.
    const bool canMoveOut = parent() != nullptr;
    BaseItem *child = firstChild();
    while (child) {
        const ItemType kind = child->type();
        if (kind == ItemType::act && canMoveOut) {
            // Scenes behind a nested act belong to it in reading order, so they move into it
            // before it leaves. With children act B, scene 1, scene 2, both scenes end up in B.
            while (BaseItem *following = child->next()) {
                if (following->type() != ItemType::scene)
                    break;
                following->unlink();
                child->append(*following);
            }
            child->liftOutOfParent();
            child = firstChild();
        } else if (kind == ItemType::actInfo && child->previous()) {
            // The new act takes the place of the second act line and receives it. The restarted
            // walk then meets it as a nested act and moves it out with its scenes; without a
            // parent it stays and the walk ends.
            BaseItem *act = createItem(*this, ItemType::act);
            child->appendSibling(*act);
            child->unlink();
            act->append(*child);
            child = canMoveOut ? firstChild() : nullptr;
        } else if (kind == ItemType::tocContainer && canMoveOut) {
            child->liftOutOfParent();
            child = firstChild();
        } else if (kind == ItemType::titlePage && canMoveOut) {
            if (BaseItem *following = child->next())
                splitOff(*following);
            child->unlink();
            appendSibling(*child);
            child = firstChild();
        } else if (kind == ItemType::title) {
            RepairSteps::moveIntoTitlePage(*child, [this] { return createItem(*this, ItemType::titlePage); });
            child = firstChild();
        } else if (kind == ItemType::scene) {
            child = RepairSteps::joinWithPrevious<Scene>(
                *this, *child, [](const BaseItem &item) { return item.type() == ItemType::intExt; });
        } else if (kind == ItemType::actInfo || kind == ItemType::act || kind == ItemType::tocContainer
                   || kind == ItemType::titlePage) {
            child = child->next();
        } else {
            // The new scene is repaired at once, before the walk over the act's children starts
            // again.
            BaseItem *scene = createItem(*this, ItemType::scene);
            RepairSteps::wrapIn(*child, *scene);
            scene->repair();
            child = firstChild();
        }
    }
    if (firstChild())
        return false;
    // Returning true tells the caller that the act is gone.
    destroy();
    return true;
}

namespace {

// Gives no value if the first child is not an act line or has no string; "Storm\nNight" gives
// "Storm".
std::optional<QString> actLineText(const BaseItem &act)
{
    auto *line = dynamic_cast<ActInfo *>(act.firstChild());
    if (!line || !line->text() || !line->text()->string())
        return std::nullopt;
    return line->text()->string()->section(QLatin1Char('\n'), 0, 0);
}

} // namespace

QString Act::tocText() const
{
    QString result = actLineText(*this).value_or(QString());
    // The number is added only where the act line has a string: number "2" and line "Storm" give
    // "2   Storm".
    if (auto *line = dynamic_cast<ActInfo *>(firstChild()); line && !line->number().isNull() && actLineText(*this))
        result = line->number() + QStringLiteral("   ") + result;
    return result.isEmpty() ? loc(LocalizedString::WRITE_OUTLINE_ACT) : result;
}

QString Act::outlineText() const
{
    const QString line = actLineText(*this).value_or(QString());
    if (!line.isEmpty())
        return line;
    // An act without a context counts as not being in a book.
    const bool book = context() && ::bookBased(*context());
    return loc(book ? LocalizedString::WRITE_OUTLINE_CHAPTER : LocalizedString::WRITE_OUTLINE_ACT);
}
