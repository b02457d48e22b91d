#pragma once

#include "Editor/DocumentChunkUndo.h"
#include "Editor/EditorDelegate.h"
#include "Editor/RedrawTarget.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/MainQueue.h"

#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class DocumentSession;
class EditorController;
class ObjectContext;
class Revision;

namespace EditorTestSupport {

// The package's chunked undo as the session sees it, recording what it is told in a shared log.
class FakeChunkUndo final : public DocumentChunkUndo
{
public:
    FakeChunkUndo(UndoManager *uma, std::shared_ptr<QStringList> log) : m_uma(uma), m_log(std::move(log)) {}
    void setObjectContext(ObjectContext *objectContext) override;
    UndoManager *internalUndoManager() const override { return m_uma; }
    void setPackage(PackageManager &packageManager, Dispatcher &dispatcher) override;
    void reset() override;

    PackageManager *packageManager = nullptr;
    Dispatcher *dispatcher = nullptr;

private:
    UndoManager *m_uma;
    std::shared_ptr<QStringList> m_log;
};

class FakeBackgroundTasks final : public PackageBackgroundTasks
{
};

// The editor services of the tests: the fake chunked undo and background tasks. Without background
// tasks when `withBackgroundTasks` is false.
PackageEditorServices fakeEditorServices(std::shared_ptr<QStringList> log, bool withBackgroundTasks = true);

// A delegate that writes every call it receives into a log, prefixed with its name.
class RecordingDelegate : public EditorDelegate
{
public:
    RecordingDelegate(QString name, std::shared_ptr<QStringList> log) : m_name(std::move(name)), m_log(std::move(log)) {}

    const void *editorDelegateId() const override { return this; }
    void redisplay(Page &page, const std::optional<QRectF> &rect) override;
    void redisplayEveryPage(Revision &revision) override;
    void modified(Page &page) override;
    void triedToModifyLockedRevision() override { record(QStringLiteral("tried")); }
    void commitModifications() override { record(QStringLiteral("commit")); }
    void coreDataNotification(const CoreDataNotificationObject &info) override;

    // Run at the start of every coreDataNotification.
    std::function<void(const CoreDataNotificationObject &)> onNotification;
    int notifications = 0;

protected:
    void record(const QString &call) { *m_log << m_name + u':' + call; }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

// A view that records the areas marked on it.
class RecordingTarget final : public RedrawTarget
{
public:
    RecordingTarget(QString name, std::shared_ptr<QStringList> log) : m_name(std::move(name)), m_log(std::move(log)) {}
    void markNeedsDisplay(const std::optional<QRectF> &rect) override;

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

// What a document package is made of.
struct DocumentSpec
{
    QString templateName = QStringLiteral("Screenplay");
    // A generated script in the first revision; none leaves the root empty.
    std::optional<ScriptOptions> script = ScriptOptions{1, 3, 6};
    // Revisions copied behind the first one.
    int furtherRevisions = 0;
    // Metadata entries besides "template".
    ArchiveMap metadata;
    // Runs on the context before the save, with the revisions in chain order.
    std::function<void(ObjectContext &, const std::vector<Revision *> &)> edit;
};

// A document whose first revision holds the tree given as an indented outline, one item a line, two
// blanks per level: a kind code and, for paragraph kinds, the text in double quotes, blanks kept
// ("G \"the  hen\""). Codes: S scene, H heading, G general, P cue, D dialogue, Par parenthetical,
// St statement, A act, AI act line. `furtherRevisions` copies of that revision follow it. A malformed
// outline throws std::invalid_argument.
//
//   S
//     H "KITCHEN"
//     G "the hen he"
DocumentSpec outlineDocument(const QString &outline, int furtherRevisions = 0,
                             const QString &templateName = QStringLiteral("Screenplay"));

// A folder of packages, the editor services of the tests installed in the package environment, and
// virtual time on the main queue. Sessions left open are closed at the end.
class EditorPackages
{
public:
    EditorPackages();
    ~EditorPackages();

    // Makes a package from the given DocumentSpec under the folder; ends the test on failure. A spec
    // without an edit step or metadata that made a package before in this process gets a copy of it, the
    // first time this folder asks for it.
    QString makePackage(const QString &name, const DocumentSpec &spec);
    // Makes the package itself, always.
    QString makeFreshPackage(const QString &name, const DocumentSpec &spec);
    // Opens it through a document session.
    std::unique_ptr<DocumentSession> open(const QString &package);

    // Lets the queue run every task due in the next `ms` milliseconds.
    void advance(qint64 ms) { queue.advance(ms); }
    // One pass of the event loop, time standing still: the tasks due now, then the idle tasks posted
    // before it, such as one pass of the dispatcher.
    void turn() { MainQueue::shared().runDue(); }

    MainQueueTestDriver queue;
    std::shared_ptr<QStringList> serviceLog = std::make_shared<QStringList>();
    QTemporaryDir folder;

private:
    QSet<QString> m_specsMade;
};

} // namespace EditorTestSupport
