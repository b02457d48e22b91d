#pragma once

#include <QString>

#include <functional>

// One entry of an action popover: the button's title and what it does.
class MiniAction
{
public:
    MiniAction(const QString &label, std::function<void()> action) : action(std::move(action)), label(label) {}

    std::function<void()> action = [] {};
    QString label;
};
