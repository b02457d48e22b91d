#pragma once

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArrangement.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardGeometry.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCardClipboard.h"
#include "Panes/CreativeCorner/IdeaView/IdeaViewOwner.h"

#include "Kit/Panes/ShownPage.h"

#include "Editor/EditorDelegate.h"
#include "Foundation/KeyedArchive.h"
#include "Model/ContextFactories.h"
#include "Package/PackageAssetLocator.h"
#include "Selection/SelectionObjects.h"

#include <QSlider>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CardOrderer;
class IdeaBoardArranger;
class IdeaCollection;
class IdeaView;
class InspectorFileChooser;
class PackageManager;
class PaneDescription;
class QAction;
class QMenu;
class QToolButton;

// The zoom slider of the board: 0 to 1000 in whole steps, read as 0 to 100.
class IdeaZoomSlider final : public QSlider
{
    Q_OBJECT

public:
    explicit IdeaZoomSlider(QWidget *parent = nullptr);
    double doubleValue() const { return value() / 10.0; }
    // Moves the knob without telling anyone.
    void setDoubleValue(double value);
};

// The idea board's screen: the board of the idea collection selected in the pane's selection, with the
// toolbar that adds cards, arranges, deletes and stacks them, and the zoom slider. The board never
// changes the model itself: the user's actions become model changes here, each after an undo boundary,
// and the board shows what the model then announces (coreDataNotification), so that undo, the inspector
// and a second window change the board the same way.
//
// While shown (between its show and hide events) the screen is a delegate of the editor controller and of
// the selection objects and serves the zoom menu entries; every registration ends when it is hidden or
// destroyed, and the shared selection is never ended here. The references given at construction outlive
// the screen. An earlier revision is shown read-only: the toolbar's editing controls are off.
// Main thread only.
class IdeaCollectionViewController final : public ShownPage, public IdeaViewOwner, public EditorDelegate
{
    Q_OBJECT

public:
    // Where the zoom is kept: the document's metadata and, between showings, the pane's values.
    static const QString zoomKey;
    // The items of the add pop-up, by the index the actions dispatch on.
    enum AddItem { itemTextCard = 1, itemTitleCard = 2, itemImageCard = 3, itemTimelineCard = 4, itemAddChildren = 6 };
    // How much one Zoom In or Zoom Out changes the zoom.
    static constexpr double zoomStep = 1.1;

    IdeaCollectionViewController(EditorController &editorController, PackageManager &packageManager,
                                 SelectionObjects &selectionObjects, PaneDescription &paneDescription,
                                 QWidget *parent = nullptr);
    ~IdeaCollectionViewController() override;

    PackageManager &packageManager() const { return *m_packageManager; }
    PaneDescription &paneDescription() const { return *m_paneDescription; }

