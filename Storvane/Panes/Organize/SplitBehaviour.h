#pragma once

#include <QObject>
#include <QPointer>

class QSplitter;
class QWidget;

// Keeps the list column of a story-bible page at a fixed width: the splitter's handle cannot be
// dragged, the first column is listColumnWidth wide and the second takes the rest. The pane spans its
// window, so the splitter's own width stands for the window's. While the page (`view`) is in no window
// the columns are left as they are.
//
// It watches the splitter's resizes and is a child of the splitter; the view must outlive it or be a
// widget that the splitter lies in. Main thread only.
class SplitBehaviour final : public QObject
{
    Q_OBJECT

public:
    static constexpr int listColumnWidth = 250;

    SplitBehaviour(QSplitter &splitter, QWidget &view);

    // Lays the two columns out by the rule above (nothing outside a window).
    void resizeSubviews();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSplitter &m_splitter;
    QPointer<QWidget> m_view;
};
