/*
 * Shows the objects of one entity in a table with optional search field, restrictor menu and
 * buttons, and keeps its selection in step with the shared selection objects. fetch fills rawData
 * from the store, applyFilter selects and sorts from it into filteredData, and filteredDataUpdated
 * drops the row objects, resets the model and restores the selection. Store changes arrive in
 * coreDataNotification and take the same path. The delegate decides what is shown, sorted and
 * allowed; the list owns it, and it must outlive the table and the rows.
 */
#include "Kit/Lists/ListViewBase.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListImages.h"
#include "Kit/Lists/ListRowView.h"
#include "Kit/Lists/ListTableParts.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/Media.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/NamedColors.h"
#include "Text/Font.h"

#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// A hair line in the separator colour of the current appearance.
class HairLine final : public QWidget
{
public:
    // Without a place of its own in the layout a line has no size.
    explicit HairLine(QWidget *parent) : QWidget(parent) { setGeometry(0, 0, 0, 0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is looked up at each painting, so the line follows a change of appearance
        // without being told.
        painter.fillRect(rect(), namedColorSeparatorLine().current());
    }
};

// The backdrop of a strip: the platform's sidebar material is a plain fill of the list colour here.
class Backdrop final : public QWidget
{
public:
    explicit Backdrop(QWidget *parent) : QWidget(parent) { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), namedColorListView().current());
    }
};

// A stable merge sort that reads only inside the list whatever the comparison answers: delegates'
// orders need not be strict weak orders (scenes compared across parents are not).
void stableSort(std::vector<ManagedObject *> &items, ListViewDelegateBase &delegate)
{
    const size_t count = items.size();
    std::vector<ManagedObject *> merged(count);
    // Sorted runs of width 1, 2, 4 and so on are merged in pairs; five elements take three passes,
    // with widths 1, 2 and 4.
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t low = 0; low < count; low += 2 * width) {
            // Both limits are cut to the count. With five elements and width 2, the pass at low 4
            // gets middle 5 and high 5, so the last element is simply copied.
            const size_t middle = std::min(low + width, count);
            const size_t high = std::min(low + 2 * width, count);
            size_t left = low;
            size_t right = middle;
            size_t out = low;
            // The right element goes first only when it is strictly smaller. Equal elements thus
            // keep their order, which is what makes the sort stable.
            while (left < middle && right < high)
                merged[out++] = delegate.anyIsSmaller(items[right], items[left]) ? items[right++] : items[left++];
            while (left < middle)
                merged[out++] = items[left++];
            while (right < high)
                merged[out++] = items[right++];
        }
        // After each pass the result is back in `items`, and the other vector serves as scratch
        // space for the next one.
        items.swap(merged);
    }
}

