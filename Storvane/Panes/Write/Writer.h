#pragma once

#include "WriterDescription.h"

#include "Kit/Panes/WriterJumpTarget.h"
#include "Editor/EditorDelegate.h"
#include "EditorView/EditorViewValve.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/StoredRevision.h"

#include "Foundation/NotificationCenter.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class EditorController;
class EditorPopups;
class EditorSplitViewDelegate;
class EditorView;
class ExportPanel;
class IntExt;
class ItemChangedHandler;
class LocationRenameAlert;
class MarkOptionPopUp;
class PackageManager;
class PaneView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class Revision;
class RulerView;
class SelectionObjects;
class SimpleToolbar;
class Spelling;
class SVButton;
class SVPopUpButton;
class SVPullDownButton;
class SVTextField;
class WriteBackgroundView;
class WriteInspectorColumn;
class WriteOutlineColumn;
struct WriterFormatSheets;
// The page sheets.
class EditRevisionDialog;
class MarginsDialog;
class QuotesDialog;
class SceneNumbersDialog;
class SectionNumbersDialog;
class SetColors;

// The Write pane: three columns in one splitter, the outline with its search field and its pop-up of
// what rows show on the left, the page editor in the middle (the ruler above it, the editor toolbar
// below it, on the WriteBackgroundView) and the inspector with its tab bar on the right.
//
// The first appearance builds and wires everything and registers with the window's controller; every
// appearance restores the state kept in the WriterDescription, and updatePaneDescription() writes it back.
// Each view state of a revision is kept while the pane lives, so that stepping through revisions returns
// to where the user was (pushRevisionDescription(), popRevisionDescription()).
//
// Every registration the pane makes (with the controller, the package's background tasks and change
// notification, dark mode, the selection objects) ends when the pane goes, and a post-action queued by a
// pane that has gone does nothing. The controller and the description must outlive the pane, or the
// controller be gone first (the pane then touches it no more). Main thread only.
class Writer final : public Pane, public EditorDelegate, public WriterJumpTarget
{
public:
    // The registered pane class name, "Storvane.Writer".
    static QString className();
    // Registers the class with the pane framework under className(), in place of the Write pane's
    // stand-in. The shell does at start; the framework itself knows no pane.
    static void registerPane();

    Writer();
    ~Writer() override;

    // --- Pane

