/*
 * Builds the Write pane's three columns and ties them to one editor controller that it does not
 * own. The constructor makes the widgets and columns; the first willAppear() wires them to the
 * controller, and later ones only rejoin what willDisappear() left. didAppear() restores the saved
 * state but leaves scrolling and focus to locateCursor(), a post action of the dispatcher.
 * updatePaneDescription() writes that state back, and a push and pop pair keeps part of it per
 * revision. The controller can go before the pane, so later work checks controllerAlive() first.
 */
#include "Writer.h"

#include "Inspector/InspectorController.h"
#include "LocationRenameAlert.h"
#include "PaneView.h"
#include "WhatToShowPopUp.h"
#include "WriteBackgroundView.h"
#include "WriteInspectorColumn.h"
#include "WriteOutlineColumn.h"
#include "Outline/WriteOutline.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorViewSpeech.h"
#include "EditorView/FindTools.h"
#include "EditorView/ItemChangedHandler.h"
#include "EditorView/MarkOptionPopUp.h"
#include "EditorView/PageView.h"
#include "EditorView/Popups/EditorPopups.h"
#include "EditorView/Printing/WriterPrinting.h"
#include "EditorView/RulerView.h"
#include "EditorView/Spelling.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/SVToolbar.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorFontRepair.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTraits.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Selection/SerializedSelection.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Geometry.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Templates/Traits.h"

#include "Foundation/FatalError.h"
#include "Foundation/MainQueue.h"
#include "Foundation/UserDefaults.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The height of the ruler's place above the editor, and of the editor toolbar below it.
constexpr int rulerHeight = 22;
constexpr int editorToolbarHeight = 36;
constexpr int inspectorTabBarHeight = 28;
// What the outline's rows show, in the pop-up's order (the user default "outlineImage").
const QStringList whatToShowTitles = {QStringLiteral("Names"), QStringLiteral("Names and Pictures"),
                                      QStringLiteral("Pictures")};

int outlineImage()
{
    const std::optional<qint64> stored = UserDefaults::standard().integer(QStringLiteral("outlineImage"));
    // A missing, negative or too large value falls back to 0: with three titles a stored 2 is kept
    // and a stored 3 gives 0.
    return stored && *stored >= 0 && *stored < whatToShowTitles.size() ? int(*stored) : 0;
}

// The inspector column is the Write inspector.
[[maybe_unused]] const bool inspectorRegistered = [] {
    // Runs as the initialiser of a constant nobody reads, so the factory is in place before a
    // Writer is made in the normal run of the program.
    WriteInspectorColumn::setFactory([] { return std::make_unique<InspectorController>(); });
    return true;
}();

// The Write outline fills the pane's outline column.
[[maybe_unused]] const bool writeOutlineRegistered = [] {
    WriteOutlineColumn::setFactory([] { return std::make_unique<WriteOutline>(); });
    return true;
}();

} // namespace

QString Writer::className()
{
    return QStringLiteral("Storvane.Writer");
}

void Writer::registerPane()
{
    PaneRegistry::shared().add(className(), [] { return std::make_unique<Writer>(); });
}

Writer::Writer()
{
    // The left column and its layout must exist before the outline's view can be added to them
    // below.
    buildViews();
    m_outline = WriteOutlineColumn::make();
    m_inspector = WriteInspectorColumn::make();
    m_outline->view().setParent(m_leftView);
    m_leftView->layout()->addWidget(&m_outline->view());
}