SVButton *listButton(QWidget *parent, ListImages::Picture picture, bool templateImage)
{
    SVButton::Options options;
    options.image = ListImages::picture(picture);
    options.buttonLook = false;
    options.templateImage = templateImage;
    auto *button = new SVButton(options, parent);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Without focus of its own a button leaves the keyboard with the table or the search field
    // when it is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The delegate and its controller must not be null, as both are used in the initialiser list.
// Members are initialised in the order of their declaration, so those reading the `delegate`
// parameter have to be declared before m_delegate, which empties it by the move.
ListViewBase::ListViewBase(bool transparent, bool noPredicate, QSizeF size, std::unique_ptr<ListViewDelegateBase> delegate)
    : QWidget(nullptr)
    , selectionObjectsKind(delegate->selectionObjectsKind())
    , selectionObjects(delegate->selectionObjects)
    , packageManager(delegate->packageManager)
    , editorController(delegate->controller)
    , withEffectView(transparent)
    , m_delegate(std::move(delegate))
    , m_controllerLifetime(editorController->lifetime())
    , m_selectionObjectsLifetime(selectionObjects != nullptr ? selectionObjects->lifetime() : std::weak_ptr<const void>())
    , m_appearanceDark(DarkMode::shared().dark())
{
    ListViewDelegateBase &d = *m_delegate;
    // The revision is bound once, here; showing another one takes a call of setPredicate.
    if (!noPredicate)
        m_predicate = Predicate(QStringLiteral("revision == %@"), {&editorController->revision()});

    // The table, its model, its selection rule and its painter of rows.
    tableView = new SVTableView(this);
    m_model = new ListTableModel(*this);
    // The table becomes the parent of the model, the selection model and the item delegate, so
    // deleting the table in the destructor removes all of them while the list they refer to still
    // exists.
    m_model->setParent(tableView);
    tableView->setModel(m_model);
    m_selectionModel = new ListSelectionModel(m_model);
    m_selectionModel->setParent(tableView);
    tableView->setSelectionModel(m_selectionModel);
    m_itemDelegate = new ListItemDelegate(*this);
    m_itemDelegate->setParent(tableView);
    tableView->setItemDelegate(m_itemDelegate);
    // Lowers the header's own minimum, which could otherwise hold small rows at a greater height
    // than the delegate asks for.
    tableView->verticalHeader()->setMinimumSectionSize(1);
    tableView->verticalHeader()->setDefaultSectionSize(int(d.rowHeight()));
    tableView->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = tableView->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    // The rows paint their own selection; the table's style paints none under them.
    clear.setColor(QPalette::Highlight, Qt::transparent);
    tableView->setPalette(clear);
    tableView->viewport()->setAutoFillBackground(false);
    // Extended selection also serves a maximum of 0, which means no limit. Qt's modes know no
    // other maximum, so a limit such as 3 is left to the rule below.
    tableView->setSelectionMode(d.cardinality().max == 1 ? QAbstractItemView::SingleSelection
                                                         : QAbstractItemView::ExtendedSelection);
    tableView->setEditTriggers(d.isEditable() ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                              : QAbstractItemView::NoEditTriggers);
    // Judges the rows a click or key would leave selected. A list with checkboxes keeps no table
    // selection at all. Otherwise, with a minimum of 1 and a maximum of 0, five rows are accepted
    // and an empty proposal is refused; with a maximum of 2, three rows are refused.
    m_selectionModel->rule = [this](const std::vector<int> &proposed) {
        if (isCheckboxed())
            return ListSelectionModel::Verdict::clear;
        const ListCardinality cardinality = m_delegate->cardinality();
        const int count = int(proposed.size());
        const bool withinMaximum = cardinality.max == 0 || cardinality.max >= count;
        const bool notEmptied = count != 0 || cardinality.min == 0;
        return withinMaximum && notEmptied ? ListSelectionModel::Verdict::accept : ListSelectionModel::Verdict::refuse;
    };
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, [this] { tableSelectionChanged(); });
    // Row objects are made as rows come into view, so scrolling also has to let go of those left
    // behind.
    connect(tableView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { forgetRowsOutOfSight(); });
    tableView->elementAt = [this](int row) -> ManagedObject * {
        return row >= 0 && row < numberOfElements() ? filteredData[size_t(row)] : nullptr;
    };
    // A press can reach a row that has no object at the moment; rowViewForRow then makes one, so
    // its controls still answer.
    tableView->pressOnRow = [this](int row, QPointF point) {
        const std::shared_ptr<ListRowView> shown = rowViewForRow(row);
        return shown && shown->press(point);
    };

    resize(size.toSize());
    // The delegate now points back to the list; the destructor takes that pointer away again.
    d.setListView(this);

    // Actions.
    tableView->mainAction = [this](ManagedObject *element) { showMenu(element); };
    if (d.acceptsDoubleClick())
        connect(tableView, &QAbstractItemView::doubleClicked, this, [this] { doubleClick(); });

    if (d.has(ListViewDelegateAttribute::filter)) {
        filter = new QLineEdit;
        filter->setClearButtonEnabled(true);
        filter->setAlignment(Qt::AlignLeft);
        // layoutParts takes the field's height from the widget itself, so it needs its natural
        // size before the first layout.
        filter->resize(filter->sizeHint());
        if (withEffectView) {
            effectView = new Backdrop(this);
            filter->setParent(effectView);
        } else {
            filter->setParent(this);
        }
        filter->move(0, 0);
        connect(filter, &QLineEdit::textChanged, this, [this] { filterChanged(); });
    }
    if (!d.restrictors().empty()) {
        if (withEffectView)
            effectView2 = new Backdrop(this);
        restrictPopup = new QPushButton(loc(LocalizedString::GENERIC_LIST_CONTEXTUAL_SELECT), this);
        restrictPopup->setFont(Font::systemFont(11).toQFont());
        auto *choices = new QMenu(restrictPopup);
        const std::vector<QString> restrictors = d.restrictors();
        for (size_t i = 0; i < restrictors.size(); ++i) {
            const int index = int(i) + 1; // the pull-down's title is item 0
            choices->addAction(restrictors[i], this, [this, index] { restrictorChanged(index); });
        }
        restrictPopup->setMenu(choices);
    }
    // A delegate that asks for both gear and trash gets just the trash button, as both would take
    // the same place.
    if (d.showActionsGear() && !d.showTrashInsteadOfGear()) {
        gear = listButton(this, ListImages::Picture::action, true);
        // The menu opens while the button is pressed.
        connect(gear, &QPushButton::pressed, this, [this] { showMenu(anyFirstSelectedElement()); });
    }
    if (d.showTrashInsteadOfGear()) {
        trash = listButton(this, ListImages::Picture::trash, false);
        trash->resize(20, 20);
        trash->mainAction = [this] { m_delegate->trashAction(); };
    }
    if (d.has(ListViewDelegateAttribute::createAndDestroy)) {
        createButton = listButton(this, ListImages::Picture::add, true);
        createButton->mainAction = [this] {
            // The new element may not match the current search, so the search is emptied once it
            // has been made.
            create();
            if (filter != nullptr) {
                // Emptying a field that holds text applies the empty search through textChanged.
                const bool alreadyEmpty = filter->text().isEmpty();
                filter->clear();
                if (alreadyEmpty)
                    applyFilter(filter->text());
            }
        };
        destroyButton = listButton(this, ListImages::Picture::remove, true);
        destroyButton->mainAction = [this] {
            // The delegate's choice comes first; the list's own first selected element is used
            // when it names none.
            ManagedObject *element = m_delegate->anyFirstSelectedElement(selectionObjects);
            if (element == nullptr)
                element = anyFirstSelectedElement();
            if (element != nullptr)
                m_delegate->anyDestroy(*this, element);
        };
    }

    separatorOnMiddle = new HairLine(this);
    separatorOnTop = new HairLine(this);
    separatorOnBottom = new HairLine(this);
    separatorOnTop->setVisible(d.lineOnTop());
    separatorOnBottom->setVisible(d.has(ListViewDelegateAttribute::bottomLine));
    separatorOnMiddle->setVisible(d.lineOnMiddle());

    fetch();
    selectionObjectsToTable();
    // From here the list is registered with the controller and the selection objects. disable or
    // the destructor must take it out again, or they would keep a reference to a list that is
    // gone.
    editorController->delegates().add(*this, false);
    if (selectionObjects != nullptr)
        selectionObjects->add(*this);
    selectionObjectsToTable();
    tableView->leftClick = [this] { monoClick(); };
    // A widget that is not visible yet gets its resize event late, so the parts are placed once by
    // hand.
    layoutParts();
}

