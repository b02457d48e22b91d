/*
 * Joins a graph of managed objects to an optional SQLite store and announces what changes in it.
 * Inserts and deletes go to the graph, which calls back to schedule one main queue task; that task
 * takes the changes gathered since the last pass and hands them to notification observers, then to
 * attribute observers. Saving announces pending changes first, then writes the tracker's save list
 * and posts a second notification. The undo manager is shared with the graph, and its undo and
 * redo notifications trigger the same announcement at once. Misuse, such as an object of another
 * context, ends in a fatal error, while store failures come back as results.
 */
#include "ObjectStore/ObjectContext.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/EntityDeclaration.h"
#include "ObjectStore/Internal/AttributeObservers.h"
#include "ObjectStore/Internal/FetchEngine.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/Internal/SqliteStore.h"
#include "ObjectStore/ObjectModel.h"

#include <algorithm>

using namespace ObjectStoreInternal;

const QString ObjectContext::objectsDidChangeNotification = QStringLiteral("ObjectContextObjectsDidChange");
const QString ObjectContext::didSaveNotification = QStringLiteral("ObjectContextDidSave");
const QString ObjectContext::changesKey = QStringLiteral("changes");

// The model must not be null, since the graph is built on a reference to it. A context constructed
// this way has no store until open() gives it one, so save() and copyStore() answer NoStore.
ObjectContext::ObjectContext(std::shared_ptr<const ObjectModel> model)
    : m_model(std::move(model))
    , m_graph(std::make_unique<ObjectGraph>(*this, *m_model, [this] { scheduleChangeNotification(); }))
    , m_attributeObservers(std::make_shared<AttributeObservers>())
    , m_ownUndoManager(std::make_unique<UndoManager>())
{
    // Runs in the body because it passes the manager on to the graph, which must exist by then.
    setUndoManager(m_ownUndoManager.get());
}

ObjectContext::~ObjectContext()
{
    // The queued task captures this context, so it must not run once the context is gone.
    if (m_notificationTask)
        MainQueue::shared().cancel(m_notificationTask);
    // Undo records hold our objects: they must not outlive them.
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
    m_undoObservers.clear();
    // The store was opened with a reference to the graph, so it goes before the graph does.
    m_store.reset();
    m_graph.reset();
}

Result<std::unique_ptr<ObjectContext>, StoreError>
ObjectContext::open(const QString &path, std::shared_ptr<const ObjectModel> model, const StoreOpenOptions &options)
{
    // The context comes first because the store is opened on its model and graph. If opening
    // fails, the context is destroyed on return and the caller gets only the error.
    auto context = std::make_unique<ObjectContext>(std::move(model));
    auto store = SqliteStore::open(path, *context->m_model, *context->m_graph, options);
    if (!store)
        return store.error();
    context->m_store = std::move(store).value();
    return context;
}

const ObjectModel &ObjectContext::model() const
{
    return *m_model;
}

QString ObjectContext::storePath() const
{
    return m_store ? m_store->path() : QString();
}

ManagedObject *ObjectContext::insertObject(const QString &entityName)
{
    const EntityDescription *entity = m_model->entity(entityName);
    if (!entity)
        fatalError(QStringLiteral("Insert of entity \"%1\", which the model \"%2\" does not declare")
                       .arg(entityName, m_model->name()));
    return insertObject(*entity);
}

ManagedObject *ObjectContext::insertObject(const EntityDescription &entity)
{
    // The model's list holds each of its entities at the entity's index: a look-up without the name.
    const std::vector<const EntityDescription *> &entities = m_model->entities();
    // Compares addresses, not names: an entity with index 3 from another model is refused even if
    // its name matches, because this model's entry 3 is a different object.
    if (entity.index() < 0 || std::size_t(entity.index()) >= entities.size()
        || entities[std::size_t(entity.index())] != &entity)
        fatalError(QStringLiteral("Insert of entity \"%1\" of another model").arg(entity.name()));
    return m_graph->insert(entity);
}

ManagedObject *ObjectContext::insertObject(const EntityDeclaration &declaration)
{
    const EntityDescription *entity = m_model->entity(declaration);
    if (!entity)
        fatalError(QStringLiteral("Insert of entity \"%1\", which the model \"%2\" does not declare")
                       .arg(declaration.name(), m_model->name()));
    return m_graph->insert(*entity);
}

// An entity name the model lacks passes without complaint here; only a known entity of the wrong
// class is fatal.
void ObjectContext::checkEntityClass(const QString &entityName, const EntityDeclaration &declaration) const
{
    const EntityDescription *entity = m_model->entity(entityName);
    if (entity && !entity->declaration().isKindOf(declaration))
        fatalError(QStringLiteral("Entity \"%1\" of the model \"%2\" is not of the class of \"%3\"")
                       .arg(entityName, m_model->name(), declaration.name()));
}

