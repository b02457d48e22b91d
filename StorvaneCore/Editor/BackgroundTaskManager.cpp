/*
 * Runs the spelling and highlighting checks of a package's items one at a time, away from the main
 * thread when there is a worker. add() starts a task if none is running and otherwise queues a key
 * of item and kind. The task's body runs on the worker, its completion comes back through the main
 * queue, and complete() stores a result that still fits the text, tells the delegates and starts
 * the next key. The queue, the typos and the delegates have no lock, as only main-thread code
 * touches them; the worker shares just the spelling flag and the spell checker.
 */
#include "Editor/BackgroundTaskManager.h"

#include "Foundation/MainQueue.h"
#include "Model/BaseItem.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Services/Log.h"
#include "Text/SpellChecker.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

// Both hops of a task, main queue to worker and worker to main queue, wait this long.
constexpr int hopMs = 1;

} // namespace

// The serial background queue: one thread, one job at a time, each started a hop after it was given.
class BackgroundTaskManager::Worker final : public QThread
{
public:
    explicit Worker(std::shared_ptr<SpellChecker> spellChecker) : m_spellChecker(std::move(spellChecker))
    {
        setObjectName(QString::fromLatin1(queueLabel));
        // Started in the constructor's body, when all the members that run() uses have been made.
        start(QThread::IdlePriority);
    }

    // A job that is already running is finished before wait() returns; one that is still waiting
    // for its due time is dropped.
    ~Worker() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_condition.notify_all();
        wait();
    }

    void submit(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            Q_ASSERT(!m_job); // the manager runs one task at a time
            m_job = std::move(job);
            m_due = std::chrono::steady_clock::now() + std::chrono::milliseconds(hopMs);
        }
        m_condition.notify_all();
    }

protected:
    void run() override
    {
        // The dictionary is read here, so that no window waits for it.
        m_spellChecker->prepare();
        // The lock is held except while waiting and while a job runs.
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_condition.wait(lock, [this] { return m_stopping || m_job; });
            if (m_stopping)
                return;
            // True only when the worker is stopping; when the hop has simply passed, the predicate
            // is false and the job goes ahead.
            if (m_condition.wait_until(lock, m_due, [this] { return m_stopping; }))
                return;
            auto job = std::move(m_job);
            // Emptied before the job runs: the job posts its completion, and the main thread may
            // submit the next one before this thread has the lock again.
            m_job = nullptr;
            lock.unlock();
            job();
            lock.lock();
        }
    }

private:
    std::shared_ptr<SpellChecker> m_spellChecker;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::function<void()> m_job;
    std::chrono::steady_clock::time_point m_due;
    bool m_stopping = false;
};

// Drops the typos of texts deleted from the package's context.
class BackgroundTaskManager::ChangeObserver
{
public:
    ChangeObserver(ObjectContext &context, QHash<const Text *, QSet<TextRange>> &typos)
        : m_registration(context.observeChanges([&typos](const ObjectChanges &changes) {
              // The typos are keyed by bare pointers, so an entry left behind could be taken for
              // that of a new text at the same address.
              for (ManagedObject *object : changes.deleted) {
                  if (auto *text = dynamic_cast<Text *>(object))
                      typos.remove(text);
              }
          }))
    {
    }

private:
    ObserverRegistration m_registration;
};

BackgroundTaskManager::BackgroundTaskManager(PackageManager *packageManager, ObjectContext *context,
                                             std::shared_ptr<SpellChecker> spellChecker,
                                             BackgroundExecution execution)
    : m_packageManager(packageManager), m_spellChecker(std::move(spellChecker)), m_execution(execution)
{
    Q_ASSERT(m_spellChecker);
    if (m_execution == BackgroundExecution::workerThread)
        m_worker = std::make_unique<Worker>(m_spellChecker);
    if (context)
        m_changes = std::make_unique<ChangeObserver>(*context, m_typos);
}

BackgroundTaskManager::~BackgroundTaskManager()
{
    // The thread ends first, as its job may still read the spelling flag and the spell checker.
    // Dropping m_alive then turns completions that are already posted into no-ops.
    m_worker.reset();
    m_alive.reset();
}

bool BackgroundTaskManager::spelling() const
{
    // The worker reads this while the main thread may set it. No other data is published through
    // the flag, so relaxed order is enough.
    return m_spelling.load(std::memory_order_relaxed);
}

