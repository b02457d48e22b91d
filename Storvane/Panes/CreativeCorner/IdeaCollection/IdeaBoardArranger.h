#pragma once

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Runs the board's arrangements so that a large board never freezes the window: the board plans on the
// main thread (which cards, from which frames), a worker computes on copies of the frames (it touches no
// card, and no model object leaves the main thread), and the answer comes back to the main thread, where
// `apply` writes it. A plan of fewer than backgroundCards cards is computed and applied at once, as the
// writer's command runs.
//
// When the answer arrives, the board is planned afresh: only if it would still arrange the same cards
// from the same frames (and the same tree) is the answer applied; after a change to the board it is
// computed again from the board as it now is, up to maximumRestarts times, then dropped. A new
// arrangement asked for while one computes replaces it.
//
// Progress: `busy(true)` once a computation has run for progressDelayMs, `busy(false)` when it ends
// (applied, replaced or dropped); never for one that ends sooner.
//
// Main thread only. The board must outlive the arranger; the destructor waits for a computation still
// running (which takes under a second) and drops its answer.
class IdeaBoardArranger
{
public:
    static constexpr std::size_t backgroundCards = 200;
    static constexpr qint64 progressDelayMs = 500;
    static constexpr int maximumRestarts = 3;

    using Apply = std::function<void(const IdeaArrangementPlan &plan, const IdeaBoardArrangement::Result &result)>;

    IdeaBoardArranger(IdeaView &view, Apply apply, std::function<void(bool busy)> busy);
    ~IdeaBoardArranger();
    IdeaBoardArranger(const IdeaBoardArranger &) = delete;
    IdeaBoardArranger &operator=(const IdeaBoardArranger &) = delete;

    // Arranges the board's selection; nothing without a selected card.
    void arrange(IdeaArrangement arrangement);
    // A computation is running, or its answer has not been taken yet.
    bool isRunning() const { return m_running.has_value(); }
    // Whether the two plans would arrange the same cards from the same frames in the same way.
    static bool samePlan(const IdeaArrangementPlan &a, const IdeaArrangementPlan &b);

private:
    void launch(IdeaArrangementPlan plan);
    void finished(quint64 generation, const IdeaBoardArrangement::Result &result);
    void end();

    IdeaView &m_view;
    Apply m_apply;
    std::function<void(bool)> m_busy;
    std::unique_ptr<QThreadPool> m_worker;
    // Answers posted from the worker find the arranger through this, while it lives.
    std::shared_ptr<IdeaBoardArranger *> m_self;
    std::optional<IdeaArrangementPlan> m_running;
    quint64 m_generation = 0;
    int m_restarts = 0;
    std::optional<quint64> m_busyTask;
    bool m_shownBusy = false;
};
