/*
 * Connects the Analyze screen to the pane system: it registers a factory under the pane's class
 * name and makes a root screen for each request. makeScreen() also records the description that
 * updatePaneDescription() and showHelp() work through, so both do nothing until a screen has been
 * made.
 */
#include "Panes/Analyze/AnalyzePane.h"

#include "Panes/Analyze/AnalyzeViewController.h"

#include "Kit/Panes/HelpSections.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/PaneRegistry.h"

QString AnalyzePane::className()
{
    return QStringLiteral("Storvane.AnalyzePane");
}

void AnalyzePane::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<AnalyzePane>(); });
}

AnalyzePane::AnalyzePane(std::function<std::unique_ptr<ReportRenderer>()> makeRenderer)
    : OneScreenPane(className(), Qt::StrongFocus)
    , m_makeRenderer(std::move(makeRenderer))
{
}

AnalyzePane::~AnalyzePane() = default;

void AnalyzePane::updatePaneDescription()
{
    if (m_paneDescription)
        m_paneDescription->update();
}

void AnalyzePane::showHelp()
{
    if (!m_paneDescription)
        return;
    const int position = mainViewController() ? mainViewController()->selectedTab() : 0;
    // The suffix comes from the tab table: with tab 3 selected the help name is
    // "AnalyzeChangeLog".
    m_paneDescription->showHelp(QStringLiteral("Analyze") + AnalyzeViewController::tabs()[size_t(position)].helpSuffix);
}

AnalyzeViewController *AnalyzePane::makeScreen(PaneDescription &description, QWidget &parent)
{
    // A description of another type gives null here, which turns off both the update and the help
    // while the screen is still made.
    m_paneDescription = dynamic_cast<AnalyzeDescription *>(&description);
    // The renderer factory is passed as a copy, so the pane still has it for the next screen.
    return new AnalyzeViewController(description, m_makeRenderer, &parent);
}
