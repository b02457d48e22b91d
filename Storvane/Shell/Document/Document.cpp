#include "Shell/Document/Document.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Binding/Bindable.h"
#include "Kit/Lists/ImageCache.h"
#include "Shell/Document/DocumentPortrait.h"
#include "Shell/Document/DocumentWindow.h"
#include "Shell/Document/FurtherWindow.h"
#include "Shell/Document/ImportProgressDialog.h"
#include "Shell/Document/LoadTimeRepairs.h"
#include "Shell/Document/PaneSetup.h"
#include "Shell/Document/PreferencesController.h"
#include "Shell/Document/SaveLocationDialog.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescriptions.h"
#include "Kit/Panes/WindowToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Panes/Write/WriterDescription.h"
#include "Panes/Analyze/CommonClasses/Tempinator.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/DocumentChunkUndo.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Layout/ProxyContainer.h"
#include "Import/Importer.h"
#include "Model/Mood.h"
#include "Model/Root.h"
#include "Package/PackageLocations.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Services/Preferences.h"
#include "Text/AttributedString.h"

#include "Foundation/FatalError.h"
#include "Foundation/UndoManager.h"
#include "Foundation/UserDefaults.h"
#include "ObjectStore/ObjectContext.h"

#include <QAction>
#include <QApplication>
#include <QCborArray>
#include <QCborValue>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

// The document's undo manager: reports every top-level group that closes with actions in it, and
// whether it was done, undone or redone.
class Document::EditCounter final : public UndoManager
{
public:
    // Makes a counter for a session and tells `made` which.
    static std::function<std::unique_ptr<UndoManager>()> maker(EditCounter *&made)
    {
        return [&made] {
            auto counter = std::make_unique<EditCounter>();
            made = counter.get();
            return counter;
        };
    }

    std::function<void(int delta)> groupClosed = [](int) {};

    void registerUndo(const void *target, Action action) override
    {
        if (isUndoRegistrationEnabled())
            m_groupHasActions = true;
        UndoManager::registerUndo(target, std::move(action));
    }
    void endUndoGrouping() override
    {
        const bool topLevel = groupingLevel() == 1;
        const int delta = isUndoing() ? -1 : 1;
        UndoManager::endUndoGrouping();
        if (!topLevel || !m_groupHasActions)
            return;
        m_groupHasActions = false;
        groupClosed(delta);
    }

private:
    bool m_groupHasActions = false;
};

namespace {

// The share of an import's progress bar that reading the file and building the tree fill; the window's
// first layout fills the rest.
constexpr double importShareOfProgress = 0.3;

Document::Environment &environment()
{
    static Document::Environment shared;
    return shared;
}

std::vector<std::unique_ptr<Document>> &openDocuments()
{
    static std::vector<std::unique_ptr<Document>> list;
    return list;
}

void tearDownOpenDocuments()
{
    auto documents = std::move(openDocuments());
    openDocuments().clear();
    documents.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Tempinator::cleanAll(); // the report files of panels that outlive their documents
}

const QString windowFrameKey = QStringLiteral("MainWindow");

// The pane each recently shown document was left on: its file's absolute path and the pane's index,
// most recent first, kept for so many documents. A preference of this computer, not part of the
// document: switching panes is no edit.
const QString lastPanesKey = QStringLiteral("LastPaneOfDocuments");
constexpr qsizetype lastPanesKept = 100;

QCborArray documentLastPanes()
{
    const std::optional<QByteArray> stored = UserDefaults::standard().data(lastPanesKey);
    return stored ? QCborValue::fromCbor(*stored).toArray() : QCborArray();
}

std::optional<int> documentLastPane(const QString &path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    for (const QCborValue &entry : documentLastPanes())
        if (entry.toArray().at(0).toString() == key)
            return int(entry.toArray().at(1).toInteger(-1));
    return std::nullopt;
}

void rememberDocumentLastPane(const QString &path, int pane)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    QCborArray kept{QCborArray{key, pane}};
    for (const QCborValue &entry : documentLastPanes())
        if (entry.toArray().at(0).toString() != key && kept.size() < lastPanesKept)
            kept.append(entry);
    UserDefaults::standard().setData(lastPanesKey, QCborValue(kept).toCbor());
}

} // namespace

// Creation ----------------------------------------------------------------------------------------------

void Document::setEnvironment(Environment newEnvironment)
{
    environment() = std::move(newEnvironment);
}