    QWidget &rootView() override;
    QWidget *firstPageView() override;
    TabGroups tabGroups() const override;
    void willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse) override;
    // The description must be a WriterDescription (a fatal error otherwise).
    void didAppear(PaneDescription &description, bool reuse) override;
    void willDisappear(bool willBeReused) override;
    void updatePaneDescription() override;
    void select(int group) override;
    void willUndoChunk() override;
    void willRedoChunk() override;
    void didUndoChunk() override;
    void didRedoChunk() override;

    // --- Revisions

    // Saves the pane state, then the view state of the shown revision (an earlier entry replaced).
    void pushRevisionDescription();
    // After the shown revision changed: its saved view state comes back (zoom, scroll points, selection);
    // a revision met for the first time keeps zoom and scroll and selects its first editable place.
    void popRevisionDescription();
    const std::map<const Revision *, StoredRevision> &revisionToStore() const { return m_revisionToStore; }

    // --- Ruler and editor area

    // Follows the description's rulerHidden.
    void hideOrShowRulerView();
    // Soft changes keep the text in place and leave rulerHidden alone.
    void hideRuler(bool soft);
    void showRuler(bool soft);
    // Places the editor area (single scroll area or editor splitter) below the ruler in the background.
    void layout();
    // The background takes the controller's paper colour.
    void refreshBcolor();
    // The metadata "watermark-enabled" switches the controller's watermark.
    void packageManagerChanged();

    // --- Editor toolbar

    // Refreshes the transform pop-up for the paragraph at the caret, then the page field.
    void updateEditorBottomToolbar();
    void updatePageNumber();
    // The insert pull-down chose the entry at the position (the title being 0).
    void insertAction(int position);

    // --- Split editors

    // The two split commands: each toggles between one editor and its kind of split.
    void verticalSplitView();
    void horizontalSplitView();
    void verticalSplit(bool addDelegate, bool vertical);
    void unsplit();
    // Sets up the three columns once the pane has appeared: the writer follows the splitter from then on.
    void initSplitView();
    bool listenTo() const { return m_listenTo; }
    // The outline column's width: the stored "defaultLeftSplitViewKey", the default width when it is 0
    // or missing.
    static int storedLeftWidth();

    // --- EditorDelegate

    const void *editorDelegateId() const override { return this; }
    void selectionWasChanged(BaseItem *item, std::optional<qsizetype> offset, BaseItem *oldItem,
                             std::optional<qsizetype> oldOffset, bool insideUndo) override;

    // --- Editor reactions (WriterReactions.cpp)

    // Once the pane is registered: the window's location question becomes the controller's prompt, and
    // the what-to-show pop-up follows the choice announced by any window.
    void installEditorReactions();
    // Another item holds the caret: the reaction for the item left (not during undo or redo), then the
    // page buttons, the editor toolbar and the ruler of a figure follow.
    void selectionReallyChanged(BaseItem *item, BaseItem *oldItem, bool insideUndo);
    // The previous and next page buttons are enabled where the caret's page has such a neighbour.
    void updatePageButtons();
    // The caret left the item: a scene heading brings the location tree in line (asking first when a
    // location of the user or of other scenes would change), a character cue finds or makes its
    // character. `executeAfter` runs exactly once on every path, after the answer when one is asked.
    void itemChangedCallback(BaseItem *oldItem, std::function<void()> executeAfter = {});
    // Runs the reaction again for the item that holds the caret.
    void notification(const QString &message) override;
    // The what-to-show pop-up chose the position: this outline shows it at once, and it is stored and
    // announced, so that the outlines of every window follow.
    void changeWhatToShow(int position);
    // The reaction as Replace All waits for it between two replacements.
    ItemChangedHandler &itemChangedHandler();
    // The window's location question; null before the pane has appeared.
    LocationRenameAlert *locationRenameAlert() const { return m_locationRenameAlert.get(); }

    // --- Export (WriterExport.cpp)

    // The export types of a book or of a screenplay, in the order of the panel's formats.
    static QStringList allowedTypes(bool book);
    // Opens the export panel on the pane's window (nothing before the pane has appeared or once its
    // controller or window has gone).
    void exportDocument();
    // The panel's format changed to the type at `index`: the file name takes its extension.
    void selectFormat(int index);
    // Writes the window's script to the file in the format; a failure is shown in an alert on the window.
    // An EPUB book first asks on the window whether it gets a cover and, with one, for its picture (a
    // JPEG or PNG file); the book is written once the user has answered.
    void exportTo(const QString &file, const QString &type);
    // The panel made by the first export, reused by the next; null before.
    ExportPanel *exportPanel() const;

    // --- WriterJumpTarget

    void centerCaretIfNotVisible() override;

    // --- Menus (WriterMenus.cpp)

    // Registers the pane's commands of the main menu in the window's MenuManager: the character styles and
    // page locks first (implAddLockingMenuItems), then the others, in the menu table's order. Every
    // command and rule does nothing (an item is disabled) once the pane, its controller, its description
    // or its window has gone, and rules that read the editor view do so without an active view in the
    // window.
    void implAddToMenuItems();
    void implAddLockingMenuItems();
    // Drops this pane's entries from the window's MenuManager; the other clients' entries stay.
    void implRemoveFromMenuItems();

    // --- Format sheets (WriterFormatSheets.cpp)

    // Each opens a new sheet of its kind on the pane's window, replacing the one kept before; nothing
    // before the pane has appeared or once its controller or window has gone.
    void setWatermark();
    void showWordCount();
    void setPageHeader();
    void setPageFooter();
    void setMoreAndContds();
    // The sheet of one scene heading's number.
    void setNumber(IntExt &numberClicked);
    void sceneNumberClicked(BaseItem &sceneHeading) override;
    // The sheets opened last, one of each kind; empty before the first.
    const WriterFormatSheets &formatSheets();

    // --- Parts, for the menus, the tests and the screens

    WriterDescription *paneDescription() const { return m_description; }
    EditorController *editorController() const;
    EditorViewValve &editorViewValve() { return m_valve; }
    const std::vector<EditorView *> &editorViews() const { return m_editorViews; }
    PaneView *paneView() const { return m_paneView; }
    QSplitter *splitView() const { return m_splitView; }
    QWidget *leftView() const { return m_leftView; }
    QWidget *middleView() const { return m_middleView; }
    QWidget *inspectorParentView() const { return m_inspectorParentView; }
    QWidget *inspectorPaneView() const { return m_inspectorPaneView; }
    SimpleToolbar *inspectorSimpleToolbar() const { return m_inspectorSimpleToolbar; }
    SimpleToolbar *mainSimpleToolbar() const { return m_mainSimpleToolbar; }
    WriteBackgroundView *backgroundView() const { return m_backgroundView; }
    QWidget *rulerView() const { return m_rulerView; }
    RulerView *ruler() const { return m_ruler; }
    Spelling *spelling() const { return m_spelling.get(); }
    QLineEdit *searchField() const { return m_searchField; }
    QComboBox *whatToShow() const { return m_whatToShow; }
    QSplitter *newSplitView() const { return m_newSplitView; }
    EditorSplitViewDelegate *editorSplitViewDelegate() const { return m_editorSplitViewDelegate.get(); }
    SVButton *previousPage() const { return m_previousPage; }
    SVButton *nextPage() const { return m_nextPage; }
    SVTextField *goToPageTF() const { return m_goToPageTF; }
    SVPopUpButton *transformButton() const { return m_transformButton; }
    SVPullDownButton *insertButton() const { return m_insertButton; }
    SVPopUpButton *zoomButton() const { return m_zoomButton; }
    WriteOutlineColumn *outlineColumn() const { return m_outline.get(); }
    WriteInspectorColumn *inspectorColumn() const { return m_inspector.get(); }

    // --- Page sheets (WriterPageSheets.cpp)

    // Each opener needs the pane to have appeared (else nothing happens): it makes a new sheet on the
    // pane's window and controller, in place of the previous sheet of its kind, and shows it.
    void setQuotes();
    void setMargins();
    void setSceneNumbers();
    void setSectionNumbers();
    void setEditRevision();
    void setColors();
    // The last sheet of each kind; null before the first.
    QuotesDialog *quotesDialog() const;
    MarginsDialog *marginsDialog() const;
    SceneNumbersDialog *sceneNumbersDialog() const;
    SectionNumbersDialog *sectionNumbersDialog() const;
    EditRevisionDialog *editRevisionDialog() const;
    SetColors *colors() const;

