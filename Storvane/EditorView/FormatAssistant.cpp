/*
 * Builds the format assistant's window and carries out its buttons. The constructor loads the
 * interface, whose builder fills the outlets and connects the buttons; opening then refills the
 * pop-up from the template and selects a paragraph. Assign, Skip and Back work on the controller's
 * current selection and move it, so the assistant keeps no position of its own. The bulk run turns
 * the check boxes into options for one call and reports the number of changes it returns. The
 * pop-up's rows and m_items are filled together and must stay in step.
 */
#include "FormatAssistant.h"

#include "EditorView.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Alerts/Alerts.h"
#include "Editor/EditorCaretMovement.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/InsertionTypes.h"
#include "Foundation/FatalError.h"
#include "Services/Bundle.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Templates/TemplateItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString formatAssistantInterfaceName = QStringLiteral("FormatAssistant");

// The paragraph kinds the assistant assigns.
bool offered(const TemplateItem &item)
{
    // The test is on what the item extends, not on its own name, so an item with another name that
    // extends Dialogue is still offered. The comparison is exact and case-sensitive.
    static const QStringList kinds{QStringLiteral("IntExt"),        QStringLiteral("General"),
                                   QStringLiteral("Persona"),       QStringLiteral("Parenthetical"),
                                   QStringLiteral("Dialogue"),      QStringLiteral("Title")};
    return kinds.contains(item.extends);
}

QCheckBox *checkBox(QGridLayout &grid, int row, int column, const QString &title, bool indented = false)
{
    auto *box = new QCheckBox(title);
    if (indented)
        box->setContentsMargins(20, 0, 0, 0);
    grid.addWidget(box, row, column);
    return box;
}