Writer::~Writer()
{
    DarkMode::shared().remove(this);
    m_packageManagerObserver.reset();
    m_markOptionPopUp.reset();
    // A controller that is already gone took its delegate list with it, so there is nothing to
    // leave.
    if (controllerAlive()) {
        EditorController &controller = *m_controller;
        for (EditorDelegate *delegate : {static_cast<EditorDelegate *>(this), &m_outline->editorDelegate(),
                                         &m_inspector->editorDelegate()}) {
            // A pane that did not get through its first appearance may have registered some of
            // these or none, so each is looked up before it is removed.
            if (controller.delegates().contains(*delegate))
                controller.delegates().remove(*delegate);
        }
        if (EditorObserver *observer = controller.coreDataObserver(); observer && controller.delegates().contains(*observer))
            controller.delegates().remove(*observer);
        // Set when this pane added the controller to the background tasks, so the pane takes back
        // just its own registration.
        if (m_registeredBackgroundTasks) {
            if (auto *tasks = dynamic_cast<BackgroundTaskManager *>(&controller.backgroundTaskManager()))
                tasks->remove(&controller);
        }
    }
    for (EditorView *view : m_editorViews) {
        if (m_popups)
            m_popups->unwire(*view);
    }
    // The views go before the columns and the insertor they were handed.
    delete m_paneView;
    m_inspector.reset();
    m_outline.reset();
}

bool Writer::controllerAlive() const
{
    // m_controller keeps its address after the controller is destroyed, so a non-null pointer
    // alone proves nothing; the weak reference to the controller's lifetime tells whether it still
    // exists.
    return m_controller && !m_controllerAlive.expired();
}

EditorController *Writer::editorController() const
{
    return controllerAlive() ? m_controller : nullptr;
}

QWidget &Writer::rootView()
{
    return *m_paneView;
}

// The views -----------------------------------------------------------------------------------------------------

void Writer::buildViews()
{
    m_paneView = new PaneView;
    adoptRootView(m_paneView);

    m_splitView = new QSplitter(Qt::Horizontal, m_paneView);
    // Keeps a drag from closing a column completely; the columns stop at their minimum widths.
    m_splitView->setChildrenCollapsible(false);
    m_splitView->setHandleWidth(1);
    m_paneView->splitView = m_splitView;

    // The outline column: the search field with the pop-up of what rows show, the outline below.
    m_leftView = new QWidget;
    m_leftView->setMinimumWidth(int(leftMinSplitViewSize));
    m_leftView->setMaximumWidth(int(leftMaxSplitViewSize));
    auto *left = new QVBoxLayout(m_leftView);
    left->setContentsMargins(0, 4, 0, 0);
    left->setSpacing(4);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(4, 0, 4, 0);
    searchRow->setSpacing(0);
    m_searchField = new QLineEdit;
    m_searchField->setClearButtonEnabled(true);
    m_whatToShow = new WhatToShowPopUp(whatToShowTitles);
    // As wide as its pictures; the open list shows the titles in full.
    m_whatToShow->setFixedWidth(30);
    m_whatToShow->view()->setMinimumWidth(160);
    searchRow->addWidget(m_searchField, 1);
    searchRow->addWidget(m_whatToShow);
    left->addLayout(searchRow);
    // The outline is still null when this is connected. The constructor sets it right after
    // buildViews(), before the text can change.
    QObject::connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_outline->setFilter(text);
    });
    // The activated signal comes from a choice by the user, not from setCurrentIndex(), so showing
    // the stored position in the pop-up does not run changeWhatToShow().
    QObject::connect(m_whatToShow, &QComboBox::activated, this, [this](int position) { changeWhatToShow(position); });

    // The editor column: the background with the ruler and the editor, the editor toolbar below.
    m_middleView = new QWidget;
    auto *middle = new QVBoxLayout(m_middleView);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    m_backgroundView = new WriteBackgroundView;
    m_ruler = new RulerView(m_backgroundView);
    m_rulerView = m_ruler;
    m_rulerView->setObjectName(QStringLiteral("RulerView"));
    // The height is the one that counts here, since layout() and the scroll shifts read it back;
    // the width of 10 lasts until layout() sets the real one.
    m_rulerView->resize(10, rulerHeight);
    m_editorViewOutlet = EditorView::makeInScrollArea(m_backgroundView);
    clearBackground(*m_editorViewOutlet->scrollArea());
    // The background has no Qt layout, so each resize has to place the ruler and the editor again
    // through layout().
    m_backgroundView->onResize = [this] { layout(); };
    m_mainSimpleToolbar = new SimpleToolbar;
    m_mainSimpleToolbar->setFixedHeight(editorToolbarHeight);
    middle->addWidget(m_backgroundView, 1);
    middle->addWidget(m_mainSimpleToolbar);

    // The inspector column: its tab bar over the inspector pane, placed by the pane view.
    m_inspectorParentView = new QWidget;
    m_inspectorParentView->setFixedWidth(int(defaultRightSplitView));
    m_inspectorSimpleToolbar = new SimpleToolbar(m_inspectorParentView);
    m_inspectorSimpleToolbar->resize(int(defaultRightSplitView), inspectorTabBarHeight);
    m_inspectorSimpleToolbar->bottomLine = true;
    m_inspectorPaneView = new QWidget(m_inspectorParentView);
    m_inspectorPaneView->setObjectName(QStringLiteral("InspectorPaneView"));

    m_splitView->addWidget(m_leftView);
    m_splitView->addWidget(m_middleView);
    m_splitView->addWidget(m_inspectorParentView);
    // Only the editor column changes with the window; the inspector's divider cannot be dragged.
    m_splitView->setStretchFactor(0, 0);
    m_splitView->setStretchFactor(1, 1);
    m_splitView->setStretchFactor(2, 0);
    // A splitter's handle has the index of the widget to its right: 2 is the divider before the
    // inspector, 1 the one before the middle column.
    m_splitView->handle(2)->setEnabled(false);
    QObject::connect(m_splitView, &QSplitter::splitterMoved, this,
                     [this](int position, int index) { splitterMoved(position, index); });
    placeColumns();
}

