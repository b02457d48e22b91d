#pragma once

#include "Foundation/NotificationCenter.h"
#include "Foundation/Result.h"
#include "ObjectStore/AttributeObservation.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectChanges.h"
#include "ObjectStore/StoreError.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class EntityDescription;
class ManagedObject;
class ObjectModel;
class UndoManager;

namespace ObjectStoreInternal {
class AttributeObservers;
class ObjectGraph;
class SqliteStore;
struct ManagedObjectAccess;
} // namespace ObjectStoreInternal

struct StoreOpenOptions
{
    enum class IfMissing { Create, Fail };
    IfMissing ifMissing = IfMissing::Create;
    // Everything: every object is read (and the whole file checked) at open, so that a damaged store is
    // refused at once. OnDemand: objects come as faults, read when first touched (ManagedObject.h); open
    // checks the file's identity and tables only, and what is found damaged later is reported by
    // loadFailure().
    enum class Loading { Everything, OnDemand };
    Loading loading = Loading::Everything;
    // With OnDemand, when not empty and no file is at the store's path: the store is read from this file
    // until the first save that writes something, which first copies it to the store's path and writes
    // there from then on. This file is only ever read. Open then costs no copy of the whole file, however
    // large, and a session that never changes the document never copies it. A file that must be brought
    // up to date or that holds an interrupted transaction is copied at open instead. The file must stay
    // where it is, unchanged, while the context reads it (a package's lock sees to that).
    QString readUntilFirstSave;
};

// Owns the objects of one document: creates, deletes and fetches them, keeps both sides of every
// relationship in step, records the inverse of every change with its undo manager, announces changes
// once per pass of the event loop, and saves them to its store file.
//
// Objects stay allocated until the context is destroyed, deleted ones included, so that views and undo
// records that still hold one never dangle. Main thread only.
class ObjectContext
{
public:
    // Posted on NotificationCenter::defaultCenter() with the context as object. The userInfo entry
    // changesKey holds an ObjectChangesPointer (changesIn() takes it out).
    static const QString objectsDidChangeNotification;
    static const QString didSaveNotification;
    static const QString changesKey;

    // A context without a store file: everything works but save().
    explicit ObjectContext(std::shared_ptr<const ObjectModel> model);
    ~ObjectContext();

    // Opens the store file at `path` and loads every object (or, as the options say, each when needed). A missing file becomes a new, empty store
    // (unless the options say otherwise); any other file must be a store of this model, of this or an
    // older version, and intact. A failed open leaves the file exactly as it was.
    static Result<std::unique_ptr<ObjectContext>, StoreError>
    open(const QString &path, std::shared_ptr<const ObjectModel> model, const StoreOpenOptions &options = {});

    const ObjectModel &model() const;
    // Empty for a context without a store.
    QString storePath() const;

    // Objects. The typed insert needs an entity class of the model; by name, an entity the model lacks or
    // an abstract one is a fault of the caller and ends the program.
    template<class T>
    T *insert()
    {
        return static_cast<T *>(insertObject(T::staticDeclaration()));
    }
    ManagedObject *insertObject(const QString &entityName);
    ManagedObject *insertObject(const EntityDescription &entity);
    // Nullifies every relationship of the object (keeping the inverses in step), then takes it out of
    // every fetch. Nothing when it has been deleted already.
    void deleteObject(ManagedObject *object);

    // An entity name the model lacks, or a key path its entity lacks, is a fault of the caller.
    std::vector<ManagedObject *> fetch(const FetchRequest &request) const;
    template<class T>
    std::vector<T *> fetch(const TypedFetchRequest<T> &request) const
    {
        checkEntityClass(request.entityName(), T::staticDeclaration());
        const std::vector<ManagedObject *> objects = fetch(static_cast<const FetchRequest &>(request));
        std::vector<T *> result;
        result.reserve(objects.size());
        for (ManagedObject *object : objects)
            result.push_back(static_cast<T *>(object));
        return result;
    }
    std::size_t count(const FetchRequest &request) const;
    // How often an object of the entity (its own objects, not those of entities below it) came into the
    // context or left it: inserted or read from the store, deleted, or brought back or taken away by undo
    // and redo. The count only grows, so that something cached about the entity's objects can tell
    // whether any of them came or went since.
    quint64 comingsAndGoings(const EntityDescription &entity) const;
    // The objects fetch() answers, each with its value of one attribute as its getter would answer it,
    // in the same order, less those whose value `where` (when set) refuses. Over a store read on demand,
    // an object that is still a fault stays one: its value is read from the attribute's column alone,
    // with the rows the fetch reads anyway, and a row whose value is refused never comes into memory (an
    // object the predicate or the sort has to read is read whole, as for fetch()). For work that touches
    // few of many objects, such as a repair that changes only the values that need it. An attribute the
    // entity lacks is a fault of the caller.
    using ValueFilter = std::function<bool(const QVariant &value)>;
    std::vector<std::pair<ManagedObject *, QVariant>> fetchValues(const FetchRequest &request, const QString &attribute,
                                                                  const ValueFilter &where = {}) const;
    template<class T>
    std::vector<std::pair<T *, QVariant>> fetchValues(const TypedFetchRequest<T> &request, const QString &attribute,
                                                      const ValueFilter &where = {}) const
    {
        checkEntityClass(request.entityName(), T::staticDeclaration());
        std::vector<std::pair<ManagedObject *, QVariant>> found
            = fetchValues(static_cast<const FetchRequest &>(request), attribute, where);
        std::vector<std::pair<T *, QVariant>> result;
        result.reserve(found.size());
        for (auto &[object, value] : found)
            result.emplace_back(static_cast<T *>(object), std::move(value));
        return result;
    }

