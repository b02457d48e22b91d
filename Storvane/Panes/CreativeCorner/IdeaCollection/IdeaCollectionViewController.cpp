/*
 * Builds and runs the idea board page: a toolbar above the canvas, the zoom, the menu entries and
 * the messages for an empty board. The constructor wires the parts once; after that viewWillAppear
 * and viewDidAppear fill and register the page, and viewWillDisappear and viewDidDisappear empty
 * it and take the registrations back. Slider, gestures and menu all change the zoom through
 * assign, which keeps view, document metadata and slider in step. Toolbar and message are worked
 * out afresh from the selection, the revision and the cards shown, so a change to any of these has
 * to be followed by updateToolbar or updateMessage.
 */
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionViewController.h"

#include "Panes/CreativeCorner/IdeaCollection/IdeaBoardArranger.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCollectionImages.h"
#include "Panes/CreativeCorner/IdeaView/IdeaView.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Menu/MenuManager.h"
#include "Kit/Panes/PaneDescription.h"
#include "Kit/TouchBar/TouchBar.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/UndoStep.h"
#include "Model/IdeaCollection.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/CardOrderer.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/NamedColors.h"
#include "Services/Pasteboard.h"

#include "Foundation/KeyedArchive.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMenu>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// One key for two places: the document's metadata and the pane's dynamic values.
const QString IdeaCollectionViewController::zoomKey = QStringLiteral("idea-zoom");

namespace {

// Takes floating-point values only: a missing entry, an integer or a string gives nothing,
// although QVariant could convert some of them. NaN and infinity are refused too, as clamping does
// not make a usable zoom of NaN.
std::optional<double> ideaControllerStoredZoom(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::Double && type != QMetaType::Float)
        return std::nullopt;
    const double zoom = value.toDouble();
    return std::isfinite(zoom) ? std::optional<double>(zoom) : std::nullopt;
}

// Whether the keyboard is in a text field, whose own copy and paste the menu items then serve.
bool ideaControllerTextHasFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)
        || qobject_cast<const QPlainTextEdit *>(focus);
}

QIcon ideaControllerIcon(const QString &name)
{
    return QIcon(QStringLiteral(":/ideaboard/") + name + QStringLiteral(".png"));
}

} // namespace

// --- The zoom slider

IdeaZoomSlider::IdeaZoomSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // QSlider counts in whole numbers, so it works in tenths: 0 to 1000 stand for 0.0 to 100.0,
    // and one step is 1.0.
    setRange(0, 1000);
    setSingleStep(10);
    setPageStep(100);
}

void IdeaZoomSlider::setDoubleValue(double value)
{
    // Setting the value from code must not look like a drag: valueChanged would run sliderMoved,
    // which could assign the slightly rounded zoom back to the view.
    const QSignalBlocker quiet(this);
    // 43.27 becomes 432.7 and is rounded to 433; 130 is first clamped to 100 and gives 1000.
    setValue(int(std::lround(std::clamp(value, 0.0, 100.0) * 10)));
}

// --- The screen