void Writer::clearBackground(QScrollArea &scrollArea)
{
    scrollArea.setAutoFillBackground(false);
    // The viewport is a widget of its own and would still cover the paper colour if just the
    // scroll area stopped filling.
    scrollArea.viewport()->setAutoFillBackground(false);
}

void Writer::wire(EditorView &view)
{
    if (m_popups)
        m_popups->wire(view);
    view.setEditorToolbar(m_mainSimpleToolbar);
    view.setRuler(m_ruler);
    view.setSpellingMenu(m_spelling.get());
    if (m_description)
        view.setTwoPages(m_description->twoPages);
}

// Appearing ----------------------------------------------------------------------------------------------------

void Writer::followAppearance()
{
    std::weak_ptr<const void> alive = m_lifetime;
    // Registered under this pane's address, which willDisappear() and the destructor use to remove
    // it; every appearance registers anew. The weak reference guards a call that arrives after the
    // pane is gone.
    DarkMode::shared().add(this, [this, alive](bool) {
        if (!alive.expired())
            darkModeChanged();
    });
    // Posted, so the outline is laid out again after the current appearance work, by which time
    // the pane may be gone; hence a check of its own.
    MainQueue::shared().post([this, alive] {
        if (!alive.expired())
            m_outline->forcesRelayout();
    });
}

void Writer::willAppear(PaneDescription &description, WindowToolbar &toolbar, Dispatcher &dispatcher, bool reuse)
{
    Pane::willAppear(description, toolbar, dispatcher, reuse);
    setToolbar(&toolbar);
    auto *writerDescription = dynamic_cast<WriterDescription *>(&description);
    if (!writerDescription)
        fatalError(QStringLiteral("The Write pane was shown with a description of another pane"));
    // The pointer is set on the first appearance and not cleared afterwards. A pane whose
    // controller has died therefore does not set itself up a second time but stops at the next
    // check.
    if (!m_controller) {
        firstAppearance(*writerDescription, toolbar, dispatcher);
        return;
    }
    if (!controllerAlive())
        return;
    m_inspector->reappear();
    followAppearance();
}

