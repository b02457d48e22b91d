#pragma once

#include <QWidget>

// A field whose height follows its text; the resize pass asks it to measure itself again.
class AutogrowingField
{
public:
    virtual ~AutogrowingField() = default;
    virtual void invalidateIntrinsicContentSize() = 0;
};

// The base of views whose growing fields take the height their text needs: on the next turn of the
// main queue after the view appears, every growing field in it measures itself again.
class AutogrowFriendlyNSViewController : public QWidget
{
    Q_OBJECT

public:
    explicit AutogrowFriendlyNSViewController(QWidget *parent = nullptr);

    // The view itself and every descendant, parent before children, in child order.
    static void resizeAutogrowableBoundTextFields(QWidget *view);

protected:
    void showEvent(QShowEvent *event) override;
    virtual void viewDidAppear();
};
