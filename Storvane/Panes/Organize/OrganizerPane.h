#pragma once

#include "OrganizerViewController.h"

#include "Kit/Panes/OneScreenPane.h"

// The Organize pane, the story bible of a document window. Every showing builds a fresh root controller
// (OrganizerViewController) in the pane's root view, which opens on the tab stored in the description;
// the controller of the showing before goes. Main thread only.
class OrganizerPane final : public OneScreenPane<OrganizerViewController>
{
public:
    // The registered pane class name, "Storvane.OrganizerPane".
    static QString className();
    // Registers the class with the pane framework under className(), in place of the stand-in.
    static void registerPane();

    OrganizerPane();
    ~OrganizerPane() override;

    // The manual at the section of the selected tab.
    void showHelp() override;

protected:
    OrganizerViewController *makeScreen(PaneDescription &description, QWidget &parent) override;
};
