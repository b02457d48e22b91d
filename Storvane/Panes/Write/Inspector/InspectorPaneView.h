#pragma once

#include <QWidget>

// The host of the inspector pane on show: its first child always fills it, and it paints the
// inspector's colour behind it.
class InspectorPaneView : public QWidget
{
    Q_OBJECT

public:
    explicit InspectorPaneView(QWidget *parent = nullptr);

    // Gives the first child widget the view's own rectangle; nothing without a child.
    void layoutPane();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