void Writer::firstAppearance(WriterDescription &description, WindowToolbar &, Dispatcher &dispatcher)
{
    EditorController &controller = description.editorController();
    if (controller.pageQueries().bookBased()) {
        // The search field takes the pop-up's place.
        m_whatToShow->hide();
    }
    m_description = &description;
    m_controller = &controller;
    // From here on controllerAlive() answers true, which refreshBcolor() at the end of this method
    // needs to find the paper colour.
    m_controllerAlive = controller.lifetime();
    m_dispatcher = &dispatcher;
    m_packageManager = &description.packageManager();
    m_window = description.window();
    m_popups = installEditorPopups(controller, chunkUndoManager(), m_valve);
    m_ruler->setup(controller, m_valve);
    m_spelling = std::make_unique<Spelling>(controller, m_valve);

    m_editorViews = {m_editorViewOutlet};
    m_valve.activeView = m_editorViewOutlet;
    // Splitting comes before the loops that wire and set up the editors, so these cover the views
    // as the split leaves them.
    if (description.splitted != SplitState::none)
        verticalSplit(false, description.splitted == SplitState::vertical);
    for (EditorView *view : m_editorViews)
        wire(*view);
    // Until the inspector pane is handed over, the pane view's layout pass places just the
    // splitter.
    m_paneView->inspectorPaneView = m_inspectorPaneView;
    m_paneView->inspectorSimpleToolbar = m_inspectorSimpleToolbar;
    m_selectionObjects = &description.selectionObjects();

    // Registrations with the core, in this order: the background tasks, the "Main" observer, the
    // editors, the outline and the inspector; the pane itself comes last.
    if (auto *tasks = dynamic_cast<BackgroundTaskManager *>(&controller.backgroundTaskManager())) {
        // Another kind of task manager is left alone. The flag tells the destructor that there is
        // a registration to undo.
        tasks->add(&controller);
        m_registeredBackgroundTasks = true;
    }
    if (EditorObserver *observer = controller.coreDataObserver())
        controller.delegates().add(*observer, true);
    controller.setSelectionObjects(m_selectionObjects);
    for (EditorView *view : m_editorViews)
        view->setup(controller, m_valve, m_selectionObjects);
    if (m_window)
        installSpeechMenu(*m_editorViewOutlet, *m_window);
    m_markOptionPopUp = installMarkOptionPopUp(*m_editorViewOutlet, *m_selectionObjects);
    controller.delegates().add(m_outline->editorDelegate(), false);
    controller.delegates().add(m_inspector->editorDelegate(), false);
    // Printing gets a function instead of a list, so each call sees the editors of that moment,
    // also after a later split.
    installPrinting(*m_paneView, controller, [this] { return m_editorViews; });

    WriteInspectorWiring wiring;
    wiring.selectionObjects = m_selectionObjects;
    wiring.paneView = m_inspectorPaneView;
    wiring.simpleToolbar = m_inspectorSimpleToolbar;
    wiring.writer = this;
    wiring.editorValve = &m_valve;
    wiring.packageManager = m_packageManager;
    wiring.objectContext = description.context();
    wiring.controller = &controller;
    wiring.paneDescription = &description;

    // The revision is loaded in full before the outline builds its tree from it and the controller
    // lays out its pages.
    controller.revision().fetchEverythingEagerly();
    m_outline->setup(controller, m_valve, chunkUndoManager());
    // The window's first layout; its pages reach the views as the controller's delegates.
    controller.setup();
    m_inspector->setup(wiring);
    createEditorToolbar();
    // The editors are shown once they have been scrolled into place.
    for (EditorView *view : m_editorViews)
        view->hide();

    std::weak_ptr<const void> alive = m_lifetime;
    // The registration is kept in a member because the destructor has to end it before the rest of
    // the pane is taken apart.
    m_packageManagerObserver = ObserverRegistration(
        NotificationCenter::defaultCenter(),
        NotificationCenter::defaultCenter().addObserver(PackageMetadata::packageManagerChangeNotification,
                                                        m_packageManager, [this, alive](const Notification &) {
                                                            if (!alive.expired())
                                                                packageManagerChanged();
                                                        }));
    // Added after controller.setup(), so what the first layout reports to the delegates goes to
    // the editors and columns but not to the pane.
    controller.delegates().add(*this, false);
    installEditorReactions();
    followAppearance();
    m_selectionObjects->activate();
    m_whatToShow->setCurrentIndex(outlineImage());
    refreshBcolor();
}