void ObjectContext::deleteObject(ManagedObject *object)
{
    if (!object)
        return;
    if (object->context() != this)
        fatalError(QStringLiteral("Delete of a %1 of another context").arg(object->entityName()));
    m_graph->deleteObject(*object);
}

std::vector<ManagedObject *> ObjectContext::fetch(const FetchRequest &request) const
{
    return FetchEngine(*m_model, *m_graph).fetch(request);
}

std::size_t ObjectContext::count(const FetchRequest &request) const
{
    return FetchEngine(*m_model, *m_graph).count(request);
}

quint64 ObjectContext::comingsAndGoings(const EntityDescription &entity) const
{
    return m_graph->comingsAndGoings(entity);
}

std::vector<std::pair<ManagedObject *, QVariant>> ObjectContext::fetchValues(const FetchRequest &request,
                                                                           const QString &attribute,
                                                                           const ValueFilter &where) const
{
    const EntityDescription *entity = m_model->entity(request.entityName());
    if (!entity)
        fatalError(QStringLiteral("Fetch of entity \"%1\", which the model \"%2\" does not declare")
                       .arg(request.entityName(), m_model->name()));
    const PropertyDescription *property = entity->property(attribute);
    // The cast to AttributeDescription below relies on this check, as a relationship is a property
    // too.
    if (!property || !property->isAttribute())
        fatalError(QStringLiteral("Fetch of the values of \"%1\", which is no attribute of the entity \"%2\"")
                       .arg(attribute, entity->name()));
    return FetchEngine(*m_model, *m_graph).fetchValues(request, *static_cast<const AttributeDescription *>(property), where);
}

void ObjectContext::scheduleChangeNotification()
{
    // A nonzero task means an announcement is already queued: three changes in a row post one
    // task, and all three are reported together.
    if (m_notificationTask)
        return;
    m_notificationTask = MainQueue::shared().post([this] {
        // Cleared first, so that processPendingChanges() does not try to cancel the task that is
        // now running.
        m_notificationTask = 0;
        processPendingChanges();
    });
}

void ObjectContext::processPendingChanges()
{
    // When called directly, as by save() or around an undo, this call does the work of the queued
    // task. The id is reset before observers run, so a change made by an observer can schedule a
    // new pass.
    if (m_notificationTask) {
        MainQueue::shared().cancel(m_notificationTask);
        m_notificationTask = 0;
    }
    if (!m_graph->tracker().hasPassChanges())
        return;
    if (ObjectChangesPointer changes = m_graph->tracker().takePassChanges()) {
        postChanges(objectsDidChangeNotification, changes);
        // Attribute observers come last, after everyone who listens to the notification has been
        // told.
        m_attributeObservers->deliver(*changes);
    }
}

void ObjectContext::postChanges(const QString &name, const ObjectChangesPointer &changes)
{
    // The variant must hold exactly an ObjectChangesPointer, the pointer to const, or changesIn()
    // would read null. Observers share one set of lists instead of each getting a copy.
    NotificationCenter::defaultCenter().post(name, this, {{changesKey, QVariant::fromValue(changes)}});
}

// Returns null for a notification of another name, or one that carries no changes under the key.
ObjectChangesPointer ObjectContext::changesIn(const Notification &notification)
{
    if (notification.name != objectsDidChangeNotification && notification.name != didSaveNotification)
        return nullptr;
    return notification.userInfo.value(changesKey).value<ObjectChangesPointer>();
}

ObserverRegistration ObjectContext::observeChanges(std::function<void(const ObjectChanges &)> callback)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(objectsDidChangeNotification, this,
                                          [callback = std::move(callback)](const Notification &notification) {
                                              // The local pointer keeps the changes alive during
                                              // the callback. The callback gets only a reference,
                                              // so it must copy what it wants to keep.
                                              if (ObjectChangesPointer changes = changesIn(notification))
                                                  callback(*changes);
                                          });
    return ObserverRegistration(center, token);
}

AttributeObservation ObjectContext::observe(const ManagedObject &object, const QString &key,
                                           std::function<void()> callback)
{
    if (object.context() != this)
        fatalError(QStringLiteral("Observation of \"%1\" of an object of another context").arg(key));
    const PropertyDescription *property = object.entity().property(key);
    if (!property)
        fatalError(QStringLiteral("Observation of \"%1\", which entity \"%2\" does not have")
                       .arg(key, object.entityName()));
    // To-one relationships may be observed like attributes; the cast is valid because a property
    // that is not an attribute is treated as a relationship.
    if (!property->isAttribute() && static_cast<const RelationshipDescription *>(property)->isToMany())
        fatalError(QStringLiteral("Observation of the to-many relationship %1.%2").arg(object.entityName(), key));
    return m_attributeObservers->add(object, key, std::move(callback));
}

