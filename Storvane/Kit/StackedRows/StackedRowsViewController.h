#pragma once

#include "Kit/Controls/AutogrowFriendlyNSViewController.h"

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class StackedRowsDelegate;

// A titled, vertical stack of rows with an add button. It knows nothing of the entries behind the rows:
// its delegate makes the rows, says whether the add button is offered and what it does.
//
// The owner sets `delegate` and `name` before the view is shown; after a model change it calls update()
// (or reload() when only the rows must be rebuilt), and removeAll() when its page goes away. Without a
// delegate the stack is empty and the add button shows but does nothing. The controller keeps no list
// of rows: the stack is the list. Main thread only.
class StackedRowsViewController : public AutogrowFriendlyNSViewController
{
    Q_OBJECT

public:
    explicit StackedRowsViewController(QWidget *parent = nullptr);
    ~StackedRowsViewController() override;

    std::unique_ptr<StackedRowsDelegate> delegate;
    std::optional<QString> name;

    // The stack that holds the row views, the title and the add button.
    QWidget *rows() const { return m_rows; }
    QLabel *nameTextField() const { return m_nameTextField; }
    QPushButton *addButton() const { return m_addButton; }

    // The add button's action: hands a button sender to the delegate.
    virtual void add(QObject *sender);
    // Rebuilds the rows from the delegate; on the next turn of the main queue the growing fields in them
    // measure themselves and the window's tab order is worked out again.
    virtual void reload();
    // Tells the delegate that the model changed, then rebuilds the rows.
    using AutogrowFriendlyNSViewController::update;
    virtual void update();
    // Takes every row out of the stack; each is deleted on a later turn of the event loop, so that a row
    // may empty the stack from within one of its own signals.
    virtual void removeAll();

protected:
    void showEvent(QShowEvent *event) override;
    virtual void viewWillAppear();
    void viewDidAppear() override;

private:
    void showOrHideAddButton();

    QWidget *m_rows;
    QLabel *m_nameTextField;
    QPushButton *m_addButton;
};
