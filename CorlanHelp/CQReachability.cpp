/*
 * Answers from the platform's network state, read through Qt's shared information object. When no
 * backend loads, the pointer stays null, nothing is connected and the answer remains reachable.
 */
#include "CQReachability.h"

#include <QNetworkInformation>

CQReachability::~CQReachability() = default;

namespace {

class CQSystemReachability final : public CQReachability
{
public:
    CQSystemReachability()
    {
        if (!QNetworkInformation::loadDefaultBackend())
            return;
        m_information = QNetworkInformation::instance();
        if (!m_information)
            return;
        connect(m_information, &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    // Every state but Disconnected sends true, so a step from Local to Online
                    // sends true twice; a signal need not mean a changed answer.
                    Q_EMIT reachabilityChanged(reachability != QNetworkInformation::Reachability::Disconnected);
                });
    }

    bool isReachable() const override
    {
        return !m_information || m_information->reachability() != QNetworkInformation::Reachability::Disconnected;
    }

private:
    QNetworkInformation *m_information = nullptr;
};

} // namespace

std::unique_ptr<CQReachability> CQReachability::system()
{
    return std::make_unique<CQSystemReachability>();
}
