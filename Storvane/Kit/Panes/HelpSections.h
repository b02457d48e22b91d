#pragma once

#include <QString>

// Where a pane's help goes: the manual opened at a named section ("Organize", "Analyze" plus the tab's
// suffix, …). The panes sit below the help viewer, so they ask through this port, which the shell hands
// to every pane description it makes (PaneDescription::helpSections).
class HelpSections
{
public:
    virtual ~HelpSections();

    virtual void showSection(const QString &section) = 0;
};
