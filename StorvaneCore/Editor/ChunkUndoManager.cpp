#include "Editor/ChunkUndoManager.h"

#include "Editor/Dispatcher.h"

#include "Selection/Selection.h"
#include "Model/Revision.h"

#include "Foundation/FatalError.h"
#include "Foundation/UndoManager.h"
#include "ObjectStore/ObjectContext.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

QString toString(NotchKind kind)
{
    switch (kind) {
    case NotchKind::start: return QStringLiteral("start");
    case NotchKind::delete_: return QStringLiteral("delete");
    case NotchKind::insert: return QStringLiteral("insert");
    case NotchKind::click: return QStringLiteral("click");
    case NotchKind::structural: return QStringLiteral("structural");
    case NotchKind::arrows: return QStringLiteral("arrows");
    }
    return QStringLiteral("?");
}

void PrintTo(NotchKind kind, std::ostream *os)
{
    *os << toString(kind).toStdString();
}

ChunkUndoManagerDelegate::~ChunkUndoManagerDelegate() = default;
ChunkUndoDispatch::~ChunkUndoDispatch() = default;
ChunkUndoEditor::~ChunkUndoEditor() = default;

namespace {

const QString undoPartTwoName = QStringLiteral("undo part ii");
const QString redoPartTwoName = QStringLiteral("redo part ii");
// How often a waiting Undo looks at the dispatcher again: the dispatcher's own pass interval.
constexpr qint64 waitingUndoRetryMs = 1;

// The package's dispatcher behind the chunk undo's narrow view of it.
class PackageDispatch final : public ChunkUndoDispatch
{
public:
    explicit PackageDispatch(Dispatcher &dispatcher)
        : m_dispatcher(dispatcher)
    {
    }
    bool inExecution() const override { return m_dispatcher.inExecution(); }
    void addPostAction(const QString &name, std::function<void()> action) override
    {
        m_dispatcher.addPostAction(name, std::move(action));
    }

private:
    Dispatcher &m_dispatcher;
};

double systemSecondsSince1970()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

ChunkUndoManager::ChunkUndoManager(UndoManager *uma, WallClock wallClock)
    : m_undoManager(uma)
    , m_wallClock(wallClock ? std::move(wallClock) : WallClock(systemSecondsSince1970))
{
    if (!m_undoManager)
        return;
    m_undoManager->setGroupsByEvent(true);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto token = center.addObserver(UndoManager::didUndoChangeNotification, m_undoManager,
                                          [this](const Notification &) {
                                              // A snapshot: an action may remove itself or another.
                                              const auto actions = m_actions;
                                              for (const auto &entry : actions)
                                                  if (std::any_of(m_actions.begin(), m_actions.end(),
                                                                  [&](const auto &a) { return a.token == entry.token; }))
                                                      entry.action();
                                          });
    m_didUndoObserver = ObserverRegistration(center, token);
}

ChunkUndoManager::~ChunkUndoManager()
{
    if (m_waitingUndoTask)
        MainQueue::shared().cancel(m_waitingUndoTask);
    // Our undo actions capture this object.
    if (m_undoManager)
        m_undoManager->removeAllActions(this);
}

void ChunkUndoManager::setObjectContext(ObjectContext *objectContext)
{
    m_objectContext = objectContext;
}

void ChunkUndoManager::setPackage(PackageManager &packageManager, Dispatcher &dispatcher)
{
    m_packageManager = &packageManager;
    m_packageDispatch = std::make_unique<PackageDispatch>(dispatcher);
    m_dispatcher = m_packageDispatch.get();
}

UndoManager &ChunkUndoManager::undoManager() const
{
    if (!m_undoManager)
        fatalError(QStringLiteral("The chunk undo manager has no undo manager"));
    return *m_undoManager;
}

ChunkUndoDispatch &ChunkUndoManager::requireDispatcher() const
{
    if (!m_dispatcher)
        fatalError(QStringLiteral("The chunk undo manager has no dispatcher"));
    return *m_dispatcher;
}

qint64 ChunkUndoManager::nowSeconds() const
{
    return qint64(std::floor(m_wallClock()));
}

// Resetting and switching registration off ---------------------------------------------------------------

void ChunkUndoManager::reset()
{
    if (!m_objectContext)
        fatalError(QStringLiteral("The chunk undo manager was reset without an object context"));
    undoManager().removeAllActions();
    m_undoChunks.clear();
    m_redoChunks.clear();
    m_objectContext->setUndoManager(m_undoManager);
}

void ChunkUndoManager::disable()
{
    undoManager().disableUndoRegistration();
}

void ChunkUndoManager::enable()
{
    undoManager().enableUndoRegistration();
}

bool ChunkUndoManager::canUndo() const
{
    return undoManager().canUndo();
}

bool ChunkUndoManager::canRedo() const
{
    return undoManager().canRedo();
}

// Notches ---------------------------------------------------------------------------------------------------

static QString nameOfKind(NotchKind kind)
{
    switch (kind) {
    case NotchKind::insert: return QStringLiteral("Typing");
    case NotchKind::delete_: return QStringLiteral("Delete");
    case NotchKind::start:
    case NotchKind::click:
    case NotchKind::structural:
    case NotchKind::arrows: break;
    }
    return QStringLiteral("Change");
}

void ChunkUndoManager::addNotch(NotchKind kind, const QString &name)
{
    if (m_actionDepth > 0)
        return;
    const QString chunkName = name.isEmpty() ? nameOfKind(kind) : name;
    const bool byKind = kindChangeNotches(m_lastKind, kind);
    const qint64 now = nowSeconds();
    bool notched = false;
    if (m_lastKind == NotchKind::insert && kind == NotchKind::insert) {
        // Measured from the start of the run, not from the last keystroke.
        if (now - m_beginOfCurrentInsert > typingChunkSeconds) {
            m_beginOfCurrentInsert = now;
            notched = true;
        }
    } else if (kind == NotchKind::insert) {
        m_beginOfCurrentInsert = now;
        notched = byKind;
    } else {
        notched = byKind;
    }
    // Undo takes back whole groups of the undo manager, one per pass of the event loop. A click or a
    // caret move that follows a step in the same pass (the page taking the click that ended a form
    // field's edit) begins a group of its own: an edit that later fills its chunk is undone alone, not
    // with the step.
    if (notched && (kind == NotchKind::click || kind == NotchKind::arrows) && m_stepOpen && !m_doingUndo
        && !m_doingRedo && changeCount() != m_changesAtTopChunk)
        undoManager().closeAutomaticGroup();
    const bool edits = kind != NotchKind::click && kind != NotchKind::arrows;
    if (notched) {
        registerNotch(chunkName, edits);
    } else if (topChunkIsEmpty() || (edits && !m_undoChunks.empty() && !m_undoChunks.back().namedByEdit)) {
        // The edit fills the chunk a click or a caret move began: the chunk is named after it, also when
        // the edit changed something before it announced its kind (a deletion first unlocks its pages).
        m_undoChunks.back().name = chunkName;
        m_undoChunks.back().namedByEdit = edits;
    }
    m_lastKind = kind;
}

void ChunkUndoManager::beginAction(const QString &name)
{
    // The pending edit's own write begins an action too: it must not ask again.
    if (m_actionDepth == 0 && !m_doingUndo && !m_doingRedo && m_pendingEditWriter && !m_writingPendingEdit) {
        const quint64 before = changeCount();
        m_writingPendingEdit = true;
        m_pendingEditWriter();
        m_writingPendingEdit = false;
        // Undo takes back whole groups of the undo manager, and one pass of the event loop is one group:
        // the edit's group closes here, or the action's changes would join it.
        if (changeCount() != before)
            undoManager().closeAutomaticGroup();
    }
    if (m_actionDepth++ == 0 && !m_doingUndo && !m_doingRedo) {
        registerNotch(name.isEmpty() ? nameOfKind(NotchKind::structural) : name, true);
        m_lastKind = NotchKind::structural;
    }
}

void ChunkUndoManager::markStep(const QString &name)
{
    addNotch(NotchKind::structural, name);
    m_stepOpen = m_actionDepth == 0 && !m_doingUndo && !m_doingRedo;
}

void ChunkUndoManager::endAction()
{
    if (m_actionDepth == 0)
        return;
    // Whatever comes next, even typing, is a chunk of its own.
    if (--m_actionDepth == 0) {
        m_lastKind = NotchKind::structural;
        m_stepOpen = !m_doingUndo && !m_doingRedo;
    }
}

QString ChunkUndoManager::undoActionName() const
{
    if (!canUndo())
        return {};
    // The chunks the next Undo takes back: the empty ones on top and the first that changed something.
    for (auto it = m_undoChunks.rbegin(); it != m_undoChunks.rend(); ++it) {
        const bool empty = it == m_undoChunks.rbegin() ? topChunkIsEmpty() : it->empty;
        if (!empty)
            return it->name;
    }
    return {};
}

QString ChunkUndoManager::redoActionName() const
{
    // A Redo brings back first the chunk that its Undo took back last, the one that changed something.
    if (!canRedo() || m_redoChunks.empty() || m_redoChunks.back().empty)
        return {};
    return m_redoChunks.back().name;
}

quint64 ChunkUndoManager::changeCount() const
{
    return undoManager().registrationCount() - m_ownRegistrations;
}

void ChunkUndoManager::countOwnRegistration()
{
    // Counted as the undo manager counts: while registration is on.
    if (undoManager().isUndoRegistrationEnabled())
        ++m_ownRegistrations;
}

bool ChunkUndoManager::topChunkIsEmpty() const
{
    return !m_undoChunks.empty() && m_undoChunks.back().empty && changeCount() == m_changesAtTopChunk;
}

void ChunkUndoManager::settleTopChunk()
{
    if (!m_undoChunks.empty())
        m_undoChunks.back().empty = topChunkIsEmpty();
}

void ChunkUndoManager::registerNotch(const QString &name, bool namedByEdit)
{
    if (!undoManager().isUndoRegistrationEnabled())
        return;
    settleTopChunk();
    m_stepOpen = false;
    const quint64 notch = m_nextNotch++;
    countOwnRegistration();
    undoManager().registerUndo(this, [this, notch] { setNotchWithTime(notch); });
    // A new chunk: what was undone can no longer be redone.
    m_undoChunks.push_back({notch, name, true, namedByEdit});
    m_redoChunks.clear();
    m_changesAtTopChunk = changeCount();
}

// Moves the chunk of `notch` from one stack to the other. Entries above it have lost their notches (the
// undo manager forgot them) and go.
template<class C>
static void moveChunk(quint64 notch, std::vector<C> &from, std::vector<C> &to)
{
    const auto it = std::find_if(from.rbegin(), from.rend(), [notch](const C &c) { return c.notch == notch; });
    if (it == from.rend())
        return;
    const C chunk = *it;
    from.erase(std::prev(it.base()), from.end());
    to.push_back(chunk);
}

void ChunkUndoManager::setNotchWithTime(quint64 notch)
{
    UndoManager &uma = undoManager();
    countOwnRegistration();
    uma.registerUndo(this, [this, notch] { setNotchWithTime(notch); });
    m_undoNotch = true;
    if (uma.isUndoing()) {
        moveChunk(notch, m_undoChunks, m_redoChunks);
    } else if (uma.isRedoing()) {
        moveChunk(notch, m_redoChunks, m_undoChunks);
    }
}

// Selection records ---------------------------------------------------------------------------------------

ChunkUndoManager::Record ChunkUndoManager::recordOf(const std::shared_ptr<ChunkUndoEditor> &editor)
{
    return Record{SelectionPlusRevision{SerializedSelection(editor->undoSelection()), editor->recordIdentity(),
                                        editor->shownRevision()},
                  editor};
}

void ChunkUndoManager::registerBeforeRecord(const std::shared_ptr<ChunkUndoEditor> &editor)
{
    registerBefore(recordOf(editor));
}

void ChunkUndoManager::registerAfterRecord(const std::shared_ptr<ChunkUndoEditor> &editor)
{
    registerAfter(recordOf(editor));
}

void ChunkUndoManager::registerBefore(const Record &record)
{
    countOwnRegistration();
    undoManager().registerUndo(this, [this, record] { setBeforeAction(record); });
}

void ChunkUndoManager::registerAfter(const Record &record)
{
    countOwnRegistration();
    undoManager().registerUndo(this, [this, record] { setAfterAction(record); });
}

// Each list keeps one record per revision: the one met last.
template<class R>
static void keepLatestPerRevision(std::vector<R> &records, const R &record)
{
    std::erase_if(records, [&](const R &r) { return r.value.revision == record.value.revision; });
    records.push_back(record);
}

void ChunkUndoManager::setBeforeAction(const Record &record)
{
    registerBefore(record);
    keepLatestPerRevision(m_beforeRecords, record);
}

void ChunkUndoManager::setAfterAction(const Record &record)
{
    registerAfter(record);
    keepLatestPerRevision(m_afterRecords, record);
}

static std::vector<SelectionPlusRevision> valuesOf(const auto &records)
{
    std::vector<SelectionPlusRevision> values;
    for (const auto &record : records)
        values.push_back(record.value);
    return values;
}

std::vector<SelectionPlusRevision> ChunkUndoManager::selectionAndRevisionBeforeControllerAction() const
{
    return valuesOf(m_beforeRecords);
}

std::vector<SelectionPlusRevision> ChunkUndoManager::selectionAndRevisionAfterControllerAction() const
{
    return valuesOf(m_afterRecords);
}

// Undo and redo -------------------------------------------------------------------------------------------

void ChunkUndoManager::undo()
{
    if (requireDispatcher().inExecution() || m_pendingUndos > 0) {
        ++m_pendingUndos;
        scheduleWaitingUndo();
        return;
    }
    runUndo();
}

void ChunkUndoManager::scheduleWaitingUndo()
{
    if (m_waitingUndoTask)
        return;
    m_waitingUndoTask = MainQueue::shared().postAfter(waitingUndoRetryMs, [this] {
        m_waitingUndoTask = 0;
        if (m_pendingUndos == 0)
            return;
        if (!m_dispatcher || m_dispatcher->inExecution()) {
            scheduleWaitingUndo();
            return;
        }
        --m_pendingUndos;
        runUndo();
        if (m_pendingUndos > 0)
            scheduleWaitingUndo();
    });
}

void ChunkUndoManager::runUndo()
{
    m_beforeRecords.clear();
    m_doingUndo = true;
    m_undoNotch = false;
    forEachDelegate(&ChunkUndoManagerDelegate::willUndoChunk);
    UndoManager &uma = undoManager();
    settleTopChunk();
    int steps = 0;
    // Back to a notch; on past it while what was taken back changed nothing (a chunk that a click
    // began and no edit followed), so that every Undo takes back an edit.
    bool tookBackAChange = false;
    do {
        const quint64 changesBefore = changeCount();
        m_undoNotch = false;
        while (!m_undoNotch && uma.canUndo()) {
            uma.undo();
            ++steps;
        }
        // Taking back a change registers its redo.
        tookBackAChange = changeCount() != changesBefore;
    } while (m_undoNotch && !tookBackAChange && uma.canUndo());
    if (steps > 0)
        m_redoCounter.push_back(steps);
    m_changesAtTopChunk = changeCount();
    requireDispatcher().addPostAction(undoPartTwoName, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            undoPartTwo();
    });
}

