#pragma once

#include "Kit/Lists/GenericListViewController.h"
#include "Kit/Lists/ListView.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

// What every controller that embeds one list does, whatever the list's entity: the list is made when
// the view loads (loadViewIfNeeded, at the latest on first show), is placed in the view, and follows
// model changes only while the view is shown (enabled before appearing, disabled after disappearing).
class EmbeddedListHost : public QWidget
{
    Q_OBJECT

public:
    // The flags and the place of the list.
    struct Shape
    {
        // The list shows the objects of every revision rather than those of the controller's revision.
        bool noPredicate = false;
        // None: the list fills the view. A width: the list is that wide and as tall as the view.
        std::optional<int> listWidth;
    };

    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();

protected:
    EmbeddedListHost(Shape shape, QWidget *parent);

    // Makes the list; called once.
    virtual void viewDidLoad() = 0;
    virtual void viewWillAppear();
    virtual void viewDidDisappear();
    // The list, null until it is made.
    virtual ListViewBase *embeddedList() const = 0;

    // The frame of the list in the view.
    QRect listFrame() const;
    // Adds a list just made to the view, at its frame.
    void embed(ListViewBase &list);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    const Shape m_shape;

private:
    bool m_loaded = false;
};

// A controller embedding a list of `Element`. The owner hands it the list's delegate before the view
// loads; the list then owns it.
template<class Element>
class EmbeddedListViewController : public EmbeddedListHost
{
public:
    // Null until the view has loaded; a child of this view.
    ListView<Element> *listView = nullptr;
    // Handed to the list when the view loads.
    std::unique_ptr<ListViewDelegate<Element>> listViewDelegate;

protected:
    using EmbeddedListHost::EmbeddedListHost;

    void viewDidLoad() override { makeList(true); }
    ListViewBase *embeddedList() const override { return listView; }

    // Makes the list from the owner's delegate; false when the owner set none, which is its mistake.
    bool makeList(bool transparent)
    {
        Q_ASSERT_X(listViewDelegate, this->metaObject()->className(),
                   "the list's delegate is set before the view loads");
        if (!listViewDelegate)
            return false;
        listView = new ListView<Element>(transparent, m_shape.noPredicate, QSizeF(listFrame().size()),
                                         std::move(listViewDelegate));
        embed(*listView);
        return true;
    }
};

// A controller embedding a list of `Element` through which a report screen talks to the list
// (GenericListViewController).
template<class Element>
class ReportListViewController : public EmbeddedListViewController<Element>, public GenericListViewController
{
public:
    // How the report's requests are answered.
    struct Answers
    {
        // What reload(revision) does when the list shows none of the revision's elements; none: reload
        // leaves the list as it is.
        std::optional<GenericListViewControllers::WhenEmpty> reloadForRevision;
        // listSerialisation() answers the selected elements; else nothing.
        bool serialisesSelection = false;
    };

    std::vector<ManagedObject *> elements() override
    {
        return GenericListViewControllers::selectedElements(this->listView);
    }
    std::vector<QVariant> listSerialisation() override
    {
        if (!m_answers.serialisesSelection)
            return {};
        return GenericListViewControllers::asSerialisation(elements());
    }
    void restoreListState(const std::vector<QVariant> &) override { }
    void makeFirstResponder() override { GenericListViewControllers::makeListFirstResponder(this->listView); }
    void reload(Revision *revision) override
    {
        if (m_answers.reloadForRevision)
            GenericListViewControllers::reloadSelectingFirst(this->listView, revision, *m_answers.reloadForRevision);
    }

protected:
    ReportListViewController(EmbeddedListHost::Shape shape, Answers answers, QWidget *parent)
        : EmbeddedListViewController<Element>(shape, parent)
        , m_answers(answers)
    {
    }

private:
    const Answers m_answers;
};
