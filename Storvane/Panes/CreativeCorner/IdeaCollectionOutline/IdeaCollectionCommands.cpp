// The idea collection outline's commands: create, delete (asked or not), duplicate and the collection menu.

#include "Panes/CreativeCorner/IdeaCollectionOutline/IdeaCollectionOutlineViewController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/TouchBar/OutlineViewWithTouchbar.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/NotchKind.h"
#include "Editor/UndoStep.h"
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "ObjectStore/ObjectContext.h"

#include "Foundation/FatalError.h"

#include <QMenu>
#include <QPointer>

namespace {

// The background colour of a new collection, an index into the canvas colours.
constexpr qint64 ideaCommandsNewCollectionColor = 6;

// Hands out the package's object context by reference, so that callers need no null check of their
// own: a package without one ends in fatalError here.
ObjectContext &ideaCommandsContext(PackageManager &packageManager)
{
    ObjectContext *context = packageManager.objectContext();
    if (!context)
        fatalError(QStringLiteral("The outline's package has no object context"));
    return *context;
}

} // namespace

// Makes a collection, then puts it into the selection objects. Like the other commands it acts on
// the last revision only; on an older one it returns before an undo step is opened.
void IdeaCollectionOutlineViewController::create()
{
    if (!m_controller->revisions().isLastRevision())
        return;
    Revision &revision = m_controller->revision();
    QStringList names;
    // The names in use are gathered before the new object exists, so that its own name cannot be
    // among them.
    for (const IdeaCollection *collection : IdeaCollection::all(revision))
        names << collection->name();
    const QString name = loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_NEW_NAME, NamesInUse(names));
    // The step lives until the method returns, so the insertion and both selects below fall inside
    // it.
    const UndoStep step(*m_controller, QStringLiteral("New Board"));
    IdeaCollection *collection
        = newIdeaCollection(ideaCommandsContext(*m_packageManager), &revision, name, ideaCommandsNewCollectionColor);
    // The cast matters: readers of the selection fetch the entry with std::get_if for
    // ManagedObject *.
    m_selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection,
                               SelectedObjects{SelectedObject(static_cast<ManagedObject *>(collection))}, true);
    // Aggregation 0 goes with a selected collection and 1 with a selected card; selectionDidChange
    // sets the same pair.
    m_selectionObjects->select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                               SelectedObjects{qint64(0)}, true);
}

// Only asks. The collection to delete is looked up in doDestroyItem once the answer is yes, and
// the QPointer turns a late answer into nothing when the pane has gone meanwhile.
void IdeaCollectionOutlineViewController::destroyItem()
{
    Alerts::show(window(), loc(LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_MESSAGE),
                 loc(LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_INFORMATIVE),
                 loc(LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_YES_BUTTON),
                 loc(LocalizedString::SURE_TO_DELETE_IDEA_COLLECTION_NO_BUTTON), 44,
                 [self = QPointer<IdeaCollectionOutlineViewController>(this)] {
                     if (self)
                         self->doDestroyItem();
                 });
}

// Deletes the collection held by the selection objects, whereas deleteCollection takes the
// highlighted row. Everything is tested again here, because selection, collection and revision can
// change while the question is open.
void IdeaCollectionOutlineViewController::doDestroyItem()
{
    const SelectedObjects &selected = m_selectionObjects->objectsFor(SelectionObjectsCategory::select,
                                                                     SelectionObjectsKind::kindIdeaCollection);
    // An entry may hold a number instead of an object; get_if then gives null, just as an empty
    // list does.
    auto *const *object = selected.empty() ? nullptr : std::get_if<ManagedObject *>(&selected.front());
    auto *collection = object ? dynamic_cast<IdeaCollection *>(*object) : nullptr;
    if (!collection || collection->removedFromContext() || !m_controller->revisions().isLastRevision())
        return;
    UndoStep::run(*m_controller, QStringLiteral("Delete Board"), [&] { deleteWithCards(collection); });
}

// The menu's delete, which does not ask. With a card's row highlighted the cast gives null and
// nothing happens. The tests stand before UndoStep::run, so a refused delete opens no step.
void IdeaCollectionOutlineViewController::deleteCollection()
{
    const std::vector<int> rows = m_outline->selectedRowIndexes();
    auto *collection = dynamic_cast<IdeaCollection *>(rows.empty() ? nullptr : itemAtRow(rows.front()));
    if (!collection || collection->removedFromContext() || !m_controller->revisions().isLastRevision())
        return;
    UndoStep::run(*m_controller, QStringLiteral("Delete Board"), [&] { deleteWithCards(collection); });
}

// Expects the caller to have opened an undo step. The collection goes last, because its lists of
// cards and relations are read up to then.
void IdeaCollectionOutlineViewController::deleteWithCards(IdeaCollection *collection)
{
    // Every relation of the collection's cards goes: with its cards gone an arrow would point nowhere.
    for (Card *card : collection->cardsAsArray()) {
        // A relation that two cards of the collection both list comes up twice; the test skips it
        // the second time.
        for (CardRelation *relation : card->relationsAsArray())
            if (!relation->removedFromContext())
                relation->deleteFromContext();
        card->deleteFromContext();
    }
    // Catches relations the collection lists that were not reached through one of its cards.
    for (CardRelation *relation : collection->relationAsArray())
        if (!relation->removedFromContext())
            relation->deleteFromContext();
    collection->deleteFromContext();
}

// Copies the highlighted collection with its colour and cards into a new one of the same revision.
// Other than create, it leaves the selection as it is.
void IdeaCollectionOutlineViewController::duplicate()
{
    const std::vector<int> rows = m_outline->selectedRowIndexes();
    auto *source = dynamic_cast<IdeaCollection *>(rows.empty() ? nullptr : itemAtRow(rows.front()));
    if (!source || source->removedFromContext() || !m_controller->revisions().isLastRevision())
        return;
    ObjectContext &context = ideaCommandsContext(*m_packageManager);
    Revision &revision = m_controller->revision();
    const QString name = source->name() + u' ' + loc(LocalizedString::COPY_LABEL);
    const UndoStep step(*m_controller, QStringLiteral("Duplicate Board"));
    IdeaCollection *copy = newIdeaCollection(context, &revision, name, source->backgroundColor());
    // The clones are made in the source's list order, and each is then assigned to the new
    // collection.
    for (Card *card : source->cardsAsArray()) {
        Card *cloned = card->cloneCard();
        cloned->setIdeaCollection(copy);
        // A clone shares its content; a duplicate gets its own, so that editing it leaves the original.
        if (CardContent *content = card->cardContent()) {
            // The content starts out empty and takes over the text in the next line; a card
            // without content gets none.
            CardContent *own = newCardContent(context, &revision, QString());
            own->setText(content->text());
            cloned->setCardContent(own);
        }
    }
}

// Both actions look up the highlighted row when they are triggered, not when the menu is built.
// The menu is a child of the pane, so it is deleted with the pane at the latest; popMenu has it
// deleted on closing.
QMenu *IdeaCollectionOutlineViewController::makeMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ideaCollectionMenu"));
    QAction *duplicateItem = menu->addAction(loc(LocalizedString::IDEA_DUPLICATE));
    duplicateItem->setObjectName(QStringLiteral("IDEA_DUPLICATE"));
    connect(duplicateItem, &QAction::triggered, this, [this] { duplicate(); });
    QAction *deleteItem = menu->addAction(loc(LocalizedString::IDEA_DELETE));
    deleteItem->setObjectName(QStringLiteral("IDEA_DELETE"));
    connect(deleteItem, &QAction::triggered, this, [this] { deleteCollection(); });
    return menu;
}
