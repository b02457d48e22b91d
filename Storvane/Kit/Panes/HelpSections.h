#pragma once

#include <QString>

// Where a pane's help goes: the manual opened at a named section ("Organize", "Analyze" plus the tab's
// suffix, …). The panes sit below the help viewer, so they ask through this port; the shell installs the
// viewer at start. Until one is installed, and in tests that install none, a request is only logged.
class HelpSections
{
public:
    virtual ~HelpSections();

    virtual void showSection(const QString &section) = 0;

    static HelpSections &shared();
    // Not owned; none puts the logging port back.
    static void install(HelpSections *sections);
};
