#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

class QAbstractButton;
class QWidget;

// What a stacked-rows view shows: its rows, whether it offers its add button, and what that button
// does. The base answers no rows and offers the button; each page that embeds a stack subclasses it.
class StackedRowsDelegate
{
public:
    StackedRowsDelegate() = default;
    virtual ~StackedRowsDelegate() = default;

    // Places `field` inside `view` and keeps it there while `view` is resized: `leftMargin` from the
    // left edge, flush with the right edge, `height` high; its vertical position stays the caller's.
    // For containers without a layout of their own, such as a StackedRowChildView.
    virtual void respectTrailing(QWidget *view, QWidget *field, qreal leftMargin, qreal height);

    // The rows, top to bottom, made anew on each call: the stack owns them from then on and deletes
    // them when it rebuilds or empties itself.
    virtual std::vector<std::unique_ptr<QWidget>> views();
    // Called after each row was added to the stack, in the order of the rows.
    virtual void afterAdditionOfView(QWidget *view);
    virtual void addClicked(QAbstractButton *button);
    virtual bool showAdd();
    // The model behind the rows changed.
    virtual void update();

    StackedRowsDelegate(const StackedRowsDelegate &) = delete;
    StackedRowsDelegate &operator=(const StackedRowsDelegate &) = delete;
};