private:
    // The panel that picks the cover picture of an EPUB book; the book is written when it closes, without
    // a cover when it was cancelled.
    void selectEpubCover(const QString &file);
    // Runs the exporter; `cover` is the EPUB book's cover picture (none: no cover).
    void writeExport(const QString &file, const QString &type, const std::optional<QString> &cover);

    friend class EditorSplitViewDelegate;

    void buildViews();
    void firstAppearance(WriterDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher);
    void locateCursor();
    void showMissingFonts();
    void darkModeChanged();
    // On every appearance: follows the dark mode, and lays the outline out again once the window has
    // been drawn.
    void followAppearance();
    // The zoom of didAppear for every editor view: the index, then the fit again or the frames.
    void applyZoom(int zoomIndex);
    // The view's scroll area shows the point, clamped into its scroll bars' ranges.
    static void scrollTo(EditorView &view, const QPointF &point);
    bool controllerAlive() const;
    void createEditorToolbar();
    QWidget *makePageNavigator();
    void stepPage(int delta);
    void goToTypedPage(const QString &text);
    void transformTo(int position);
    QStringList transformableNames() const;
    // The editor view wired as the first one is: controller, toolbar, popovers, valve.
    void wire(EditorView &view);
    // The split command of that kind: one editor becomes that split, that split becomes one editor, the
    // other split becomes this one.
    void toggleSplit(SplitState wanted);
    // Editor scroll areas draw nothing themselves: the background shows around the pages.
    static void clearBackground(QScrollArea &scrollArea);
    void splitterMoved(int position, int index);
    void placeColumns();

    PaneView *m_paneView = nullptr;
    QSplitter *m_splitView = nullptr;
    QWidget *m_leftView = nullptr;
    QWidget *m_middleView = nullptr;
    QWidget *m_inspectorParentView = nullptr;
    QWidget *m_inspectorPaneView = nullptr;
    SimpleToolbar *m_inspectorSimpleToolbar = nullptr;
    SimpleToolbar *m_mainSimpleToolbar = nullptr;
    WriteBackgroundView *m_backgroundView = nullptr;
    QWidget *m_rulerView = nullptr;
    RulerView *m_ruler = nullptr;
    std::unique_ptr<Spelling> m_spelling;
    QLineEdit *m_searchField = nullptr;
    QComboBox *m_whatToShow = nullptr;
    EditorView *m_editorViewOutlet = nullptr;
    QSplitter *m_newSplitView = nullptr;
    std::unique_ptr<EditorSplitViewDelegate> m_editorSplitViewDelegate;

    SVButton *m_previousPage = nullptr;
    SVButton *m_nextPage = nullptr;
    SVTextField *m_goToPageTF = nullptr;
    SVPopUpButton *m_transformButton = nullptr;
    SVPullDownButton *m_insertButton = nullptr;
    SVPopUpButton *m_zoomButton = nullptr;

    EditorController *m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
    Dispatcher *m_dispatcher = nullptr;
    PackageManager *m_packageManager = nullptr;
    QPointer<QWidget> m_window;
    WriterDescription *m_description = nullptr;
    SelectionObjects *m_selectionObjects = nullptr;
    EditorViewValve m_valve;
    std::vector<EditorView *> m_editorViews;
    // Opens the option list of a clicked mark; one for the pane, as the views share the selection objects.
    std::unique_ptr<MarkOptionPopUp> m_markOptionPopUp;
    std::unique_ptr<EditorPopups> m_popups;
    std::unique_ptr<WriteOutlineColumn> m_outline;
    std::unique_ptr<WriteInspectorColumn> m_inspector;
    ObserverRegistration m_packageManagerObserver;
    bool m_registeredBackgroundTasks = false;
    bool m_listenTo = false;
    bool m_placingColumns = false;
    std::map<const Revision *, StoredRevision> m_revisionToStore;
    // The format sheets opened last (shared only to keep this header free of their classes).
    std::shared_ptr<WriterFormatSheets> m_formatSheets;
    // Expires with the pane, so that a queued action of a closed pane does nothing.
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
    // The page sheets, children of the pane's window, so that they go with it.
    QPointer<QuotesDialog> m_quotesDialog;
    QPointer<MarginsDialog> m_marginsDialog;
    QPointer<SceneNumbersDialog> m_sceneNumbersDialog;
    QPointer<SectionNumbersDialog> m_sectionNumbersDialog;
    QPointer<EditRevisionDialog> m_editRevisionDialog;
    QPointer<SetColors> m_colors;
    // The editor reactions and the export panel (WriterReactions.cpp, WriterExport.cpp).
    std::unique_ptr<ItemChangedHandler> m_itemChangedHandler;
    std::unique_ptr<LocationRenameAlert> m_locationRenameAlert;
    QPointer<ExportPanel> m_exportPanel;
    ObserverRegistration m_outlineImageObserver;
};