Document::Document(std::unique_ptr<DocumentSession> session, EditCounter *counter, Origin origin)
    : m_session(std::move(session))
    , m_counter(counter)
    , m_fileUrl(std::move(origin.fileUrl))
    , m_isExample(origin.isExample)
    , m_imageSource(std::move(origin.imageSource))
    , m_importWarnings(std::move(origin.importWarnings))
    , m_firstLayoutProgress(origin.firstLayoutProgress)
{
    registerPanes();
    static const bool jumpsKnowTheActiveDocument = [] {
        Jumps::setCurrentDocumentProvider([]() -> JumpingDocument * { return Document::current(); });
        return true;
    }();
    Q_UNUSED(jumpsKnowTheActiveDocument);
    m_counter->groupClosed = [this](int delta) {
        if (m_countsEdits)
            updateChangeCount(delta);
    };
    // The edited state follows the undo groups and the save entry point; the context's own save (also
    // the one a duplicate makes of the working store) changes nothing here.
    m_session->setSaveAction({});
    // A field that still has the keyboard writes its edit before a button's or menu's action begins
    // (the button takes no focus), so that the edit is an Undo of its own and not part of the action.
    dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()).setPendingEditWriter([] {
        auto *field = dynamic_cast<Bindable *>(QApplication::focusWidget());
        if (field && !field->writingEdit())
            field->controlToObjectState();
    });
    packageManager().setIsExample(m_isExample);
    if (origin.edited)
        m_changeCount = 1;
    if (!m_fileUrl) {
        // The lowest number no other untitled document shows.
        std::vector<int> taken;
        for (const Document *other : documents())
            if (!other->m_fileUrl)
                taken.push_back(other->m_untitledNumber);
        m_untitledNumber = 1;
        while (std::find(taken.begin(), taken.end(), m_untitledNumber) != taken.end())
            ++m_untitledNumber;
    }
    DarkMode::shared().add(this, [this](bool dark) {
        if (dark)
            askIfPaperShouldFollowDarkMode(true);
    });
}

Document::~Document()
{
    closeDocument();
}

Document *Document::adopt(std::unique_ptr<Document> document)
{
    // The documents still open when the application ends (their questions were asked by Quit) are torn
    // down while the application and their windows still exist: at Quit, or, in a program that never ran
    // the event loop to its end, when the application object goes (its first step runs the post routines).
    // Left to the end of the process, they would be torn down after the menus' and windows' own state.
    static const bool tearsDownAtQuit = [] {
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QObject::connect(application, &QCoreApplication::aboutToQuit, application, &tearDownOpenDocuments);
            qAddPostRoutine(&tearDownOpenDocuments);
        }
        return true;
    }();
    (void)tearsDownAtQuit;
    openDocuments().push_back(std::move(document));
    return openDocuments().back().get();
}

Result<Document *, Failure> Document::fromSession(Result<std::unique_ptr<DocumentSession>, Failure> opened,
                                                  EditCounter *counter, Origin origin)
{
    if (!opened.ok())
        return opened.error();
    return adopt(std::unique_ptr<Document>(new Document(std::move(opened).value(), counter, std::move(origin))));
}

Result<Document *, Failure> Document::makeNew(const NewRequest &request)
{
    DocumentSession::Options options;
    EditCounter *counterPointer = nullptr;
    options.makeUndoManager = EditCounter::maker(counterPointer);
    const QString templateName = request.importUrl ? QStringLiteral("Screenplay") : request.templateName;
    options.chosenTemplate = templateName;
    auto opened = DocumentSession::openNew(std::move(options));
    if (!opened.ok())
        return opened.error();
    std::unique_ptr<DocumentSession> session = std::move(opened).value();
    PackageManager &package = session->packageManager();
    ObjectContext &context = *package.objectContext();
    package.metadata()->set(ArchiveValue(templateName), PackageMetadata::templateKey);
    // The first content is no edit: the window's undo reset installs the undo manager again.
    context.setUndoManager(nullptr);
    Origin origin;
    if (request.importUrl) {
        if (request.importProgress)
            request.importProgress->setStage(0, importShareOfProgress);
        // The progress dialog runs the event loop, and with it the session's first passes, whose undo
        // reset installs the undo manager again while the tree is built: each of the import's millions of
        // changes would then be kept for an undo that the window's own reset drops anyway. None is kept.
        UndoManager &undo = *session->chunkUndoManager().internalUndoManager();
        undo.disableUndoRegistration();
        const auto imported =
            importScript(*request.importUrl, context, package.metadata()->size(), request.importProgress);
        undo.enableUndoRegistration();
        context.setUndoManager(nullptr); // till the window's undo reset, as for a short import
        if (!imported.ok())
            return Failure(imported.error().message()); // the session closes the package
        // Cancelled while the tree was built: the whole new package goes, the working copy with it.
        if (request.importProgress && request.importProgress->isCancelled())
            return Failure(ImportError(ImportError::Kind::cancelled).message());
        // The imported tree is the document's first content and no window shows it yet: its insertions
        // (an object each of tens of thousands) are announced now, past the dispatcher, rather than
        // handed to the new window's editor after its first layout, which has made the layout of the
        // whole tree already and would only walk it again, the window frozen meanwhile.
        Dispatcher &dispatcher = session->dispatcher();
        dispatcher.unmountCoreDataNotifier();
        context.processPendingChanges();
        dispatcher.mountCoreDataNotifier(&context);
        origin.importWarnings = imported.value().warnings;
        origin.firstLayoutProgress = request.importProgress;
    } else {
        DocumentFactory(package).createData(request.titleFacts);
    }
    return adopt(std::unique_ptr<Document>(new Document(std::move(session), counterPointer, std::move(origin))));
}

