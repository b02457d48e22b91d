#pragma once

#include "Editor/BackgroundTask.h"
#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorDelegate.h"
#include "Editor/EditorDelegates.h"
#include "Editor/EditorTopicContext.h"
#include "Editor/InsertionTypes.h"
#include "Editor/PointingTypes.h"
#include "Layout/Intent.h"
#include "Layout/LayoutHost.h"
#include "Layout/PageRect.h"
#include "Model/ItemType.h"
#include "Selection/PostActions.h"
#include "Selection/SelectionEditor.h"
#include "Templates/Traits.h"
#include "Text/TextRange.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/Result.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Canvas;
class CanvasContainer;
class Charakter;
class ClickableContainer;
class Dispatcher;
class EditorObserver;
class EditorPointing;
class EditorAppearance;
class EditorCaretMovement;
class EditorClipboard;
class EditorDeleting;
class EditorFind;
class EditorFontRepair;
class EditorFormatProblems;
class EditorInsertion;
class EditorLocations;
class EditorNumbering;
class EditorPageFrame;
class EditorPages;
class EditorRevisions;
class EditorSelecting;
class EditorSpelling;
class EditorStatistics;
class EditorStoryBible;
class EditorTraits;
class EditorTyping;
class ArcBeat;
class BackgroundTaskManager;
class IntExt;
class Location;
class Note;
class Persona;
class Props;
class QPainter;
class Scene;
class ObjectContext;
class Page;
class PackageBackgroundTasks;
class DocumentChunkUndo;
class PackageAssetLocator;
class PackageManager;
class PageContainer;
class ProxyContainer;
class Revision;
class Root;
class Selection;
class SelectionForDrawing;
class SelectionObjects;
class TextMetrics;
class TextRenderer;
struct ObjectChanges;
struct SerializedItem;
struct PageDrawingSettings;
enum class NotchKind : int;
enum class NoteType : qint64;
struct SelectionInfo;
enum class CaretPosition;
class AttributedString;
class Sociogram;
class TemplateItem;
namespace SelectionTraits {
enum class CharacterStyle;
}

class IntExt;
class Proxy;
class QSizeF;
class Scene;

// The engine behind one document window: it shows one revision, owns that window's layout (proxies,
// pages, canvases, clickables, text renderer, text metrics), its text selection and its "Main"
// object-store observer, and keeps the delegates that follow its changes. Every window of a document
// has its own controller over the same package, object context, dispatcher and chunked undo.
//
// create() is the only way to make a working controller; after it the components are set and wired to
// each other, and the package, its context, dispatcher and chunked undo must outlive the controller.
// The controller coordinates: it owns the window's components and the edit gate, the undo bracket
// and the delegates, and it owns the topics (appearance, find, format problems, statistics, font
// repair, spelling, numbering, page frame, page queries, revisions, selecting, clipboard, locations,
// story bible, traits, caret movement, deleting, typing, pointing, insertion), each a class of its
// own that create() hands the shared components (EditorTopicContext). A caller reaches a topic
// through its accessor and includes only that topic's header. What is left here is the window as a
// whole: its components, the edit gate, the undo bracket, the delegates and the shown revision.
//
// The delegates that follow the window's changes are kept by EditorDelegates (delegates()). Main thread
// only.
class EditorController final : public LayoutHost, public SelectionEditor, public BackgroundTaskDelegate
{
public:
    // Builds one wired controller for an opened package. Shows the last revision along the chain whose
    // version is the package's "revision-version" (1 when missing or not an integer); when no revision
    // has that version, the last revision. Fails (nothing made) when the package is not open, has no
    // revision, or was opened without the editor services (dispatcher, chunked undo, background tasks).
    static Result<std::unique_ptr<EditorController>, Failure> create(PackageManager &packageManager, bool main);

    // The fields at their starting values, without components; subscribes to the dark-mode notification
    // for the controller's lifetime. Use create() for a working controller.
    EditorController(Revision &revision, bool main);
    ~EditorController() override;

    EditorController(const EditorController &) = delete;
    EditorController &operator=(const EditorController &) = delete;

    // Hands every component the references it needs to the others; called once, by create().
    void wire();
    // The first layout of the window: reads the revision's pages, reports them to the delegates, builds
    // the proxies and lays them out (twice when the script has a table of contents), and prints
    // "First layout delay: " with the milliseconds the layout took.
    void setup();

    // --- Pages and queries

    // The pages of the shown revision along its chain.
    std::vector<Page *> chain() const;
    // The proxy is measured again at the next layout; a speech takes its cue along, whose place depends
    // on the speech.
    static void markForMeasuring(Proxy &proxy);


    // --- Pass-throughs

    bool inExecution() const;
    // One CoreDataNotificationObject of the change, handed to every delegate in list order.
    void processCoreDataNotification(const ObjectChanges &changes, const CoreDataNotificationObject::Changes &changedKeys);
    void setMetadata(const ArchiveValue &value, const QString &key);
    std::optional<ArchiveValue> metadata(const QString &key) const;
    void addPostAction(const QString &name, std::function<void()> action);
    // "Editor Controller " and the object's address.
    QString description() const;

