#pragma once

#include "Panes/Analyze/AnalyzeGroups.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Services/LocalizedString.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class PaneDescription;
class SimpleToolbar;

// The root screen of the Analyze pane: the row of six tabs (characters, locations, props, change log,
// cast, scenes) and below it the group of the selected tab. The description keeps the selected tab under
// "analyzeViewController" (0 to 5), so that the pane, and a further window of the document, opens on it.
//
// A switch runs within one call: while it runs (ignoreClick) the tab row refuses every click. Choosing
// the tab shown already reloads nothing. The group is owned by the content area and lives while it is
// shown; it is told when it appears and when it is left. Main thread only.
class AnalyzeViewController : public QWidget
{
    Q_OBJECT

public:
    struct Tab
    {
        LocalizedString label;
        QString image;
        QString group;      // the group's interface name
        QString helpSuffix; // appended to "Analyze"
    };
    static const std::vector<Tab> &tabs();
    static const QString selectedTabKey; // "analyzeViewController"

    // The description must outlive the screen; `makeRenderer` (none: the web renderer) feeds the groups'
    // report panels; `groups` makes the tabs' groups.
    explicit AnalyzeViewController(PaneDescription &description,
                                   std::function<std::unique_ptr<ReportRenderer>()> makeRenderer = {},
                                   QWidget *parent = nullptr, AnalyzeGroups groups = AnalyzeGroups::standard());
    ~AnalyzeViewController() override;

    SimpleToolbar *simpleToolbar() const { return m_toolbar; }
    QWidget *mainView() const { return m_mainView; }
    bool ignoreClick() const { return m_ignoreClick; }
    const QString &currentChild() const { return m_currentChild; }
    // The group shown, or null.
    QWidget *currentGroup() const;
    // The position of the first selected tab; 0 when none is.
    int selectedTab() const;

    // Shows the group of that interface name; nothing when it is shown already or a switch is running.
    void setViewController(const QString &name);
    // Restores the stored tab (0 when none or not a number from 0 to 5) and shows its group.
    void viewWillAppear();
    // The screen is in its window: the group's menu entries go there.
    void viewDidAppear();
    // Stores the selected tab and leaves the group.
    void viewWillDisappear();

    QString description() const { return QStringLiteral("AnalyzeVC"); }

private:
    void tabChosen(int position);
    void leaveGroup(QWidget *group);

    PaneDescription &m_description;
    std::function<std::unique_ptr<ReportRenderer>()> m_makeRenderer;
    AnalyzeGroups m_groups;
    SimpleToolbar *m_toolbar = nullptr;
    QWidget *m_mainView = nullptr;
    bool m_ignoreClick = false;
    QString m_currentChild;
};
