/*
 * Builds the controller of one editor window, joins its layout, selection and drawing components,
 * and passes model changes and redraws on to the window's delegates. create() checks the package's
 * services, makes the components, then the topics, wires them together and applies the stored
 * colours; the later stages dereference pointers the earlier ones set, so the order matters.
 * setup() then reads the pages and runs the first layout. Listener lists, store notifications and
 * redraws all go through the one delegate list. The other methods forward to the package or the
 * dispatcher, answer from the shown revision, or compose the window's name line.
 */
#include "Editor/EditorController.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/EditorAppearance.h"
#include "Editor/CoreDataObserver.h"
#include "Editor/Dispatcher.h"
#include "Editor/DocumentChunkUndo.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorClipboard.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorFontRepair.h"
#include "Editor/EditorFormatProblems.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorLocations.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPageFrame.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorPointing.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorStatistics.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTraits.h"
#include "Editor/EditorTyping.h"
#include "Editor/PageDrawing.h"
#include "Editor/SelectionForDrawing.h"
#include "Editor/UndoStep.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Clickable.h"
#include "Layout/PageContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyKinds.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Layout/TextRenderer.h"
#include "Layout/TocProxies.h"
#include "Model/Fetching.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/Log.h"
#include "Templates/Template.h"

#include "Foundation/FatalError.h"
#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"

#include <QPainter>

#include <chrono>

namespace {

// Metadata keys under which create() looks for the two stored colours. A key that is absent leaves
// the appearance's colour as it was made.
const QString backgroundColorKey = QStringLiteral("bgColor");
const QString textColorKey = QStringLiteral("textColor");

// The last revision along the chain with the wanted version; the last revision when none has it; null
// for a context without revision.
Revision *revisionToShow(const ObjectContext &context, qint64 wantedVersion)
{
    // Only a test that the context holds a revision at all: a chain with any members has one
    // without a next. The revision found here is not the one returned.
    if (!Fetching::fetchFirst<Revision>(context, QStringLiteral("next == nil"), {}))
        return nullptr;
    if (Revision *revision = Revision::revisionFor(context, wantedVersion))
        return revision;
    // Reached when no revision has the wanted version. With versions 1 to 3 and a wanted version
    // of 7, the last revision is shown instead of failing.
    return Revision::last(context);
}

} // namespace

// Every check that can fail comes before the controller is made, so a failure leaves nothing to
// undo. The package and its services are kept as plain pointers and are not owned.
Result<std::unique_ptr<EditorController>, Failure> EditorController::create(PackageManager &packageManager, bool main)
{
    ObjectContext *context = packageManager.objectContext();
    if (!context || !packageManager.metadata())
        return Failure(QStringLiteral("The document is not open."));
    // The package hands out its services under more general types. A cast of null gives null, so
    // the one check below covers both a missing service and one of another kind.
    auto *dispatcher = dynamic_cast<Dispatcher *>(packageManager.dispatcher());
    auto *chunkUndo = dynamic_cast<DocumentChunkUndo *>(packageManager.chunkUndoManager());
    PackageBackgroundTasks *backgroundTasks = packageManager.backgroundTaskManager();
    if (!dispatcher || !chunkUndo || !backgroundTasks)
        return Failure(QStringLiteral("The document was opened without the editor services."));

    // A package that records no version counts as version 1.
    const qint64 wantedVersion = packageManager.metadata()->revision().value_or(1);
    Revision *revision = revisionToShow(*context, wantedVersion);
    if (!revision)
        return Failure(QStringLiteral("The document has no revision."));

    // The controller gets its final heap address before its components exist, because several of
    // them are handed the controller itself while they are being built.
    auto controller = std::make_unique<EditorController>(*revision, main);
    controller->m_packageManager = &packageManager;
    controller->m_chunkUndoManager = chunkUndo;
    controller->m_backgroundTaskManager = backgroundTasks;
    controller->m_dispatcher = dispatcher;
    // The order from here follows the constructor arguments: the proxies need the canvases, pages
    // and text metrics, and the drawing selection needs the selection. Moving one of these up
    // would dereference a null pointer.
    controller->m_textMetrics = std::make_unique<TextMetrics>();
    controller->m_canvases = std::make_unique<CanvasContainer>(*controller);
    controller->m_pages = std::make_unique<PageContainer>(*controller);
    controller->m_clickables = std::make_unique<ClickableContainer>();
    controller->m_proxies = std::make_unique<ProxyContainer>(*controller, *controller->m_canvases,
                                                             *controller->m_pages, *controller->m_textMetrics);
    controller->m_selection = std::make_unique<Selection>();
    controller->m_selectionForDrawing = std::make_unique<SelectionForDrawing>(*controller->m_selection);
    controller->m_textRenderer = std::make_unique<TextRenderer>();
    controller->m_assetLocator = std::make_unique<PackageAssetLocator>(packageManager);
    controller->m_coreDataObserver = std::make_unique<CoreDataObserver>(QStringLiteral("Main"));
    // Needs the package, the dispatcher, the chunked undo and the components set above, since
    // topicContext() dereferences them. It must also come before the colours below, which go to
    // the appearance topic.
    controller->createTopics();
    controller->wire();

    // Colours stored as text; one that does not parse leaves the colour unset.
    if (const auto stored = controller->metadata(backgroundColorKey); stored && stored->toString())
        controller->m_appearance->setBackgroundColor(colorFromString(*stored->toString()));
    if (const auto stored = controller->metadata(textColorKey); stored && stored->toString())
        controller->m_appearance->setTextColor(colorFromString(*stored->toString()));
    return controller;
}

