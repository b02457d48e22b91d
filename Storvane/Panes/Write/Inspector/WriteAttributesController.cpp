/*
 * Fills the hooks of the note list pane for attribute notes and runs the dialog that edits the
 * moods. The order of Mood::emojis ties the parts together: a mood's place there is its item in
 * the pop-up and its row in the dialog's table. Opening the dialog registers the builder, which
 * sets the pane's outlets, and then attaches the callbacks, which lead to update(). Adding and
 * deleting work on the object context and then fill the table again from it.
 */
#include "WriteAttributesController.h"

#include "EmojiButton.h"
#include "InspectorPaneLayout.h"
#include "PlanningPaneParts.h"
#include "WriteAttributesDelegate.h"
#include "WriteAttributesHelperView.h"
#include "WriteNotesCommon.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ListView.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Editor/CoreDataNotificationObject.h"
#include "Editor/EditorController.h"
#include "Model/ContextFactories.h"
#include "Model/BaseItem.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Bundle.h"
#include "Services/Localization.h"

#include "Foundation/FatalError.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString manageAttributesInterface = QStringLiteral("ManageAttributes");
constexpr int moodRowHeight = 20;

// The mood sheet: the table of moods (the emoji column titled "A", then the name), the emoji button and
// the name field of a new mood, and Add, Delete and Close. Connects its parts to the pane that owns it.
QList<QObject *> buildManageAttributes(QObject *owner)
{
    // The bundle hands the owner over as a plain QObject, while the outlets and slots below need
    // the concrete pane.
    auto *pane = qobject_cast<WriteAttributesController *>(owner);
    if (!pane)
        fatalError(QStringLiteral("The interface \"ManageAttributes\" belongs to the attributes pane"));
    // Built without a parent, so until manageAttributes() gives it a window the pane alone has to
    // delete it.
    auto *sheet = new QDialog;
    sheet->setObjectName(manageAttributesInterface);
    sheet->setWindowTitle(manageAttributesInterface);
    auto *layout = new QVBoxLayout(sheet);
    auto *table = new QTableWidget(0, 2, sheet);
    table->setObjectName(QStringLiteral("table"));
    table->setHorizontalHeaderLabels({QStringLiteral("A"), QString()});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // Lowering the minimum first lets the rows be 20 pixels high even where the style's own
    // minimum section size is larger.
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(moodRowHeight);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnWidth(0, 40);
    layout->addWidget(table, 1);

    auto *newMood = new QHBoxLayout;
    auto *emoji = new EmojiButton(sheet);
    emoji->setObjectName(QStringLiteral("char"));
    emoji->setFixedWidth(44);
    auto *name = new SVTextField(sheet);
    name->setObjectName(QStringLiteral("name"));
    newMood->addWidget(emoji);
    newMood->addWidget(name, 1);
    layout->addLayout(newMood);

    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("+"), sheet);
    add->setObjectName(QStringLiteral("buttonAdd"));
    auto *remove = new QPushButton(QStringLiteral("-"), sheet);
    remove->setObjectName(QStringLiteral("buttonDelete"));
    auto *close = new QPushButton(loc(LocalizedString::MANAGE_ATTRIBUTES_OK), sheet);
    close->setObjectName(QStringLiteral("buttonClose"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    sheet->resize(320, 380);

    // The outlets are QPointers and turn null when the dialog is deleted, which is why the methods
    // using them test them first.
    pane->attsWindow = sheet;
    pane->table = table;
    pane->char_ = emoji;
    pane->name = name;
    pane->buttonAdd = add;
    pane->buttonDelete = remove;
    pane->buttonClose = close;
    // Each load creates new widgets and deleted ones take their connections with them, so loading
    // the dialog repeatedly doesn't make one click act twice.
    QObject::connect(add, &QPushButton::clicked, pane, &WriteAttributesController::managerAdd);
    QObject::connect(remove, &QPushButton::clicked, pane, &WriteAttributesController::managerDelete);
    QObject::connect(close, &QPushButton::clicked, pane, &WriteAttributesController::managerClose);
    QObject::connect(table, &QTableWidget::itemSelectionChanged, pane, &WriteAttributesController::update);
    return {sheet};
}

void registerManageAttributes()
{
    // The initializer of a static local runs once, so the builder is registered on the first call
    // and later calls pass straight through.
    static const bool registered = [] {
        cachedBundle().registerInterface(manageAttributesInterface, buildManageAttributes);
        return true;
    }();
    (void)registered;
}

} // namespace