IdeaCollectionViewController::IdeaCollectionViewController(EditorController &editorController,
                                                           PackageManager &packageManager,
                                                           SelectionObjects &selectionObjects,
                                                           PaneDescription &paneDescription, QWidget *parent)
    : ShownPage(selectionObjects, parent)
    , fileChooser(makeDialogInspectorFileChooser())
    , m_editorController(&editorController)
    , m_packageManager(&packageManager)
    , m_selectionObjects(&selectionObjects)
    , m_paneDescription(&paneDescription)
    , m_assets(packageManager)
    , m_cardOrderer(std::make_unique<CardOrderer>(selectionObjects))
{
    setObjectName(QStringLiteral("IdeaCollectionPage"));
    // The message for a missing board covers the content.
    const Content content = addContent();
    m_content = content.widget;
    QVBoxLayout *layout = content.layout;

    auto *bar = new QWidget(m_content);
    bar->setObjectName(QStringLiteral("ideaBoardBar"));
    // This creates m_slider and the buttons, which the connection and the updateToolbar call
    // further down use.
    buildToolbar(bar);
    layout->addWidget(bar);

    // The message for a board without cards covers the canvas inside an area of its own, so that it
    // leaves the toolbar usable.
    m_boardArea = new QWidget(m_content);
    auto *area = new QVBoxLayout(m_boardArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_ideaView = new IdeaView(m_boardArea);
    m_ideaView->setObjectName(QStringLiteral("ideaView"));
    area->addWidget(m_ideaView);
    layout->addWidget(m_boardArea, 1);

    // The view gets plain pointers to this page and its members, so the destructor has to detach
    // it before they go.
    m_ideaView->attach(this, m_selectionObjects, &m_assets, m_cardOrderer.get());
    m_arranger = std::make_unique<IdeaBoardArranger>(
        *m_ideaView,
        [this](const IdeaArrangementPlan &plan, const IdeaBoardArrangement::Result &result) {
            // An answer that arrives after the writer turned to an older revision, which is shown
            // read-only, is dropped.
            if (!m_editorController->revisions().isLastRevision())
                return;
            // The whole arrangement is applied inside one undo step, so a single undo brings all
            // cards back.
            UndoStep::run(*m_editorController, QStringLiteral("Arrange Cards"),
                          [&] { m_ideaView->arranging().applyArrangement(plan, result); });
        },
        [this](bool busy) {
            if (busy)
                m_ideaView->viewport()->setCursor(Qt::BusyCursor);
            else
                m_ideaView->viewport()->unsetCursor();
        });
    // updateToolbar tests whether these two are set before it enables Add Children and Delete, so
    // they are assigned before its first call below.
    addChildren = [this] { openAddChildren(); };
    deleteSelected = [this] { deleteCards(); };
    connect(m_slider, &QSlider::valueChanged, this, [this] { sliderMoved(); });

    // The document's zoom becomes this window's, which the board takes when it is shown.
    if (const PackageMetadata *metadata = packageManager.metadata())
        if (const std::optional<ArchiveValue> value = metadata->metadata(zoomKey))
            if (const std::optional<double> zoom = value->toDouble(); zoom && std::isfinite(*zoom))
                paneDescription.dynamicValues.insert(zoomKey, *zoom);
    // The slider shows the view's present zoom here. The stored one inserted above reaches view
    // and slider only in viewWillAppear.
    m_slider->setDoubleValue(IdeaBoardZoom::sliderForZoom(m_ideaView->infiniteViewZoom()));
    updateToolbar();
}

IdeaCollectionViewController::~IdeaCollectionViewController()
{
    // A page destroyed while still shown has not been through the disappearing calls, so it is
    // taken out of the selection's and the editor's listeners and out of the menus here; otherwise
    // they would keep pointing at a dead object.
    if (shown()) {
        m_selectionObjects->remove(*this);
        m_editorController->delegates().remove(*this);
        implRemoveFromMenuItems();
    }
    // The board outlives this object's members for a moment: it forgets them first.
    m_ideaView->attach(nullptr, nullptr, nullptr);
}

// Runs once, from the constructor. Widgets and actions are children of the bar or of its buttons
// and menus, so Qt deletes them with their parents, and the members kept here own nothing.
void IdeaCollectionViewController::buildToolbar(QWidget *bar)
{
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(10, 6, 10, 6);
    buttons->setSpacing(6);
    auto makeButton = [&](const QString &name, const QString &text) {
        auto *button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(text);
        // A click on a button leaves the keyboard focus where it was, on the board or in a text
        // field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        buttons->addWidget(button);
        return button;
    };

    m_addButton = makeButton(QStringLiteral("addButton"), tr("Add"));
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_addMenu = new QMenu(m_addButton);
    m_addMenu->setObjectName(QStringLiteral("addMenu"));
    // Actions are stored under their item number and not in the order they are made, so that
    // addAction can find them by it. The numbers must stay below 7 and clear of 5, which holds the
    // separator.
    m_addActions.assign(7, nullptr);
    const std::pair<int, QString> addItems[] = {{itemTextCard, tr("Text Card")},
                                                {itemTitleCard, tr("Title Card")},
                                                {itemImageCard, tr("Picture Card…")},
                                                {itemTimelineCard, tr("Timeline")}};
    for (const auto &[index, label] : addItems) {
        QAction *action = m_addMenu->addAction(label);
        // Before C++20 a lambda cannot capture a structured binding, hence the plain copy.
        const int item = index;
        connect(action, &QAction::triggered, this, [this, item] { addComponent(item); });
        m_addActions[std::size_t(index)] = action;
    }
    m_addActions[5] = m_addMenu->addSeparator();
    m_addActions[itemAddChildren] = m_addMenu->addAction(tr("Add Children…"));
    connect(m_addActions[itemAddChildren], &QAction::triggered, this, [this] { addComponent(itemAddChildren); });
    m_addButton->setMenu(m_addMenu);

    m_groupPopup = makeButton(QStringLiteral("groupPopup"), tr("Arrange"));
    m_groupPopup->setPopupMode(QToolButton::InstantPopup);
    m_groupPopup->setIcon(ideaControllerIcon(QStringLiteral("BoardArrange")));
    m_groupPopup->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_groupMenu = new QMenu(m_groupPopup);
    m_groupMenu->setObjectName(QStringLiteral("groupMenu"));
    const std::pair<IdeaArrangement, QString> groupItems[] = {{IdeaArrangement::lines, tr("In Lines")},
                                                              {IdeaArrangement::grid, tr("In a Grid")},
                                                              {IdeaArrangement::cascade, tr("Cascade")}};
    // The actions are appended in the order lines, grid, cascade; groupAction works out its index
    // from that order.
    for (const auto &[item, label] : groupItems) {
        QAction *action = m_groupMenu->addAction(label);
        const IdeaArrangement arrangement = item;
        connect(action, &QAction::triggered, this, [this, arrangement] { group(arrangement); });
        m_groupActions.push_back(action);
    }
    m_treeMenu = m_groupMenu->addMenu(tr("As a Tree"));
    m_treeMenu->setObjectName(QStringLiteral("treeMenu"));
    const QString directions[] = {tr("Growing Up"), tr("Growing Right"), tr("Growing Down"), tr("Growing Left")};
    // The position in directions, as text, is what groupTree receives: "0" for up, "1" for right,
    // "2" for down and "3" for left. Reordering the labels alone would make the entries grow the
    // wrong way.
    for (int tree = 0; tree < 4; ++tree) {
        QAction *action = m_treeMenu->addAction(directions[tree]);
        const QString identifier = QString::number(tree);
        connect(action, &QAction::triggered, this, [this, identifier] { groupTree(identifier); });
        m_treeActions.push_back(action);
    }
    m_groupPopup->setMenu(m_groupMenu);

    m_killButton = makeButton(QStringLiteral("killButton"), tr("Delete"));
    m_killButton->setIcon(ideaControllerIcon(QStringLiteral("BoardDelete")));
    m_killButton->setToolTip(tr("Delete the selected cards and arrows"));
    connect(m_killButton, &QToolButton::clicked, this, [this] { deleteSelection(); });
    m_upButton = makeButton(QStringLiteral("upButton"), tr("To Back"));
    m_upButton->setToolTip(tr("Put the selected cards behind all others"));
    connect(m_upButton, &QToolButton::clicked, this, [this] { zPosPlusPlus(); });
    m_downButton = makeButton(QStringLiteral("downButton"), tr("To Front"));
    m_downButton->setIcon(ideaControllerIcon(QStringLiteral("BoardBringToFront")));
    m_downButton->setToolTip(tr("Bring the selected cards in front of all others"));
    connect(m_downButton, &QToolButton::clicked, this, [this] { zPosMinusMinus(); });
    // Chosen after the icons are set: the To Back button gets none and shows text only.
    for (QToolButton *button : {m_killButton, m_upButton, m_downButton})
        button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);

    // The menu arrow of a pop-up is drawn inside the button: room for it beside the text.
    for (QToolButton *popup : {m_addButton, m_groupPopup})
        popup->setMinimumWidth(popup->sizeHint().width() + 14);

    buttons->addStretch(1);
    auto *zoomLabel = new QLabel(tr("Zoom"), bar);
    buttons->addWidget(zoomLabel);
    m_slider = new IdeaZoomSlider(bar);
    m_slider->setObjectName(QStringLiteral("zoomSlider"));
    m_slider->setFixedWidth(160);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setToolTip(tr("Zoom"));
    buttons->addWidget(m_slider);
}

