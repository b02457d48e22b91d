#pragma once

#include "Kit/Panes/Jumps.h"
#include "Shell/Document/NewDocumentFactory.h"
#include "Kit/Window/WindowUndoOwner.h"
#include "Kit/Toolbar/ToolbarDocument.h"

#include "Editor/EditorDelegate.h"

#include "Foundation/MainQueue.h"
#include "Foundation/Result.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseItem;
class Card;
class Charakter;
class Dispatcher;
class DocumentSession;
class EditorController;
class HelpSections;
class ImportProgressDialog;
class Location;
class PackageManager;
class PaneContainer;
class PaneDescription;
class Props;
class QMainWindow;
class QMessageBox;
class QWidget;
class Sociogram;
class SVToolbar;
class SVWindow;
class WindowToolbar;

// One open document: its session (package, dispatcher, undo), its main window with the pane container
// and the four pane descriptions, its name and edited state, saving, closing and duplicating.
//
// Documents are made by the static operations below and owned by the process-wide list documents();
// a document leaves the list, and is deleted on the next pass of the event loop, when it closes.
//
// The edited state counts as a document counts its changes: one more for every undo group done or
// redone, one less for every group undone, zero after a save. Nothing made while a document is created
// or its window is set up counts, and nothing of it can be undone. Main thread only.
class Document final : public QObject,
                       public EditorDelegate,
                       public ToolbarDocument,
                       public JumpingDocument,
                       public WindowUndoOwner
{
    Q_OBJECT

public:
    // What the application gives its documents.
    struct Environment
    {
        // A toolbar in place of the main window's band (tests); without it the band and SVToolbar.
        std::function<std::unique_ptr<WindowToolbar>(QMainWindow &window, Document &document)> makeToolbar;
        // What the window menu's "Show Start Window" does; without it the item is not served.
        std::function<void()> showStartWindow;
        // Where an untitled document is saved; none when the user cancels. Without it: a file dialog.
        std::function<std::optional<QString>(QWidget &window, const QString &displayName)> chooseSaveLocation;
        // Where the panes' help goes, handed to every pane description; not owned, it outlives the
        // documents. Without it a help request is only logged.
        HelpSections *helpSections = nullptr;
    };
    static void setEnvironment(Environment environment);

    struct NewRequest
    {
        // The template of the new document; an import always uses "Screenplay".
        QString templateName;
        // A screenplay file (FDX or Fountain) to import instead of the first content.
        std::optional<QString> importUrl;
        // Told how the import goes; a cancel, even one that comes while the tree is built, fails the
        // request with the import's "cancelled" message. It goes on through the first layout of the
        // document's window (showWindow()), which the writer waits for as well: a cancel there stops the
        // layout and leaves the window unshown, for the caller to discard the document. It must outlive
        // that showWindow() call.
        ImportProgressDialog *importProgress = nullptr;
        DocumentFactory::TitleFacts titleFacts;
    };

    // A new, untitled document. Fails with the package's or the import's message (nothing stays open).
    static Result<Document *, Failure> makeNew(const NewRequest &request);
    // The package at the URL. Fails with the package's message, among them that of a package that is open
    // already.
    static Result<Document *, Failure> read(const QString &url);
    // The open document of the package, its window raised; else read().
    static Result<Document *, Failure> open(const QString &url);
    // A new, untitled document with the content of the example package at `url`; its placeholders are
    // replaced and the pictures of `imageSource` (an example package) copied when its window is set up.
    static Result<Document *, Failure> openExample(const QString &url, const std::optional<QString> &imageSource);

    // The open documents, in the order they were opened: a list of its own, which closing a document while
    // walking it does not change.
    static std::vector<Document *> documents();
    // The document whose main window is the active window; none otherwise.
    static Document *current();
    // The open document whose package is at that place (as the package registry compares places).
    static Document *forUrl(const QString &url);
    // Closes every document in turn, asking for each edited one; `done` hears whether all closed (a
    // Cancel stops the quit and keeps the rest open).
    static void closeAll(std::function<void(bool allClosed)> done);

    ~Document() override;

    // The main window's set-up: editor controller, pane descriptions, placeholders of an example, the
    // toolbar, the Write pane, the repairs, the moods, the spinner, the undo reset and the autosave. Once.
    void showWindow();

    SVWindow *mainWindow() const;
    PaneContainer *mainPaneContainer() const;
    // The main window's toolbar: the band's SVToolbar, or the environment's.
    WindowToolbar *toolbar() const;
    SVToolbar *svToolbar() const;
    const std::vector<std::unique_ptr<PaneDescription>> &descriptions() const { return m_descriptions; }
    EditorController *mainEditorController() const { return m_mainController; }
    PackageManager &packageManager() const;
    Dispatcher &dispatcher() const override;
    DocumentSession &session() const { return *m_session; }
    std::optional<QString> templateName() const;
    bool isExample() const { return m_isExample; }

    // Shows the pane (0 Write, 1 Organize, 2 Analyze, 3 Creative Corner) in the main window; false, with
    // nothing done, for the pane shown last, and when the container refuses.
    bool select(int pane);
    // A click on a pane tab: ends editing, then switches on the dispatcher's next pass and tells the
    // toolbar whether the switch happened.
    void segControlClicked(int index) override;

    // Opens a further window on the pane the main window shows, with a copy of its saved state. Nothing
    // before the main window is set up or once the document has closed.
    void secondaryWindow() override;
    // The open further windows, oldest first.
    std::vector<SVWindow *> secondaryWindows() const;
    // The description a further window shows; null for any other window.
    PaneDescription *secondaryDescription(const SVWindow &window) const;

    // Jumps that show an object in another pane of the main window.
    void jumpToOrganize(Charakter &character);
    void jumpTo(Sociogram &sociogram);
    void jumpToProps(Props &props);
    void jumpTo(Location &location);
    void jumpToAnalyze(Charakter &character);
    void jumpToCard(Card *card);
    void jumpToWriter(BaseItem &item);

    // JumpingDocument
    PaneDescription *paneDescription(int index) const override;
    Pane *shownPane() const override;
    std::weak_ptr<const void> lifetime() const override { return m_lifetime; }

    // WindowUndoOwner: the package's chunked undo.
    bool canUndoDocument() const override;
    bool canRedoDocument() const override;
    void undoDocument() override;
    void redoDocument() override;
    QString undoDocumentActionName() const override;
    QString redoDocumentActionName() const override;
    std::optional<int> lastOpenedPane() const { return m_lastOpenedPane; }

    // The package's place; none for an untitled document.
    const std::optional<QString> &fileUrl() const { return m_fileUrl; }
    // "Untitled", "Untitled 2", ... until saved, then the package's name without extension; a rename
    // replaces it.
    QString displayName() const;
    void setDisplayName(const QString &name);
    int changeCount() const { return m_changeCount; }
    bool isDocumentEdited() const { return m_changeCount != 0; }
    // Refreshes every window's title and its editor controller's name and state on the next pass.
    void updateDisplayNameInEveryWindow();

    enum class SaveKind { save, saveAs, autosave };
    // The one save entry point. `save` writes the package in place (an untitled document needs saveAs),
    // `saveAs` writes it to `destination`, `autosave` saves in place only when the "keyAutosave"
    // preference is "1" and the document has a place (else it does nothing and succeeds). On success the
    // document is at its new place and no longer edited; a failure leaves it edited.
    Result<void, Failure> saveTo(SaveKind kind, const std::optional<QString> &destination = std::nullopt);
    // The Save command: in place, or at a place chosen for an untitled document. A failure is shown on
    // the window. `done` hears whether the document was saved.
    void saveDocument(std::function<void(bool saved)> done = {});
    void saveDocumentAs(std::function<void(bool saved)> done = {});
    // Closes the document, first asking Save / Discard / Cancel when it is edited. `done` hears whether
    // it closed.
    void close(std::function<void(bool closed)> done = {});
    // Closes a document whose window was never shown (its import was cancelled during the window's first
    // layout): nothing is asked, saved or remembered of it.
    void discardUnshown();
    // The question that close() shows, while it is shown.
    QMessageBox *closeQuestion() const;

    // Asks whether the paper should turn dark, when the appearance has just become dark.
    void askIfPaperShouldFollowDarkMode(bool comesFromDarkModeChange);
    // A new untitled document with this one's content as it stands, its window shown and a name asked
    // for; this document's package is not written and its edited state stays. A failure is shown.
    Result<Document *, Failure> duplicate();
    // Asks for a new display name on the main window; only OK renames (an empty name becomes the text of
    // MAINDOC_ALERT_RENAME_RENAME).
    QWidget *rename();

    // The autosave interval. A failed autosave is shown on the window (the package's message), once until
    // a save succeeds again.
    static constexpr qint64 autosaveIntervalMs = 300'000;

    // EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;

Q_SIGNALS:
    void documentClosed();
    // duplicate() made the copy and showed its window; whoever keeps the application's documents takes
    // the copy in as one of them (its menus, its closing).
    void duplicateMade(Document *copy);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct FurtherWindow;
    struct Origin
    {
        bool isExample = false;
        std::optional<QString> imageSource;
        std::optional<QString> fileUrl;
        bool edited = false;
        QStringList importWarnings; // what an import left out or guessed, shown once the window is up
        ImportProgressDialog *firstLayoutProgress = nullptr; // told by the window's first layout
    };
    class EditCounter;

    Document(std::unique_ptr<DocumentSession> session, EditCounter *counter, Origin origin);
    static Document *adopt(std::unique_ptr<Document> document);
    static Result<Document *, Failure> fromSession(Result<std::unique_ptr<DocumentSession>, Failure> opened,
                                                   EditCounter *counter, Origin origin);

    void updateChangeCount(int delta);
    void clearChangeCount();
    void createDescriptions();
    void copyExampleAssets();
    void showSpinner();
    // What the import left out or guessed, in a notice over the window.
    void showImportWarnings();
    void undoReset();
    void scheduleAutosave();
    void finishClose(bool rememberFrame = true);
    // Tears down: autosave stopped, delegates removed, the pane told, unused images deleted, package
    // closed. Once.
    void closeDocument();
    // The menu items the document serves in its main window.
    void registerMenus();
    void serveFileCommands();
    // A further window closes: its pane container, description and editor controller go with it.
    void closeFurtherWindow(SVWindow &window);
    void closeFurtherWindows();
    // A pane container fills the content view below the band.
    static void placeBelowBand(SVWindow &window, QWidget &container);

    std::unique_ptr<DocumentSession> m_session;
    EditCounter *m_counter; // the session's undo manager
    std::unique_ptr<SVWindow> m_window;
    QPointer<QWidget> m_paneContainer; // a PaneContainer
    std::unique_ptr<WindowToolbar> m_toolbar; // the environment's, when it gives one
    QPointer<QObject> m_svToolbar;            // an SVToolbar, a child of the main window
    std::vector<std::unique_ptr<FurtherWindow>> m_furtherWindows;
    std::vector<std::unique_ptr<PaneDescription>> m_descriptions;
    EditorController *m_mainController = nullptr;
    QPointer<QWidget> m_progressIndicator;
    QPointer<QWidget> m_closeQuestion; // a QMessageBox
    std::optional<int> m_lastOpenedPane;
    std::optional<QString> m_fileUrl;
    std::optional<QString> m_explicitName;
    int m_untitledNumber = 0;
    int m_changeCount = 0;
    bool m_countsEdits = false;
    bool m_isExample = false;
    std::optional<QString> m_imageSource;
    QStringList m_importWarnings;
    ImportProgressDialog *m_firstLayoutProgress = nullptr; // until the window is made
    bool m_windowShown = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_titleRefreshQueued = false;
    MainQueue::TaskId m_autosaveTask = 0;
    // An autosave failed and the writer was told; no further autosave failure is shown until a save
    // succeeds again.
    bool m_autosaveFailureTold = false;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};