Result<Document *, Failure> Document::read(const QString &url)
{
    DocumentSession::Options options;
    EditCounter *counterPointer = nullptr;
    options.makeUndoManager = EditCounter::maker(counterPointer);
    auto opened = DocumentSession::open(url, std::move(options));
    Origin origin;
    if (opened.ok())
        origin.fileUrl = opened.value()->packageManager().url();
    return fromSession(std::move(opened), counterPointer, std::move(origin));
}

Result<Document *, Failure> Document::open(const QString &url)
{
    if (Document *document = forUrl(url)) {
        if (QMainWindow *window = document->mainWindow()) {
            window->show();
            window->raise();
            window->activateWindow();
        }
        return document;
    }
    return read(url);
}

Result<Document *, Failure> Document::openExample(const QString &url, const std::optional<QString> &imageSource)
{
    auto example = DocumentSession::open(url);
    if (!example.ok())
        return example.error();
    DocumentSession::Options options;
    EditCounter *counterPointer = nullptr;
    options.makeUndoManager = EditCounter::maker(counterPointer);
    auto opened = DocumentSession::openCopyOf(example.value()->packageManager(), std::move(options));
    (void)example.value()->close();
    Origin origin;
    origin.isExample = true;
    origin.imageSource = imageSource;
    return fromSession(std::move(opened), counterPointer, std::move(origin));
}

Document *Document::current()
{
    const QWidget *active = QApplication::activeWindow();
    for (const auto &document : openDocuments())
        if (active && document->mainWindow() == active)
            return document.get();
    return nullptr;
}

std::vector<Document *> Document::documents()
{
    std::vector<Document *> list;
    list.reserve(openDocuments().size());
    for (const auto &document : openDocuments())
        list.push_back(document.get());
    return list;
}

Document *Document::forUrl(const QString &url)
{
    const QString canonical = PackageLocations::canonicalPackagePath(url);
    for (const auto &document : openDocuments())
        if (document->m_fileUrl && *document->m_fileUrl == canonical)
            return document.get();
    return nullptr;
}

void Document::closeAll(std::function<void(bool allClosed)> done)
{
    if (!done)
        done = [](bool) {};
    if (openDocuments().empty()) {
        done(true);
        return;
    }
    Document *first = openDocuments().front().get();
    first->close([done = std::move(done)](bool closed) mutable {
        if (!closed) {
            done(false);
            return;
        }
        closeAll(std::move(done));
    });
}

// Accessors -------------------------------------------------------------------------------------------------

SVWindow *Document::mainWindow() const
{
    return m_window.get();
}

WindowToolbar *Document::toolbar() const
{
    if (m_toolbar)
        return m_toolbar.get();
    return svToolbar();
}

SVToolbar *Document::svToolbar() const
{
    return static_cast<SVToolbar *>(m_svToolbar.data());
}

PaneContainer *Document::mainPaneContainer() const
{
    return static_cast<PaneContainer *>(m_paneContainer.data());
}

QMessageBox *Document::closeQuestion() const
{
    return static_cast<QMessageBox *>(m_closeQuestion.data());
}

PackageManager &Document::packageManager() const
{
    return m_session->packageManager();
}

Dispatcher &Document::dispatcher() const
{
    return m_session->dispatcher();
}