// Null for an index outside the list, negative ones included; index 5 gives the separator.
QAction *IdeaCollectionViewController::addAction(int index) const
{
    return index >= 0 && std::size_t(index) < m_addActions.size() ? m_addActions[std::size_t(index)] : nullptr;
}

QAction *IdeaCollectionViewController::groupAction(IdeaArrangement arrangement) const
{
    // All tree directions share one answer, the entry that opens their submenu.
    if (IdeaBoardArrangement::isTree(arrangement))
        return m_treeMenu->menuAction();
    // Lines gives 0. A value before lines would wrap round to a huge unsigned number, fail the
    // range test and give null.
    const std::size_t index = std::size_t(arrangement) - std::size_t(IdeaArrangement::lines);
    return index < m_groupActions.size() ? m_groupActions[index] : nullptr;
}

// --- The life cycle

void IdeaCollectionViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The messages' pictures are drawn for the appearance.
    if (shown() && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
        // Forgets which message is up. Otherwise updateMessage would find the same one wanted,
        // return early and leave the picture in the old colours.
        m_message.reset();
        updateMessage();
    }
}

void IdeaCollectionViewController::viewWillAppear()
{
    // Used up by selectionObjectsDidChange when it fills in the first board.
    pleaseCenter = true;
    m_message.reset();
    // The zoom is set before viewDidAppear fills the board, so the cards are laid out at it from
    // the start. Without a usable stored value the view keeps the zoom it has.
    if (const std::optional<double> zoom = ideaControllerStoredZoom(m_paneDescription->dynamicValues.value(zoomKey))) {
        m_ideaView->setInfiniteViewZoom(IdeaBoardZoom::clamped(*zoom));
        zoomToSlider();
    }
}

