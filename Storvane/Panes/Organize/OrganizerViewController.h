#pragma once

#include "OrganizePages.h"

#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegateMembership.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Charakter;
class EditorController;
class PackageManager;
class PaneDescription;
class SimpleToolbar;
class Sociogram;

// The root of the Organize pane: a tab bar of four tabs (sociogram, characters, locations, props) above
// the page of the selected tab. Every switch builds the tab's page afresh from OrganizePages and throws
// the old one away; the tab shown is kept in the description under Jumps::organizerPageKey.
//
// The pane calls the appearance hooks in this order: viewWillAppear (before the view is in a window),
// viewDidAppear (in the window), viewWillDisappear. Its registrations (editor delegate, menu entries)
// end in viewWillDisappear and, at the latest, when the controller goes. The description must outlive
// it; the editor controller may go first (nothing is asked of it then). Main thread only.
class OrganizerViewController final : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    // The tabs, in the bar's order.
    static constexpr int tabCount = 4;
    // The page name of a tab (0 to 3).
    static QString pageName(int tab);
    // The help section for the index of the first selected tab (none: no tab selected).
    static QString helpSection(std::optional<int> selectedTab);

    OrganizerViewController(PaneDescription &description, QWidget *parent = nullptr);
    ~OrganizerViewController() override;

    SimpleToolbar &simpleToolbar() const { return *m_simpleToolbar; }
    QWidget &mainView() const { return *m_mainView; }
    PaneDescription &paneDescription() const { return m_paneDescription; }
    EditorController &controller() const;
    PackageManager &packageManager() const;

    // The name of the page shown; none before the first.
    const std::optional<QString> &currentChild() const { return m_currentChild; }
    // The page shown; null before the first.
    QWidget *currentPage() const { return m_currentPage; }
    // True while a page is being swapped: the tab bar refuses clicks then.
    bool ignoreClick() const { return m_ignoreClick; }
    // The index of the first selected tab; none when none is.
    std::optional<int> selectedTab() const;

    // Shows the page of that name, unless it is shown already or a swap runs. A page that cannot be made
    // leaves the old one in place.
    void setViewController(const QString &name);

    // The jumps the pages ask for: to a character (from the sociogram page) and to a sociogram (from the
    // characters page's arc beats). Each selects the object in the description's selection objects, shows
    // the tab's page and marks the tab, without running the tab's callback.
    void goToChar(Charakter &character);
    void sociogramSelectedInArcBeat(Sociogram &sociogram);

    // Registers with the controller and shows the stored tab (0 when it is absent or not a tab).
    void viewWillAppear();
    // Registers the pane's menu commands in the window's menu manager; nothing outside a window.
    void viewDidAppear();
    // Stores the selected tab and ends the registrations.
    void viewWillDisappear();

    // The tab stored in the description: an integer 0 to 3, else 0.
    static int storedTab(const PaneDescription &description);

    // --- EditorDelegate (every default kept)
    const void *editorDelegateId() const override { return this; }

private:
    void buildTabBar();
    void markOnly(int tab);
    void implAddToMenuItems();
    void endRegistrations();
    OrganizePageContext pageContext();

    PaneDescription &m_paneDescription;
    SimpleToolbar *m_simpleToolbar;
    QWidget *m_mainView;
    QPointer<QWidget> m_currentPage;
    std::optional<QString> m_currentChild;
    bool m_ignoreClick = false;
    // Expires when the editor controller goes: nothing is asked of it after that.
    std::weak_ptr<const void> m_controllerAlive;
    EditorDelegateMembership m_membership{*this};
    // The services the pages of this window use (OrganizePageContext).
    std::unique_ptr<CardStripLayers> m_cardStripLayers;
    std::unique_ptr<LinkOpener> m_linkOpener;
    std::unique_ptr<SociogramPrinterChooser> m_printerChooser;
    std::unique_ptr<SociogramSaveChooser> m_saveChooser;
};
