/*
 * Decides whether to draw dark and passes appearance changes on to registered clients. The answer
 * combines the appearance setting or a view's palette with the mask, and the paper variants add
 * the stored preference; it is worked out on each call, so nothing cached can go stale. Changing
 * the setting or the mask calls no client: actions run only when one of the two observed
 * notifications arrives.
 */
#include "Services/DarkMode.h"

#include "Services/Constants.h"
#include "Services/Preferences.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

// Equal lightness counts as light: a window of 30 under text of 220 is dark, 128 under 128 is not.
Appearance appearanceOf(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness()
               ? Appearance::Dark
               : Appearance::Light;
}

DarkMode &DarkMode::shared()
{
    static DarkMode *instance = new DarkMode; // lives until the program ends, past every other static
    return *instance;
}

// The lambdas capture this. Both registrations are declared after m_clients and so are destroyed
// before the list that the lambdas use.
DarkMode::DarkMode()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_observer = ObserverRegistration(center, center.addObserver(darkModeByUserNotification, nullptr,
                                                                 [this](const Notification &) { callClients(true); }));
    m_observer2 = ObserverRegistration(center, center.addObserver(darkModeRelatedNotification, nullptr,
                                                                  [this](const Notification &) { callClients(false); }));
}

DarkMode::~DarkMode() = default;

// A setting of Light or Dark answers before the application is looked at, so only System can give
// none.
std::optional<Appearance> DarkMode::effectiveApplicationAppearance() const
{
    switch (m_setting) {
    case AppearanceSetting::Light:
        return Appearance::Light;
    case AppearanceSetting::Dark:
        return Appearance::Dark;
    case AppearanceSetting::System:
        break;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return std::nullopt;
    return appearanceOf(QGuiApplication::palette());
}

bool DarkMode::dark() const
{
    // An empty optional never equals Dark, so without a GUI application this is false.
    return !m_masked && effectiveApplicationAppearance() == Appearance::Dark;
}

// A given palette outranks the appearance setting: a light palette gives false even when the
// setting is Dark. The mask outranks both.
bool DarkMode::dark(const QPalette *viewPalette) const
{
    const std::optional<Appearance> appearance =
        viewPalette ? std::optional(appearanceOf(*viewPalette)) : effectiveApplicationAppearance();
    if (!appearance)
        return false;
    return !m_masked && *appearance == Appearance::Dark;
}

bool DarkMode::darkRespectingPreferences() const
{
    return darkPaper() && dark();
}

bool DarkMode::darkRespectingPreferencesFor(const QPalette *viewPalette) const
{
    return darkPaper() && dark(viewPalette);
}

bool DarkMode::darkPaper()
{
    return Preferences::standard().darkPaper().value_or(false);
}

// A replaced action keeps its place in the order. An empty action may be stored; callClients()
// skips it.
void DarkMode::add(Client client, Action action)
{
    auto found = std::find_if(m_clients.begin(), m_clients.end(), [client](const auto &entry) { return entry.first == client; });
    if (found != m_clients.end())
        found->second = std::move(action);
    else
        m_clients.emplace_back(client, std::move(action));
}

// Keys are only compared, never dereferenced. An action that captures its owner has to be removed
// before the owner goes away.
void DarkMode::remove(Client client)
{
    std::erase_if(m_clients, [client](const auto &entry) { return entry.first == client; });
}

void DarkMode::callClients(bool value)
{
    // An action may add or remove clients. Every client present when the notification arrived is
    // called once, unless an earlier action removed it; clients added meanwhile wait for the next one.
    std::vector<Client> keys;
    keys.reserve(m_clients.size());
    for (const auto &entry : m_clients)
        keys.push_back(entry.first);
    for (Client key : keys) {
        // Looked up afresh each round, because an action that adds or removes clients can
        // invalidate iterators. With A, B and C stored, if A removes B and adds D, this run calls
        // A and C.
        auto found = std::find_if(m_clients.begin(), m_clients.end(), [key](const auto &entry) { return entry.first == key; });
        if (found == m_clients.end() || !found->second)
            continue;
        const Action action = found->second; // the action may replace or remove itself while it runs
        action(value);
    }
}