ListViewBase::~ListViewBase()
{
    // A disabled list has already taken itself out of both. The raw pointers cannot show whether
    // their objects still exist, so the lifetime tokens are asked first.
    if (enabled) {
        if (!m_controllerLifetime.expired())
            editorController->delegates().remove(*this);
        if (selectionAlive())
            selectionObjects->remove(*this);
    }
    // The table and the rows go before the delegate they ask.
    delete tableView;
    // QWidget's destructor would delete the table as a child only after the members, the delegate
    // among them, had been destroyed; that is why it is deleted by hand above.
    tableView = nullptr;
    m_rows.clear();
    m_delegate->setListView(nullptr);
}

QString ListViewBase::description() const
{
    return QStringLiteral("ListView<%1>0x%2")
        .arg(m_delegate->elementFetchRequest().entityName())
        .arg(quintptr(this), 0, 16);
}

// A selected object of another kind gives null, so callers have to check.
ManagedObject *ListViewBase::managedObject(const SelectedObject &object)
{
    if (const auto *managed = std::get_if<ManagedObject *>(&object))
        return *managed;
    return nullptr;
}

// --- fetching, filtering, redisplay

void ListViewBase::reload()
{
    fetch();
    // fetch normally restores the selection itself; this call also covers a fetch that ended early
    // because there was no context.
    selectionObjectsToTable();
}

void ListViewBase::setPredicate(const std::optional<Predicate> &predicate)
{
    // With no predicate the delegate's request runs as it comes.
    m_predicate = predicate;
    fetch();
}

void ListViewBase::fetch()
{
    ObjectContext *context = packageManager != nullptr ? packageManager->objectContext() : nullptr;
    // Without a context the list keeps the data and rows it has.
    if (context == nullptr)
        return;
    FetchRequest request = m_delegate->elementFetchRequest();
    if (m_predicate)
        request.setPredicate(*m_predicate);
    rawData = context->fetch(request);
    // The last search string is applied again, so a reload does not lose the filter.
    applyFilter(filterStringValue);
}

