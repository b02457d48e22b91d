#pragma once

#include "Kit/Panes/Pane.h"

#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include <QPointer>

#include <functional>
#include <memory>

class AnalyzeDescription;
class AnalyzeViewController;

// The Analyze pane: the reports of the document under a row of six tabs. Each showing makes a new root
// screen (AnalyzeViewController) from the description, which keeps the selected tab and the groups' list
// states between showings and into further windows. The pane adds no tab groups to the window toolbar.
class AnalyzePane final : public Pane
{
public:
    // "Storvane.AnalyzePane"
    static QString className();
    // Registers the pane in place of its stand-in.
    static void registerPane();

    // `makeRenderer` (none: the web renderer) feeds the report panels; tests give a fake.
    explicit AnalyzePane(std::function<std::unique_ptr<ReportRenderer>()> makeRenderer = {});
    ~AnalyzePane() override;

    // The root screen of the last showing; null before the first.
    AnalyzeViewController *mainViewController() const;

    void updatePaneDescription() override;
    QWidget &rootView() override { return *m_root; }
    // The manual at "Analyze" and the selected tab's suffix ("Characters" without a root screen).
    void showHelp() override;
    void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse) override;
    void didAppear(PaneDescription &description, bool reuse) override;
    void willDisappear(bool willBeReused) override;
    TabGroups tabGroups() const override { return {}; }

private:
    std::function<std::unique_ptr<ReportRenderer>()> m_makeRenderer;
    QWidget *m_root;
    QPointer<AnalyzeViewController> m_mainViewController;
    AnalyzeDescription *m_paneDescription = nullptr;
};
