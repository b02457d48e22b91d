#pragma once

#include "Kit/Outline/OutlineDataSource.h"

#include "Editor/EditorDelegate.h"
#include "Package/PackageAssetLocator.h"
#include "Selection/SelectionObjects.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Card;
class EditorController;
class IdeaCollection;
class ManagedObject;
class OutlineViewWithTouchbar;
class PackageManager;
class PaneDescription;
class QLineEdit;
class QMenu;
class QToolButton;

// The outline of the Creative Corner's cards screen: the idea collections of the shown revision and,
// under each, its cards, filtered by the search field. The tree is read live from the model at every
// reload; each model object keeps one row object for the life of the controller, so expansion and
// selection survive reloads.
//
// The outline and the window's selection mirror each other: choosing a row selects the collection (or
// the card and its collection) in the shared selection, and a change of the selection, or of the model,
// moves the highlighted row. While the controller changes the rows itself (ignoreCallbacks) the row
// callbacks do nothing. The collection commands (create, delete, duplicate, the collection menu) and
// the outline's drag and drop change the model directly, in the controller's package; their undo
// boundaries are stated per command. A revision other than the last is read-only here.
//
// The references given at construction outlive the controller. While shown (viewWillAppear to
// viewWillDisappear) it is a delegate of the editor controller; the cards screen adds it to and removes
// it from the selection's delegates. Main thread only.
class IdeaCollectionOutlineViewController final : public QWidget,
                                                  public OutlineDataSource,
                                                  public EditorDelegate,
                                                  public SelectionObjectsDelegate
{
    Q_OBJECT

public:
    // The pane values (in memory only) that keep the outline between showings.
    static const QString treeSerialisationKey; // "IdeaCollectionOutlineViewController-tree serialisation"
    static const QString searchContentKey;     // "IdeaCollectionOutlineViewController-search content"
    static constexpr int rowHeight = 26;
    // The search expands collections from this many characters on.
    static constexpr int expansionLength = 3;

    IdeaCollectionOutlineViewController(EditorController &controller, PackageManager &packageManager,
                                        SelectionObjects &selectionObjects, QWidget *parent = nullptr);
    ~IdeaCollectionOutlineViewController() override;

    OutlineViewWithTouchbar *ideaOutline() const { return m_outline; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *createButton() const { return m_createButton; }
    QToolButton *destroyButton() const { return m_destroyButton; }
    QToolButton *actionButton() const { return m_action; }
    EditorController &controller() const { return *m_controller; }

    // True while the controller itself selects rows, reloads or expands.
    bool ignoreCallbacks = false;

    // --- Rows
    // The model object of a shown row (a collection or a card); null outside the rows.
    ManagedObject *itemAtRow(int row) const;
    // The row showing the object; -1 when it is not shown.
    int rowForItem(ManagedObject *object) const;
    // The row object of a model object (made on first use).
    OutlineRowObject *rowObjectFor(ManagedObject *object);
    // The children the outline shows: the filtered collections (null parent) or a collection's cards.
    std::vector<ManagedObject *> childItemsOf(ManagedObject *item) const;

    // --- Operations
    // Applies the search text: filter, the board's matches and, from three characters, expansion.
    void search();
    // Reloads the rows for another revision: every Creative Corner selection is cleared and the first
    // collection of the revision now shown is selected.
    void reloadData();
    // The outline takes the keyboard (in an SVWindow, as the window's default responder too); the window's
    // touch strip then shows the outline's bar.
    void makeFirstResponder();
    void serialize(PaneDescription &paneDescription) const;
    void deserialize(PaneDescription &paneDescription);
    // The empty state over the outline and the buttons' enabling, from the selected collection.
    void updateMessages();
    // The selected cards of the four kinds: text, title, timeline, then picture cards.
    std::vector<Card *> selectedCards() const;

    // --- Collection commands
    // Adds a collection with a unique name, after every other, and selects it. An undo boundary follows.
    void create();
    // Asks (unless the question was suppressed), then doDestroyItem().
    void destroyItem();
    // Deletes the collection selected in the selection (not the highlighted row), its cards and every
    // relation of its cards, after an undo boundary. Nothing without a selected collection.
    void doDestroyItem();
    // As doDestroyItem, without a question, for the collection of the highlighted row.
    void deleteCollection();
    // Copies the collection of the highlighted row with its cards (each with its own content, no
    // relations), an undo boundary after each card. The selection does not change.
    void duplicate();
    // The collection menu (duplicate, delete); the caller pops it up and owns it.
    QMenu *makeMenu();

    // --- The shown life cycle (called by the cards screen)
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();

    // --- OutlineDataSource
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override;
    bool isExpandable(OutlineRowObject &row) override;
    QVariant itemOf(OutlineRowObject &row) override;
    qreal heightOf(OutlineRowObject &row) override;
    void paint(QPainter &painter, const QRectF &rect, OutlineRowObject &row, const OutlineRowState &state) override;
    void selectionDidChange() override;
    void itemDidExpand(OutlineRowObject &row) override;
    QMimeData *mimeDataFor(const std::vector<OutlineRowObject *> &rows) override;
    bool validateDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex) override;
    bool acceptDrop(const QMimeData &data, OutlineRowObject *parent, int childIndex) override;

    // --- EditorDelegate
    const void *editorDelegateId() const override { return this; }
    void coreDataNotification(const CoreDataNotificationObject &info) override;
    // --- SelectionObjectsDelegate
    const void *selectionObjectsDelegateId() const override { return this; }
    void selectionObjectsActivated() override;
    void selectionObjectsDidChange(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                   const SelectedObjects &objects, bool comesFromDirectUserInteraction) override;
    void selectionObjectsWillUnselect(SelectionObjectsCategory category, SelectionObjectsKind kind,
                                      const SelectedObject &object) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class ItemRow;

    ManagedObject *objectOf(const OutlineRowObject *row) const;
    // Selects the object's row alone, when it has one, without telling the selection.
    bool selectRowOf(ManagedObject *object);
    // Reloads every row. A highlighted row that went leaves no highlight behind.
    void refreshRows();
    // Reloads the cards' rows under the collections and, with `topLevel`, the collections' rows; the rest
    // of the tree stays as loaded. The rows of the `gone` objects are forgotten. During a search every
    // row is reloaded, as any change may change what the filter keeps.
    void refreshRowsOf(const std::vector<IdeaCollection *> &collections, bool topLevel,
                       const std::vector<ManagedObject *> &gone);
    // The rows a model change touches: the collections of the changed cards (where they are and where the
    // outline shows them) and, when collections came, went or changed more than their cards, the top level.
    void refreshRowsFor(const CoreDataNotificationObject &info);
    // The highlighted row, held through a reload; empty without one.
    OutlineRow highlightedRow() const;
    // A highlighted row that a reload removed hands its highlight to a neighbour the selection never
    // chose: the highlight goes.
    void dropHighlightIfGone(const OutlineRow &highlighted);
    void mirrorSelection();
    void deleteWithCards(IdeaCollection *collection);
    // Drops: a card into a collection, or a collection among the top level.
    bool acceptCardDrop(Card *card, IdeaCollection *target, int childIndex);
    bool acceptCollectionDrop(const QString &code, int childIndex);
    // The index among all the collection's cards of the shown child index (which skips filtered rows).
    int unfilteredIndex(IdeaCollection *collection, int childIndex) const;
    QImage iconFor(const QString &name, bool dark) const;
    QImage imageCardIcon(const Card &card) const;
    void popMenu(const QPoint &globalPosition);
    void applyAppearance();
    QString searchText() const;
    // The revision's cards that match the search text, in fetch order (every card for an empty text).
    const std::vector<Card *> &matches() const;
    // The filter: the card matches, or the collection's name or one of its cards does.
    bool matches(ManagedObject *item) const;
    // The card's visible content text, read once per content RTF.
    std::optional<QString> contentString(const Card &card) const;

    EditorController *m_controller;
    PackageManager *m_packageManager;
    SelectionObjects *m_selectionObjects;
    PackageAssetLocator m_assets;

    OutlineViewWithTouchbar *m_outline = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_action = nullptr;
    QToolButton *m_createButton = nullptr;
    QToolButton *m_destroyButton = nullptr;
    QWidget *m_separator = nullptr;
    QWidget *m_outlineArea = nullptr;
    bool m_shown = false;

    mutable std::unordered_map<ManagedObject *, OutlineRow> m_rows;
    mutable QHash<QString, QImage> m_imageCardIcons;
    mutable QHash<QString, QImage> m_icons;
    mutable std::optional<std::vector<Card *>> m_matches;
    mutable std::unordered_set<const Card *> m_matchSet;
    mutable QString m_matchesText;
    mutable std::unordered_map<const Card *, std::pair<QString, std::optional<QString>>> m_contentStrings;
};
