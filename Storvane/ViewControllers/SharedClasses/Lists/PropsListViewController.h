#pragma once

#include "ViewControllers/SharedClasses/Lists/GenericListViewController.h"
#include "ViewControllers/SharedClasses/Lists/ListView.h"

#include "Model/Props.h"

#include <QWidget>

#include <memory>

// Embeds a list of props. The owner hands it the list's delegate before the view loads; the list is
// made when the view loads (loadViewIfNeeded, at the latest on first show), fills the view, and follows
// model changes only while the view is shown.
class PropsListViewController : public QWidget, public GenericListViewController
{
    Q_OBJECT

public:
    explicit PropsListViewController(QWidget *parent = nullptr);
    ~PropsListViewController() override;

    // Null until the view has loaded; a child of this view.
    ListView<Props> *listView = nullptr;
    // Handed to the list when the view loads, which then owns it.
    std::unique_ptr<ListViewDelegate<Props>> listViewDelegate;

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();

    std::vector<ManagedObject *> elements() override;
    std::vector<QVariant> listSerialisation() override;
    void restoreListState(const std::vector<QVariant> &serialisation) override;
    void makeFirstResponder() override;
    // Shows the props of `revision` and selects the first, or nothing when it has none.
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
