#pragma once

#include "ViewControllers/SharedClasses/Lists/GenericListViewController.h"
#include "ViewControllers/SharedClasses/Lists/ListView.h"

#include "Model/Revision.h"

#include <QWidget>

#include <memory>

// Embeds a list of the document's revisions (of every revision, no predicate), 250 points wide and as
// tall as the view. The owner hands it the revision report's delegate before the view loads; the list
// is made when the view loads (loadViewIfNeeded, at the latest on first show) and follows model changes
// only while the view is shown.
class RevisionListViewController : public QWidget, public GenericListViewController
{
    Q_OBJECT

public:
    explicit RevisionListViewController(QWidget *parent = nullptr);
    ~RevisionListViewController() override;

    // Null until the view has loaded; a child of this view.
    ListView<Revision> *listView = nullptr;
    // Handed to the list when the view loads, which then owns it.
    std::unique_ptr<ListViewDelegate<Revision>> delegate;

    static constexpr int listWidth = 250;

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();

    std::vector<ManagedObject *> elements() override;
    std::vector<QVariant> listSerialisation() override;
    void restoreListState(const std::vector<QVariant> &serialisation) override;
    void makeFirstResponder() override;
    // Nothing: the list shows every revision.
    void reload(Revision *revision) override;

protected:
    virtual void viewDidLoad();
    virtual void viewWillAppear();
    virtual void viewDidDisappear();
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_loaded = false;
};
