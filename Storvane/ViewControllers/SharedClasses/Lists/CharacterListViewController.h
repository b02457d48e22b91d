#pragma once

#include "ViewControllers/SharedClasses/Lists/GenericListViewController.h"
#include "ViewControllers/SharedClasses/Lists/ListView.h"

#include "Model/Charakter.h"

#include <QWidget>

#include <memory>

class SelectionObjects;

// Embeds a list of characters. The owner hands it the list's delegate before the view loads; the list is
// made when the view loads (loadViewIfNeeded, at the latest on first show), fills the view, and follows
// model changes only while the view is shown.
class CharacterListViewController : public QWidget, public GenericListViewController
{
    Q_OBJECT

public:
    explicit CharacterListViewController(QWidget *parent = nullptr);
    ~CharacterListViewController() override;

    // Null until the view has loaded; a child of this view.
    ListView<Charakter> *listView = nullptr;
    // Handed to the list when the view loads, which then owns it.
    std::unique_ptr<ListViewDelegate<Charakter>> listViewDelegate;
    // Kept for the owner.
    SelectionObjects *selectionObjects = nullptr;
    // True between appearing and disappearing.
    bool visible = false;
    // The list paints no background of its own; read when the view loads.
    bool transparent = true;

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();

    std::vector<ManagedObject *> elements() override;
    std::vector<QVariant> listSerialisation() override;
    void restoreListState(const std::vector<QVariant> &serialisation) override;
    void makeFirstResponder() override;
    // Shows the characters of `revision` and selects the first; without any, the selection stays.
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