    // Memory. Of a store read on demand: turns the objects back into faults, as if they had never been
    // read. Their attribute values and to-many sets are let go (a held set view then sees an empty set);
    // the objects stay allocated and keep their identity, and touching one reads it again, so a pointer
    // held anywhere stays good. Either all or none: when one of them is new, deleted, or changed since the
    // last save that left the undo manager nothing to undo or redo (an undo action may still name it),
    // nothing changes and the answer is false. Objects that are faults already are
    // skipped. False, with nothing changed, for a store read whole. Not during a change notification.
    bool turnIntoFaults(const std::vector<ManagedObject *> &objects);
    // Of a store read on demand: reads one relationship (by name) of every object that has it, with a
    // few reads of the store instead of one per object, for a walk about to follow it through many objects
    // (where the link is stored on the other side; otherwise object by object). The objects answer as if
    // each had read it when touched. Nothing for a store read whole.
    void loadRelationship(const std::vector<ManagedObject *> &objects, const QString &relationship) const;

    // Changes. Whatever changed since the last announcement is posted at the end of the current pass of
    // the event loop; processPendingChanges() posts it at once (nothing when nothing changed).
    void processPendingChanges();
    // The change record of an objects-did-change or did-save notification; null for other notifications.
    static ObjectChangesPointer changesIn(const Notification &notification);
    // Observes this context's objects-did-change notifications, typed.
    ObserverRegistration observeChanges(std::function<void(const ObjectChanges &)> callback);
    // Observes one attribute or to-one relationship of one object of this context: the callback runs
    // once for each objects-did-change posting that reports the key as changed on the object, whoever
    // changed it (a setter, setValue, the upkeep of an inverse, undo, redo), right after the posting's
    // notification has been delivered. It does not run for a posting that reports the object inserted
    // or deleted, nor once the answered handle has been dropped. An object of another context, a key
    // that its entity lacks or a to-many relationship is a fault of the caller and ends the program.
    [[nodiscard]] AttributeObservation observe(const ManagedObject &object, const QString &key,
                                               std::function<void()> callback);
    // Something was inserted, changed or deleted since the last save.
    bool hasChanges() const;

    // Of a store read on demand: the first damage found in what was read since open (or since the last
    // take), if any. The objects concerned keep what could be read (nil in place of a damaged value or
    // link).
    std::optional<StoreError> loadFailure() const;
    std::optional<StoreError> takeLoadFailure();

    // Undo. The context starts with an undo manager of its own; a document installs its own (which must
    // outlive the context or be replaced first). Null switches registration off. Replacing a manager
    // removes this context's actions from the old one.
    UndoManager *undoManager() const;
    void setUndoManager(UndoManager *undoManager);

    // Writes every insert, update and delete since the last save in one transaction, then posts
    // didSaveNotification. On failure nothing is written and the changes stay pending.
    Result<void, StoreError> save();
    // A copy of the store file as it stands (saved state) at `destination`, which must not exist yet,
    // made with SQLite's backup API.
    Result<void, StoreError> copyStore(const QString &destination) const;

    // The integrity check of the graph, for tests and debugging: the first broken invariant found (a link
    // without its inverse, a misplaced set member, a live object linked to a deleted one), if any.
    Result<void, Failure> validate() const;

    // Values that belong to the document but not to its store (the document's template).
    QVariantMap &userInfo() { return m_userInfo; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    ObjectContext(const ObjectContext &) = delete;
    ObjectContext &operator=(const ObjectContext &) = delete;

private:
    friend class ManagedObject;
    friend struct ObjectStoreInternal::ManagedObjectAccess; // for the graph's copies of shared values
    friend class ObjectStoreInternal::SqliteStore;
    ManagedObject *insertObject(const class EntityDeclaration &declaration);
    // A typed fetch must name an entity whose objects are of the class (or of a subclass).
    void checkEntityClass(const QString &entityName, const class EntityDeclaration &declaration) const;
    ObjectStoreInternal::ObjectGraph &graph() { return *m_graph; }
    void scheduleChangeNotification();
    void postChanges(const QString &name, const ObjectChangesPointer &changes);
    void observeUndoManager();

    std::shared_ptr<const ObjectModel> m_model;
    std::unique_ptr<ObjectStoreInternal::ObjectGraph> m_graph;
    std::unique_ptr<ObjectStoreInternal::SqliteStore> m_store;
    std::shared_ptr<ObjectStoreInternal::AttributeObservers> m_attributeObservers;
    std::unique_ptr<UndoManager> m_ownUndoManager;
    UndoManager *m_undoManager = nullptr;
    std::vector<ObserverRegistration> m_undoObservers;
    quint64 m_notificationTask = 0;
    QVariantMap m_userInfo;
};