void ListViewBase::filterChanged()
{
    if (filter != nullptr)
        applyFilter(filter->text());
}

void ListViewBase::applyFilter(const QString &string)
{
    // Kept for the next fetch, which filters anew without asking the search field.
    filterStringValue = string;
    filteredData.clear();
    filteredData.reserve(rawData.size());
    for (ManagedObject *element : rawData) {
        if (m_delegate->anyShouldBeShown(element, string))
            filteredData.push_back(element);
    }
    // Called once after filtering and before the first comparison, which lets the delegate prepare
    // its ordering.
    m_delegate->beforeSorting();
    stableSort(filteredData, *m_delegate);
    filteredDataUpdated();
}

void ListViewBase::filteredDataUpdated()
{
    // A list without selection objects selects only in its table: its selection survives the rebuild.
    std::vector<ManagedObject *> keep;
    if (selectionObjects == nullptr)
        keep = anySelectedElementsInTable();
    // Row objects are stored by row number, and after filtering or sorting a number can stand for
    // another element.
    m_rows.clear();
    // Counters, not flags, let such changes nest: the mark lasts until the outermost one is done.
    // While programmatic is raised, the rule cannot refuse the selection change that the reset
    // brings.
    ++ignoreCallback;
    ++m_selectionModel->programmatic;
    m_model->reset();
    --m_selectionModel->programmatic;
    --ignoreCallback;
    if (selectionObjects == nullptr)
        selectRowsInTable(keep);
    selectionObjectsToTable();

    const int count = numberOfElements();
    // Blanks alone do not count as a search, so the nothing-found message needs real text in the
    // field and no rows.
    const bool noHits = filter != nullptr && !filter->text().trimmed().isEmpty() && count == 0;
    enableCreateDestroy(count != 0);

    // The placeholder is updated later on the main queue, and the list may be deleted before then.
    // The guarded pointer turns null in that case; count and noHits are copies from this update.
    QPointer<ListViewBase> list(this);
    MainQueue::shared().post([list, count, noHits] {
        if (list)
            list->showEmptyState(count, noHits);
    });
}

void ListViewBase::showEmptyState(int count, bool noHits)
{
    ListViewDelegateBase &d = *m_delegate;
    PlaceholderRequest request;
    request.effectView = withEffectView;
    request.title = d.emptyMessageTitle;
    request.explanation = d.emptyMessageText;
    request.cover = tableView;
    request.hideIf = count == 0;
    request.width = 200;
    request.actionLabel = d.emptyMessageActionLabel.value_or(QStringLiteral("NAL"));
    request.action = d.emptyMessageAction;
    request.bgColor = withEffectView ? QColor(Qt::white) : namedColorToolbar().current();
    EmptyState::toggle(request);
    // A search without hits goes through toggle twice: first with the delegate's wording, then
    // with the nothing-found title and neither explanation nor action.
    if (noHits) {
        request.title = loc(LocalizedString::LISTVIEW_NOTHING_FOUND_TITLE);
        request.explanation = QString();
        request.hideIf = true;
        request.actionLabel.reset();
        request.action = nullptr;
        EmptyState::toggle(request);
    }
}

// A controller that no longer exists cannot be asked for its revisions and counts here as showing
// the last one. Removing also needs at least one element in the list, while making one does not.
void ListViewBase::enableCreateDestroy(bool destroyEnabled)
{
    // An older revision is only read: nothing is made or removed there.
    const bool lastRevision = m_controllerLifetime.expired() || editorController->revisions().isLastRevision();
    if (createButton != nullptr)
        createButton->setEnabled(lastRevision);
    if (destroyButton != nullptr)
        destroyButton->setEnabled(destroyEnabled && lastRevision);
}

// --- rows

std::shared_ptr<ListRowView> ListViewBase::rowViewForRow(int row)
{
    if (row < 0 || row >= numberOfElements())
        return nullptr;
    // The same object serves painting, presses and editing until the next rebuild or until it
    // scrolls far enough away.
    if (auto found = m_rows.find(row); found != m_rows.end())
        return found->second;
    // These bounds are a first guess; when painting, the item delegate sets the size of the actual
    // cell.
    const QSizeF bounds(tableView->viewport()->width(), m_delegate->rowHeight());
    std::shared_ptr<ListRowView> made = m_delegate->anyView(*this, filteredData[size_t(row)], bounds, row);
    // When the delegate makes no view, nothing is stored and it is asked again the next time.
    if (made) {
        made->identifier = QStringLiteral("Pic");
        made->setSize(bounds);
        m_rows[row] = made;
    }
    return made;
}