void IdeaCollectionViewController::viewDidAppear()
{
    // The board may have been chosen while the page was hidden, so the change handler is called
    // directly with the first selected one.
    const SelectedObjects &selected = m_selectionObjects->selected(SelectionObjectsKind::kindIdeaCollection);
    if (!selected.empty())
        selectionObjectsDidChange(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection,
                                  {selected.front()}, false);
    else {
        // The handler called in the other branch ends with these two itself; without a board they
        // have to be called here.
        updateToolbar();
        updateMessage();
    }
    // Undone in viewDidDisappear, or in the destructor if the page goes while it is shown.
    m_editorController->delegates().add(*this, false);
    m_ideaView->hearScrollChanges();
    implAddToMenuItems();
    m_ideaView->setFocus(Qt::OtherFocusReason);
}

void IdeaCollectionViewController::viewWillDisappear()
{
    implRemoveFromMenuItems();
    // Only the arrows are deselected; the cards and the board stay chosen, so viewDidAppear can
    // fill the same board again.
    m_selectionObjects->select(SelectionObjectsCategory::select, SelectionObjectsKind::ideaRelation, SelectedObjects(),
                               true);
    // Kept for the next viewWillAppear, which reads it back. It is stored as a double because
    // ideaControllerStoredZoom refuses other than floating-point types.
    m_paneDescription->dynamicValues.insert(zoomKey, double(m_ideaView->infiniteViewZoom()));
    // A hidden page holds no layers; viewDidAppear builds them again from the selection.
    m_ideaView->changeCollection({}, {});
}

void IdeaCollectionViewController::viewDidDisappear()
{
    m_editorController->delegates().remove(*this);
}

// --- Zoom

void IdeaCollectionViewController::zoomToSlider()
{
    // Takes the zoom from the view, so the view has to be set first. The metadata may be null, and
    // then only the slider follows.
    const double zoom = m_ideaView->infiniteViewZoom();
    if (PackageMetadata *metadata = m_packageManager->metadata())
        metadata->set(ArchiveValue(zoom), zoomKey);
    m_slider->setDoubleValue(IdeaBoardZoom::sliderForZoom(zoom));
}

double IdeaCollectionViewController::sliderValue() const
{
    return m_slider->doubleValue();
}

// Moves the knob only: setDoubleValue is silent, so the board's zoom does not change.
void IdeaCollectionViewController::setSliderValue(double value)
{
    m_slider->setDoubleValue(value);
}

// Runs when the writer moves the slider, as changes from code are silent.
void IdeaCollectionViewController::sliderMoved()
{
    const double value = m_slider->doubleValue();
    // The touch bar's item runs from 0 to 1 and the slider from 0 to 100, so 43.3 becomes 0.433.
    if (SliderTouchBarItem *item = m_ideaView->input().liveSliderItem())
        item->value = value / 100;
    const double zoom = IdeaBoardZoom::zoomForSlider(value);
    // A position that maps to the zoom already set spares the refit of the whole board.
    if (zoom != m_ideaView->infiniteViewZoom())
        assign(zoom);
}

void IdeaCollectionViewController::gesture(double zoom)
{
    assign(IdeaBoardZoom::afterGesture(m_ideaView->infiniteViewZoom(), zoom));
}