std::optional<QString> Document::templateName() const
{
    const PackageMetadata *metadata = packageManager().metadata();
    const auto stored = metadata ? metadata->metadata(PackageMetadata::templateKey) : std::nullopt;
    return stored ? stored->toString() : std::nullopt;
}

// The window ---------------------------------------------------------------------------------------------------

void Document::showWindow()
{
    if (m_windowShown)
        return;
    m_windowShown = true;
    m_window = makeDocumentWindow();
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
    showMissingLocalisations();

    auto made = m_session->makeController(true);
    if (!made.ok())
        fatalError("The main window's editor controller was not made: " + made.error().message());
    m_mainController = made.value();
    m_mainController->delegates().add(*this, false);
    ImportProgressDialog *progress = std::exchange(m_firstLayoutProgress, nullptr);
    if (progress) {
        progress->setStage(importShareOfProgress, 1);
        progress->holdTimersDuringStage();
        m_mainController->proxies().setPassWatcher([progress](double done) {
            progress->report(done);
            return !progress->isCancelled();
        });
    }
    createDescriptions();

    ObjectContext &context = *packageManager().objectContext();
    const bool controlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (m_isExample && !controlHeld) {
        context.setUndoManager(nullptr);
        LoadTimeRepairs::replaceTemplates(context, m_mainController->revision(), m_mainController->rootItem());
    }

    SVWindow &window = *m_window;
    auto *container = new PaneContainer(&window.contentView());
    m_paneContainer = container;
    connect(&window, &SVWindow::contentResized, container, [&window, container] { placeBelowBand(window, *container); });
    // The frame is remembered under "MainWindow"; the container takes its size before the first pane
    // is shown in it.
    if (const auto frame = UserDefaults::standard().data(windowFrameKey); !frame || !m_window->restoreGeometry(*frame))
        m_window->resize(1024, 768);
    m_window->layout()->activate();
    placeBelowBand(window, *container);
    if (environment().makeToolbar) {
        m_toolbar = environment().makeToolbar(*m_window, *this);
        m_mainController->setDisplayName(displayName());
    } else {
        // The band across the top of the content view, then the toolbar's controls in it.
        auto *band = new ToolbarBackgroundView(window);
        window.setToolbarBackgroundView(band);
        band->show();
        m_mainController->setDisplayName(displayName());
        auto *bandToolbar = new SVToolbar(window, this, false, *band,
                                          m_mainController->documentNameAndStateAsAttributedString());
        window.setSvToolbar(bandToolbar);
        m_svToolbar = bandToolbar;
        bandToolbar->setup(container);
        band->layout();
    }
    window.setUndoOwner(this);
    if (m_imageSource)
        copyExampleAssets();
    // A document opens on the pane it was left on (Write the first time, and for a new or imported one).
    const std::optional<int> lastPane = m_fileUrl ? documentLastPane(*m_fileUrl) : std::nullopt;
    if (!lastPane || !select(*lastPane))
        select(0);
    LoadTimeRepairs::repairOlderVersionsOfDocument(context);
    Mood::createEmojis(context, m_isExample);

    std::weak_ptr<const void> alive = m_lifetime;
    dispatcher().addPreAction(QStringLiteral("animation"), [this, alive] {
        if (!alive.expired())
            showSpinner();
    });
    dispatcher().addPostAction(QStringLiteral("undoreset"), [this, alive] {
        if (!alive.expired())
            undoReset();
    });
    registerMenus();
    serveFileCommands();
    scheduleAutosave();
    Preferences::standard().getRidOfDoubleSpacesToDot();
    updateDisplayNameInEveryWindow();
    if (progress) {
        m_mainController->proxies().setPassWatcher({});
        // Cancelled during the first layout: the caller discards the document unseen.
        if (progress->isCancelled())
            return;
        progress->report(1);
    }
    showImportWarnings();
    m_window->show();
}

void Document::showImportWarnings()
{
    if (m_importWarnings.isEmpty())
        return;
    // A file with thousands of left-out parts would make a box taller than the screen, and slow to lay out:
    // the first warnings show, every one of them behind the box's details.
    constexpr qsizetype shownWarnings = 20;
    QString text = m_importWarnings.mid(0, shownWarnings).join(u'\n');
    const qsizetype more = m_importWarnings.size() - shownWarnings;
    if (more > 0)
        text += QStringLiteral("\n\u2026 and %1 more.").arg(more);
    QMessageBox *box = Alerts::showNotice(m_window.get(),
                                          QStringLiteral("Parts of the imported file could not be read as they are."),
                                          text, QStringLiteral("OK"), std::nullopt);
    if (box && more > 0)
        box->setDetailedText(m_importWarnings.join(u'\n'));
}