void Writer::darkModeChanged()
{
    m_whatToShow->setCurrentIndex(outlineImage());
    refreshBcolor();
}

void Writer::applyZoom(int zoomIndex)
{
    // Each view takes the zoom step before it is re-fitted, so the fit uses the new scale.
    for (EditorView *view : m_editorViews) {
        view->zoom(zoomIndex);
        view->refit();
    }
    // The pop-up shows the step the first editor took (a bad index became fit width).
    if (m_zoomButton && !m_editorViews.empty())
        m_zoomButton->setCurrentIndex(m_editorViews.front()->zoomIndex());
}

void Writer::didAppear(PaneDescription &description, bool reuse)
{
    Pane::didAppear(description, reuse);
    if (!dynamic_cast<WriterDescription *>(&description))
        fatalError(QStringLiteral("The Write pane appeared with a description of another pane"));
    implAddToMenuItems();
    if (!controllerAlive())
        return;
    EditorController &controller = *m_controller;
    WriterDescription &state = *m_description;

    // The zoom step of the pane description wins over the document's "zoom-index" metadata. With
    // neither, the empty value is passed on and zoomIndexFromMetadata() chooses the step.
    std::optional<qint64> stored;
    if (state.zoomIndex)
        stored = *state.zoomIndex;
    else if (const auto metadata = controller.metadata(QStringLiteral("zoom-index")))
        stored = metadata->toInteger();
    applyZoom(EditorView::zoomIndexFromMetadata(stored));
    installFindTools(m_editorViews, &itemChangedHandler());

    std::weak_ptr<const void> alive = m_lifetime;
    // Scrolling waits for the dispatcher's post actions. Until locateCursor() runs, the editors
    // hidden by firstAppearance() stay hidden.
    controller.dispatcher().addPostAction(QStringLiteral("Locate Cursor"), [this, alive] {
        if (!alive.expired())
            locateCursor();
    });

    hideOrShowRulerView();

    // A missing selection, or one that can't be restored in the document as it is now, is replaced
    // by the first editable place.
    if (!state.serializedSelection || !state.serializedSelection->restore(controller.selection(), false))
        controller.selecting().selectFirstEditable();
    m_outline->unserialize(state.openItemsInOutline);
    if (state.traits)
        controller.traits().restore(*state.traits);

    packageManagerChanged();
    select(state.selectedGroup);
    if (controller.fontRepair().hasCourierInDocumentAndCourierIsMissing()) {
        controller.dispatcher().addPostAction(QStringLiteral("MissingFonts"), [this, alive] {
            if (!alive.expired())
                showMissingFonts();
        });
    }
}

void Writer::scrollTo(EditorView &view, const QPointF &point)
{
    QScrollArea *scroll = view.scrollArea();
    if (!scroll)
        return;
    // Clamping happens before the conversion to int, so infinite, undefined or huge values can't
    // overflow it. On a bar from 0 to 500, a value of 740 gives 500, -65 gives 0 and a NaN gives
    // 0.
    const auto clamped = [](QScrollBar *bar, double value) {
        if (!std::isfinite(value))
            value = 0;
        return int(std::lround(std::clamp(value, double(bar->minimum()), double(bar->maximum()))));
    };
    scroll->horizontalScrollBar()->setValue(clamped(scroll->horizontalScrollBar(), point.x()));
    scroll->verticalScrollBar()->setValue(clamped(scroll->verticalScrollBar(), point.y()));
}