void BackgroundTaskManager::setSpelling(bool spelling)
{
    m_spelling.store(spelling, std::memory_order_relaxed);
}

// Queueing -------------------------------------------------------------------------------------------------

void BackgroundTaskManager::add(BaseItem *item, BackgroundTaskType kind)
{
    if (!item || item->removedFromContext() || !item->text())
        return;
    // Whether the text has a string is asked when the task starts: reading it copies the string, which
    // over a whole script would cost the main thread more than the queueing itself.
    if (m_taskBeingProcessed)
        wait(Key{item, kind});
    else if (item->text()->attributedString())
        process(makeTask(*item, kind));
}

// The task copies the text here, when it starts and not when it was queued, so a check that waited
// sees the latest string.
BackgroundTaskManager::TaskPointer BackgroundTaskManager::makeTask(BaseItem &item, BackgroundTaskType kind)
{
    if (kind == BackgroundTaskType::spell)
        return std::make_shared<SpellTask>(item, *this);
    return std::make_shared<HighlightTask>(item, *this);
}

void BackgroundTaskManager::wait(const Key &key)
{
    // The set answers whether a key is queued, the other container keeps the order, and both must
    // change together. A repeated key keeps its first place: A, B, A is queued as A, B.
    if (!m_waiting.contains(key)) {
        m_waiting.insert(key);
        m_waitingOrder.push_back(key);
    }
}

void BackgroundTaskManager::removeSpellingInfo(BaseItem *root)
{
    if (!root)
        return;
    // With the stored typos gone, the next result for each text counts as new, even if it finds
    // the same ranges again or none.
    root->forSelfAndEachDescendant([this](BaseItem &item) {
        if (Text *text = item.text())
            m_typos.remove(text);
    });
    root->forSelfAndEachDescendant([this](BaseItem &item) { add(&item, BackgroundTaskType::spell); });
}

std::optional<int> BackgroundTaskManager::index(const BackgroundTask &task) const
{
    int position = 0;
    for (const Key &waiting : m_waitingOrder) {
        if (waiting.item == task.item())
            return position;
        ++position;
    }
    return std::nullopt;
}

bool BackgroundTaskManager::isWaiting(const BaseItem *item, BackgroundTaskType kind) const
{
    // The key needs a non-const pointer, but the lookup only compares it and leaves the item
    // alone.
    return m_waiting.contains(Key{const_cast<BaseItem *>(item), kind});
}

// Processing -----------------------------------------------------------------------------------------------

void BackgroundTaskManager::process(const TaskPointer &task)
{
    m_taskBeingProcessed = true;
    std::weak_ptr<bool> alive = m_alive;
    // The completion may run after the manager has gone, so it checks the weak pointer before
    // touching `this`. It also shares the task, which keeps the result until it is read.
    auto completion = [this, alive, task] {
        if (alive.lock())
            complete(task);
    };
    if (m_worker) {
        // The worker waits out the first hop itself, through m_due; the job adds the second on its
        // way back.
        m_worker->submit([task, completion] {
            task->processInBackground();
            MainQueue::shared().postAfter(hopMs, completion);
        });
    } else {
        // Without a worker the body runs on the main queue too. It needs its own check of `alive`,
        // since no thread is joined before the manager goes and a spell task reads the manager.
        MainQueue::shared().postAfter(hopMs, [alive, task, completion] {
            if (!alive.lock())
                return;
            task->processInBackground();
            MainQueue::shared().postAfter(hopMs, completion);
        });
    }
}

void BackgroundTaskManager::complete(const TaskPointer &task)
{
    // Cleared before the delegates are told: an add() from one of them then starts its task at
    // once, and startNextWaiting() below leaves the queue as it is.
    m_taskBeingProcessed = false;
    BaseItem *item = task->item();
    if (!item->removedFromContext()) {
        const Text *text = item->text();
        const std::optional<QString> now = text ? text->string() : std::nullopt;
        // Ranges fit only the string they were found in. If the text has no string any more, the
        // result is dropped and nothing is queued again.
        if (now && *now == task->string()) {
            if (task->shouldBeNotified())
                taskHasNewInfo(*task);
        } else if (now) {
            // The text changed while it was checked: check it again.
            wait(Key{item, task->type()});
        }
    }
    startNextWaiting();
}