void ChunkUndoManager::undoPartTwo()
{
    forEachDelegate(&ChunkUndoManagerDelegate::didUndoChunk);
    m_doingUndo = false;
    restore(m_beforeRecords);
}

void ChunkUndoManager::redo()
{
    m_doingRedo = true;
    m_afterRecords.clear();
    forEachDelegate(&ChunkUndoManagerDelegate::willRedoChunk);
    int steps = 1;
    if (!m_redoCounter.empty()) {
        steps = std::max(1, m_redoCounter.back());
        m_redoCounter.pop_back();
    }
    UndoManager &uma = undoManager();
    m_undoNotch = false;
    for (int i = 0; i < steps && uma.canRedo(); ++i)
        uma.redo();
    m_changesAtTopChunk = changeCount();
    requireDispatcher().addPostAction(redoPartTwoName, [this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            redoPartTwo();
    });
}

void ChunkUndoManager::redoPartTwo()
{
    forEachDelegate(&ChunkUndoManagerDelegate::didRedoChunk);
    m_doingRedo = false;
    restore(m_afterRecords);
}

void ChunkUndoManager::restore(const std::vector<Record> &records)
{
    // A copy: showing a revision reaches the delegates, which may start another edit.
    const auto snapshot = records;
    for (const Record &record : snapshot) {
        ChunkUndoEditor &editor = *record.editor;
        Revision *revision = record.value.revision;
        // An editor whose window has closed, or a revision that no longer exists, is passed over.
        if (!editor.isAlive() || !revision || revision->removedFromContext())
            continue;
        if (editor.shownRevision() != revision)
            editor.showRevision(*revision);
        Selection &selection = editor.undoSelection();
        if (!record.value.serializedSelection.equals(selection))
            record.value.serializedSelection.restore(selection, true);
    }
}

