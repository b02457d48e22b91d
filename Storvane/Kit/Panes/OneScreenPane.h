#pragma once

#include "Kit/Panes/Pane.h"

#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

// A pane that shows one root screen filling its root view and adds no tab groups to the window toolbar.
// Every showing builds a fresh screen (makeScreen) and the screen of the showing before goes, so that what
// must survive a showing lives in the description, its selection or the document. The screen is told
// viewWillAppear() once it is placed, viewDidAppear() after the pane appeared and viewWillDisappear()
// before it goes; the pane deletes the last screen when it goes itself. Main thread only.
template <typename Screen>
class OneScreenPane : public Pane
{
public:
    ~OneScreenPane() override { delete m_screen.data(); }

    // The root screen of the last showing; null before the first.
    Screen *mainViewController() const { return m_screen.data(); }

    QWidget &rootView() override { return *m_root; }
    TabGroups tabGroups() const override { return {}; }

    void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse) override
    {
        Pane::willAppear(description, toolbar, dispatcher, reuse);
        delete m_screen.data();
        Screen *screen = makeScreen(description, *m_root);
        m_screen = screen;
        m_root->layout()->addWidget(screen);
        screen->viewWillAppear();
    }

    void didAppear(PaneDescription &description, bool reuse) override
    {
        Pane::didAppear(description, reuse);
        if (m_screen)
            m_screen->viewDidAppear();
    }

    void willDisappear(bool willBeReused) override
    {
        if (m_screen)
            m_screen->viewWillDisappear();
        Pane::willDisappear(willBeReused);
    }

protected:
    // `focus` is the root view's focus policy: the container makes the root view the window's focus when
    // it shows the pane, which only a view that takes focus accepts.
    OneScreenPane(const QString &objectName, Qt::FocusPolicy focus)
        : m_root(&adoptRootView(new QWidget))
    {
        m_root->setObjectName(objectName);
        m_root->setFocusPolicy(focus);
        auto *layout = new QVBoxLayout(m_root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    // A new screen for this showing, a child of `parent` (the root view); called after Pane::willAppear.
    virtual Screen *makeScreen(PaneDescription &description, QWidget &parent) = 0;

private:
    QWidget *m_root;
    QPointer<Screen> m_screen;
};
