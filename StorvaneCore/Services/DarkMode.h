#pragma once

#include "Foundation/NotificationCenter.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPalette;

// Light or dark drawing. There is no high-contrast variant: the platform does not tell it apart.
enum class Appearance { Light, Dark };

// The appearance a palette draws in: dark when its window colour is darker than its window text.
Appearance appearanceOf(const QPalette &palette);

// The application's own choice of appearance; System follows the application palette, which the
// platform theme gives. Whoever picks Light or Dark also installs the matching palette, so that the
// widgets follow.
enum class AppearanceSetting { System, Light, Dark };

// The one shared answer to "draw dark?". It follows the application's effective appearance, can be
// switched off for a while (masking, around offscreen pictures that must look the same in every
// appearance), and has a second form that also honours the user's dark-paper preference, which
// decides whether the script pages themselves turn dark.
//
// Clients register an action under a key (normally the owner's address); on
// darkModeByUserNotification every action receives true, on darkModeRelatedNotification false. The
// application posts both; DarkMode posts neither. Main thread only.
class DarkMode
{
public:
    using Client = const void *;
    using Action = std::function<void(bool)>;

    static DarkMode &shared();

    // Observes both notifications of the default centre for as long as it lives.
    DarkMode();
    ~DarkMode();

    bool masked() const { return m_masked; }
    void mask() { m_masked = true; }
    void unmask() { m_masked = false; }

    // The application's effective appearance is dark and nothing masks it.
    bool dark() const;
    // The same for a view: its palette when given, otherwise the application's effective appearance.
    // False when there is neither (no view and no GUI application).
    bool dark(const QPalette *viewPalette) const;
    // As dark() and dark(view), but only when the user asked for dark paper ("darkPaper" is "1");
    // false when the preference is off or absent.
    bool darkRespectingPreferences() const;
    bool darkRespectingPreferencesFor(const QPalette *viewPalette) const;

    // Replaces an action already stored under the key. Actions run in the order their keys were first
    // added.
    void add(Client client, Action action);
    // Nothing when no action is stored under the key.
    void remove(Client client);

    AppearanceSetting appearanceSetting() const { return m_setting; }
    void setAppearanceSetting(AppearanceSetting setting) { m_setting = setting; }
    // The setting when it names an appearance, else the application palette's; none without a GUI
    // application.
    std::optional<Appearance> effectiveApplicationAppearance() const;

    DarkMode(const DarkMode &) = delete;
    DarkMode &operator=(const DarkMode &) = delete;

private:
    void callClients(bool value);
    static bool darkPaper();

    bool m_masked = false;
    AppearanceSetting m_setting = AppearanceSetting::System;
    std::vector<std::pair<Client, Action>> m_clients;
    ObserverRegistration m_observer;
    ObserverRegistration m_observer2;
};

// Masks the dark appearance for as long as it lives, for pictures and prints that must look the same in
// every appearance, and gives back what was there before. Layers keep the colours they were last refreshed
// in: `recolour`, when given, refreshes them, under the mask and again after it, whenever the mask changes
// what dark() answers.
class DarkModeMask
{
public:
    explicit DarkModeMask(std::function<void()> recolour = {})
        : m_recolour(std::move(recolour))
        , m_wasMasked(DarkMode::shared().masked())
        , m_wasDark(DarkMode::shared().dark())
    {
        DarkMode::shared().mask();
        if (m_wasDark && m_recolour)
            m_recolour();
    }
    ~DarkModeMask()
    {
        if (!m_wasMasked)
            DarkMode::shared().unmask();
        if (m_wasDark && m_recolour)
            m_recolour();
    }
    DarkModeMask(const DarkModeMask &) = delete;
    DarkModeMask &operator=(const DarkModeMask &) = delete;

private:
    std::function<void()> m_recolour;
    bool m_wasMasked;
    bool m_wasDark;
};
