#pragma once

#include "Editor/EditorDelegate.h"

#include <QPointer>
#include <QWidget>

class EditorController;
class IdeaCollectionOutlineViewController;
class IdeaCollectionViewController;
class IdeaEditorViewController;
class PackageManager;
class PaneDescription;
class QMessageBox;
class QSplitter;
class SelectionObjects;

// The Creative Corner's cards screen: the outline of the idea collections (250 points), the board of
// the selected collection (the rest) and the inspector (250 points), side by side. The dividers do not
// move; when the window grows the board takes the growth.
//
// The three columns meet only through the pane description's selection: the screen hands each the
// window's editor controller, package and selection, keeps the selection inactive until it has
// appeared, selects the revision's first collection when none is selected, and keeps the outline's
// expansion and search in the description between showings. While shown it is a delegate of the editor
// controller and serves the four revision menu entries; viewWillDisappear ends both.
//
// The references given at construction outlive the screen. Main thread only.
class CreativeCornerCardsViewController final : public QWidget, public EditorDelegate
{
    Q_OBJECT

public:
    static constexpr int sideWidth = 250;

    CreativeCornerCardsViewController(EditorController &controller, PackageManager &packageManager,
                                      PaneDescription &paneDescription, QWidget *parent = nullptr);
    ~CreativeCornerCardsViewController() override;

    IdeaCollectionOutlineViewController *outline() const { return m_outline; }
    IdeaCollectionViewController *board() const { return m_board; }
    IdeaEditorViewController *inspector() const { return m_inspector; }
    QSplitter *splitter() const { return m_splitter; }
    SelectionObjects &selectionObjects() const { return *m_selectionObjects; }

    // The inspector column. It receives the window's editor controller, package and selection, and the
    // board, whose canvas the text card form previews on; it is shown while the screen is.
    static IdeaEditorViewController *makeInspector(EditorController &controller, PackageManager &packageManager,
                                                   SelectionObjects &selectionObjects,
                                                   IdeaCollectionViewController &board, QWidget *parent);

    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    bool shown() const { return m_shown; }

    // The revision menu entries while shown; the questions' boxes, for tests that answer them.
    void implAddToMenuItems();
    void implRemoveFromMenuItems();
    QMessageBox *askForNewRevision();
    QMessageBox *askToDeleteRevision();

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void revisionChanged() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDividers();

    EditorController *m_controller;
    PackageManager *m_packageManager;
    PaneDescription *m_paneDescription;
    SelectionObjects *m_selectionObjects;
    QSplitter *m_splitter = nullptr;
    IdeaCollectionOutlineViewController *m_outline = nullptr;
    IdeaCollectionViewController *m_board = nullptr;
    IdeaEditorViewController *m_inspector = nullptr;
    bool m_shown = false;
};
