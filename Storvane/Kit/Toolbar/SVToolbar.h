#pragma once

#include "Kit/Panes/WindowToolbar.h"

#include <QObject>
#include <QPointer>

class AttributedString;
class ElidedLabel;
class PaneContainer;
class QToolBar;
class SimpleToolbar;
class SVButton;
class SVWindow;
class ToolbarBackgroundView;
class ToolbarDocument;

// The controls of a document window's toolbar band, from left to right: the new-window button, the
// document title, the four pane tabs centred in the window, the group tabs of the pane shown and the
// help button. A further window's band has neither the new-window button nor the pane tabs.
//
// Frames are reasoned y-up in the band (origin at its bottom-left) and converted once where they are
// given to the widgets. The toolbar is a child of its window and goes with it. Main thread only.
class SVToolbar : public QObject, public WindowToolbar
{
    Q_OBJECT

public:
    // Makes the window's platform tool bar, named "StorvaneToolbar" + a running number of the process,
    // the title field and the help button; nothing is placed in the band before setup(). The document
    // must also be a QObject.
    SVToolbar(SVWindow &window, ToolbarDocument *document, bool secondary, ToolbarBackgroundView &view,
              const AttributedString &name);
    ~SVToolbar() override;

    // The band and toolbar of a further window: made, stored in the window, set up over the container
    // and given the group tabs of the pane the container shows.
    static SVToolbar *create(SVWindow &newWindow, ToolbarDocument *document, PaneContainer *paneContainer,
                             const AttributedString &name);

    // Builds the band's controls, once, right after the constructor.
    void setup(PaneContainer *container);
    // Places the controls for the width of the window's content view.
    void layout();

    // WindowToolbar
    void updateTabGroups(const QStringList &images, const QStringList &tooltips) override;
    void select(int pane) override;
    void paneSegmentClickWasAccepted(std::optional<int> index) override;
    void allPopsClosed() override;

    // A click on group tab i (select(group:), renamed beside select(pane)): marks it and tells the pane
    // shown.
    void selectGroup(int group);
    // Marks group tab i without telling the pane (the pane switched its group itself).
    void highlight(int group);

    // The application became active, or resigned being active: the band is drawn at 1 or 0.7.
    void willBecomeActive();
    void resignActive();

    void setTitle(const AttributedString &name);

    int indexOfSelectedGroup() const { return m_indexOfSelectedGroup; }
    int indexOfSelectedPane() const { return m_indexOfSelectedPane; }
    SimpleToolbar *simpleToolbar() const { return m_simpleToolbar; }
    SimpleToolbar *groupSimpleToolbar() const { return m_groupSimpleToolbar; }
    PaneContainer *container() const;
    SVButton *popUpNewWindowButton() const { return m_popUpNewWindowButton; }
    ElidedLabel &toolbarTitle() const { return *m_toolbarTitle; }
    bool inSecondaryWindow() const { return m_inSecondaryWindow; }
    QToolBar &toolbar() const { return *m_toolbar; }
    SVWindow &window() const { return *m_window; }
    SVButton &help() const { return *m_help; }
    ToolbarBackgroundView &viewBehindToolbar() const { return *m_viewBehindToolbar; }

private:
    ToolbarDocument *document() const;

    int m_indexOfSelectedGroup = 0;
    int m_indexOfSelectedPane = 0;
    SimpleToolbar *m_simpleToolbar = nullptr;
    SimpleToolbar *m_groupSimpleToolbar = nullptr;
    QPointer<QObject> m_container; // a PaneContainer
    SVButton *m_popUpNewWindowButton = nullptr;
    ElidedLabel *m_toolbarTitle;
    bool m_inSecondaryWindow;
    QToolBar *m_toolbar;
    ToolbarDocument *m_document;
    QPointer<QObject> m_documentObject;
    SVWindow *m_window;
    SVButton *m_help;
    ToolbarBackgroundView *m_viewBehindToolbar;
};