WriteAttributesController::WriteAttributesController()
    : NoteListPane(NoteType::attribute)
{
}

Popover *WriteAttributesController::popover() const
{
    return m_popover.data();
}

WriteAttributesHelperView *WriteAttributesController::grid() const
{
    return m_grid.data();
}

WriteAttributesController::~WriteAttributesController()
{
    // Either may already be gone, for example deleted on closing; its pointer is then null and
    // delete does nothing.
    delete m_popover.data();
    delete attsWindow.data();
}

NoteListPane::Settings WriteAttributesController::settings()
{
    return {
        .contentName = QStringLiteral("attributesContent"),
        .listName = QStringLiteral("attributesList"),
        .emptyListTitle = LocalizedString::WRITER_ATTRIBUTES_LIST_TITLE,
        .emptyListText = LocalizedString::WRITER_ATTRIBUTES_LIST_TEXT,
        .listSize = QSizeF(view()->width(), 200),
        .splitKey = QStringLiteral("attributes"),
        .firstNoteByUser = true,
    };
}

QList<QWidget *> WriteAttributesController::makeRow(QWidget &details)
{
    m_changeMood = new BoundPopUpButton(&details);
    m_changeMood->setObjectName(QStringLiteral("changeMood"));
    SVButton::Options options;
    options.label = QStringLiteral("\u2026");
    m_manageButton = new SVButton(options, &details, [this] { manageAttributes(); });
    m_manageButton->setObjectName(QStringLiteral("manageAttributes"));
    m_manageButton->setFixedWidth(36);
    return {m_changeMood, m_manageButton};
}

void WriteAttributesController::fillMoodPopUp()
{
    // Emptied first because the pop-up is filled again after changes, which would otherwise repeat
    // the moods. Without a context it stays empty.
    m_changeMood->clear();
    if (!objectContext())
        return;
    // Items go in without gaps and in list order, since coreDataChanged() uses a note's mood
    // number directly as an item index.
    for (Mood *mood : Mood::emojis(*objectContext()))
        m_changeMood->addItem(mood->select());
}

void WriteAttributesController::prepareRow()
{
    fillMoodPopUp();
    editThroughController({m_changeMood});
}

std::unique_ptr<ListViewDelegate<Note>> WriteAttributesController::makeDelegate(EditorController &editor,
                                                                               PackageManager &packageManager)
{
    auto delegate = std::make_unique<WriteAttributesDelegate>(editor, selectionObjects(), packageManager, *this);
    // The caller takes ownership of the delegate; this plain pointer is kept only for access and
    // must not be deleted here.
    m_attributesDelegate = delegate.get();
    return delegate;
}

void WriteAttributesController::bindRow(Note *note)
{
    m_changeMood->bind(note, QStringLiteral("mood"), packageManager(), {}, false);
}

void WriteAttributesController::selectionChanged(BaseItem *item, BaseItem *oldItem)
{
    // The caret moving within its paragraph (typing) changes nothing the list shows.
    if (oldItem && oldItem == item)
        return;
    if (m_listView)
        m_listView->reload();
}

void WriteAttributesController::coreDataChanged(const CoreDataNotificationObject &info)
{
    // The pop-up lists the moods and shows the selected attribute's.
    if (!isViewLoaded() || !info.containsAny<Mood, Note>())
        return;
    // Filling clears the pop-up and with it the shown choice, so the index has to be set again
    // afterwards.
    fillMoodPopUp();
    Note *note = selectedAttribute();
    const qint64 mood = note ? note->mood() : 0;
    // A number outside the list shows no choice: with 5 moods, 4 picks the last one and 5 gives
    // -1. Without a selected note the number is 0, the first mood.
    m_changeMood->setCurrentIndex(mood >= 0 && mood < m_changeMood->count() ? int(mood) : -1);
}

// The mood sheet --------------------------------------------------------------------------------------------------

