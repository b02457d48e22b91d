#include "OrganizerPane.h"

#include "OrganizerViewController.h"

#include "Kit/Panes/PaneRegistry.h"

#include <QVBoxLayout>

QString OrganizerPane::className()
{
    return QStringLiteral("Storvane.OrganizerPane");
}

void OrganizerPane::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<OrganizerPane>(); });
}

OrganizerPane::OrganizerPane()
    : m_rootView(&adoptRootView(new QWidget))
{
    m_rootView->setObjectName(QStringLiteral("organizerPane"));
    auto *layout = new QVBoxLayout(m_rootView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

OrganizerPane::~OrganizerPane()
{
    delete m_mainViewController;
}

void OrganizerPane::willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse)
{
    Pane::willAppear(description, toolbar, dispatcher, reuse);
    delete m_mainViewController;
    m_mainViewController = new OrganizerViewController(description, m_rootView);
    m_rootView->layout()->addWidget(m_mainViewController);
    m_mainViewController->viewWillAppear();
}

void OrganizerPane::didAppear(PaneDescription &description, bool reuse)
{
    Pane::didAppear(description, reuse);
    if (m_mainViewController)
        m_mainViewController->viewDidAppear();
}

void OrganizerPane::willDisappear(bool willBeReused)
{
    if (m_mainViewController)
        m_mainViewController->viewWillDisappear();
    Pane::willDisappear(willBeReused);
}

void OrganizerPane::showHelp()
{
    if (!m_mainViewController)
        return;
    m_mainViewController->paneDescription().showHelp(
        OrganizerViewController::helpSection(m_mainViewController->selectedTab()));
}