void BackgroundTaskManager::startNextWaiting()
{
    // process() sets the flag and so ends the loop; it goes round again only past keys whose item
    // has nothing left to check.
    while (!m_taskBeingProcessed && !m_waitingOrder.empty()) {
        const Key next = m_waitingOrder.front();
        // The key leaves both containers before its task starts, so that the same check can be
        // queued again while it runs.
        m_waitingOrder.pop_front();
        m_waiting.remove(next);
        // The item may have lost its text, or gone, while its task waited.
        BaseItem *item = next.item;
        if (!item->removedFromContext() && item->text() && item->text()->attributedString())
            process(makeTask(*item, next.type));
    }
}

void BackgroundTaskManager::taskHasNewInfo(const BackgroundTask &task)
{
    BaseItem *item = task.item();
    // The type decides the casts below, as each task class passes its own type to the base.
    if (task.type() == BackgroundTaskType::spell) {
        // A persona's spelling result ends here: no typos are stored and no delegate is told.
        if (item->type() == ItemType::persona)
            return;
        if (const Text *text = item->text())
            setTypos(static_cast<const SpellTask &>(task).mispelledRanges(), text);
    } else {
        item->setHighlightRanges(static_cast<const HighlightTask &>(task).ranges());
    }
    // A copy, because a delegate that calls add() or remove() would upset a loop over m_delegates
    // itself. One added meanwhile first hears of the next result.
    const std::vector<BackgroundTaskDelegate *> delegates = m_delegates;
    for (BackgroundTaskDelegate *delegate : delegates) {
        // A delegate may remove another one (or itself) while it is told.
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
            delegate->taskHasNewInfo(item);
    }
}

// Delegates, results, highlighted characters ---------------------------------------------------------------

void BackgroundTaskManager::add(BackgroundTaskDelegate *delegate)
{
    // Duplicates are not filtered: a delegate added twice is told twice, and a single remove()
    // takes out both entries.
    if (delegate)
        m_delegates.push_back(delegate);
}

void BackgroundTaskManager::remove(BackgroundTaskDelegate *delegate)
{
    std::erase(m_delegates, delegate);
}

std::optional<QSet<TextRange>> BackgroundTaskManager::typos(const Text *text) const
{
    if (!text)
        return std::nullopt;
    auto found = m_typos.constFind(text);
    // No entry and an empty set differ: the first means that no result is stored, the second that
    // a check found no typos.
    if (found == m_typos.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QSet<TextRange>> BackgroundTaskManager::typos(const BaseItem *item) const
{
    return item ? typos(item->text()) : std::nullopt;
}

void BackgroundTaskManager::setTypos(const QSet<TextRange> &typos, const Text *text)
{
    if (text)
        m_typos.insert(text, typos);
}

QSet<TextRange> BackgroundTaskManager::typos(const BaseItem &item) const
{
    // For callers that need no such distinction: nothing stored reads as no typos.
    return typos(&item).value_or(QSet<TextRange>());
}

void BackgroundTaskManager::addHighlightCharacter(Charakter *charakter)
{
    if (charakter && std::find(m_highlightCharacters.begin(), m_highlightCharacters.end(), charakter) ==
                         m_highlightCharacters.end())
        m_highlightCharacters.push_back(charakter);
}

void BackgroundTaskManager::removeHighlightCharacter(Charakter *charakter)
{
    std::erase(m_highlightCharacters, charakter);
}

// Making one for a package ---------------------------------------------------------------------------------

std::shared_ptr<SpellChecker> sharedSpellChecker()
{
    // Made on the first call and held by this static until the program ends, so the managers made
    // below share one checker, whichever package goes first.
    static const std::shared_ptr<SpellChecker> checker = [] {
        SpellCheckerConfiguration configuration;
        configuration.log = [](const QString &line) { logw(DebugRealm::spelling, line); };
        return std::make_shared<SpellChecker>(std::move(configuration));
    }();
    return checker;
}

std::unique_ptr<PackageBackgroundTasks> makeBackgroundTaskManager(PackageManager &packageManager)
{
    return std::make_unique<BackgroundTaskManager>(&packageManager, packageManager.objectContext(),
                                                   sharedSpellChecker());
}
