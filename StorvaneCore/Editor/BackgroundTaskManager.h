#pragma once

#include "Editor/BackgroundTask.h"
#include "Layout/TextRenderer.h"
#include "Package/PackageEditorServices.h"

#include <QHash>
#include <QSet>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Charakter;
class ObjectContext;
class PackageManager;
class SpellChecker;
class Text;

// Where task bodies run: on the manager's worker thread, or on the main thread in the queue's order (for
// tests, which then drive everything through the main queue's virtual clock).
enum class BackgroundExecution { workerThread, inlineOnMainQueue };

// The background spelling and highlighting of one open package, shared by every window of its document.
//
// One task runs at a time: its body starts on the worker 1 ms after it was started, and its completion
// runs on the main queue 1 ms after the body ended. Tasks added meanwhile wait; each item has at most one
// waiting task of each kind (a newer one takes the older one's place). A task copies the item's string
// and the highlighted names on the main thread when it starts, so a waiting task costs nothing but its
// place in the queue and always checks the latest text. A completion whose item's text has changed since the copy
// drops the result and sees that a newer task waits. Otherwise, when the result differs from what is
// stored, it stores it (misspelled ranges here per Text, highlighted ranges on the item) and tells every
// delegate. Spell results of character cues are never stored: names are not underlined.
//
// The worker is one low-priority thread named "com.corlan.storvane.spellchecker". It touches no object of
// the store. Every member below is for the main thread.
class BackgroundTaskManager final : public PackageBackgroundTasks, public TypoSource
{
public:
    static constexpr const char *queueLabel = "com.corlan.storvane.spellchecker";

    // `context` is the package's object context: the typos of its deleted texts are dropped. The spell
    // checker may be shared with other packages.
    BackgroundTaskManager(PackageManager *packageManager, ObjectContext *context,
                          std::shared_ptr<SpellChecker> spellChecker,
                          BackgroundExecution execution = BackgroundExecution::workerThread);
    // Waits for a running body to end; completions not yet run are dropped.
    ~BackgroundTaskManager() override;

    PackageManager *packageManager() const { return m_packageManager; }
    SpellChecker &spellChecker() const { return *m_spellChecker; }

    // Spell tasks look for misspelled words; while off they find none. Read by the worker too.
    bool spelling() const;
    void setSpelling(bool spelling);

    // Queues a task of the kind for the item; nothing for an item without text. A task for a text without
    // attributed string may wait, and is dropped when its turn comes.
    void add(BaseItem *item, BackgroundTaskType kind);
    // Removes the stored typos of the root and every descendant, then queues a spell task for each.
    void removeSpellingInfo(BaseItem *root);
    // Position in the waiting order of the first waiting task for the same item (either kind).
    std::optional<int> index(const BackgroundTask &task) const;
    bool isWaiting(const BaseItem *item, BackgroundTaskType kind) const;
    int waitingCount() const { return int(m_waitingOrder.size()); }
    bool taskBeingProcessed() const { return m_taskBeingProcessed; }

    // Delegates are told in the order added; a delegate added twice is told twice. remove takes every copy
    // out; a delegate must be removed before it goes (a closing window removes its controller).
    void add(BackgroundTaskDelegate *delegate);
    void remove(BackgroundTaskDelegate *delegate);
    const std::vector<BackgroundTaskDelegate *> &delegates() const { return m_delegates; }

    // The misspelled ranges stored for a text (for the item's current text); none when nothing is stored.
    std::optional<QSet<TextRange>> typos(const Text *text) const;
    std::optional<QSet<TextRange>> typos(const BaseItem *item) const;
    void setTypos(const QSet<TextRange> &typos, const Text *text);
    // TypoSource: the stored typos of the item's text, empty when none.
    QSet<TextRange> typos(const BaseItem &item) const override;

    // The characters whose names are highlighted, in the order added, each once.
    const std::vector<Charakter *> &highlightCharacters() const { return m_highlightCharacters; }
    // Appends the character unless it is there already.
    void addHighlightCharacter(Charakter *charakter);
    // Removes the character; nothing when it is not there.
    void removeHighlightCharacter(Charakter *charakter);

    BackgroundTaskManager(const BackgroundTaskManager &) = delete;
    BackgroundTaskManager &operator=(const BackgroundTaskManager &) = delete;

private:
    class Worker;
    struct Key
    {
        BaseItem *item;
        BackgroundTaskType type;
        friend bool operator==(const Key &a, const Key &b) { return a.item == b.item && a.type == b.type; }
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.item, int(key.type)); }
    };
    using TaskPointer = std::shared_ptr<BackgroundTask>;

    TaskPointer makeTask(BaseItem &item, BackgroundTaskType kind);
    void process(const TaskPointer &task);
    void complete(const TaskPointer &task);
    void taskHasNewInfo(const BackgroundTask &task);
    // Puts a task for the item in the waiting order, unless one of the kind waits already.
    void wait(const Key &key);
    void startNextWaiting();

    PackageManager *m_packageManager;
    std::shared_ptr<SpellChecker> m_spellChecker;
    BackgroundExecution m_execution;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::unique_ptr<Worker> m_worker;
    std::atomic<bool> m_spelling = true;

    // The waiting tasks in the order they came, and the same keys as a set, in which a task of the item
    // and kind is found by its key. A waiting task is only its key: it is made when it starts.
    std::deque<Key> m_waitingOrder;
    QSet<Key> m_waiting;
    bool m_taskBeingProcessed = false;

    std::vector<BackgroundTaskDelegate *> m_delegates;
    QHash<const Text *, QSet<TextRange>> m_typos;
    std::vector<Charakter *> m_highlightCharacters;
    class ChangeObserver;
    std::unique_ptr<ChangeObserver> m_changes;
};

// The spell checker that every package shares: the interface locale's dictionary, logging into the log.
std::shared_ptr<SpellChecker> sharedSpellChecker();

// The factory of PackageEditorServices::makeBackgroundTaskManager: a manager on the shared spell checker
// and a worker thread, over the package's object context.
std::unique_ptr<PackageBackgroundTasks> makeBackgroundTaskManager(PackageManager &packageManager);