// Editors, delegates, actions ---------------------------------------------------------------------------------

void ChunkUndoManager::addDelegate(ChunkUndoManagerDelegate &delegate)
{
    if (std::find(m_delegates.begin(), m_delegates.end(), &delegate) == m_delegates.end())
        m_delegates.push_back(&delegate);
}

void ChunkUndoManager::removeDelegate(ChunkUndoManagerDelegate &delegate)
{
    std::erase(m_delegates, &delegate);
}

void ChunkUndoManager::forEachDelegate(void (ChunkUndoManagerDelegate::*call)())
{
    // Walked over a snapshot; a delegate removed by an earlier one's call is not called any more.
    const auto snapshot = m_delegates;
    for (ChunkUndoManagerDelegate *delegate : snapshot)
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
            (delegate->*call)();
}

ChunkUndoManager::ActionToken ChunkUndoManager::whenUndoDone(std::function<void()> action)
{
    const ActionToken token = m_nextToken++;
    m_actions.push_back({token, std::move(action)});
    return token;
}

void ChunkUndoManager::removeWhenUndoDone(ActionToken token)
{
    std::erase_if(m_actions, [token](const WhenUndoDoneAction &a) { return a.token == token; });
}

// Debugging ---------------------------------------------------------------------------------------------------

static void appendStack(QStringList &lines, const QStringList &entries)
{
    if (entries.isEmpty())
        lines << QStringLiteral("Empty");
    else
        lines << entries;
}

QString ChunkUndoManager::stacksDescription(const QString &title) const
{
    const QString banner(60, QLatin1Char('='));
    QStringList lines;
    lines << banner << QStringLiteral("=   S T A C K S :   ") + title << banner;
    lines << QStringLiteral("UNDO * UNDO * UNDO * UNDO * UNDO");
    if (m_undoManager)
        appendStack(lines, m_undoManager->undoStackDescription());
    else
        lines << QStringLiteral("nil");
    lines << QStringLiteral("REDO * REDO * REDO * REDO * REDO");
    if (m_undoManager)
        appendStack(lines, m_undoManager->redoStackDescription());
    else
        lines << QStringLiteral("nil");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void ChunkUndoManager::showStacks(const QString &title) const
{
    std::fputs(stacksDescription(title).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

std::unique_ptr<PackageChunkUndo> makeChunkUndoManager(UndoManager *uma)
{
    return std::make_unique<ChunkUndoManager>(uma);
}
