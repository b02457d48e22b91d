#include "Panes/Analyze/AnalyzePane.h"

#include "Panes/Analyze/AnalyzeViewController.h"

#include "Kit/Panes/HelpSections.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/PaneRegistry.h"

#include <QVBoxLayout>

QString AnalyzePane::className()
{
    return QStringLiteral("Storvane.AnalyzePane");
}

void AnalyzePane::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<AnalyzePane>(); });
}

AnalyzePane::AnalyzePane(std::function<std::unique_ptr<ReportRenderer>()> makeRenderer)
    : m_makeRenderer(std::move(makeRenderer))
    , m_root(&adoptRootView(new QWidget))
{
    m_root->setObjectName(className());
    // The container makes the root view the window's focus when it shows the pane.
    m_root->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(m_root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

AnalyzePane::~AnalyzePane() = default;

AnalyzeViewController *AnalyzePane::mainViewController() const
{
    return m_mainViewController.data();
}

void AnalyzePane::updatePaneDescription()
{
    if (m_paneDescription)
        m_paneDescription->update();
}

void AnalyzePane::showHelp()
{
    if (!m_paneDescription)
        return;
    const int position = m_mainViewController ? m_mainViewController->selectedTab() : 0;
    m_paneDescription->showHelp(QStringLiteral("Analyze") + AnalyzeViewController::tabs()[size_t(position)].helpSuffix);
}

void AnalyzePane::willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse)
{
    Pane::willAppear(description, toolbar, dispatcher, reuse);
    m_paneDescription = dynamic_cast<AnalyzeDescription *>(&description);
    delete m_mainViewController.data();
    auto *screen = new AnalyzeViewController(description, m_makeRenderer, m_root);
    m_mainViewController = screen;
    m_root->layout()->addWidget(screen);
    screen->viewWillAppear();
}

void AnalyzePane::didAppear(PaneDescription &description, bool reuse)
{
    Pane::didAppear(description, reuse);
    if (m_mainViewController)
        m_mainViewController->viewDidAppear();
}

void AnalyzePane::willDisappear(bool willBeReused)
{
    if (m_mainViewController)
        m_mainViewController->viewWillDisappear();
    Pane::willDisappear(willBeReused);
}