void WriteAttributesController::manageAttributes()
{
    registerManageAttributes();
    // Opening again discards an earlier dialog, and this has to come before loading, because the
    // builder then overwrites the pointer to it.
    delete attsWindow.data();
    const std::optional<QList<QObject *>> loaded = cachedBundle().loadInterface(manageAttributesInterface, this);
    // A successful load alone isn't enough: the builder must also have set the window outlet,
    // which is used below.
    if (!loaded || !attsWindow)
        fatalError(QStringLiteral("The interface \"ManageAttributes\" cannot be loaded"));
    reloadTable();
    buttonAdd->setEnabled(false);
    buttonDelete->setEnabled(false);
    name->changeAction = [this](const QString &) { update(); };
    // One edit may reach update() by both routes; that does no harm, as it works out the button
    // states afresh from the current contents.
    QObject::connect(name.data(), &QLineEdit::textChanged, this, [this] { update(); });
    char_->mainAction = [this] { showLittlePopoverWithMessage(char_, QString()); };
    char_->textChanged = [this] { update(); };
    char_->setText(EmojiButton::noEmoji());

    QWidget *paneView = view();
    QWidget *window = paneView ? paneView->window() : nullptr;
    // When the pane has no separate window around it or is not visible, the dialog stays loaded
    // but unshown. Its outlets remain set, so the manager methods still work on it, and the pane
    // deletes it later.
    if (!window || window == paneView || !paneView->isVisible())
        return;
    // A sheet: window-modal on the document window, gone when closed.
    attsWindow->setParent(window, Qt::Sheet);
    // Modality takes effect only if it is set before the window is shown.
    attsWindow->setWindowModality(Qt::WindowModal);
    attsWindow->setAttribute(Qt::WA_DeleteOnClose);
    attsWindow->open();
}

void WriteAttributesController::reloadTable()
{
    if (!table)
        return;
    const std::vector<Mood *> moods = objectContext() ? Mood::emojis(*objectContext()) : std::vector<Mood *>();
    // Read before the row count changes, because removing rows can move the table's current row.
    const int selectedRow = table->currentRow();
    table->setRowCount(int(moods.size()));
    for (int row = 0; row < int(moods.size()); ++row) {
        Mood &mood = *moods[std::size_t(row)];
        const QString moodName = mood.text();
        // The table owns its items and deletes the one it held in this cell.
        table->setItem(row, 0, new QTableWidgetItem(mood.emoji()));
        table->setItem(row, 1, new QTableWidgetItem(moodName.isEmpty() ? QStringLiteral("-") : moodName));
        table->setRowHeight(row, moodRowHeight);
    }
    // If the last of seven rows was current and its mood is gone, 6 is no longer below the new
    // count of 6, and the selection is cleared.
    if (selectedRow >= table->rowCount())
        table->clearSelection();
}

void WriteAttributesController::update()
{
    if (!buttonAdd || !buttonDelete)
        return;
    // Both buttons start enabled and each failed condition below switches one off, so the order of
    // the checks doesn't matter.
    buttonAdd->setEnabled(true);
    buttonDelete->setEnabled(true);
    const QList<QTableWidgetItem *> selection = table ? table->selectedItems() : QList<QTableWidgetItem *>();
    const int row = selection.isEmpty() ? -1 : selection.front()->row();
    const int reserved = objectContext() ? Mood::rreserved(*objectContext()) : 0;
    // The reserved moods fill the first rows: with 5 of them, rows 0 to 4 can't be deleted and row
    // 5 can. The test for a negative row covers an empty selection when nothing is reserved.
    if (row < 0 || row < reserved)
        buttonDelete->setEnabled(false);
    const QString emoji = char_ ? char_->text() : QString();
    // The button's placeholder is a text of its own, so it has to be ruled out besides the empty
    // string.
    if (emoji == EmojiButton::noEmoji() || emoji.isEmpty())
        buttonAdd->setEnabled(false);
    // A name of spaces alone doesn't count.
    if (!name || name->text().trimmed().isEmpty())
        buttonAdd->setEnabled(false);
}

void WriteAttributesController::managerAdd()
{
    ObjectContext *context = objectContext();
    if (!context || !char_ || !name)
        return;
    // The new mood goes after the last: seven moods numbered 0 to 6 give it 7. This relies on the
    // numbers having no gaps.
    const qint64 index = qint64(Mood::emojis(*context).size());
    newMood(*context, index, char_->text(), name->text());
    reloadTable();
    // Emptying the name and the emoji keeps a second click from adding the same mood again.
    name->clear();
    char_->setText(EmojiButton::noEmoji());
    if (buttonAdd)
        buttonAdd->setEnabled(false);
}