// Null objects and objects whose entity lacks the relationship are skipped, so a mixed list is
// fine. An object of another context is fatal.
void ObjectContext::loadRelationship(const std::vector<ManagedObject *> &objects, const QString &relationship) const
{
    // Subentities share the relationship their superentity declares: the objects are read together per
    // declaration.
    std::vector<std::pair<const RelationshipDescription *, std::vector<ManagedObject *>>> groups;
    for (ManagedObject *object : objects) {
        if (!object)
            continue;
        if (object->context() != this)
            fatalError(QStringLiteral("A %1 of another context cannot be read here").arg(object->entityName()));
        const RelationshipDescription *described = object->entity().relationship(relationship);
        if (!described)
            continue;
        // Groups by the address of the description: five objects of one subentity and three of
        // another that inherit the same relationship form one group of eight, read by a single
        // loadForAll().
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == described; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {described, {}});
        group->second.push_back(object);
    }
    for (const auto &[described, members] : groups)
        m_graph->loadForAll(members, *described);
}

bool ObjectContext::turnIntoFaults(const std::vector<ManagedObject *> &objects)
{
    // The whole list is checked before the graph is touched. Unlike in loadRelationship(), null
    // entries are not allowed.
    for (const ManagedObject *object : objects)
        if (object->context() != this)
            fatalError(QStringLiteral("A %1 of another context cannot become a fault here").arg(object->entityName()));
    return m_graph->turnIntoFaults(objects);
}

Result<void, Failure> ObjectContext::validate() const
{
    return m_graph->validate();
}

// Asks the save list, not the changes of the current pass, so announcing changes is not what
// resets the answer.
bool ObjectContext::hasChanges() const
{
    return !m_graph->tracker().saveList().empty();
}

std::optional<StoreError> ObjectContext::loadFailure() const
{
    return m_graph->loadFailure();
}

std::optional<StoreError> ObjectContext::takeLoadFailure()
{
    return m_graph->takeLoadFailure();
}

UndoManager *ObjectContext::undoManager() const
{
    return m_undoManager;
}

// The pointer is not owned: a manager passed in must outlive this context or be replaced before it
// goes. Null turns undo off.
void ObjectContext::setUndoManager(UndoManager *undoManager)
{
    // Setting the same manager again must return here, or its undo steps for this context would be
    // thrown away.
    if (undoManager == m_undoManager)
        return;
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
    m_undoManager = undoManager;
    m_graph->setUndoManager(undoManager);
    // Must follow the assignment, because it reads m_undoManager to know whom to observe.
    observeUndoManager();
}

void ObjectContext::observeUndoManager()
{
    m_undoObservers.clear();
    if (!m_undoManager)
        return;
    // What was changed before an undo or redo is announced on its own; what the undo or redo changed is
    // announced as soon as it is done.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Passing the manager as sender limits this to its own undo and redo. If a rename is undone
    // before the queue has run, the rename is announced first and its reversal separately.
    for (const QString &name : {UndoManager::willUndoChangeNotification, UndoManager::willRedoChangeNotification,
                                UndoManager::didUndoChangeNotification, UndoManager::didRedoChangeNotification})
        m_undoObservers.emplace_back(
            center, center.addObserver(name, m_undoManager, [this](const Notification &) { processPendingChanges(); }));
}

Result<void, StoreError> ObjectContext::save()
{
    if (!m_store)
        return StoreError{StoreError::Kind::NoStore, QStringLiteral("The document has no store file.")};
    // Puts the change notification ahead of the did-save one. The save list is read only
    // afterwards.
    processPendingChanges();
    ChangeTracker &tracker = m_graph->tracker();
    // On failure nothing below runs: the tracker is not told of a completed save and no
    // notification goes out.
    if (std::optional<StoreError> error = m_store->save(tracker.saveList()))
        return std::move(*error);
    // Only the three lists are filled; changedKeys stays empty in a did-save notification.
    auto saved = std::make_shared<ObjectChanges>();
    for (ManagedObject *object : tracker.saveList()) {
        const quint16 state = ManagedObjectAccess::state(*object);
        // Persisted here still means stored before this save, so the sorting must come before
        // saveCompleted(). Deleted and persisted gives deleted, deleted but never persisted is
        // left out, persisted alone gives updated, and neither flag gives inserted.
        if (state & Deleted) {
            if (state & Persisted)
                saved->deleted.push_back(object);
        } else {
            (state & Persisted ? saved->updated : saved->inserted).push_back(object);
        }
    }
    tracker.saveCompleted();
    // What is saved and cannot be taken back by an undo step is as stored: it may become a fault again.
    if (!m_undoManager || (!m_undoManager->canUndo() && !m_undoManager->canRedo()))
        m_graph->forgetTouches();
    // Posted even when the save list was empty, so observers must be ready for empty changes.
    postChanges(didSaveNotification, saved);
    return {};
}

// Does not call save() first, so the caller must save if the copy is to hold the latest changes.
Result<void, StoreError> ObjectContext::copyStore(const QString &destination) const
{
    if (!m_store)
        return StoreError{StoreError::Kind::NoStore, QStringLiteral("The document has no store file.")};
    if (std::optional<StoreError> error = m_store->backupTo(destination))
        return std::move(*error);
    return {};
}
