#pragma once

#include <QPointer>
#include <QWidget>

class QSplitter;
class SimpleToolbar;

// The root view of the Write pane. Its layout pass fills it with the three columns and gives the
// inspector pane the pane view's height less the part under the window's toolbar band and less the
// inspector's tab bar while that bar is shown; the inspector pane keeps its width and ends at the bottom
// of its column.
class PaneView final : public QWidget
{
public:
    // The pane container lies below the toolbar band, so no part of the pane is under it.
    static constexpr int bandHeight = 0;

    explicit PaneView(QWidget *parent = nullptr);

    QPointer<QWidget> inspectorPaneView;
    QPointer<SimpleToolbar> inspectorSimpleToolbar;
    QPointer<QSplitter> splitView;

    void layoutPane();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};
