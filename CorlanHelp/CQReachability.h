#pragma once

#include <QObject>

#include <memory>

// Whether any network is up, the help manager's only question before it asks the server. Main thread.
class CQReachability : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~CQReachability() override;

    virtual bool isReachable() const = 0;

    // The system's answer through QNetworkInformation. A system without a backend, or one whose answer is
    // not known, counts as reachable: the request that follows finds out, and a wrong "offline" would
    // keep a fresher manual from being fetched.
    static std::unique_ptr<CQReachability> system();

Q_SIGNALS:
    void reachabilityChanged(bool reachable);
};

// A reachability that answers what it is told; for tests and for a system without networking.
class CQFixedReachability final : public CQReachability
{
    Q_OBJECT

public:
    explicit CQFixedReachability(bool reachable, QObject *parent = nullptr)
        : CQReachability(parent), m_reachable(reachable)
    {
    }
    bool isReachable() const override { return m_reachable; }
    void setReachable(bool reachable)
    {
        if (reachable == m_reachable)
            return;
        m_reachable = reachable;
        Q_EMIT reachabilityChanged(reachable);
    }

private:
    bool m_reachable;
};