// Leaves the components, the topics and the package pointers null. The dark-mode subscription is
// already active, which works because its handler touches only the delegate list, and that is made
// by its member initializer.
EditorController::EditorController(Revision &revision, bool main)
    : displayName(loc(LocalizedString::MAINDOC_ALERT_RENAME_RENAME))
    , m_revision(&revision)
    , m_mainController(main)
    , m_darkModeRegistration(subscribeToDarkMode())
{
}

EditorController::~EditorController()
{
    // Null when the controller was constructed without create(), so it was never given a
    // dispatcher. The removals run in the destructor body, while all members are still alive.
    if (m_dispatcher)
        m_dispatcher->remove(*this);
    if (auto *tasks = dynamic_cast<BackgroundTaskManager *>(m_backgroundTaskManager))
        tasks->remove(this);
}

ObserverRegistration EditorController::subscribeToDarkMode()
{
    // The handler captures the controller by plain pointer, so the subscription must not outlive
    // it; the returned registration is kept as a member for that reason.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    return ObserverRegistration(center, center.addObserver(darkModeRelatedNotification, nullptr, [this](const Notification &) {
                                    m_delegates->redisplayAllPagesPageMajor();
                                }));
}

// The change is wrapped once, so every delegate reads the same object.
void EditorController::processCoreDataNotification(const ObjectChanges &changes,
                                                   const CoreDataNotificationObject::Changes &changedKeys)
{
    const CoreDataNotificationObject info(changes, changedKeys);
    m_delegates->forEachDelegate([&](EditorDelegate &delegate) { delegate.coreDataNotification(info); });
}

// A new list on each call, in the order of the delegate list. It is a snapshot: a delegate added
// afterwards appears only in the next call's list.
std::vector<PageListener *> EditorController::pageListeners() const
{
    std::vector<PageListener *> listeners;
    for (EditorDelegate *delegate : m_delegates->allDelegates())
        listeners.push_back(delegate);
    return listeners;
}

std::vector<SelectionListener *> EditorController::selectionListeners() const
{
    std::vector<SelectionListener *> listeners;
    for (EditorDelegate *delegate : m_delegates->allDelegates())
        listeners.push_back(delegate);
    return listeners;
}

// Follows next() from the first page until it is null, so a revision without pages gives an empty
// list. The order is that of the links, not of any page number.
std::vector<Page *> EditorController::chain() const
{
    std::vector<Page *> pages;
    for (Page *page = m_revision->firstPage(); page; page = page->next())
        pages.push_back(page);
    return pages;
}

void EditorController::wire()
{
    // The components dereferenced below must exist. Stopping here names the mistake, where a null
    // dereference would not.
    if (!m_proxies || !m_selection || !m_textRenderer || !m_packageManager)
        fatalError(QStringLiteral("The editor controller is wired before its components exist"));
    m_textRenderer->setSelection(m_selectionForDrawing.get());
    m_textRenderer->setClickables(m_clickables.get());
    // create() accepts any background service that is not null, so the cast can still fail here;
    // the renderer then simply gets no source of typos.
    if (auto *tasks = dynamic_cast<BackgroundTaskManager *>(m_backgroundTaskManager))
        m_textRenderer->setTypoSource(tasks);
    m_selection->setLayout(*m_proxies);
    m_selection->setEditor(this);
    m_proxies->setClickables(m_clickables.get());
    m_proxies->setAssets(m_assetLocator.get());
    // The proxies get a question to ask and not a fixed answer, so a later change of the setting
    // or the template counts the next time they ask.
    m_proxies->setAutoIndentSource([this] { return autoIndenting(); });
    if (m_coreDataObserver)
        m_coreDataObserver->wire(*this);
}