// File ▸ Close, Save, Save As, Duplicate Document and Rename… of the main window act on this document.
// The window's shortcuts reach them while any of its widgets has the focus.
void Document::serveFileCommands()
{
    SVWindow &window = *m_window;
    connect(&window.menuAction(MenuItemId::closeDocument), &QAction::triggered, this, [this] { close(); });
    connect(&window.menuAction(MenuItemId::saveDocument), &QAction::triggered, this, [this] { saveDocument(); });
    connect(&window.menuAction(MenuItemId::saveDocumentAs), &QAction::triggered, this, [this] { saveDocumentAs(); });
    // A failed duplicate is shown by duplicate() itself.
    connect(&window.menuAction(MenuItemId::duplicateDocument), &QAction::triggered, this,
            [this] { (void)duplicate(); });
    connect(&window.menuAction(MenuItemId::renameDocument), &QAction::triggered, this, [this] { rename(); });
}

void Document::registerMenus()
{
    MenuManager &menus = MenuManager::shared(this, *m_window);
    menus.add(MenuItemId::menuShowStartupWindow);
    menus.currentMenuEntry()->action = environment().showStartWindow;
    menus.add(MenuItemId::menuCloneWindow);
    menus.currentMenuEntry()->action = [this] { secondaryWindow(); };
}

void Document::createDescriptions()
{
    PackageManager &package = packageManager();
    ObjectContext *context = package.objectContext();
    EditorController &controller = *m_mainController;
    QWidget *window = m_window.get();
    m_descriptions.push_back(std::make_unique<WriterDescription>(package, controller, context, window, this, true));
    m_descriptions.push_back(std::make_unique<OrganizerDescription>(package, controller, context, window, this, true));
    m_descriptions.push_back(std::make_unique<AnalyzeDescription>(package, controller, context, window, this, true));
    m_descriptions.push_back(
        std::make_unique<CreativeCornerDescription>(package, controller, context, window, this, true));
    for (const std::unique_ptr<PaneDescription> &description : m_descriptions)
        description->setHelpSections(environment().helpSections);
}

void Document::copyExampleAssets()
{
    const auto copied = LoadTimeRepairs::copyAssets(*m_imageSource, packageManager().assetsUrl());
    if (copied.ok())
        return;
    logw(DebugRealm::important, copied.error().message());
    Alerts::showNotice(m_window.get(), QStringLiteral("Some pictures of the example are missing."),
                       copied.error().message(), QStringLiteral("OK"), std::nullopt);
}

void Document::showSpinner()
{
    if (!m_window)
        return;
    auto *spinner = new QProgressBar(m_window.get());
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setGeometry(m_window->width() / 2 - 20, m_window->height() / 2 - 20, 40, 40);
    spinner->show();
    m_progressIndicator = spinner;
}

void Document::undoReset()
{
    // A document closed before the first passes after its set-up has no store left to reset.
    if (m_closed)
        return;
    m_session->chunkUndoManager().reset();
    m_countsEdits = true;
    if (m_mainController) {
        m_mainController->setDocumentEdited(isDocumentEdited());
        m_mainController->setDisplayName(displayName());
    }
    updateDisplayNameInEveryWindow();
}

bool Document::select(int pane)
{
    if (m_lastOpenedPane == pane || !m_paneContainer || pane < 0 || pane >= int(m_descriptions.size()))
        return false;
    const bool result = mainPaneContainer()->show(*m_descriptions[std::size_t(pane)],
                                              dynamic_cast<ChunkUndoManager &>(m_session->chunkUndoManager()),
                                              dispatcher(), *toolbar(), pane);
    if (result) {
        m_lastOpenedPane = pane;
        toolbar()->select(pane);
        if (m_fileUrl)
            rememberDocumentLastPane(*m_fileUrl, pane);
    }
    std::weak_ptr<const void> alive = m_lifetime;
    dispatcher().addPostAction(QStringLiteral("selectpane"), [this, alive] {
        if (!alive.expired() && m_progressIndicator)
            delete m_progressIndicator.data();
    });
    return result;
}