    // --- The table of contents, the edit gate, the page broadcast

    // The selection's start item is a table-of-contents container or lies below one; false without a
    // selection.
    bool insideTOC() const;
    // Edits are allowed only in the last revision. A refused edit tells every delegate
    // triedToModifyLockedRevision() once per dispatcher pass.
    bool editable();
    // Each delegate in turn gets modified(page) for every page of the shown revision, then, when
    // `commiting`, commitModifications().
    void sendAllPages(bool commiting);

    // --- Undo boundaries, chunked undo and the shown revision (EditorControllerUndo.cpp)

    // Announces the kind of the edit that follows to the package's chunked undo.
    void addNotch(NotchKind kind);
    void undo();
    void redo();
    bool canUndo() const;
    // Only where edits are allowed (editable()).
    bool canRedo();
    // The window's pane forwards the chunk undo's will/did calls here: the selection's callbacks are off
    // during a chunk; afterwards the layout, the selection and the views catch up once.
    void willUndo();
    void willRedo();
    void didUndo();
    void didRedo();
    // Runs an edit between two undo records of this window's selection and shown revision, so that Undo
    // and Redo put them back.
    void pushSelection(const std::function<void()> &edit);
    // The edit as one undo step of its own that puts the selection back: a notch before it, so that it
    // never joins the typing before it, between the selection records. Every change a widget makes to
    // the model (the inspector, the sheets) runs through here. `name` is the action as the Edit menu
    // shows it ("Undo Change Mood"), in English like the menu.
    void structuralEdit(const QString &name, const std::function<void()> &edit);
    // Shows the revision: rebuilds the proxies and canvases, lays out every page, reports every page to
    // the delegates, then tells all of them commitModifications() before any hears revisionChanged().
    // The main window's controller records the revision's version as "revision-version".
    void set(Revision &revision);

    // --- The shown revision (read only)

    Revision &revision() const { return *m_revision; }
    Root &rootItem() const;
    double paperWidthPts() const;
    double paperHeightPts() const;
    bool mainController() const { return m_mainController; }

    // --- The background tasks

    // The package's background spelling and highlighting.
    BackgroundTaskManager &backgroundTasks() const;
    // A background task has new typos or highlights for the item: its proxy is drawn again.
    void taskHasNewInfo(BaseItem *item) override;

    // --- Showing the selection

    // Every delegate is asked to show the selection.
    void focus();

    // --- The window's name line

    void setDocumentEdited(bool edited);
    // Stores the name, then asks each delegate to draw every page again.
    void setDisplayName(const QString &name);
    // The window's line: the name without its extension, the revision's label without "(MM/DD/YY)" and,
    // when edited, " — " and the edited text; grey system font of 13 points, left aligned, truncated at
    // the tail.
    AttributedString documentNameAndStateAsAttributedString() const;

    // --- Window state kept for the views and the editing commands

    bool notifyDelegatesThatTheyTriedToModifyAnOldRevision = false;
    bool docShown = false;
    QString displayName;
    bool isDocumentEdited = false;
    // The style the next typed text takes; the selection sets it.
    Traits currentTraits;
    Intent intent = Intent::screen;
    // Set by the deletions and cleared by typing: the text typed right after a deletion is not
    // capitalized.
    bool lastActionWasADeletion = false;

    // --- Components (set by create, never null afterwards unless noted)

    PageContainer &pages() const { return *m_pages; }
    CanvasContainer &canvases() const { return *m_canvases; }
    ClickableContainer &clickables() const { return *m_clickables; }
    ProxyContainer &proxies() const { return *m_proxies; }
    TextRenderer &textRenderer() const { return *m_textRenderer; }
    TextMetrics &textMetrics() const { return *m_textMetrics; }
    Selection &selection() const { return *m_selection; }
    PackageManager &packageManager() const { return *m_packageManager; }
    // Null once the package has closed its context.
    ObjectContext *objectContext() const;
    Dispatcher &dispatcher() const { return *m_dispatcher; }
    DocumentChunkUndo &chunkUndoManager() const { return *m_chunkUndoManager; }
    PackageBackgroundTasks &backgroundTaskManager() const { return *m_backgroundTaskManager; }
    // The window's "Main" observer; null until one is set.
    EditorObserver *coreDataObserver() const { return m_coreDataObserver.get(); }
    // Takes the observer and wires it (EditorObserver::wire). It joins the delegates only when the
    // window's pane adds it.
    void setCoreDataObserver(std::unique_ptr<EditorObserver> observer);
    // A planning-object selection kept for the application; not owned, null when none.
    SelectionObjects *selectionObjects() const override { return m_selectionObjects; }
    void setSelectionObjects(SelectionObjects *selectionObjects) { m_selectionObjects = selectionObjects; }

