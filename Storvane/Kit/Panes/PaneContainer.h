#pragma once

#include "Foundation/MainQueue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class ChunkUndoManager;
class Dispatcher;
class Pane;
class PaneDescription;
class QWView;
class WindowToolbar;

// The view of a document window in which the window's current pane is shown. show() makes the pane of
// a description from its class name (PaneRegistry) on its first showing and reuses it afterwards, tells
// the toolbar the pane's group tabs, drives the panes' lifecycle (see Pane) and slides the new pane's
// root view in while the old one slides out, a 2-point grey separator between them. A pane with a
// larger offset than the last one comes in from the right, any other from the left.
//
// The slide is 21 ticks on the main queue, 10 ms apart: 19 moving steps with frames made whole, one
// that places every view exactly and one that finishes. While any container of the process slides,
// every container refuses to show a pane (animationInProgress).
//
// The shown pane's root view always has the container's size: a resized container resizes it at once
// (keeping its place), and a slide's ticks take the container's size of the moment.
//
// The container owns its panes. When it goes, its panes leave the chunked undo manager and a running
// slide stops (clearing animationInProgress); the manager given to show() must outlive the container.
// Main thread only.
class PaneContainer : public QWidget
{
public:
    static constexpr int slideSteps = 20;
    static constexpr qint64 slideTickMs = 10;
    static constexpr int separatorWidth = 2;

    explicit PaneContainer(QWidget *parent = nullptr);
    ~PaneContainer() override;

    PaneContainer(const PaneContainer &) = delete;
    PaneContainer &operator=(const PaneContainer &) = delete;

    using QWidget::show;
    // Shows the pane of the description; `offset` is the pane's index (Write 0, Organize 1, Analyze 2,
    // Creative Corner 3). Answers false, having changed nothing, while a slide runs in any container and
    // when no pane class is registered under the description's name (the name is logged). Showing the
    // pane already shown changes nothing and answers true.
    bool show(PaneDescription &description, ChunkUndoManager &chunkUndoManager, Dispatcher &dispatcher,
              WindowToolbar &toolbar, int offset);
    // The help of the current pane; nothing without one.
    void showHelp();

    // The pane shown now; null before the first show.
    Pane *pane() const { return m_pane; }
    // The offset of the last successful show.
    std::optional<int> lastOffset() const { return m_lastOffset; }
    // Every pane this container made, by class name.
    const std::map<QString, std::unique_ptr<Pane>> &reusablePane() const { return m_reusablePane; }
    // The separator while a slide runs; null otherwise.
    QWidget *separator() const;

    // True from the start of a show until its slide has finished, for every container of the process.
    static bool animationInProgress();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Slide;

    void tick();
    void finishSlide();

    Pane *m_pane = nullptr;
    QString m_paneClassName;
    std::optional<int> m_lastOffset;
    std::map<QString, std::unique_ptr<Pane>> m_reusablePane;
    std::unique_ptr<Slide> m_slide;
};