void Document::segControlClicked(int index)
{
    if (QWidget *focus = m_window ? m_window->focusWidget() : nullptr)
        focus->clearFocus();
    dispatcher().processPendingChanges();
    std::weak_ptr<const void> alive = m_lifetime;
    dispatcher().addPostAction(QStringLiteral("segControl"), [this, alive, index] {
        if (alive.expired())
            return;
        const bool shown = select(index);
        if (WindowToolbar *mainToolbar = toolbar())
            mainToolbar->paneSegmentClickWasAccepted(shown ? std::optional<int>(index) : std::nullopt);
    });
}

void Document::revisionChanged()
{
    updateDisplayNameInEveryWindow();
}

// Name and edited state ------------------------------------------------------------------------------------

QString Document::displayName() const
{
    if (m_explicitName)
        return *m_explicitName;
    if (m_fileUrl)
        return QFileInfo(*m_fileUrl).completeBaseName();
    return m_untitledNumber <= 1 ? QStringLiteral("Untitled") : QStringLiteral("Untitled %1").arg(m_untitledNumber);
}

void Document::setDisplayName(const QString &name)
{
    m_explicitName = name;
    updateDisplayNameInEveryWindow();
}

void Document::updateChangeCount(int delta)
{
    m_changeCount += delta;
    if (m_mainController) {
        m_mainController->setDocumentEdited(isDocumentEdited());
        m_mainController->setDisplayName(displayName());
    }
    updateDisplayNameInEveryWindow();
}

void Document::clearChangeCount()
{
    updateChangeCount(-m_changeCount);
}

void Document::updateDisplayNameInEveryWindow()
{
    if (m_titleRefreshQueued)
        return;
    m_titleRefreshQueued = true;
    std::weak_ptr<const void> alive = m_lifetime;
    MainQueue::shared().post([this, alive] {
        if (alive.expired())
            return;
        m_titleRefreshQueued = false;
        if (m_mainController) {
            m_mainController->setDocumentEdited(isDocumentEdited());
            m_mainController->setDisplayName(displayName());
        }
        // Qt puts its modified marker where "[*]" stands.
        QString title = displayName();
        title.replace(QStringLiteral("[*]"), QStringLiteral("[[*]]"));
        std::vector<std::pair<SVWindow *, EditorController *>> windows;
        if (m_window)
            windows.emplace_back(m_window.get(), m_mainController);
        for (const auto &further : m_furtherWindows)
            windows.emplace_back(further->window.get(), further->controller);
        for (const auto &[window, controller] : windows) {
            window->setWindowTitle(title + QStringLiteral("[*]"));
            window->setWindowModified(isDocumentEdited());
            if (!controller)
                continue;
            controller->setDocumentEdited(isDocumentEdited());
            controller->setDisplayName(displayName());
            if (SVToolbar *bandToolbar = window->svToolbar())
                bandToolbar->setTitle(controller->documentNameAndStateAsAttributedString());
        }
    });
}

// Saving ----------------------------------------------------------------------------------------------------

Result<void, Failure> Document::saveTo(SaveKind kind, const std::optional<QString> &destination)
{
    PackageManager &package = packageManager();
    PackageStatus saved;
    switch (kind) {
    case SaveKind::autosave:
        if (!m_fileUrl || UserDefaults::standard().string(PreferencesController::autosaveDefaultsKey()) != QStringLiteral("1"))
            return {};
        [[fallthrough]];
    case SaveKind::save:
        if (!m_fileUrl)
            return Failure(QStringLiteral("The document “%1” has no place yet.").arg(displayName()));
        if (m_mainController)
            writePortrait(*m_mainController, package);
        saved = package.save();
        break;
    case SaveKind::saveAs: {
        if (!destination)
            return Failure(QStringLiteral("No place was given to save the document “%1”.").arg(displayName()));
        const QString target = PackageLocations::canonicalPackagePath(*destination);
        const bool exists = QFileInfo::exists(target);
        if (m_mainController)
            writePortrait(*m_mainController, package);
        if (package.isNew())
            saved = exists ? package.saveNewDocToExistingPath(target) : package.saveNewDocToNewPath(target);
        else if (m_fileUrl && *m_fileUrl == target)
            saved = package.save();
        else
            saved = package.saveExistingDocToExistingPath(package.url().value_or(target), target);
        break;
    }
    }
    const std::optional<QString> warning = package.takeSaveWarning();
    if (!saved.ok())
        return Failure(saved.error().message());
    // A save that is done but that the disk did not confirm says so, whoever asked for it.
    if (warning && m_window)
        Alerts::showNotice(m_window.get(), *warning, QString(), QStringLiteral("OK"), std::nullopt);
    if (kind == SaveKind::saveAs) {
        m_fileUrl = package.url();
        m_explicitName.reset();
        if (m_lastOpenedPane)
            rememberDocumentLastPane(*m_fileUrl, *m_lastOpenedPane);
    }
    m_autosaveFailureTold = false;
    clearChangeCount();
    return {};
}

