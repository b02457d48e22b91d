/*
 * Connects the character list to the story bible and to the user. Creating, renaming and deleting
 * go through the controller's story bible, while the shortcuts change only the list's selection. A
 * shortcut chosen in the pull-down travels from performRestriction through the main queue to
 * actionInQueue, and the one with a cue limit waits once more, for the answer to a box. Because of
 * these waits the list is held by a guarded pointer and checked again before it is touched.
 */
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Lists/ListView.h"
#include "Kit/TouchBar/TouchBarBuilder.h"

#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Foundation/MainQueue.h"
#include "Services/Localization.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The box asking for the limit: its question, the text field preset to the default limit, then the
// buttons below them; the answer comes when the box closes.
void askDialogueLimitInBox(QWidget *window, AnalyzeCharactersListDelegate::LimitAnswer answer)
{
    auto *box = new QDialog(window);
    // Nothing keeps a pointer to the box, so it has to delete itself once closed; its labels,
    // field and buttons go with it as its children.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setObjectName(QStringLiteral("dialogueLimitBox"));
    auto *layout = new QVBoxLayout(box);
    auto *message = new QLabel(loc(LocalizedString::ANALYZE_CHARACTER_SHOW_ONLY_WITH_MORE_THAN_N_DIALOGS_MESSAGE_TEXT), box);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto *informative =
        new QLabel(loc(LocalizedString::ANALYZE_CHARACTER_SHOW_ONLY_WITH_MORE_THAN_N_DIALOGS_INFORMATIVE_TEXT), box);
    informative->setWordWrap(true);
    layout->addWidget(informative);
    // The preset text is selected below, so typing replaces it, and pressing Return at once
    // accepts the default limit of 10.
    auto *field = new QLineEdit(QString::number(AnalyzeCharactersListDelegate::defaultDialogueLimit), box);
    field->setObjectName(QStringLiteral("dialogueLimitField"));
    field->setFixedWidth(100);
    field->selectAll();
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(box);
    QPushButton *ok = buttons->addButton(loc(LocalizedString::ANALYZE_CHARACTER_SHOW_ONLY_WITH_MORE_THAN_N_DIALOGS_OK),
                                         QDialogButtonBox::AcceptRole);
    buttons->addButton(loc(LocalizedString::ANALYZE_CHARACTER_SHOW_ONLY_WITH_MORE_THAN_N_DIALOGS_CANCEL),
                       QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    // finished follows acceptance and rejection alike, the Escape key included, so one connection
    // covers both outcomes and a cancelled box still answers, with nullopt. The field can be read
    // here because deletion on close is deferred until control is back in the event loop.
    QObject::connect(box, &QDialog::finished, box, [field, answer](int result) {
        if (result == QDialog::Accepted)
            answer(field->text());
        else
            answer(std::nullopt);
    });
    // open() returns without waiting for the user, so the caller has gone on by the time the
    // answer arrives.
    box->open();
    field->setFocus();
}

} // namespace

AnalyzeCharactersListDelegate::AnalyzeCharactersListDelegate(EditorController &controller,
                                                             PackageManager &packageManager,
                                                             SelectionObjects *selectionObjects, QWidget *parentView)
    : AnalyzeListDelegate<Charakter>(controller, packageManager, selectionObjects, parentView)
    , askDialogueLimit(askDialogueLimitInBox)
    , showNotice([](QWidget *window, const QString &title, const QString &text) {
        Alerts::showNotice(window, title, text, loc(LocalizedString::WRITE_ALERT_OK), std::nullopt);
    })
{
}

int AnalyzeCharactersListDelegate::dialogueLimit(const QString &typed)
{
    bool ok = false;
    // Surrounding blanks are dropped first: " 12 " gives 12. "12a", an empty text and a number too
    // large for an int fail the conversion and give 10. A negative number is accepted as typed:
    // with -3 a character without cues is selected too.
    const int limit = typed.trimmed().toInt(&ok, 10);
    return ok ? limit : defaultDialogueLimit;
}

// The list's own window comes first; the parent view stands in while there is no list. The result
// is null when neither is there.
QWidget *AnalyzeCharactersListDelegate::window() const
{
    if (ListView<Charakter> *list = listView())
        return list->window();
    return parentView ? parentView->window() : nullptr;
}

