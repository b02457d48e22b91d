/*
 * Keeps two tables, client to root view and view to its pair of closures, and runs one closure of
 * each pair over a client's view tree. Registering fills both tables and hooks each object's
 * destruction, which removes its entries again. Saving and restoring share walk() and differ only
 * in the member of the pair they pass to it. All the state sits in one function-local registry.
 */
#include "SerialKiller.h"

#include "Services/Log.h"

#include <QPointer>
#include <QWidget>

#include <unordered_map>
#include <unordered_set>

void forSelfAndEachChild(QWidget &view, const std::function<void(QWidget &)> &fn)
{
    fn(view);
    // Guarded: a closure may delete a later sibling.
    QList<QPointer<QWidget>> children;
    for (QObject *child : view.children()) {
        if (child->isWidgetType())
            children << static_cast<QWidget *>(child);
    }
    for (const QPointer<QWidget> &child : children) {
        if (child)
            forSelfAndEachChild(*child, fn);
    }
}

namespace {

struct Closures
{
    SerialKiller::StateFunction serialize;
    SerialKiller::StateFunction deserialize;
};

// The entries by object identity. Every object in either table is watched once; its destruction takes
// its entries away, before its address can be given to another object.
struct Registry
{
    std::unordered_map<const QObject *, QWidget *> clientToView;
    std::unordered_map<const QObject *, Closures> viewToClosures;
    std::unordered_set<const QObject *> watched;

    void watch(QObject &object)
    {
        // A second registration must not connect again; an object that is both client and view
        // also gets one connection.
        if (!watched.insert(&object).second)
            return;
        QObject::connect(&object, &QObject::destroyed, [this, key = &object] { forget(key); });
    }
    void forget(const QObject *object)
    {
        // The object is past its QWidget part when destroyed is emitted, so the pointer serves as
        // a key and is not dereferenced.
        watched.erase(object);
        clientToView.erase(object);
        viewToClosures.erase(object);
        // A client whose view went is no client any more.
        std::erase_if(clientToView, [object](const auto &entry) { return entry.second == object; });
    }
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

void walk(const QObject &client, PaneDescription &paneDescription, SerialKiller::StateFunction Closures::*which)
{
    Registry &r = registry();
    const auto found = r.clientToView.find(&client);
    if (found == r.clientToView.end()) {
        const QString message = QStringLiteral("SerialKiller: no view is registered for the client ")
            + client.metaObject()->className();
        logw(DebugRealm::important, message);
        qWarning("%s", qPrintable(message));
        return;
    }
    // The widget is looked up before the walk, so a closure that registers more clients may rehash
    // clientToView without upsetting it; closures are looked up afresh for each view.
    forSelfAndEachChild(*found->second, [&](QWidget &view) {
        const auto closures = r.viewToClosures.find(&view);
        // Returning skips just this view; its children are still walked.
        if (closures == r.viewToClosures.end() || !(closures->second.*which))
            return;
        // A copy: the closure may register again and replace itself.
        const SerialKiller::StateFunction function = closures->second.*which;
        function(paneDescription);
    });
}

} // namespace

void SerialKiller::registerClient(QObject &client, QWidget &view, StateFunction serializeWith,
                                  StateFunction deserializeWith)
{
    Registry &r = registry();
    r.watch(client);
    r.watch(view);
    // A client given another view leaves the old view's closures in place until that view is
    // destroyed.
    r.clientToView[&client] = &view;
    r.viewToClosures[&view] = {std::move(serializeWith), std::move(deserializeWith)};
}

void SerialKiller::serialize(const QObject &client, PaneDescription &paneDescription)
{
    walk(client, paneDescription, &Closures::serialize);
}

void SerialKiller::deserialize(const QObject &client, PaneDescription &paneDescription)
{
    walk(client, paneDescription, &Closures::deserialize);
}

int SerialKiller::clientCount()
{
    return int(registry().clientToView.size());
}

int SerialKiller::viewCount()
{
    return int(registry().viewToClosures.size());
}