QList<QObject *> buildFormatAssistantInterface(QObject *owner)
{
    auto *assistant = qobject_cast<FormatAssistant *>(owner);
    if (!assistant)
        fatalError(QStringLiteral("The FormatAssistant interface needs its format assistant as the owner"));
    auto *window = new QDialog(&assistant->editorView(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setObjectName(formatAssistantInterfaceName);
    window->setWindowTitle(QStringLiteral("Format Assistant"));
    window->setModal(false);
    auto *layout = new QVBoxLayout(window);

    auto *kinds = new QGroupBox(QStringLiteral("Selected paragraph"), window);
    auto *kindsRow = new QHBoxLayout(kinds);
    auto *popup = new QComboBox(kinds);
    // The pop-up has no entries while the window is built, so a minimum length in characters gives
    // it room from the start.
    popup->setMinimumContentsLength(16);
    kindsRow->addWidget(popup, 1);
    auto *assign = new QPushButton(QStringLiteral("Assign"), kinds);
    auto *skip = new QPushButton(QStringLiteral("Skip"), kinds);
    auto *back = new QPushButton(QStringLiteral("Back"), kinds);
    for (QPushButton *button : {assign, skip, back}) {
        button->setAutoDefault(false);
        kindsRow->addWidget(button);
    }
    layout->addWidget(kinds);

    auto *bulk = new QGroupBox(QStringLiteral("Whole script"), window);
    auto *grid = new QGridLayout(bulk);
    assistant->formatAssistantTransformIntExt = checkBox(*grid, 0, 0, QStringLiteral("Recognize scene headings"));
    assistant->formatAssistantTransformUppercased = checkBox(*grid, 1, 0, QStringLiteral("Use upper-case lines"));
    assistant->formatAssistantTransformUppercasedSceneHeader =
        checkBox(*grid, 2, 0, QStringLiteral("as scene headings"), true);
    assistant->formatAssistantTransformUppercasedSceneCharacter =
        checkBox(*grid, 3, 0, QStringLiteral("as character cues"), true);
    assistant->formatAssistantTransformUppercasedSceneCharacterAndDialog =
        checkBox(*grid, 4, 0, QStringLiteral("as character cues with dialogue"), true);
    assistant->formatAssistantTrim = checkBox(*grid, 0, 1, QStringLiteral("Delete trailing spaces"));
    assistant->formatAssistantTransformDeleteEmptyLines = checkBox(*grid, 1, 1, QStringLiteral("Delete empty paragraphs"));
    assistant->formatAssistantReplaceDot = checkBox(*grid, 2, 1, QStringLiteral("Fix dots"));
    assistant->formatAssistantReplaceDoubles = checkBox(*grid, 3, 1, QStringLiteral("Fix double spaces"));
    assistant->formatAssistantReplaceColon = checkBox(*grid, 4, 1, QStringLiteral("Fix colons"));
    layout->addWidget(bulk);

    auto *buttons = new QHBoxLayout;
    auto *doBulk = new QPushButton(QStringLiteral("Clean Up"), window);
    auto *close = new QPushButton(QStringLiteral("Close"), window);
    buttons->addStretch(1);
    for (QPushButton *button : {doBulk, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    assistant->formatAssistantWindow = window;
    assistant->formatAssistantPopup = popup;
    assistant->assignButton = assign;
    assistant->skipButton = skip;
    assistant->backButton = back;
    assistant->bulkButton = doBulk;
    assistant->closeButton = close;

    QCheckBox *uppercased = assistant->formatAssistantTransformUppercased;
    const QList<QCheckBox *> dependent{assistant->formatAssistantTransformUppercasedSceneHeader,
                                       assistant->formatAssistantTransformUppercasedSceneCharacter,
                                       assistant->formatAssistantTransformUppercasedSceneCharacterAndDialog};
    // toggled reports changes only, so the state that goes with the unchecked main box has to be
    // set by hand here.
    for (QCheckBox *box : dependent)
        box->setEnabled(false);
    // Only the enabled state follows; a dependent box keeps its check, so doFormatAssistDoBulk()
    // has to test the main box too.
    QObject::connect(uppercased, &QCheckBox::toggled, window, [dependent](bool on) {
        for (QCheckBox *box : dependent)
            box->setEnabled(on);
    });
    QObject::connect(assign, &QPushButton::clicked, assistant, &FormatAssistant::doFormatAssistHere);
    QObject::connect(skip, &QPushButton::clicked, assistant, &FormatAssistant::dontFormatAssistHere);
    QObject::connect(back, &QPushButton::clicked, assistant, &FormatAssistant::previousFormatAssistHere);
    QObject::connect(doBulk, &QPushButton::clicked, assistant, &FormatAssistant::doFormatAssistDoBulk);
    QObject::connect(close, &QPushButton::clicked, assistant, &FormatAssistant::closeFormatAssistant);
    return {window};
}

} // namespace

FormatAssistant::FormatAssistant(EditorView &view)
    : EditorViewTool(view, QStringLiteral("format assistant"))
{
    // The builder casts its owner to FormatAssistant. That works from this constructor's body but
    // would give null from the base class's constructor, where the object is not yet a
    // FormatAssistant.
    loadInterface(formatAssistantInterfaceName, buildFormatAssistantInterface, formatAssistantWindow);
}

FormatAssistant::~FormatAssistant() = default;

QMessageBox *FormatAssistant::bulkResultAlert() const
{
    return m_bulkResultAlert;
}

void FormatAssistant::openFormatAssistant()
{
    showToolWindow(*formatAssistantWindow);
    // Refilled at each opening, so the rows follow the template items of the moment; a kind chosen
    // earlier falls back to the first row.
    fillFormatAssistantButton();
    EditorController *controller = this->controller();
    if (controller && controller->selecting().startItem())
        controller->selecting().selectWhole(*controller->selecting().startItem());
}

void FormatAssistant::fillFormatAssistantButton()
{
    formatAssistantPopup->clear();
    m_items.clear();
    if (EditorController *controller = this->controller()) {
        for (const std::shared_ptr<TemplateItem> &item : controller->pageQueries().templateItems()) {
            // A null or unwanted item is skipped before either list grows, so row i stands for
            // m_items[i]. With General, an item of another kind and Dialogue, the rows are General
            // at 0 and Dialogue at 1, and m_items[1] is Dialogue.
            if (!item || !offered(*item))
                continue;
            formatAssistantPopup->addItem(locDirectlyItemName(item->name));
            m_items.append(item);
        }
    }
    if (!m_items.isEmpty())
        formatAssistantPopup->setCurrentIndex(0);
    // Without a controller or a matching item both lists stay empty and there is no kind to
    // assign.
    assignButton->setEnabled(!m_items.isEmpty());
}

void FormatAssistant::doFormatAssistHere()
{
    EditorController *controller = this->controller();
    const int index = formatAssistantPopup->currentIndex();
    // The index is -1 for an empty pop-up; the range check guards the access to m_items below.
    if (!controller || index < 0 || index >= m_items.size())
        return;
    // The kind is assigned before the selection moves; the other way round the next paragraph
    // would get it and this one would be passed over.
    controller->insertion().transform(*m_items[index]);
    controller->caret().selectNextItem();
    editorView().centerCaretIfNotVisible();
}

void FormatAssistant::dontFormatAssistHere()
{
    if (EditorController *controller = this->controller()) {
        controller->caret().selectNextItem();
        editorView().centerCaretIfNotVisible();
    }
}

void FormatAssistant::previousFormatAssistHere()
{
    if (EditorController *controller = this->controller()) {
        // Only the selection moves: a kind given by Assign stays, and can be replaced by assigning
        // again.
        controller->caret().selectPreviousItem();
        editorView().centerCaretIfNotVisible();
    }
}

void FormatAssistant::doFormatAssistDoBulk()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    const auto on = [](const QCheckBox *box) { return box && box->isChecked(); };
    const bool uppercased = on(formatAssistantTransformUppercased);
    BulkTransformOptions options;
    options.intExt = on(formatAssistantTransformIntExt);
    // Each of the three also needs the main box. Tick the main box and the character cue box, then
    // untick the main one: the cue box is still checked but disabled, uppercased is false, and the
    // option comes out false.
    options.uppercasedSceneHeader = uppercased && on(formatAssistantTransformUppercasedSceneHeader);
    options.uppercasedSceneCharacter = uppercased && on(formatAssistantTransformUppercasedSceneCharacter);
    options.uppercasedSceneCharacterDialog = uppercased && on(formatAssistantTransformUppercasedSceneCharacterAndDialog);
    options.deleteTrailing = on(formatAssistantTrim);
    options.deleteEmpty = on(formatAssistantTransformDeleteEmptyLines);
    options.fixDot = on(formatAssistantReplaceDot);
    options.fixColon = on(formatAssistantReplaceColon);
    options.fixDoubleSpaces = on(formatAssistantReplaceDoubles);
    const int changes = controller->insertion().bulkTransform(options);

    QWidget *window = editorView().window();
    // The clean-ups have run by now; a hidden or missing window only drops the notice.
    if (!window || !window->isVisible())
        return;
    const bool changed = changes > 0;
    const QString message =
        loc(changed ? LocalizedString::FORMAT_ASSISTANT_MESSAGE : LocalizedString::FORMAT_ASSISTANT_MESSAGE_NO_CHANGES);
    QString informative = loc(changed ? LocalizedString::FORMAT_ASSISTANT_INFORMATIVE_TEXT
                                      : LocalizedString::FORMAT_ASSISTANT_INFORMATIVE_TEXT_NO_CHANGES);
    // Every % in the text becomes the count, so with 12 changes "%" turns into "12". The text for
    // no changes is used as it stands.
    if (changed)
        informative.replace(u'%', QString::number(changes));
    // Held weakly, so bulkResultAlert() gives null once the alert is destroyed; a later run points
    // it to the new one.
    m_bulkResultAlert =
        Alerts::showNotice(window, message, informative, loc(LocalizedString::FORMAT_ASSISTANT_OK), std::nullopt);
}

void FormatAssistant::closeFormatAssistant()
{
    // Hidden rather than destroyed, so the check boxes keep their state for the next opening.
    formatAssistantWindow->hide();
}
