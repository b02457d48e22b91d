#include "PaneRegistry.h"

#include "Pane.h"
#include "StandInPane.h"

PaneRegistry &PaneRegistry::shared()
{
    static PaneRegistry registry;
    return registry;
}

PaneRegistry::PaneRegistry()
{
    for (const StandInPane::Kind kind : StandInPane::allKinds())
        add(StandInPane::className(kind), [kind] { return std::make_unique<StandInPane>(kind); });
}

void PaneRegistry::add(const QString &name, Factory factory)
{
    m_factories[name] = std::move(factory);
}

void PaneRegistry::remove(const QString &name)
{
    m_factories.erase(name);
}

bool PaneRegistry::contains(const QString &name) const
{
    return m_factories.contains(name);
}

std::unique_ptr<Pane> PaneRegistry::create(const QString &name) const
{
    const auto found = m_factories.find(name);
    return found == m_factories.end() ? nullptr : found->second();
}