void Document::saveDocument(std::function<void(bool saved)> done)
{
    if (!m_fileUrl) {
        saveDocumentAs(std::move(done));
        return;
    }
    const auto saved = saveTo(SaveKind::save);
    if (!saved.ok())
        Alerts::showNotice(m_window.get(), saved.error().message(), QString(), QStringLiteral("OK"), std::nullopt);
    if (done)
        done(saved.ok());
}

void Document::saveDocumentAs(std::function<void(bool saved)> done)
{
    std::optional<QString> place;
    if (environment().chooseSaveLocation) {
        place = m_window ? environment().chooseSaveLocation(*m_window, displayName()) : std::nullopt;
    } else {
        const QString folder = m_fileUrl ? QFileInfo(*m_fileUrl).absolutePath() : QString();
        place = chooseDocumentSaveLocation(m_window.get(), displayName(), folder);
    }
    if (!place) {
        if (done)
            done(false);
        return;
    }
    const auto saved = saveTo(SaveKind::saveAs, place);
    if (!saved.ok())
        Alerts::showNotice(m_window.get(), saved.error().message(), QString(), QStringLiteral("OK"), std::nullopt);
    if (done)
        done(saved.ok());
}

void Document::scheduleAutosave()
{
    std::weak_ptr<const void> alive = m_lifetime;
    m_autosaveTask = MainQueue::shared().postAfter(autosaveIntervalMs, [this, alive] {
        if (alive.expired() || m_closed)
            return;
        const auto saved = saveTo(SaveKind::autosave);
        if (!saved.ok()) {
            logw(DebugRealm::important, QStringLiteral("Autosave failed: ") + saved.error().message());
            // Told once: a failure that lasts would otherwise come back every few minutes.
            if (!m_autosaveFailureTold && m_window) {
                m_autosaveFailureTold = true;
                Alerts::showNotice(m_window.get(), saved.error().message(),
                                   QStringLiteral("Storvane was saving the document automatically. It keeps "
                                                  "trying; save it yourself to be sure."),
                                   QStringLiteral("OK"), std::nullopt);
            }
        }
        scheduleAutosave();
    });
}

// Closing ----------------------------------------------------------------------------------------------------

bool Document::eventFilter(QObject *watched, QEvent *event)
{
    // A further window closes without a question.
    if (event->type() == QEvent::Close && watched != m_window.get()) {
        if (auto *window = qobject_cast<SVWindow *>(watched)) {
            closeFurtherWindow(*window);
            return false;
        }
    }
    if (watched == m_window.get() && event->type() == QEvent::Close && !m_closing) {
        event->ignore();
        close();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void Document::close(std::function<void(bool closed)> done)
{
    if (!done)
        done = [](bool) {};
    if (m_closed) {
        done(true);
        return;
    }
    if (!isDocumentEdited()) {
        finishClose();
        done(true);
        return;
    }
    if (m_closeQuestion && m_closeQuestion->isVisible()) {
        done(false); // one question at a time; the one shown decides
        return;
    }
    auto *box = new QMessageBox(m_window.get());
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(displayName()));
    box->setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
    box->setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Save);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_closeQuestion = box;
    std::weak_ptr<const void> alive = m_lifetime;
    connect(box, &QMessageBox::finished, this, [this, box, alive, done = std::move(done)] {
        if (alive.expired())
            return;
        m_closeQuestion = nullptr;
        const QMessageBox::StandardButton answer = box->standardButton(box->clickedButton());
        if (answer == QMessageBox::Discard) {
            finishClose();
            done(true);
        } else if (answer == QMessageBox::Save) {
            saveDocument([this, done](bool saved) {
                if (saved)
                    finishClose();
                done(saved);
            });
        } else {
            done(false);
        }
    });
    box->open();
}

void Document::discardUnshown()
{
    finishClose(false);
}