// The one way for slider, gestures and menu to change the zoom. Callers may pass a value out of
// range, as repeated zooming in from the menu does, since it is clamped here.
void IdeaCollectionViewController::assign(double zoom)
{
    m_ideaView->setInfiniteViewZoom(IdeaBoardZoom::clamped(zoom));
    // Reads the zoom back from the view, so document and slider get the clamped value and not the
    // one passed in.
    zoomToSlider();
    // A new zoom repaints the whole board: the refit's scrolling need not move the old pixels along first.
    const QGraphicsView::ViewportUpdateMode updates = m_ideaView->viewportUpdateMode();
    m_ideaView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // The refit places every card and arrow at the new zoom; the cards then take its scale about their
    // centres, which leaves those places and the arrows as they are.
    m_ideaView->resizeViewToContainAllElementsAndAMargin();
    // The mode found before is put back, so that later small changes do not repaint the whole
    // viewport.
    m_ideaView->setViewportUpdateMode(updates);
    applyZoomToCardViews();
    if (const std::optional<bool> grid = currentGrid())
        m_ideaView->updateGridLines(grid);
    // Comes last, when the cards have both their places and their scale.
    m_ideaView->refreshResizeHandles();
}

void IdeaCollectionViewController::applyZoomToCardViews()
{
    const qreal zoom = m_ideaView->infiniteViewZoom();
    Layer::t([&] {
        for (IdeaComponent *layer : m_ideaView->cardViews())
            layer->zoom(zoom);
    });
}

// Three answers: nothing when no board is chosen, otherwise whether that board shows its grid.
std::optional<bool> IdeaCollectionViewController::currentGrid() const
{
    if (const IdeaCollection *collection = currentIdeaCollection())
        return collection->grid();
    return std::nullopt;
}

// --- Menu entries

void IdeaCollectionViewController::implAddToMenuItems()
{
    // For a widget without a window around it, window() returns the widget itself; such a page
    // gets no menu entries.
    QWidget *shownWindow = window();
    if (!shownWindow || shownWindow == this)
        return;
    // The entries are registered under this page, which is how implRemoveFromMenuItems finds them.
    // Their lambdas capture this, so they must be gone before the page is.
    MenuManager &menus = MenuManager::shared(this, *shownWindow);
    // A focused text field copies and pastes its own text; otherwise the board copies and pastes cards.
    menus.add(MenuItemId::menuCopy);
    // currentMenuEntry() is the entry just added, so the lines that fill it in must stay between
    // its add and the next one.
    menus.currentMenuEntry()->selector = QByteArrayLiteral("copy");
    menus.currentMenuEntry()->action = [this] { doCopy(); };
    menus.currentMenuEntry()->checker = [this] { return ideaControllerTextHasFocus() || !selectedCards().empty(); };
    menus.add(MenuItemId::menuDuplicate);
    menus.currentMenuEntry()->action = [this] { doDup(); };
    // Unlike copy, this has no case for a focused text field: it needs a board, the latest
    // revision and a selected card.
    menus.currentMenuEntry()->checker = [this] {
        return currentIdeaCollection() && m_editorController->revisions().isLastRevision() && !selectedCards().empty();
    };
    menus.add(MenuItemId::menuPrint);
    menus.currentMenuEntry()->action = [this] { printBoard(); };
    menus.currentMenuEntry()->checker = [this] { return !m_ideaView->cardViews().empty(); };
    menus.add(MenuItemId::menuZoomIn);
    // Zooming in and out use the same factor, so one of each leads back to the starting zoom
    // unless a limit was reached in between.
    menus.currentMenuEntry()->action = [this] { assign(m_ideaView->infiniteViewZoom() * zoomStep); };
    menus.currentMenuEntry()->checker = [] { return true; };
    menus.add(MenuItemId::menuZoomOut);
    menus.currentMenuEntry()->action = [this] { assign(m_ideaView->infiniteViewZoom() / zoomStep); };
    menus.currentMenuEntry()->checker = [] { return true; };
    menus.add(MenuItemId::menuPaste);
    menus.currentMenuEntry()->selector = QByteArrayLiteral("paste");
    menus.currentMenuEntry()->action = [this] { paste(); };
    // Outside a text field, pasting needs a board to paste onto, the latest revision, since older
    // ones are read-only, and card data on the pasteboard.
    menus.currentMenuEntry()->checker = [this] {
        return ideaControllerTextHasFocus()
            || (currentIdeaCollection() && m_editorController->revisions().isLastRevision()
                && Pasteboard::dataForStorvanePasteboardCardType().has_value());
    };
    // A focused text field cuts its text; otherwise the board cuts the selected cards.
    menus.add(MenuItemId::menuCut);
    menus.currentMenuEntry()->selector = QByteArrayLiteral("cut");
    menus.currentMenuEntry()->action = [this] { cut(); };
    menus.currentMenuEntry()->checker = [this] {
        return ideaControllerTextHasFocus()
            || (currentIdeaCollection() && m_editorController->revisions().isLastRevision() && !selectedCards().empty());
    };
}