    // The board and the toolbar's controls, for the host's layout and for tests.
    IdeaView *ideaView() const { return m_ideaView; }
    IdeaZoomSlider *slider() const { return m_slider; }
    QToolButton *addButton() const { return m_addButton; }
    QToolButton *groupPopup() const { return m_groupPopup; }
    QToolButton *killButton() const { return m_killButton; }
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }
    // The action of an item of the add pop-up (null for another index) or of the arrangement pop-up (the
    // tree submenu's for a tree), and the tree layouts of that submenu, up, right, down and left.
    QAction *addAction(int index) const;
    QAction *groupAction(IdeaArrangement arrangement) const;
    const std::vector<QAction *> &treeActions() const { return m_treeActions; }

    // The picture file panel of new picture cards; tests answer it in place of a person.
    std::shared_ptr<InspectorFileChooser> fileChooser;
    // Runs the add-children dialog (openAddChildren() unless replaced); the item is off while empty.
    std::function<void()> addChildren;
    // Deletes the selected cards and arrows (deleteCards() unless replaced); the button is off while empty.
    std::function<void()> deleteSelected;

    // The first selected idea collection, when it is one and still in its context.
    IdeaCollection *currentIdeaCollection() const;
    // The selected cards of the four kinds, as Cards.
    std::vector<Card *> selectedCards() const;
    // Every selected card has an arrow, and a card of a kind that can root a tree is selected.
    bool canMakeTree() const;

    // The cascade of new-card positions.
    IdeaCardCascade cascade;
    bool pleaseCenter = false;
    // The next cascade offset from the viewport's origin.
    QPointF updateNewCardOffset();

    // --- Zoom
    // Stores the board's zoom in the document and moves the slider to it.
    void zoomToSlider() override;
    void sliderMoved() override;
    void gesture(double zoom) override;
    // Sets the board's zoom (clamped) and lays the board out again for it. No undo step.
    void assign(double zoom);

    // --- Toolbar actions
    // An item of the add pop-up by its index (AddItem); other indexes do nothing.
    void addComponent(int index);
    // The board's arrangement of the selected cards, as one undo step; that of a large selection is
    // computed away from the main thread and applied when it is ready.
    void group(IdeaArrangement arrangement);
    const IdeaBoardArranger &arranger() const { return *m_arranger; }
    // A tree layout by its identifier "0" to "3"; any other does nothing.
    void groupTree(const QString &identifier);
    // The selected cards behind, or in front of, all others; the board renumbered.
    void zPosPlusPlus();
    void zPosMinusMinus();

    // --- Board commands (IdeaCollectionCommands.cpp)
    // The delete button: deleteCards().
    void kill();
    // Asks once when a selected card has text (unless the user stopped that question), then deletes
    // after an undo boundary; without such a card deletes at once after the boundary.
    void deleteCards();
    // Deletes the selected cards with every arrow that starts or ends at one, and the selected arrows.
    void doDelete();
    // The selected cards, with the arrows between them, onto the clipboard; the model does not change.
    void doCopy();
    // Copy, then the selected cards deleted without a question, as one undo step.
    void cut();
    // The clipboard's cards and their arrows onto the current board, the copied group's shape kept,
    // shifted by the next cascade offset, as one undo step; they become the selection.
    void paste();
    // Copies of the selected cards and the arrows between them, each card on its own cascade point, as
    // one undo step; they become the selection.
    void doDup();
    // Opens the add-children dialog on this screen's window.
    void openAddChildren();
    // `count` children on side `position` of the one selected card, joined to it by "child" arrows.
    void addChildrenPart2(int count, int position);
    // The side the add-children dialog offers first: the one last confirmed in the document, else 2.
    static const QString addChildrenKey;
    // File ▸ Print: the board's print dialog over a printable view of the board, window-modal.
    void printBoard();
    // The right-click menu of the board: cut, copy, paste, duplicate, delete, bring to front, send to
    // back and the arrangements, each the same command as the toolbar's, the Edit menu's and the keys',
    // on for the selection and the revision as they are now. The caller owns the menu.
    QMenu *makeContextMenu();
    void showContextMenu(const QPoint &globalPosition) override;

    // --- Menu entries and messages
    void implAddToMenuItems();
    void implRemoveFromMenuItems();
    // Shows or hides the two empty-state messages.
    void updateMessage();
    // The toolbar's controls on or off for the selection and the revision.
    void updateToolbar();

    // --- IdeaViewOwner
    SelectionObjects *selectionObjects() const override { return m_selectionObjects; }
    EditorController *editorController() const override { return m_editorController; }
    double sliderValue() const override;
    void setSliderValue(double value) override;
    void deleteSelection() override;
    void selectedAll() override;
    void draggedFromOutlineOrOtherSource(const QString &string, double x, double y) override;
    void draggedFromOutlineOrOtherSource(Card *card, double x, double y) override;
    void draggedFromOutlineOrOtherSource(const QUrl &url) override;
    void selected(CardRelation *relation) override;
    void selectedBackground() override;
    void createRelation(Card *source, Card *target) override;

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    void revisionChanged() override;
    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsActivated() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;

    // --- ShownPage
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildToolbar(QWidget *bar);
    void doZPos(double delta);
    void addTextCard();
    void addTitleCard();
    void addTimelineCard();
    void chooseImageCard();
    void addImageCard(const QString &path, IdeaCollection *collection);
    // The centre of the next new card in board units.
    QPointF nextCardCentre();
    // A new card's settings of a kind and size on the next place of the cascade, after an undo boundary.
    NewCard cascadedCard(CardKind kind, QSizeF size, IdeaCollection *collection);
    // Selects a new card under its kind, clearing the other card kinds and the arrows, and shows the card
    // tab of the inspector.
    void selectNewCard(Card *card, SelectionObjectsKind kind);
    void clearKinds(const std::vector<SelectionObjectsKind> &kinds);
    void refreshCardView(Card *card, qreal scale);
    void applyZoomToCardViews();
    std::optional<bool> currentGrid() const;
    // A drop point of the canvas in board units.
    QPointF dropPointInBoardUnits(double x, double y) const;
    // Cards made from clipboard serialisations at the centres `place` gives for each index; the
    // rejected ones are skipped with a log line. They become the selection.
    // The copied arrows then join the new cards of their two indexes.
    void insertSerialisedCards(const std::vector<ArchiveMap> &cards,
                               const std::vector<IdeaCardClipboard::Relation> &relations,
                               const std::function<QPointF(const ArchiveMap &, std::size_t)> &place);
    // The arrows among `cards`, by the indexes of their ends in the list.
    static std::vector<IdeaCardClipboard::Relation> copiedRelations(const std::vector<Card *> &cards);

    EditorController *m_editorController;
    PackageManager *m_packageManager;
    SelectionObjects *m_selectionObjects;
    PaneDescription *m_paneDescription;
    PackageAssetLocator m_assets;
    std::unique_ptr<CardOrderer> m_cardOrderer;
    std::unique_ptr<IdeaBoardArranger> m_arranger;

    QWidget *m_content = nullptr;
    QWidget *m_boardArea = nullptr;
    IdeaView *m_ideaView = nullptr;
    IdeaZoomSlider *m_slider = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_groupPopup = nullptr;
    QToolButton *m_killButton = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
    QMenu *m_addMenu = nullptr;
    QMenu *m_groupMenu = nullptr;
    QMenu *m_treeMenu = nullptr;
    std::vector<QAction *> m_addActions;
    std::vector<QAction *> m_groupActions;
    std::vector<QAction *> m_treeActions;

    enum class Message { none, noCollection, noCards };
    // What the placeholders show now; none before the first message of a showing.
    std::optional<Message> m_message;
};
