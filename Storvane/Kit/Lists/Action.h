#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One entry of a list element's action menu: its title, whether it can be chosen, what choosing it runs,
// an optional submenu and whether a separator follows it. A value: menus and touch bars copy what they
// show, so an entry cannot change under a menu that is open.
struct Action
{
    Action(QString label, bool enabled, bool sep, std::function<void()> action,
           std::optional<std::vector<Action>> children = std::nullopt)
        : label(std::move(label))
        , enabled(enabled)
        , action(action ? std::move(action) : [] {})
        , children(std::move(children))
        , separatorOnBottom(sep)
    {
    }

    QString label;                                // a leading ":" is not shown
    bool enabled;                                 // an entry with children is enabled iff it has one
    std::function<void()> action;
    std::optional<std::vector<Action>> children;  // a submenu
    bool separatorOnBottom;

    // The title as menus and touch bars show it.
    QString shownLabel() const { return label.startsWith(QLatin1Char(':')) ? label.mid(1) : label; }
};