// Dereferences every pointer it passes, so it may be called only once the components and the
// package services are set.
EditorTopicContext EditorController::topicContext()
{
    return EditorTopicContext{*this, *m_selection, *m_dispatcher, *m_chunkUndoManager, *m_packageManager,
                              *m_proxies, *m_canvases, *m_pages, *m_assetLocator};
}

void EditorController::createTopics()
{
    const EditorTopicContext context = topicContext();
    m_appearance = std::make_unique<EditorAppearance>(context);
    m_find = std::make_unique<EditorFind>(context);
    m_formatProblems = std::make_unique<EditorFormatProblems>(context);
    m_statistics = std::make_unique<EditorStatistics>(context);
    m_fontRepair = std::make_unique<EditorFontRepair>(context);
    m_spelling = std::make_unique<EditorSpelling>(context);
    m_numbering = std::make_unique<EditorNumbering>(context);
    m_pageFrame = std::make_unique<EditorPageFrame>(context);
    m_pageQueries = std::make_unique<EditorPages>(context);
    m_revisions = std::make_unique<EditorRevisions>(context);
    m_selecting = std::make_unique<EditorSelecting>(context);
    m_clipboard = std::make_unique<EditorClipboard>(context);
    m_locations = std::make_unique<EditorLocations>(context);
    m_storyBible = std::make_unique<EditorStoryBible>(context);
    m_traits = std::make_unique<EditorTraits>(context);
    m_caret = std::make_unique<EditorCaretMovement>(context);
    m_deleting = std::make_unique<EditorDeleting>(context);
    m_typing = std::make_unique<EditorTyping>(context);
    m_pointing = std::make_unique<EditorPointing>(context);
    m_insertion = std::make_unique<EditorInsertion>(context);
}

void EditorController::structuralEdit(const QString &name, const std::function<void()> &edit)
{
    UndoStep::run(*this, name, edit);
}

void EditorController::setup()
{
    // The pages come first, because the delegates are told of them on the next line and the layout
    // works on them. The false leaves out the commit call at this point.
    pages().readFromRevision();
    sendAllPages(false);
    // Only the layout is timed.
    const auto startMicroseconds = std::chrono::steady_clock::now();
    proxies().recreateProxiesAndRebootCanvases();
    proxies().relayout();
    // The table of contents lists page numbers, known only once everything is laid out.
    TocProxy *lastToc = nullptr;
    if (Proxy *root = proxies().root()) {
        // Each match replaces the one before, so with several tables of contents the last one
        // visited is kept.
        root->forSelfAndEachDescendant([&](Proxy &proxy) {
            if (auto *toc = dynamic_cast<TocProxy *>(&proxy))
                lastToc = toc;
        });
    }
    if (lastToc) {
        // The first layout already measured this proxy. Without clearing the flag and marking it
        // dirty, the second layout could keep the size found before the page numbers were known.
        lastToc->naturalSizeAlreadyCalculated = false;
        lastToc->setDirty(true);
        proxies().relayout();
    }
    // Covers both layouts when there is a table of contents. Microseconds are divided by 1000 and
    // shown with one decimal, so 12345 prints as 12.3.
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now()
                                                                                - startMicroseconds);
    directPrint(QStringLiteral("First layout delay: ") + QString::number(double(elapsed.count()) / 1000, 'f', 1));
}

void EditorController::setCoreDataObserver(std::unique_ptr<EditorObserver> observer)
{
    // The assignment destroys the previous observer. Null is accepted and leaves the window
    // without one, so there is nothing to wire.
    m_coreDataObserver = std::move(observer);
    if (m_coreDataObserver)
        m_coreDataObserver->wire(*this);
}

ObjectContext *EditorController::objectContext() const
{
    // The package pointer is null in a controller made without create(), so the question is
    // answered with null and not by a crash.
    return m_packageManager ? m_packageManager->objectContext() : nullptr;
}

// --- Pass-throughs

bool EditorController::inExecution() const
{
    return dispatcher().inExecution();
}

void EditorController::setMetadata(const ArchiveValue &value, const QString &key)
{
    // Writing without metadata would lose the value silently, so it ends the program instead.
    PackageMetadata *metadata = packageManager().metadata();
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    metadata->set(value, key);
}

std::optional<ArchiveValue> EditorController::metadata(const QString &key) const
{
    PackageMetadata *metadata = packageManager().metadata();
    if (!metadata)
        fatalError(QStringLiteral("The editor controller's package has no metadata"));
    return metadata->metadata(key);
}

void EditorController::addPostAction(const QString &name, std::function<void()> action)
{
    dispatcher().addPostAction(name, std::move(action));
}

