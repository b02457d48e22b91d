/*
 * Keeps a list of observers and calls those whose name and object filters match a posted
 * notification. A post on the main thread goes straight to deliver(); one from another thread
 * reaches it through the main queue. ObserverRegistration holds a token and hands it back to
 * removeObserver() when reset or destroyed. The list has no lock, so adding and removing assert
 * the main thread.
 */
#include "Foundation/NotificationCenter.h"

#include "Foundation/MainQueue.h"
#include "Foundation/MainThread.h"

#include <vector>

namespace {

struct Observer
{
    NotificationCenter::ObserverToken token;
    QString name;
    const void *object;
    NotificationCenter::Callback callback;
    // Erasing an observer does not take it out of a snapshot that deliver() is walking; this flag,
    // seen through the shared pointer, makes the walk skip it.
    bool removed = false;
};

} // namespace

class NotificationCenter::Private
{
public:
    std::vector<std::shared_ptr<Observer>> observers;
    // Starts at 1 because ObserverRegistration uses 0 for holding nothing.
    ObserverToken nextToken = 1;
};

NotificationCenter::NotificationCenter()
    : d(std::make_shared<Private>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter *center = new NotificationCenter; // outlives every observer's owner
    return *center;
}

NotificationCenter::ObserverToken NotificationCenter::addObserver(const QString &name, const void *object,
                                                                  Callback callback)
{
    Q_ASSERT(isMainThread());
    const ObserverToken token = d->nextToken++;
    d->observers.push_back(std::make_shared<Observer>(Observer{token, name, object, std::move(callback)}));
    return token;
}

void NotificationCenter::removeObserver(ObserverToken token)
{
    Q_ASSERT(isMainThread());
    for (auto it = d->observers.begin(); it != d->observers.end(); ++it) {
        if ((*it)->token == token) {
            (*it)->removed = true;
            d->observers.erase(it);
            return;
        }
    }
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    post(Notification{name, object, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    if (isMainThread()) {
        deliver(notification);
        return;
    }
    // A weak pointer, so that a waiting post does not keep the state alive and does nothing once
    // the centre is gone.
    std::weak_ptr<Private> weak = d;
    MainQueue::shared().post([this, weak, notification] {
        if (weak.lock())
            deliver(notification);
    });
}

void NotificationCenter::deliver(const Notification &notification)
{
    // A snapshot: callbacks may add or remove observers while we walk the list.
    const std::vector<std::shared_ptr<Observer>> snapshot = d->observers;
    for (const auto &observer : snapshot) {
        if (observer->removed)
            continue;
        if (!observer->name.isEmpty() && observer->name != notification.name)
            continue;
        if (observer->object && observer->object != notification.object)
            continue;
        observer->callback(notification);
    }
}

ObserverRegistration::ObserverRegistration(NotificationCenter &center, NotificationCenter::ObserverToken token)
    : m_center(&center)
    , m_token(token)
{
}

ObserverRegistration::~ObserverRegistration()
{
    reset();
}

// The emptied source then removes nothing in its own destructor.
ObserverRegistration::ObserverRegistration(ObserverRegistration &&other) noexcept
    : m_center(std::exchange(other.m_center, nullptr))
    , m_token(std::exchange(other.m_token, 0))
{
}

ObserverRegistration &ObserverRegistration::operator=(ObserverRegistration &&other) noexcept
{
    if (this != &other) {
        // Gives up the observer held so far; otherwise it would stay registered with its token
        // lost.
        reset();
        m_center = std::exchange(other.m_center, nullptr);
        m_token = std::exchange(other.m_token, 0);
    }
    return *this;
}

void ObserverRegistration::reset()
{
    if (m_center && m_token)
        m_center->removeObserver(m_token);
    // Cleared so that a second reset, such as the destructor's after an explicit one, does
    // nothing.
    m_center = nullptr;
    m_token = 0;
}
