/*
 * Assembles a document session and takes it apart again. Each opening hands start() two callables,
 * one that makes the package and one that opens it. start() makes the undo manager and the
 * dispatcher first, since the package is made with both, and links the parts once the package is
 * open. Controllers can be made only while m_open is set, and close() does its work only then.
 */
#include "Editor/DocumentSession.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentChunkUndo.h"
#include "Editor/EditorController.h"
#include "Package/PackageManager.h"

#include "Foundation/UndoManager.h"

#include <algorithm>

Result<std::unique_ptr<DocumentSession>, Failure> DocumentSession::open(const QString &url, Options options)
{
    // Copied before `options` is moved from below. The lambdas can hold this copy and `url` by
    // reference because start() calls both before it returns.
    const std::optional<QString> chosenTemplate = options.chosenTemplate;
    return start(
        std::move(options),
        [&url](UndoManager *undoManager, std::shared_ptr<Dispatcher> dispatcher) {
            return PackageManager::instanceFor(url, undoManager, std::move(dispatcher));
        },
        [&chosenTemplate](PackageManager &package) { return package.open(chosenTemplate); });
}

Result<std::unique_ptr<DocumentSession>, Failure> DocumentSession::openNew(Options options)
{
    const std::optional<QString> chosenTemplate = options.chosenTemplate;
    return start(std::move(options), PackageManager::instanceForNewPackage,
                 [&chosenTemplate](PackageManager &package) { return package.open(chosenTemplate); });
}

Result<std::unique_ptr<DocumentSession>, Failure> DocumentSession::openCopyOf(PackageManager &source, Options options)
{
    return start(std::move(options), PackageManager::instanceForNewPackage,
                 [&source](PackageManager &package) { return package.openAsCopyOf(source); });
}

Result<std::unique_ptr<DocumentSession>, Failure> DocumentSession::start(
    Options options,
    const std::function<std::shared_ptr<PackageManager>(UndoManager *, std::shared_ptr<Dispatcher>)> &makePackage,
    const std::function<PackageStatus(PackageManager &)> &openPackage)
{
    std::unique_ptr<DocumentSession> session(new DocumentSession);
    session->m_undoManager = options.makeUndoManager ? options.makeUndoManager() : std::make_unique<UndoManager>();
    session->m_dispatcher = std::make_shared<Dispatcher>();
    // The package gets a bare pointer to the undo manager but a share of the dispatcher. Members
    // are destroyed in reverse order, so the session drops its package before its undo manager.
    session->m_packageManager = makePackage(session->m_undoManager.get(), session->m_dispatcher);
    PackageManager &packageManager = *session->m_packageManager;
    // m_open is still false, so the session's own close() would return at once; the package is
    // closed directly instead.
    if (auto opened = openPackage(packageManager); !opened.ok()) {
        (void)packageManager.close();
        return Failure(opened.error().message());
    }
    // Set before the check below, whose failure path needs session->close() to reach the package.
    session->m_open = true;
    // Only the first user of a package opens it, so the package holds this session's dispatcher.
    session->m_chunkUndo = dynamic_cast<DocumentChunkUndo *>(packageManager.chunkUndoManager());
    if (!session->m_chunkUndo) {
        (void)session->close();
        return Failure(QStringLiteral("The document was opened without the editor services."));
    }

    session->dispatcher().setObjectContext(packageManager.objectContext());
    session->setSaveAction(std::move(options.saveAction));
    session->m_chunkUndo->setPackage(packageManager, session->dispatcher());
    DocumentChunkUndo *chunkUndo = session->m_chunkUndo;
    // A weak pointer, so that the queued action does not keep the package alive; the bare
    // `chunkUndo` is used only after it has locked.
    std::weak_ptr<PackageManager> package = session->m_packageManager;
    session->dispatcher().addPostAction(QStringLiteral("undoreset"), [chunkUndo, package] {
        // Nothing once the package has closed.
        if (const auto alive = package.lock(); alive && alive->objectContext())
            chunkUndo->reset();
    });
    return session;
}

DocumentSession::~DocumentSession()
{
    (void)close();
}

Result<EditorController *, Failure> DocumentSession::makeController(bool main)
{
    if (!m_open)
        return Failure(QStringLiteral("The document is closed."));
    auto made = EditorController::create(*m_packageManager, main);
    if (!made.ok())
        return made.error();
    m_controllers.push_back(std::move(made).value());
    return m_controllers.back().get();
}

void DocumentSession::closeController(EditorController &controller)
{
    const auto it = std::find_if(m_controllers.begin(), m_controllers.end(),
                                 [&](const auto &owned) { return owned.get() == &controller; });
    if (it == m_controllers.end())
        return;
    // Killed while it still exists; erase() then destroys it, and the caller's reference dangles.
    controller.delegates().kill();
    m_controllers.erase(it);
}

void DocumentSession::setSaveAction(std::function<void()> action)
{
    dispatcher().setSaveAction(std::move(action));
}

PackageStatus DocumentSession::close()
{
    if (!m_open)
        return {};
    // Cleared first, so that the destructor's call after an explicit close() returns at the check
    // above.
    m_open = false;
    while (!m_controllers.empty()) {
        m_controllers.back()->delegates().kill();
        m_controllers.pop_back();
    }
    // Unhooked before the package closes, so that a save made while closing no longer runs the
    // caller's action.
    dispatcher().setSaveAction({});
    dispatcher().setObjectContext(nullptr);
    return m_packageManager->close();
}