void Writer::locateCursor()
{
    if (!controllerAlive())
        return;
    EditorController &controller = *m_controller;
    initSplitView();
    const qint64 first = controller.pageQueries().firstPageWithoutTitle();
    bool found = false;
    for (std::size_t i = 0; i < m_editorViews.size(); ++i) {
        EditorView &view = *m_editorViews[i];
        // The view is shown and re-fitted first, because the page frames read below and the scroll
        // bar ranges that scrollTo() clamps to depend on its layout.
        view.show();
        view.refit();
        const std::vector<QPointF> &offsets = m_description->scrollOffset;
        QPointF point = i < offsets.size() ? offsets[i] : GeometryUtilities::invalidPoint();
        // Without a usable saved offset the view goes to the first page that is not a title page.
        // The index can be negative or beyond the pages there are, so it is checked before use.
        if (GeometryUtilities::isInvalid(point)) {
            const std::vector<Page *> pages = view.orderedPages();
            double y = 0;
            if (first >= 0 && first < qint64(pages.size())) {
                y = view.frameFor(*pages[std::size_t(first)])->y() + 1;
                found = true;
            }
            // Leaves a strip of what comes before the page in sight: a page at y 1100 gives 1101 -
            // 65 = 1036. Page 0 has nothing before it and keeps its top. If the index was out of
            // range, y is -65, which scrollTo() raises to the start of the bar.
            if (first > 0)
                y -= 65;
            point = QPointF(0, y);
        }
        scrollTo(view, point);
        // Set once a view had no saved offset and the page was there. When every view has a saved
        // offset, the selection restored by didAppear() stays. The index counts from 0 and goTo()
        // gets it plus one, so page index 1 is passed as 2.
        if (found) {
            controller.find().goTo(int(first) + 1);
            m_inspector->selectFirst();
        }
        m_outline->openFirstIfAllClosed();
    }
    SVWindow::makeDefaultFirstResponder(*m_editorViews.front());
    // The saved spell checking state is applied just when the controller runs the full background
    // task manager, the same test as for the registration in firstAppearance().
    if (dynamic_cast<BackgroundTaskManager *>(&controller.backgroundTaskManager()))
        controller.spelling().setSpellChecking(m_description->spellCheckingEnabled);
    controller.docShown = true;
    // An SVWindow is asked through its own first responder call; in any other window the view
    // takes the focus the plain Qt way.
    if (EditorView *active = m_valve.activeView) {
        if (auto *window = qobject_cast<SVWindow *>(active->window()))
            window->makeFirstResponder(active);
        else
            active->setFocus(Qt::OtherFocusReason);
    }
}

void Writer::showMissingFonts()
{
    Alerts::show(
        m_window, loc(LocalizedString::MISSING_COURIER_MESSAGE_TITLE),
        loc(LocalizedString::MISSING_COURIER_INFORMATIVE_TEXT), loc(LocalizedString::MISSING_COURIER_YES),
        loc(LocalizedString::MISSING_COURIER_NO),
        [this, alive = std::weak_ptr<const void>(m_lifetime)] {
            // The answer can come long after the question, when the pane or its controller may be
            // gone. The other button does nothing.
            if (!alive.expired() && controllerAlive())
                m_controller->fontRepair().replaceCourierWithNewCourier();
        },
        [] {});
}

void Writer::willDisappear(bool willBeReused)
{
    // Takes back the menu items that didAppear() adds and the inspector and appearance links that
    // willAppear() renews. The delegates and the controller stay, so a reused pane needs no second
    // set-up.
    implRemoveFromMenuItems();
    Pane::willDisappear(willBeReused);
    m_inspector->willDisappear();
    DarkMode::shared().remove(this);
}