// Deletes the mood of the selected row after a series of refusals. With no usable row the table is
// only brought back in line with the context; a mood that is in use or reserved brings a notice
// and leaves everything as it was.
void WriteAttributesController::managerDelete()
{
    ObjectContext *context = objectContext();
    const QList<QTableWidgetItem *> selection = table ? table->selectedItems() : QList<QTableWidgetItem *>();
    const int row = selection.isEmpty() ? -1 : selection.front()->row();
    if (row < 0 || !context) {
        reloadTable();
        return;
    }
    // The row can index this list because reloadTable() fills the table in the same order.
    const std::vector<Mood *> moods = Mood::emojis(*context);
    if (row >= int(moods.size())) {
        reloadTable();
        return;
    }
    Mood &mood = *moods[std::size_t(row)];
    // Goes through every note Note::all returns and stops at the first that uses the mood. As this
    // comes before the reserved check, a reserved mood in use gets the notice about use.
    for (Note *note : Note::all(*context)) {
        if (note->mood() == mood.index()) {
            Alerts::showNotice(window(), loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TITLE_USED),
                               loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TEXT_USED),
                               loc(LocalizedString::MANAGE_ATTRIBUTES_OK), std::nullopt);
            return;
        }
    }
    if (row < Mood::rreserved(*context)) {
        Alerts::showNotice(window(), loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TITLE_RESERVED),
                           loc(LocalizedString::MANAGE_ATTRIBUTES_MESSAGE_TEXT_RESERVED),
                           loc(LocalizedString::MANAGE_ATTRIBUTES_OK), std::nullopt);
        return;
    }
    // Comes before the deletion because the index is read from the mood object, which must still
    // exist.
    Note::deleteMood(mood.index(), *context);
    mood.deleteFrom(*context);
    reloadTable();
    // The rows have shifted, so the state of Delete has to be worked out again for whatever is
    // selected now.
    update();
}

void WriteAttributesController::managerClose()
{
    if (attsWindow)
        attsWindow->close();
}

QList<char32_t> WriteAttributesController::usedEmojiValues() const
{
    QList<char32_t> used;
    if (!objectContext())
        return used;
    for (Mood *mood : Mood::emojis(*objectContext())) {
        // toUcs4 joins surrogate pairs, so U+1F600 is one value rather than two units. Only the
        // first value counts: U+2764 followed by U+FE0F is recorded as U+2764.
        const QList<uint> values = mood->emoji().toUcs4();
        used.append(values.isEmpty() ? char32_t('_') : char32_t(values.front()));
    }
    return used;
}

void WriteAttributesController::showLittlePopoverWithMessage(QWidget *sender, const QString &)
{
    // At most one popover exists at a time; its pointer is null if it was already deleted.
    delete m_popover.data();
    auto *content = new QWidget;
    const QSize visible = WriteAttributesHelperView::visibleSize();
    // The content has exactly the visible size, and a taller grid scrolls inside it.
    content->setFixedSize(visible);
    auto *scrollView = new QScrollArea(content);
    scrollView->setGeometry(QRect(QPoint(0, 0), visible));
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setAutoFillBackground(false);
    scrollView->viewport()->setAutoFillBackground(false);
    // The grid is built anew on every opening, so the used emoji it receives match the present
    // moods.
    m_grid = new WriteAttributesHelperView(usedEmojiValues());
    m_grid->chosen = [this](const QString &emoji) {
        if (char_)
            char_->setText(emoji);
        // The emoji is set first, so that update() judges Add by the new choice.
        update();
        if (m_popover)
            m_popover->close();
    };
    // The scroll area takes ownership of the grid, so m_grid turns null when the popover's content
    // is deleted.
    scrollView->setWidget(m_grid);
    m_popover = new Popover(content, sender ? sender->window() : nullptr);
    m_popover->setContentSize(visible);
    m_popover->animates = true;
    // Without a sender there is nothing to anchor to, and the popover is created but not shown.
    if (sender)
        m_popover->show(sender->rect(), sender, Popover::Edge::Top);
}