void Document::finishClose(bool rememberFrame)
{
    if (m_closed)
        return;
    if (m_window) {
        m_closing = true;
        if (rememberFrame)
            UserDefaults::standard().setData(windowFrameKey, m_window->saveGeometry());
        // Hidden rather than closed: this may run inside the window's own close event.
        m_window->hide();
    }
    closeDocument();
    Q_EMIT documentClosed();
    auto &list = openDocuments();
    const auto it = std::find_if(list.begin(), list.end(), [this](const auto &owned) { return owned.get() == this; });
    if (it != list.end()) {
        it->release();
        list.erase(it);
        deleteLater();
    }
}

void Document::closeDocument()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_autosaveTask)
        MainQueue::shared().cancel(m_autosaveTask);
    m_autosaveTask = 0;
    m_session->setSaveAction({});
    closeFurtherWindows();
    MenuManager::release(this);
    if (m_window)
        m_window->setUndoOwner(nullptr);
    DarkMode::shared().remove(this);
    for (const auto &controller : m_session->controllers())
        if (controller->delegates().contains(*this))
            controller->delegates().remove(*this);
    if (PaneContainer *container = mainPaneContainer(); container && container->pane())
        container->pane()->willDisappear(false);
    packageManager().deleteUnusedImages();
    // The context's address may be reused by the next document opened; its objects' pictures must not be.
    ImageCache::of(packageManager()).forget(packageManager().objectContext());
    // The descriptions and the container go before the controllers they name.
    delete m_paneContainer.data();
    m_descriptions.clear();
    m_toolbar.reset();
    m_mainController = nullptr;
    if (const PackageStatus closed = m_session->close(); !closed.ok()) {
        logw(DebugRealm::important, QStringLiteral("The package manager was not able to close the document: ") +
                                        closed.error().message());
        // The document was saved or its changes discarded before; only the working files it kept while
        // open are left, which the launch-time clean-up removes. The window is going: the notice stands
        // alone.
        Alerts::showNotice(nullptr,
                           QStringLiteral("The document “%1” is closed, but Storvane could not remove the working "
                                          "files it kept while the document was open.")
                               .arg(displayName()),
                           QStringLiteral("Your saved document is complete. Storvane removes those files by itself "
                                          "at a later start."),
                           QStringLiteral("OK"), std::nullopt);
    }
    // The window goes on the next pass: the close may have started in one of its own events.
    if (SVWindow *window = m_window.release()) {
        window->removeEventFilter(this);
        window->hide();
        window->deleteLater();
    }
}

// Other actions ------------------------------------------------------------------------------------------------

void Document::askIfPaperShouldFollowDarkMode(bool comesFromDarkModeChange)
{
    if (!comesFromDarkModeChange || !DarkMode::shared().dark() || !m_window)
        return;
    Alerts::show(m_window.get(), loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_MESSAGE),
                 loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_INFORMATIVE),
                 loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_YES_BUTTON),
                 loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_NO_BUTTON), 502,
                 [] { Preferences::standard().setDarkPaper(true); });
}

Result<Document *, Failure> Document::duplicate()
{
    DocumentSession::Options options;
    EditCounter *counterPointer = nullptr;
    options.makeUndoManager = EditCounter::maker(counterPointer);
    Origin origin;
    // Never saved: closing it asks, as its content exists nowhere else.
    origin.edited = true;
    auto opened = DocumentSession::openCopyOf(packageManager(), std::move(options));
    auto made = fromSession(std::move(opened), counterPointer, std::move(origin));
    if (!made.ok()) {
        Alerts::showNotice(m_window.get(), loc(LocalizedString::MAINDOC_ALERT_DUPLICATE_FAILED),
                           loc(LocalizedString::MAINDOC_ALERT_DUPLICATE_FAILED_INFO), QStringLiteral("OK"),
                           std::nullopt);
        logw(DebugRealm::important, made.error().message());
        return made;
    }
    made.value()->showWindow();
    Q_EMIT duplicateMade(made.value());
    made.value()->rename();
    return made;
}

QWidget *Document::rename()
{
    auto *dialog = new QDialog(m_window.get());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(loc(LocalizedString::MAINDOC_ALERT_RENAME_NEW_NAME), dialog));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("name"));
    field->setMinimumSize(200, 20);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    std::weak_ptr<const void> alive = m_lifetime;
    connect(dialog, &QDialog::accepted, this, [this, field, alive] {
        if (alive.expired())
            return;
        const QString text = field->text();
        setDisplayName(text.isEmpty() ? loc(LocalizedString::MAINDOC_ALERT_RENAME_RENAME) : text);
    });
    dialog->open();
    return dialog;
}
