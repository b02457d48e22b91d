#pragma once

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

// The editor area of the Write pane, behind the editor's scroll area (or the editor splitter) and the
// ruler. It is coloured by the paper: grey 0.1 in the dark appearance with dark paper on, else the
// paper colour darkened by 0.93, else grey 0.93. It recolours itself when its palette changes.
class WriteBackgroundView final : public QWidget
{
public:
    explicit WriteBackgroundView(QWidget *parent = nullptr);

    // The document's paper colour; none for the default paper.
    std::optional<QColor> specialColor;
    // Run after every resize (the pane lays the editor area out again).
    std::function<void()> onResize;

    // Recolours the view by the rule above.
    void updateBackground();
    // The colour the rule gives now.
    QColor backgroundColor() const;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_updating = false;
};

class Writer;
class QSplitter;

// Keeps the divider between the two editors of a split at least 230 points from either end (measured
// along the width, for both kinds of split), and after every move re-fits the editors and, once the
// pane follows its columns, stores the outline's width. Made anew for every split; the writer owns it.
class EditorSplitViewDelegate final
{
public:
    static constexpr int minimumEditorSize = 230;

    EditorSplitViewDelegate(Writer &writer, QSplitter &splitView);

    // The limits of the divider, narrowing the splitter's own smallest position and its width.
    static int constrainMinCoordinate(int proposed) { return std::max(proposed, minimumEditorSize); }
    static int constrainMaxCoordinate(int boundsWidth) { return boundsWidth - minimumEditorSize; }
    // The divider was moved to the position: clamped into the limits, then the editors follow.
    void splitterMoved(int position);
    void splitViewDidResizeSubviews();

private:
    Writer *m_writer;
    QSplitter *m_splitView;
};