// Looks up without making anything. m_rows owns the result, so the pointer must not be kept past a
// rebuild of the rows or a scroll.
ListRowView *ListViewBase::realizedRow(int row) const
{
    const auto found = m_rows.find(row);
    return found == m_rows.end() ? nullptr : found->second.get();
}

void ListViewBase::forgetRowsOutOfSight()
{
    // The row being edited has to stay, because the editor reports its final text to that object.
    if (tableView->isEditing() || m_rows.empty())
        return;
    // rowAt answers -1 where there is no row, and max turns that into 0.
    const int first = std::max(0, tableView->rowAt(0));
    int last = tableView->rowAt(tableView->viewport()->height() - 1);
    // Rows that do not fill the viewport leave nothing at its lower edge, so the last element is
    // taken as the limit.
    if (last < 0)
        last = numberOfElements() - 1;
    // Some rows beyond the edges are kept, so that short scrolls back and forth do not rebuild
    // them: with rows 20 to 40 in sight, 12 to 48 stay.
    const int margin = 8;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // erase returns the next entry, so the iterator is advanced only when nothing was removed.
        if (it->first < first - margin || it->first > last + margin)
            it = m_rows.erase(it);
        else
            ++it;
    }
}

// --- the owner's operations

void ListViewBase::create()
{
    ManagedObject *made = m_delegate->anyCreate();
    // The new object has to be among the list's rows before it is selected, or the table would
    // have no row to mark.
    fetch();
    if (made != nullptr && selectionObjects != nullptr)
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, SelectedObject(made), true,
                                 SelectionMode::set, false);
    // Scrolling waits for the main queue. The create button empties the search after this method
    // returns, which can move the new element, so its row is looked up when the queue runs.
    QPointer<ListViewBase> list(this);
    MainQueue::shared().post([list] {
        if (!list)
            return;
        const int row = list->selectedIndex();
        if (row >= 0)
            list->tableView->scrollTo(list->m_model->index(row, 0));
    });
}

void ListViewBase::enable()
{
    // The guard prevents a second registration. enable does not fetch, so changes made while the
    // list was disabled show after the next reload or relevant notification.
    if (enabled)
        return;
    enabled = true;
    if (!m_controllerLifetime.expired())
        editorController->delegates().add(*this, false);
    if (selectionAlive())
        selectionObjects->add(*this);
}

void ListViewBase::disable()
{
    // Clearing `enabled` also tells the destructor that there is nothing left to remove.
    if (!enabled)
        return;
    enabled = false;
    if (!m_controllerLifetime.expired())
        editorController->delegates().remove(*this);
    if (selectionAlive())
        selectionObjects->remove(*this);
}

// A list can outlive its window's selection (a pane torn down after its document closed).
bool ListViewBase::selectionAlive() const
{
    return selectionObjects != nullptr && !m_selectionObjectsLifetime.expired();
}

bool ListViewBase::windowShowsSheet() const
{
    const QWidget *own = window();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // A sheet is recognised as a visible, window-modal top-level widget whose parent lies in
        // this list's window.
        if (top != own && top->isVisible() && top->windowModality() == Qt::WindowModal && top->parentWidget() != nullptr
            && top->parentWidget()->window() == own)
            return true;
    }
    return false;
}

std::unique_ptr<QMenu> ListViewBase::menuFor(ManagedObject *element)
{
    if (element == nullptr)
        return nullptr;
    const std::vector<Action> actions = m_delegate->anyActions(element);
    if (actions.empty())
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const Action &action : actions) {
        // The item gets its own copy of the function, because the vector of actions ends with this
        // method while the menu lives on.
        std::function<void()> run = action.action;
        auto *item = new SVMenuItem(action.label, action.enabled, QImage(), [run](SVMenuItem *) { run(); }, menu.get());
        if (action.children) {
            auto *submenu = new QMenu(menu.get());
            for (const Action &child : *action.children) {
                std::function<void()> runChild = child.action;
                submenu->addAction(new SVMenuItem(child.label, child.enabled, QImage(),
                                                  [runChild](SVMenuItem *) { runChild(); }, submenu));
            }
            item->setMenu(submenu);
            // An item with a submenu is enabled by having children; the action's own `enabled` is
            // not used for it.
            item->setEnabled(!action.children->empty());
        } else {
            item->setEnabled(action.enabled);
        }
        menu->addAction(item);
        if (action.separatorOnBottom)
            menu->addSeparator();
    }
    return menu;
}

