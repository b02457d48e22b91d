/*
 * Ties the Organize screen to the pane registry: registerPane() files a maker of panes under the
 * class name, and makeScreen() builds the screen for a description.
 */
#include "OrganizerPane.h"

#include "OrganizerViewController.h"

#include "Kit/Panes/PaneRegistry.h"

QString OrganizerPane::className()
{
    return QStringLiteral("Storvane.OrganizerPane");
}

void OrganizerPane::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<OrganizerPane>(); });
}

OrganizerPane::OrganizerPane()
    : OneScreenPane(QStringLiteral("organizerPane"), Qt::NoFocus)
{
}

OrganizerPane::~OrganizerPane() = default;

OrganizerViewController *OrganizerPane::makeScreen(PaneDescription &description, QWidget &parent)
{
    return new OrganizerViewController(description, &parent);
}

void OrganizerPane::showHelp()
{
    OrganizerViewController *screen = mainViewController();
    // Without a screen there is no selected tab to take the help section from.
    if (!screen)
        return;
    screen->paneDescription().showHelp(OrganizerViewController::helpSection(screen->selectedTab()));
}
