/*
 * Plans an arrangement on the board, computes it at once or on a worker thread, and hands the
 * answer to the apply callback. A large plan goes from arrange() to launch(), whose worker posts
 * its result to the main queue, where finished() checks it against a fresh plan. The generation
 * number ties an answer to the launch that asked for it: launch() and end() both raise it, so
 * older answers are ignored.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArranger.h"

#include "Foundation/MainQueue.h"

#include <QThreadPool>

#include <cmath>

namespace {

// With plain equality one NaN would make an unchanged board look changed, and its answer would be
// recomputed until the restarts ran out.
bool ideaArrangerSameValue(float a, float b)
{
    // A damaged card's NaN stays what it was.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool ideaArrangerSameFrame(const CardFrame &a, const CardFrame &b)
{
    return ideaArrangerSameValue(a.x, b.x) && ideaArrangerSameValue(a.y, b.y) && ideaArrangerSameValue(a.width, b.width)
        && ideaArrangerSameValue(a.height, b.height);
}

} // namespace

IdeaBoardArranger::IdeaBoardArranger(IdeaView &view, Apply apply, std::function<void(bool)> busy)
    : m_view(view)
    , m_apply(std::move(apply))
    , m_busy(std::move(busy))
    , m_self(std::make_shared<IdeaBoardArranger *>(this))
{
}

IdeaBoardArranger::~IdeaBoardArranger()
{
    // Answers still on their way find no arranger.
    m_self.reset();
    if (m_busyTask)
        MainQueue::shared().cancel(*m_busyTask);
    if (m_worker)
        m_worker->waitForDone();
}

bool IdeaBoardArranger::samePlan(const IdeaArrangementPlan &a, const IdeaArrangementPlan &b)
{
    if (a.arrangement != b.arrangement || a.cards != b.cards || a.children != b.children
        || a.frames.size() != b.frames.size())
        return false;
    for (std::size_t at = 0; at < a.frames.size(); ++at)
        if (!ideaArrangerSameFrame(a.frames[at], b.frames[at]))
            return false;
    return true;
}

void IdeaBoardArranger::arrange(IdeaArrangement arrangement)
{
    std::optional<IdeaArrangementPlan> plan = m_view.arranging().planArrangement(arrangement);
    if (!plan)
        return;
    // Counts per request: relaunches from finished() go straight to launch() and keep the count.
    m_restarts = 0;
    if (plan->cards.size() < backgroundCards) {
        // An arrangement asked for later wins over one still computing.
        if (m_running)
            end();
        m_apply(*plan, IdeaBoardArrangement::arrange(arrangement, plan->frames, plan->children));
        return;
    }
    launch(std::move(*plan));
}

void IdeaBoardArranger::launch(IdeaArrangementPlan plan)
{
    if (!m_worker) {
        m_worker = std::make_unique<QThreadPool>();
        // With one thread, a replaced computation still runs to its end before the next starts.
        m_worker->setMaxThreadCount(1);
    }
    const quint64 generation = ++m_generation;
    // A relaunch keeps a pending or shown progress state, so the delay counts from the first
    // launch and the indicator does not flicker.
    if (!m_busyTask && !m_shownBusy) {
        const std::weak_ptr<IdeaBoardArranger *> self = m_self;
        m_busyTask = MainQueue::shared().postAfter(progressDelayMs, [self] {
            const std::shared_ptr<IdeaBoardArranger *> arranger = self.lock();
            if (!arranger)
                return;
            (*arranger)->m_busyTask.reset();
            if ((*arranger)->m_running && !(*arranger)->m_shownBusy) {
                (*arranger)->m_shownBusy = true;
                if ((*arranger)->m_busy)
                    (*arranger)->m_busy(true);
            }
        });
    }
    // The worker gets copies of the frames and of the tree, never a card.
    m_worker->start([self = std::weak_ptr<IdeaBoardArranger *>(m_self), generation, arrangement = plan.arrangement,
                     frames = plan.frames, children = plan.children]() mutable {
        IdeaBoardArrangement::Result result = IdeaBoardArrangement::arrange(arrangement, std::move(frames), children);
        MainQueue::shared().post([self, generation, result = std::move(result)] {
            if (const std::shared_ptr<IdeaBoardArranger *> arranger = self.lock())
                (*arranger)->finished(generation, result);
        });
    });
    // Set after the copies above were captured from the plan. The answer cannot be handled
    // earlier, as finished() needs the main thread, which is still here.
    m_running = std::move(plan);
}

void IdeaBoardArranger::finished(quint64 generation, const IdeaBoardArrangement::Result &result)
{
    // The answer to an arrangement that a later one replaced.
    if (generation != m_generation || !m_running)
        return;
    std::optional<IdeaArrangementPlan> now = m_view.arranging().planArrangement(m_running->arrangement);
    if (now && samePlan(*now, *m_running)) {
        // Taken out first because end() clears m_running. Ending before applying means the
        // callback already finds the arranger idle and progress switched off.
        const IdeaArrangementPlan plan = std::move(*m_running);
        end();
        m_apply(plan, result);
        return;
    }
    // Allows three recomputations after the first; a board that no longer yields a plan ends the
    // run directly.
    if (now && m_restarts < maximumRestarts) {
        ++m_restarts;
        launch(std::move(*now));
        return;
    }
    end();
}

void IdeaBoardArranger::end()
{
    ++m_generation;
    m_running.reset();
    if (m_busyTask) {
        MainQueue::shared().cancel(*m_busyTask);
        m_busyTask.reset();
    }
    // Reports false just when true was reported, so the callback's calls stay paired.
    if (m_shownBusy) {
        m_shownBusy = false;
        if (m_busy)
            m_busy(false);
    }
}
