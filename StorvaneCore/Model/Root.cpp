#include "Model/Root.h"

#include "Foundation/FatalError.h"
#include "Model/Act.h"
#include "Model/ActInfo.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentModel.h"
#include "Model/DocumentServices.h"
#include "Model/RepairSteps.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Model/Title.h"
#include "Model/TitlePage.h"
#include "Model/TocContainer.h"
#include "ObjectStore/ObjectContext.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"
#include "Text/AttributedString.h"
#include "Text/TextUnits.h"

static void describeRoot(EntityBuilder &entity)
{
    Q_UNUSED(entity)
}
STORVANE_DEFINE_ENTITY(Root, "Root", describeRoot)
STORVANE_REGISTER_ENTITY(documentModelName, Root)

namespace {

bool actBased(const BaseItem &root)
{
    return root.context() && hasTemplate(*root.context()) && documentTemplate(*root.context()).hasAct();
}

bool isIntExt(const BaseItem &item)
{
    return item.type() == ItemType::intExt;
}

} // namespace

bool Root::applyRepairRule()
{
    if (actBased(*this))
        return repairActBased();
    return repairSceneBased();
}

bool Root::applyRepairRuleAround(BaseItem &child)
{
    if (child.parent() != this || child.type() != ItemType::scene || actBased(*this))
        return applyRepairRule();
    if (!revision())
        fatalError(QStringLiteral("The root belongs to no revision"));
    // The scene's step of the rule: leading paragraphs before its heading go to the scene before. A
    // scene emptied so is deleted, and the whole rule runs, as it starts over then.
    BaseItem *following = child.next();
    if (RepairSteps::joinWithPrevious<Scene>(*this, child, isIntExt) != following)
        return applyRepairRule();
    return false;
}

BaseItem *Root::itemFor(const QString &uniqId)
{
    BaseItem *found = nullptr;
    forSelfAndEachDescendant([&](BaseItem &item) {
        if (!item.uniqueId().isEmpty() && item.uniqueId() == uniqId)
            found = &item;
    });
    return found;
}

void Root::replacePlaceHolders()
{
    const StringUtilities::LocalizedText localized = [](const QString &key) { return locDirectly(key); };
    forSelfAndEachDescendant([&](BaseItem &item) {
        Text *text = item.text();
        if (!text)
            return;
        // Each replacement is applied to the text that results from the one before. A replacement text can
        // itself hold a placeholder; the count of rounds is bounded by the placeholders of the original
        // string, so such a text is inserted once and never expanded again and again.
        const std::optional<QString> original = text->string();
        qsizetype rounds = original ? original->count(QStringLiteral("#{")) : 0;
        qsizetype searchFrom = 0;
        while (rounds-- > 0) {
            const std::optional<QString> current = text->string();
            if (!current)
                return;
            const std::optional<StringUtilities::PlaceholderReplacement> found =
                StringUtilities::replacePlaceHolders(current->mid(searchFrom), localized);
            if (!found) {
                // The next placeholder has an empty name: it stays, and the search goes on behind it.
                const qsizetype opening = current->indexOf(QStringLiteral("#{"), searchFrom);
                if (opening < 0)
                    return;
                searchFrom = opening + 2;
                continue;
            }
            const qsizetype start = searchFrom + found->range.location;
            const CharacterRange range{TextUnits::characterIndex(*current, start),
                                       TextUnits::characterCount(QStringView(*current).mid(start, found->range.length))};
            text->replace(found->text, std::nullopt, range, std::nullopt);
            searchFrom = start + found->text.size();
        }
    });
}

namespace {

// A new unlinked scene holding one empty general paragraph with the default geometry of its place.
BaseItem *newSceneWithEmptyParagraph(const BaseItem &owner)
{
    BaseItem *scene = createItem(owner, ItemType::scene);
    ItemCreation empty;
    empty.text = QString(QLatin1String(""));
    BaseItem *general = createItem(owner, ItemType::general, empty);
    scene->append(*general);
    general->assignDefaultMarginsRec();
    return scene;
}

} // namespace

bool Root::repairSceneBased()
{
    if (!revision())
        fatalError(QStringLiteral("The root belongs to no revision"));
    bool changed = false;
    BaseItem *child = firstChild();
    // Runs after every structural edit over each scene of the script: the kind is asked once per child
    // (each of these kinds is exactly one class), instead of casting it to each class in turn.
    while (child) {
        switch (child->type()) {
        case ItemType::title:
            RepairSteps::moveIntoTitlePage(*child, [this] { return newTitlePage(*context(), revision()); });
            child = firstChild();
            break;
        case ItemType::root:
            child->dissolve();
            child = firstChild();
            break;
        case ItemType::titlePage:
            child = child->next();
            break;
        case ItemType::scene:
            child = RepairSteps::joinWithPrevious<Scene>(*this, *child, isIntExt);
            break;
        default:
            RepairSteps::wrapIn(*child, *createItem(*this, ItemType::scene));
            changed = true;
            child = firstChild();
            break;
        }
    }
    if (firstChild())
        return changed;
    append(*newSceneWithEmptyParagraph(*this));
    return true;
}

bool Root::repairActBased()
{
    if (!context() || !revision())
        fatalError(QStringLiteral("The root belongs to no revision"));
    BaseItem *child = firstChild();
    while (child) {
        if (dynamic_cast<TocContainer *>(child) && !child->next()) {
            BaseItem *act = createItem(*this, ItemType::act);
            child->appendSibling(*act);
            act->append(*newSceneWithEmptyParagraph(*this));
            break;
        }
        if (dynamic_cast<Title *>(child)) {
            RepairSteps::moveIntoTitlePage(*child, [this] { return createItem(*this, ItemType::titlePage); });
            child = firstChild();
        } else if (dynamic_cast<Root *>(child)) {
            child->dissolve();
            child = firstChild();
        } else if (dynamic_cast<TitlePage *>(child)) {
            auto *following = dynamic_cast<TitlePage *>(child->next());
            if (!following) {
                child = child->next();
                continue;
            }
            RepairSteps::moveLeadingChildren(*following, *child, [](BaseItem &) { return false; });
            // An emptied title page is deleted, not only unlinked: an orphan would be copied into every
            // later revision.
            following->destroy();
            child = firstChild();
        } else if (dynamic_cast<Act *>(child)) {
            child = RepairSteps::joinWithPrevious<Act>(
                *this, *child, [](const BaseItem &item) { return item.type() == ItemType::actInfo; });
        } else if (dynamic_cast<TocContainer *>(child)) {
            child = child->next();
        } else {
            // A scene goes into the new act as it is; wrapping it in a further scene would only leave a
            // nested scene for the next repair to take apart.
            BaseItem *act = createItem(*this, ItemType::act);
            child->prependSibling(*act);
            BaseItem *container = act;
            if (child->type() != ItemType::scene) {
                container = createItem(*this, ItemType::scene);
                act->append(*container);
            }
            child->unlink();
            container->append(*child);
            child = firstChild();
        }
    }
    if (firstChild())
        return false;
    append(*newSceneWithEmptyParagraph(*this));
    return true;
}
