#pragma once

#include "Selection/SelectionObjects.h"

#include <QWidget>

class QVBoxLayout;

// A page of a screen that takes part in the window only while it is shown, as a delegate of the window's
// selection. Its first show that is not spontaneous joins the selection, then runs viewWillAppear() and
// viewDidAppear(); the hide that matches it runs viewWillDisappear() and viewDidDisappear(), then leaves
// the selection. Spontaneous events (the window minimised or restored) change nothing. A page destroyed
// while shown leaves the selection in its own destructor: the base cannot, the page being gone by then.
//
// The selection outlives the page. Main thread only.
class ShownPage : public QWidget, public SelectionObjectsDelegate
{
    Q_OBJECT

public:
    // What addContent() makes.
    struct Content
    {
        QWidget *widget;
        QVBoxLayout *layout;
    };

    ~ShownPage() override;

    // The shown life cycle, from the show and hide events.
    virtual void viewWillAppear() = 0;
    virtual void viewDidAppear() = 0;
    virtual void viewWillDisappear() = 0;
    virtual void viewDidDisappear() = 0;
    bool shown() const { return m_shown; }

protected:
    ShownPage(SelectionObjects &selectionObjects, QWidget *parent);

    // The page's content, edge to edge: a widget of its own, so that a message laid over it (a
    // placeholder) has the page as its parent, with a column layout without margins or spacing that the
    // page fills.
    Content addContent();

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SelectionObjects &m_shownSelection;
    bool m_shown = false;
};