std::vector<QString> AnalyzeCharactersListDelegate::restrictors()
{
    // The position of a label here is the action number that actionInQueue switches on, so the two
    // must be reordered together.
    return {loc(LocalizedString::ANALYZE_RESTRICTORS_SELECT_ALL), loc(LocalizedString::ANALYZE_RESTRICTORS_WITH_MORE_THAN_N),
            loc(LocalizedString::ANALYZE_RESTRICTORS_SELECT_NONE)};
}

void AnalyzeCharactersListDelegate::performRestriction(int action)
{
    // The pull-down's menu is still closing: the selection changes once it is gone.
    QPointer<ListViewBase> list = anyListView();
    // If the list has been destroyed by the time the task runs, the choice is dropped.
    MainQueue::shared().post([this, list, action] {
        if (list)
            actionInQueue(action);
    });
}

void AnalyzeCharactersListDelegate::actionInQueue(int actionIndex)
{
    ListView<Charakter> *list = listView();
    if (!list)
        return;
    switch (actionIndex) {
    case 0:
        list->unselectAll();
        list->select(list->rows());
        break;
    case 1: {
        QWidget *shownIn = list->window();
        // A list that is hidden or in no window asks nothing and keeps its selection, as the box
        // needs a window to belong to.
        if (!shownIn || !list->isVisible() || !askDialogueLimit)
            return;
        // The box can stay open for any length of time, and the list may be destroyed meanwhile.
        QPointer<ListViewBase> alive = list;
        // The selection, and so the report behind the box, stays until the writer has answered; a
        // cancelled box changes nothing.
        askDialogueLimit(shownIn, [this, alive](std::optional<QString> typed) {
            if (!alive || !typed)
                return;
            listView()->unselectAll();
            // The limit itself counts as enough: for "12" a character with 12 cues is selected and
            // one with 11 is left out. The loop covers the rows listed when the answer comes, not
            // those listed when the box opened.
            const int limit = dialogueLimit(*typed);
            for (Charakter *charakter : listView()->rows())
                if (charakter->numberOfDialogs() >= limit)
                    listView()->select(charakter, true);
        });
        break;
    }
    case 2:
        list->unselectAll();
        list->select(std::vector<Charakter *>{});
        break;
    default:
        break;
    }
}

bool AnalyzeCharactersListDelegate::isSmaller(Charakter *element, Charakter *than)
{
    return listedBefore(*element, *than, &Charakter::fullname);
}

Charakter *AnalyzeCharactersListDelegate::create()
{
    // A document that can't be edited gets no new character, and the caller receives null.
    if (!controller->editable())
        return nullptr;
    return controller->storyBible().createCharakterAtCaret();
}

void AnalyzeCharactersListDelegate::destroy(ListView<Charakter> &, Charakter *element)
{
    if (!element)
        return;
    // A nameless character with cues is asked about like any other: deleting it would take lines of the
    // script with it.
    const int cues = controller->storyBible().speaks(*element);
    // One cue is enough to refuse. The notice names the character and the number of cues, and the
    // return leaves the story bible untouched.
    if (cues > 0) {
        showNotice(window(), loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER),
                   loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER_INFO,
                       QStringList{element->description(), QString::number(cues)}));
        return;
    }
    controller->storyBible().destroy(*element, element->emptyString());
}

void AnalyzeCharactersListDelegate::whenEdit(Charakter *element, const QString &string)
{
    if (element)
        controller->storyBible().renameCharakter(*element, string);
}

QString AnalyzeCharactersListDelegate::labelValue(Charakter *element)
{
    return element->fullname();
}

void AnalyzeCharactersListDelegate::extraTouchBarItems(TouchBarBuilder &touchbarBuilder)
{
    ListView<Charakter> *list = listView();
    if (!list)
        return;
    // A button may be pressed after the list has gone, so its action checks the list first. The
    // buttons match the rows as they are during this call.
    QPointer<ListViewBase> alive = list;
    for (Charakter *charakter : list->rows())
        touchbarBuilder.deprecatedAdd(charakter->fullname(), icon(charakter), std::nullopt, true, [this, alive, charakter] {
            if (alive)
                listView()->select(charakter, false);
        });
}
