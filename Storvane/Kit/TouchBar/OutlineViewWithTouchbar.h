#pragma once

#include "Kit/Outline/OutlineView.h"
#include "Kit/TouchBar/TouchBarProvider.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// An outline whose touch bar holds two arrows that move the selection up and down a row, and whose
// context-menu items may run an action by key. The touch strip shows its bar while it has the keyboard
// focus. A press gives it the focus first and, in an SVWindow, makes it the window's default responder.
// A row selected by an arrow reaches the data source as any selection change does.
class OutlineViewWithTouchbar : public OutlineView, public TouchBarProvider
{
    Q_OBJECT

public:
    explicit OutlineViewWithTouchbar(OutlineDataSource &source, QWidget *parent = nullptr);
    ~OutlineViewWithTouchbar() override;

    std::shared_ptr<TouchBarBuilder> touchbarBuilder;
    // Actions by key; owners give their menu items selectNode() as action and the key as data.
    QHash<QString, std::function<void()>> actions;

    std::shared_ptr<TouchBarBuilder> makeTouchBar() override;

    // The row above the selected one, alone; nothing on the first row or without a selection.
    void goUp();
    // The row below the selected one, alone; nothing on the last row. Without a selection, the first row.
    void goDown();
    // Runs the action whose key the sender (a QAction) carries as data; anything else is ignored.
    void selectNode(QObject *sender);

    // The selected row among the rows shown, from 0 at the top; -1 without a selection.
    int selectedRow() const;
    int numberOfRows() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QModelIndex indexOfRow(int row) const;
    void selectRowAlone(int row);
};
