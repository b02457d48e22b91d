#pragma once

#include "OrganizerViewController.h"

#include "Kit/Panes/Pane.h"

#include <QPointer>

// The Organize pane, the story bible of a document window. Every showing builds a fresh root controller
// (OrganizerViewController) in the pane's root view, which opens on the tab stored in the description;
// the controller of the showing before goes. Main thread only.
class OrganizerPane final : public Pane
{
public:
    // The registered pane class name, "Storvane.OrganizerPane".
    static QString className();
    // Registers the class with the pane framework under className(), in place of the stand-in.
    static void registerPane();

    OrganizerPane();
    ~OrganizerPane() override;

    // The controller of the current showing; null before the first.
    OrganizerViewController *mainViewController() const { return m_mainViewController; }

    QWidget &rootView() override { return *m_rootView; }
    // No group tabs in the window toolbar.
    TabGroups tabGroups() const override { return {}; }
    void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse) override;
    void didAppear(PaneDescription &description, bool reuse) override;
    void willDisappear(bool willBeReused) override;
    // The manual at the section of the selected tab.
    void showHelp() override;

private:
    QWidget *m_rootView;
    QPointer<OrganizerViewController> m_mainViewController;
};
