#pragma once

#include "Kit/Panes/OneScreenPane.h"

#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include <functional>
#include <memory>

class AnalyzeDescription;
class AnalyzeViewController;

// The Analyze pane: the reports of the document under a row of six tabs. Each showing makes a new root
// screen (AnalyzeViewController) from the description, which keeps the selected tab and the groups' list
// states between showings and into further windows. The pane adds no tab groups to the window toolbar.
class AnalyzePane final : public OneScreenPane<AnalyzeViewController>
{
public:
    // "Storvane.AnalyzePane"
    static QString className();
    // Registers the pane in place of its stand-in.
    static void registerPane();

    // `makeRenderer` (none: the web renderer) feeds the report panels; tests give a fake.
    explicit AnalyzePane(std::function<std::unique_ptr<ReportRenderer>()> makeRenderer = {});
    ~AnalyzePane() override;

    void updatePaneDescription() override;
    // The manual at "Analyze" and the selected tab's suffix ("Characters" without a root screen).
    void showHelp() override;

protected:
    AnalyzeViewController *makeScreen(PaneDescription &description, QWidget &parent) override;

private:
    std::function<std::unique_ptr<ReportRenderer>()> m_makeRenderer;
    AnalyzeDescription *m_paneDescription = nullptr;
};
