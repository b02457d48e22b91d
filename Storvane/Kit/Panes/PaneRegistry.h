#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

class Pane;

// The pane classes by the names that pane descriptions give (paneClassName), in place of a lookup of
// classes by name. The four panes' names are registered from the start with stand-in panes; a pane's
// own class replaces its stand-in by registering under the same name (the shell registers every pane
// at start; this framework includes none). Main thread only.
class PaneRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Pane>()>;

    static PaneRegistry &shared();

    // Registers the factory under the name, replacing an earlier one.
    void add(const QString &name, Factory factory);
    void remove(const QString &name);
    bool contains(const QString &name) const;
    // A new pane of the class registered under the name; null when none is.
    std::unique_ptr<Pane> create(const QString &name) const;

private:
    PaneRegistry();

    std::map<QString, Factory> m_factories;
};