// Saved state --------------------------------------------------------------------------------------------------

void Writer::updatePaneDescription()
{
    if (!m_description || !controllerAlive())
        return;
    WriterDescription &state = *m_description;
    EditorController &controller = *m_controller;
    // A toolbar of another type leaves the stored group as it was.
    if (auto *band = dynamic_cast<SVToolbar *>(toolbar()))
        state.selectedGroup = band->indexOfSelectedGroup();
    state.traits = std::make_shared<const Traits>(controller.currentTraits);
    state.openItemsInOutline = m_outline->serialize();
    state.zoomIndex = m_editorViews.front()->zoomIndex();
    // One point per view, in the order of m_editorViews; locateCursor() and
    // popRevisionDescription() match points to views by this index.
    state.scrollOffset.clear();
    for (EditorView *view : m_editorViews) {
        if (QScrollArea *scroll = view->scrollArea())
            state.scrollOffset.push_back(
                QPointF(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()));
    }
    // With no selection the description keeps the one stored earlier.
    if (controller.selection().exists())
        state.serializedSelection = std::make_shared<const SerializedSelection>(controller.selection());
    state.spellCheckingEnabled = controller.spelling().currentlySpellChecking();
}

void Writer::pushRevisionDescription()
{
    if (!m_description || !controllerAlive())
        return;
    // Brings the description up to date first, then copies the zoom, the offsets and the
    // selection, the parts kept per revision.
    updatePaneDescription();
    StoredRevision stored;
    stored.zoomIndex = m_description->zoomIndex.value_or(fitWidthIndex());
    stored.scrollOffset = m_description->scrollOffset;
    if (m_description->serializedSelection)
        stored.serializedSelection = *m_description->serializedSelection;
    // The key is the revision's address, so storing again for the same revision replaces its
    // entry.
    m_revisionToStore[&m_controller->revision()] = stored;
}

void Writer::popRevisionDescription()
{
    if (!m_description || !controllerAlive())
        return;
    WriterDescription &state = *m_description;
    EditorController &controller = *m_controller;
    // The entry stays in the map after it is used. A revision without one loses the selection, but
    // the zoom and offsets left in the description still apply, so it opens at the place shown
    // last.
    if (const auto found = m_revisionToStore.find(&controller.revision()); found != m_revisionToStore.end()) {
        const StoredRevision &stored = found->second;
        state.serializedSelection = stored.serializedSelection
                                        ? std::make_shared<const SerializedSelection>(*stored.serializedSelection)
                                        : nullptr;
        state.zoomIndex = stored.zoomIndex;
        if (stored.scrollOffset)
            state.scrollOffset = *stored.scrollOffset;
    } else {
        state.serializedSelection.reset();
    }
    applyZoom(state.zoomIndex.value_or(fitWidthIndex()));
    // Like a new description, an invalid point stores nothing: that view keeps its place.
    for (std::size_t i = 0; i < m_editorViews.size() && i < state.scrollOffset.size(); ++i) {
        if (!GeometryUtilities::isInvalid(state.scrollOffset[i]))
            scrollTo(*m_editorViews[i], state.scrollOffset[i]);
    }
    if (!state.serializedSelection || !state.serializedSelection->restore(controller.selection(), false))
        controller.selecting().selectFirstEditable();
}

// Ruler, layout, colours ---------------------------------------------------------------------------------------

void Writer::hideOrShowRulerView()
{
    if (!m_description)
        return;
    // Passes false for soft, as this puts the stored choice into effect; a soft change leaves that
    // choice alone.
    if (m_description->rulerHidden)
        hideRuler(false);
    else
        showRuler(false);
}