    // The delegates that follow this window's changes; made with the controller.
    EditorDelegates &delegates() const { return *m_delegates; }

    // --- Topics: each a class of its own over the components above, made by create() and never null
    // afterwards; a caller includes the header of the topic it uses.

    EditorAppearance &appearance() const { return *m_appearance; }
    EditorFind &find() const { return *m_find; }
    EditorFormatProblems &formatProblems() const { return *m_formatProblems; }
    EditorStatistics &statistics() const { return *m_statistics; }
    EditorFontRepair &fontRepair() const { return *m_fontRepair; }
    EditorSpelling &spelling() const { return *m_spelling; }
    EditorNumbering &sceneNumbering() const { return *m_numbering; }
    EditorPageFrame &pageFrame() const { return *m_pageFrame; }
    EditorPages &pageQueries() const { return *m_pageQueries; }
    EditorRevisions &revisions() const { return *m_revisions; }
    EditorSelecting &selecting() const { return *m_selecting; }
    EditorClipboard &clipboard() const { return *m_clipboard; }
    EditorLocations &locations() const { return *m_locations; }
    EditorStoryBible &storyBible() const { return *m_storyBible; }
    EditorTraits &traits() const { return *m_traits; }
    EditorCaretMovement &caret() const { return *m_caret; }
    EditorDeleting &deleting() const { return *m_deleting; }
    EditorTyping &typing() const { return *m_typing; }
    EditorPointing &pointing() const { return *m_pointing; }
    EditorInsertion &insertion() const { return *m_insertion; }

    // Expires with the controller (the dispatcher holds it beside the controller).
    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

    // --- LayoutHost and SelectionEditor

    Revision *shownRevision() const override { return m_revision; }
    std::vector<PageListener *> pageListeners() const override;
    bool autoIndenting() const override;
    void setCurrentTraits(const Traits &traits) override { currentTraits = traits; }
    std::vector<SelectionListener *> selectionListeners() const override;
    PostActions &postActions() override { return m_postActions; }

private:
    // Redraws every page on each dark-mode notification, for the controller's lifetime.
    ObserverRegistration subscribeToDarkMode();

    // Made first and gone last: the dark-mode subscription and the components' destructors may walk it.
    std::unique_ptr<EditorDelegates> m_delegates = std::make_unique<EditorDelegates>(*this);
    SelectionObjects *m_selectionObjects = nullptr;

    // Where the proxies find the package's pictures.
    std::unique_ptr<PackageAssetLocator> m_assetLocator;
    std::unique_ptr<TextMetrics> m_textMetrics;
    std::unique_ptr<CanvasContainer> m_canvases;
    std::unique_ptr<PageContainer> m_pages;
    std::unique_ptr<ClickableContainer> m_clickables;
    std::unique_ptr<ProxyContainer> m_proxies;
    std::unique_ptr<Selection> m_selection;
    std::unique_ptr<SelectionForDrawing> m_selectionForDrawing;
    std::unique_ptr<TextRenderer> m_textRenderer;
    std::unique_ptr<EditorObserver> m_coreDataObserver;
    PackageManager *m_packageManager = nullptr;
    DocumentChunkUndo *m_chunkUndoManager = nullptr;
    PackageBackgroundTasks *m_backgroundTaskManager = nullptr;
    Dispatcher *m_dispatcher = nullptr;
    Revision *m_revision = nullptr;
    bool m_mainController = false;
    // The selection's "selection changed" actions run through this queue.
    PostActions m_postActions;
    ObserverRegistration m_darkModeRegistration;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);

    // The topics, made by create() once the components exist.
    void createTopics();
    EditorTopicContext topicContext();
    std::unique_ptr<EditorAppearance> m_appearance;
    std::unique_ptr<EditorFind> m_find;
    std::unique_ptr<EditorFormatProblems> m_formatProblems;
    std::unique_ptr<EditorStatistics> m_statistics;
    std::unique_ptr<EditorFontRepair> m_fontRepair;
    std::unique_ptr<EditorSpelling> m_spelling;
    std::unique_ptr<EditorNumbering> m_numbering;
    std::unique_ptr<EditorPageFrame> m_pageFrame;
    std::unique_ptr<EditorPages> m_pageQueries;
    std::unique_ptr<EditorRevisions> m_revisions;
    std::unique_ptr<EditorSelecting> m_selecting;
    std::unique_ptr<EditorClipboard> m_clipboard;
    std::unique_ptr<EditorLocations> m_locations;
    std::unique_ptr<EditorStoryBible> m_storyBible;
    std::unique_ptr<EditorTraits> m_traits;
    std::unique_ptr<EditorCaretMovement> m_caret;
    std::unique_ptr<EditorDeleting> m_deleting;
    std::unique_ptr<EditorTyping> m_typing;
    std::unique_ptr<EditorPointing> m_pointing;
    std::unique_ptr<EditorInsertion> m_insertion;
};
