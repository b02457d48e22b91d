#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// A named notification. `object` identifies the sender for observers that filter by it; it is never
// dereferenced by the centre.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification &)>;
    using ObserverToken = quint64;

    NotificationCenter();
    ~NotificationCenter();

    static NotificationCenter &defaultCenter();

    // An empty name observes every notification; a null object observes every sender.
    // Answers a token for removeObserver; never 0.
    ObserverToken addObserver(const QString &name, const void *object, Callback callback);
    // An observer removed while a notification is being delivered is not called for it any more.
    void removeObserver(ObserverToken token);

    // Delivered on the main thread to the matching observers in the order they were added; called on
    // the main thread it delivers before it returns, from another thread in a later pass of the main
    // queue. Observers added during a delivery wait for the next notification.
    void post(const Notification &notification);
    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

private:
    void deliver(const Notification &notification);

    class Private;
    std::shared_ptr<Private> d;
};

// Removes its observer when it goes away, so that an owner cannot outlive its registration by mistake.
class ObserverRegistration
{
public:
    ObserverRegistration() = default;
    ObserverRegistration(NotificationCenter &center, NotificationCenter::ObserverToken token);
    ~ObserverRegistration();
    ObserverRegistration(ObserverRegistration &&other) noexcept;
    ObserverRegistration &operator=(ObserverRegistration &&other) noexcept;
    ObserverRegistration(const ObserverRegistration &) = delete;
    ObserverRegistration &operator=(const ObserverRegistration &) = delete;

    void reset();

private:
    NotificationCenter *m_center = nullptr;
    NotificationCenter::ObserverToken m_token = 0;
};