// Asks for the window's existing menu manager, so that leaving a page does not create one merely
// to remove nothing from it. The constructor's counterpart calls are safe to miss: a page without
// a window has no entries.
void IdeaCollectionViewController::implRemoveFromMenuItems()
{
    if (QWidget *shownWindow = window(); shownWindow && shownWindow != this)
        if (MenuManager *menus = MenuManager::existing(*shownWindow))
            menus->removeEntries(this);
}

// --- Messages and toolbar

void IdeaCollectionViewController::updateMessage()
{
    const bool hasCollection
        = !m_selectionObjects->objectsFor(SelectionObjectsCategory::select, SelectionObjectsKind::kindIdeaCollection)
               .empty();
    const bool hasCards = !m_ideaView->cardViews().empty();
    // Without a board the slider is left as it is, since the message then covers the toolbar too.
    if (hasCollection)
        m_slider->setEnabled(hasCards);
    // A missing board outranks missing cards: without a board the view holds none either, yet the
    // message about the board is the one wanted.
    const Message wanted = !hasCollection ? Message::noCollection : hasCards ? Message::none : Message::noCards;
    // A placeholder is a tree of widgets: it is made again only when another one is wanted.
    if (m_message == wanted)
        return;
    m_message = wanted;
    // The picture is painted for the palette of this moment; changeEvent has the message made
    // again when the palette changes.
    const Appearance appearance = appearanceOf(palette());
    PlaceholderRequest request;
    request.width = 400;
    request.bgColor = namedColorPaperColor().current();
    request.hideIf = true;
    switch (wanted) {
    case Message::noCollection:
        request.root = this;
        // Covers the whole content, toolbar included, as nothing in the bar is of use without a
        // board.
        request.cover = m_content;
        request.drawLineOnTop = true;
        request.explanation = loc(LocalizedString::CREATIVE_CORNER_NO_COLLECTION_TITLE);
        request.image = IdeaCollectionImages::noCollections(appearance);
        EmptyState::toggle(request);
        break;
    case Message::noCards:
        // The page-wide message has to go first, or it would still cover the board area when a
        // first, empty board is chosen.
        EmptyState::remove(this);
        request.root = m_boardArea;
        request.cover = m_ideaView;
        request.explanation = loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_NO_CARDS_TEXT);
        request.image = IdeaCollectionImages::noCollectionCards(appearance);
        EmptyState::toggle(request);
        break;
    case Message::none:
        EmptyState::remove(this);
        break;
    }
}

// Works out each button's state from scratch, so it may be called at any time and in any order
// with the other updates.
void IdeaCollectionViewController::updateToolbar()
{
    using Kind = SelectionObjectsKind;
    // Only the latest revision can be edited; on an older one the buttons that change the board
    // are disabled.
    const bool editable = m_editorController->revisions().isLastRevision();
    const bool cardsSelected
        = m_selectionObjects->isSelected({Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaTimeline, Kind::ideaImage}, 0);
    m_groupPopup->setEnabled(cardsSelected && editable);
    // The revision is not asked about here: the submenu hangs below the Arrange button, which is
    // already disabled for an older one.
    m_treeMenu->menuAction()->setEnabled(canMakeTree());
    m_addButton->setEnabled(m_selectionObjects->isSelected({Kind::kindIdeaCollection}, 0) && editable);
    // Children need exactly one parent, so two selected cards disable the entry. Timelines are not
    // counted: one text card and one timeline still make one.
    m_addActions[itemAddChildren]->setEnabled(
        addChildren && m_selectionObjects->selected({Kind::ideaCard, Kind::ideaTitleCard, Kind::ideaImage}).size() == 1);
    // Besides a selection and the latest revision this needs the deleteSelected hook, which the
    // constructor sets.
    m_killButton->setEnabled(cardsSelected && editable && bool(deleteSelected));
    m_upButton->setEnabled(cardsSelected && editable);
    m_downButton->setEnabled(cardsSelected && editable);
}