QString EditorController::description() const
{
    return QStringLiteral("Editor Controller 0x%1").arg(quintptr(this), 0, 16);
}

// --- The shown revision

Root &EditorController::rootItem() const { return *m_revision->root(); }
double EditorController::paperWidthPts() const { return m_revision->paperWidthPts(); }
double EditorController::paperHeightPts() const { return m_revision->paperHeightPts(); }

// Clearing the flag alone is not enough: the dirty mark is what brings the proxy into the next
// layout. The cue before a speech is only marked dirty and keeps its measured size; a speech with
// no proxy before it, or with another kind there, affects only itself.
void EditorController::markForMeasuring(Proxy &proxy)
{
    proxy.naturalSizeAlreadyCalculated = false;
    if (dynamic_cast<DialogueProxy *>(&proxy))
        if (auto *cue = dynamic_cast<PersonaProxy *>(proxy.previous))
            cue->setDirty(true);
    proxy.setDirty(true);
}

// --- The background tasks

BackgroundTaskManager &EditorController::backgroundTasks() const
{
    // Stricter than wire(), which tolerates another kind of background service: a caller here gets
    // a reference, so there is no way to answer that none exists.
    auto *tasks = dynamic_cast<BackgroundTaskManager *>(&backgroundTaskManager());
    if (!tasks)
        fatalError(QStringLiteral("The editor controller's package has no background task manager of the editor"));
    return *tasks;
}

void EditorController::taskHasNewInfo(BaseItem *item)
{
    if (!item)
        return;
    // An item may have no proxy in the current layout; then nothing is added, but the area
    // collected so far is still refreshed.
    if (Proxy *proxy = proxies().proxyFor(*item))
        canvases().addToRefreshArea(*proxy);
    canvases().refreshArea();
}

// --- LayoutHost and SelectionEditor

// Off when the author switched it off; otherwise a property of book documents only.
bool EditorController::autoIndenting() const
{
    // A context implies a package, so the lines below may use the package pointer unchecked.
    // Missing metadata does not switch indenting off: a book template alone then gives true, while
    // a book whose setting is off gives false.
    if (!objectContext())
        return false;
    if (PackageMetadata *metadata = m_packageManager->metadata(); metadata && !metadata->autoIndent())
        return false;
    const auto documentTemplate = m_packageManager->documentTemplate();
    return documentTemplate && documentTemplate->isBook;
}

// --- The window's name line

namespace {

// The name without its last extension ("Draft.v2.storvane" gives "Draft.v2"); a leading dot starts no
// extension.
QString withoutExtension(const QString &name)
{
    // No dot gives -1 and a leading dot gives 0; both fail the test below, so "Draft" and
    // ".storvane" come back whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The platform's grey: half white.
QColor windowLineGray()
{
    return QColor::fromRgbF(0.5, 0.5, 0.5);
}

// Each run carries its own font and colour, so runs can be joined into one line without taking on
// each other's look.
AttributedString piece(const QString &text, const Font &font)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = windowLineGray();
    return AttributedString(text, attributes);
}

} // namespace

// Only stores the state and asks for no redraw; the name line picks it up the next time it is
// built.
void EditorController::setDocumentEdited(bool edited)
{
    isDocumentEdited = edited;
}

void EditorController::setDisplayName(const QString &name)
{
    // The document sets its name after every undo group, that is after every keystroke; only a new
    // name can change what the pages show.
    if (name == displayName)
        return;
    // Stored before the redraw is requested, so that a delegate drawing at once already reads the
    // new name.
    displayName = name;
    m_delegates->redisplayAllPagesDelegateMajor();
}

AttributedString EditorController::documentNameAndStateAsAttributedString() const
{
    const Font regular = Font::systemFont(13);
    // The name takes the font of displayNameFont(), while the label and the edited mark use the 13
    // point system font. A document "Draft.storvane" with the label "Blue" gives "Draft Blue".
    MutableAttributedString line = piece(withoutExtension(displayName), Font::fromQFont(displayNameFont()));
    line.append(piece(u' ' + QString(m_revisions->revisionLabel()).remove(QStringLiteral("(MM/DD/YY)")), regular));
    if (isDocumentEdited)
        line.append(piece(QStringLiteral(" \u2014 ") + loc(LocalizedString::MAINDOC_FILE_EDITED), regular));
    // Applied last, to the joined line, so that alignment and truncation cover every run.
    return AttributedStringUtilities::styled(line, TextAlignment::Left, LineBreakMode::TruncatingTail);
}

// --- Showing the selection

void EditorController::focus()
{
    m_delegates->forEachDelegate([](EditorDelegate &delegate) { delegate.locate(); });
}