void ListViewBase::showMenu(ManagedObject *force)
{
    if (force == nullptr || windowShowsSheet())
        return;
    std::unique_ptr<QMenu> menu = menuFor(force);
    if (!menu)
        return;
    // popup returns at once, so a menu still owned by the unique_ptr would be deleted before
    // anyone could use it. Ownership passes to the menu, which deletes itself on closing.
    QMenu *shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(QCursor::pos());
}

void ListViewBase::restrictorChanged(int index)
{
    // Undoes the menu's count from 1: the first restrictor arrives as 1 and reaches the delegate
    // as 0.
    m_delegate->performRestriction(index - 1);
}

// --- following the object store

void ListViewBase::coreDataNotification(const CoreDataNotificationObject &info)
{
    const bool mediaDeleted = std::any_of(info.deleted().begin(), info.deleted().end(),
                                          [](ManagedObject *object) { return dynamic_cast<Media *>(object) != nullptr; });
    // An object updated together with the deletion may have lost its picture. Its cached variants
    // go before the fetch below, so that rows made afterwards load the picture again.
    if (mediaDeleted && packageManager) {
        for (ManagedObject *object : info.updated())
            ImageCache::of(*packageManager).clear(ImageCache::keyOf(*object));
    }
    // Changed media count as well as the list's own elements, because rows can show their
    // pictures.
    const bool concerns = std::any_of(info.all().begin(), info.all().end(), [this](ManagedObject *object) {
        return m_delegate->isElement(object) || dynamic_cast<Media *>(object) != nullptr;
    });
    if (concerns)
        fetch();
    if (selectionObjects != nullptr && selectionObjects->selected(selectionObjectsKind).empty()
        && !m_delegate->allowsEmptySelection()) {
        std::optional<SelectedObject> successor;
        // The successor is the element now at the remembered row, or the last one: with
        // selectedRow 4 and four elements left, min(4, 3) picks row 3. With no remembered row or
        // an empty list it stays unset, and select is called with no object.
        if (selectedRow >= 0 && !filteredData.empty())
            successor = SelectedObject(filteredData[size_t(std::min(selectedRow, numberOfElements() - 1))]);
        selectionObjects->select(SelectionObjectsCategory::select, selectionObjectsKind, successor, true,
                                 SelectionMode::set, false);
    }
    // The touch bar holds the actions of the first selected element, which this change may have
    // replaced or removed.
    dropTouchBar();
}

// --- touch bar

std::shared_ptr<TouchBarBuilder> ListViewBase::makeTouchBar()
{
    touchbarBuilder = std::make_shared<TouchBarBuilder>(QStringLiteral("writerCards"), m_delegate->scrubber());
    // The touch bar's items can outlive the list, so the arrow items check a guarded pointer
    // before they use it.
    QPointer<ListViewBase> list(this);
    touchbarBuilder->add(std::nullopt, ListImages::picture(ListImages::Picture::goUp), std::nullopt, [list] {
        if (list)
            list->goUp();
    });
    touchbarBuilder->add(std::nullopt, ListImages::picture(ListImages::Picture::goDown), std::nullopt, [list] {
        if (list)
            list->goDown();
    });
    if (ManagedObject *first = anyFirstSelectedElement()) {
        // Actions with children are left out here, as each item runs one action directly and opens
        // no submenu.
        for (const Action &action : m_delegate->anyActions(first)) {
            if (!action.children || action.children->empty())
                touchbarBuilder->add(action.shownLabel(), std::nullopt, std::nullopt, action.action);
        }
    }
    m_delegate->extraTouchBarItems(*touchbarBuilder);
    return touchbarBuilder;
}

// --- the view

void ListViewBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ListViewBase::layoutParts()
{
    ListViewDelegateBase &d = *m_delegate;
    const qreal width = this->width();
    const qreal height = this->height();
    // Frames below are given with y running up from the list's lower edge and are converted here:
    // in a list 400 high, the bottom line at y 0 lands at 399 in Qt. A part that was not made is
    // null and is skipped.
    auto place = [height](QWidget *view, const QRectF &yUpFrame) {
        if (view != nullptr)
            view->setGeometry(YUp::toQt(yUpFrame, height).toRect());
    };
    // `bottom` and `top` move towards each other as strips are placed, and the table takes what is
    // left. With all strips and lines at a height of 400, bottom ends at 1 + 33 + 1 = 35 and top
    // at 399 - 36 = 363, which leaves 328.
    qreal bottom = 0;
    if (d.has(ListViewDelegateAttribute::bottomLine)) {
        place(separatorOnBottom, QRectF(0, 0, width, 1));
        bottom = 1;
    }
    if (d.has(ListViewDelegateAttribute::filter)) {
        qreal left = 9;
        if (d.has(ListViewDelegateAttribute::createAndDestroy)) {
            // The pictures' widths set the columns. At 11 pixels each, the create button starts at
            // 9, the destroy button at 29 and the search field at 49.
            const QImage add = ListImages::picture(ListImages::Picture::add);
            const QImage remove = ListImages::picture(ListImages::Picture::remove);
            const qreal addWidth = add.isNull() ? 5 : add.width();
            const qreal removeWidth = remove.isNull() ? 5 : remove.width();
            place(createButton, QRectF(9, bottom + 6, addWidth, 20));
            place(destroyButton, QRectF(addWidth + 18, bottom + 6, removeWidth, 20));
            left = addWidth + 18 + removeWidth + 9;
        }
        qreal fieldWidth = width - 9 - left;
        // 29 is a button of 20 and a gap of 9. In a list 300 wide with the field starting at 49,
        // the field gets 213, the button starts at 271, and 9 remain at the right edge.
        if (d.showActionsGear() || d.showTrashInsteadOfGear())
            fieldWidth -= 29;
        const qreal fieldHeight = filter != nullptr ? filter->height() : 0;
        const QRectF field(left, bottom + searchPadding - 1, fieldWidth, fieldHeight);
        // On a transparent list the conversion uses 35, the height given to the backdrop below,
        // since the field is placed inside the backdrop and not in the list.
        if (filter != nullptr) {
            // Inside the backdrop on a transparent list; the backdrop's origin is the list's.
            if (effectView != nullptr)
                filter->setGeometry(YUp::toQt(field, 35).toRect());
            else
                place(filter, field);
        }
        const qreal column = left + fieldWidth + 9;
        if (d.showActionsGear())
            place(gear, QRectF(column, bottom + searchPadding - 6, 20, 30));
        if (d.showTrashInsteadOfGear())
            place(trash, QRectF(column, bottom + searchPadding, 20, 20));
        bottom += 33;
        if (d.lineOnMiddle()) {
            place(separatorOnMiddle, QRectF(0, bottom, width, 1));
            bottom += 1;
        }
        place(effectView, QRectF(0, 0, width, 35));
    }
    qreal top = height;
    if (d.lineOnTop()) {
        top = height - 1;
        place(separatorOnTop, QRectF(0, top, width, 1));
    }
    if (!d.restrictors().empty()) {
        // The button is 22 high in a strip of 36, which leaves 7 above and 7 below.
        place(restrictPopup, QRectF(normalMargin, top - 29, width - 2 * normalMargin, 22));
        place(effectView2, QRectF(0, top - 36, width, 36));
        top -= 36;
    }
    place(tableView, QRectF(0, bottom, width, top - bottom));
    // Back to front as built: backdrops under their controls, the hair lines on top.
    if (effectView != nullptr)
        effectView->lower();
    if (effectView2 != nullptr)
        effectView2->lower();
    // Lowered last, the table ends up beneath both backdrops as well.
    tableView->lower();
}

void ListViewBase::paintEvent(QPaintEvent *)
{
    // A transparent list leaves its background to whatever lies behind it.
    if (withEffectView)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), namedColorListView().current());
}

void ListViewBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::ApplicationPaletteChange
        && event->type() != QEvent::StyleChange)
        return;
    const bool dark = DarkMode::shared().dark();
    // One switch of appearance can bring several of these events, and palettes also change for
    // other reasons, so only a real change between light and dark goes on.
    if (dark == m_appearanceDark)
        return;
    // Stored before the reload, so that a further event arriving meanwhile does not start another
    // one. The reload drops the row objects, and they are made again in the new appearance.
    m_appearanceDark = dark;
    reload();
}