void Writer::hideRuler(bool soft)
{
    // Asks isHidden() and not isVisible(), which would also be false while the window or a parent
    // is not shown.
    const bool wasShown = !m_rulerView->isHidden();
    m_rulerView->hide();
    if (soft && wasShown) {
        // The editor moves up into the ruler's place, so scrolling back by the ruler's height
        // keeps the text where it was on screen: with a ruler of 22, a value of 100 becomes 78.
        if (QScrollArea *scroll = m_editorViews.empty() ? nullptr : m_editorViews.front()->scrollArea())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - m_rulerView->height());
    } else if (!soft && m_description) {
        m_description->rulerHidden = true;
    }
    layout();
}

void Writer::showRuler(bool soft)
{
    const bool wasHidden = m_rulerView->isHidden();
    m_rulerView->show();
    // The opposite shift of hideRuler(), from 78 back to 100, made just while the editor is not
    // split.
    if (soft && wasHidden && m_description && m_description->splitted == SplitState::none) {
        if (QScrollArea *scroll = m_editorViews.empty() ? nullptr : m_editorViews.front()->scrollArea())
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + m_rulerView->height());
    } else if (!soft && m_description) {
        m_description->rulerHidden = false;
    }
    layout();
}

void Writer::layout()
{
    // With the background 800 high and a ruler of 22, the editor starts at y 22 and gets 778; with
    // the ruler hidden it gets all 800.
    const int h = m_rulerView->isHidden() ? 0 : m_rulerView->height();
    const int width = m_backgroundView->width();
    const int available = std::max(0, m_backgroundView->height() - h);
    // In a split the splitter is placed and sizes the editors inside it; otherwise the first
    // editor's scroll area is placed directly.
    QWidget *target = m_newSplitView;
    if (!target && !m_editorViews.empty())
        target = m_editorViews.front()->scrollArea();
    if (target)
        target->setGeometry(0, h, width, available);
    // Takes the width of the whole pane, which may exceed that of the background; as a child of
    // the background, the ruler is cut off at its edge.
    m_rulerView->setGeometry(0, 0, m_paneView->width(), m_rulerView->height());
}

void Writer::refreshBcolor()
{
    // Without a live controller the paper counts as the default one, and the background uses its
    // greys.
    m_backgroundView->specialColor = controllerAlive() ? m_controller->appearance().backgroundColor() : std::nullopt;
    m_backgroundView->updateBackground();
}

void Writer::packageManagerChanged()
{
    if (!controllerAlive())
        return;
    const auto stored = m_controller->metadata(QStringLiteral("watermark-enabled"));
    // Metadata that is missing or does not read as a boolean turns the watermark off.
    const std::optional<bool> enabled = stored ? stored->toBoolean() : std::nullopt;
    m_controller->appearance().setShowWatermark(enabled.value_or(false));
}

// Pages, jumps, undo -------------------------------------------------------------------------------------------

QWidget *Writer::firstPageView()
{
    EditorView *view = m_valve.activeView;
    if (!view || view->pageViews().empty())
        return nullptr;
    // Compares the managed numbers, so the result does not depend on the order in which the view
    // holds its pages.
    return *std::min_element(view->pageViews().begin(), view->pageViews().end(), [](PageView *a, PageView *b) {
        return a->page().managedNumber() < b->page().managedNumber();
    });
}

void Writer::centerCaretIfNotVisible()
{
    if (EditorView *view = m_valve.activeView)
        view->centerCaretIfNotVisible();
}

void Writer::willUndoChunk()
{
    if (controllerAlive())
        m_controller->willUndo();
}

void Writer::willRedoChunk()
{
    // The pop-ups hear of a redo before the controller does; an undo goes to the controller alone.
    // They are null until the first appearance.
    if (m_popups)
        m_popups->willRedo();
    if (controllerAlive())
        m_controller->willRedo();
}

void Writer::didUndoChunk()
{
    if (controllerAlive())
        m_controller->didUndo();
}

void Writer::didRedoChunk()
{
    if (controllerAlive())
        m_controller->didRedo();
}
