/*
 * Lets a revision's colour, mark and label be edited live. show() builds the panel, keeps the
 * current values in m_opened, fills the controls and wires their actions, which write each change
 * to the controller's revisions while the sheet is open. OK therefore only hides the panel, while
 * Cancel and Escape both end in restore(), which writes the kept values back. The controller is
 * fetched again for each write, since it can go while the sheet is up.
 */
#include "EditRevisionDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Services/Localization.h"
#include "Text/TextUnits.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

const QString editRevisionInterfaceName = QStringLiteral("EditRevision");

// Sets the outlets of the sheet passed as owner; show() uses them without a check as soon as
// loadInterface() returns.
QList<QObject *> buildEditRevisionInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<EditRevisionDialog>(owner, editRevisionInterfaceName,
                                                      QStringLiteral("Edit Revision"));
    auto *form = new QFormLayout;
    sheet->revisionLabel = new SVTextField(panel);
    sheet->revisionLabel->setObjectName(QStringLiteral("revisionLabel"));
    sheet->revisionLabel->setMinimumWidth(sheet->revisionLabel->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 18);
    sheet->revisionMark = new SVTextField(panel);
    sheet->revisionMark->setObjectName(QStringLiteral("revisionMark"));
    sheet->revisionMark->setMaximumWidth(sheet->revisionMark->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 3);
    sheet->revisionPageColor = new SVPopUpButton(panel);
    sheet->revisionPageColor->setObjectName(QStringLiteral("revisionPageColor"));
    sheet->showRevisionPageColor = new SVCheckbox(panel);
    sheet->showRevisionPageColor->setObjectName(QStringLiteral("showRevisionPageColor"));
    sheet->showRevisionPageColor->setText(QStringLiteral("Show the page color"));
    form->addRow(QStringLiteral("Label:"), sheet->revisionLabel);
    form->addRow(QStringLiteral("Mark:"), sheet->revisionMark);
    form->addRow(QStringLiteral("Page color:"), sheet->revisionPageColor);
    form->addRow(QString(), sheet->showRevisionPageColor);
    layout->addLayout(form);
    sheet->cancel = PageSheetBase::makeButton(*panel, QStringLiteral("Cancel"), QStringLiteral("cancel"));
    sheet->cancel->setAutoDefault(false);
    sheet->ok = PageSheetBase::makeButton(*panel, QStringLiteral("OK"), QStringLiteral("ok"));
    // Return presses OK; Cancel has autoDefault off so that it doesn't take over that role when it
    // gets the focus.
    sheet->ok->setDefault(true);
    PageSheetBase::addButtonRow(*layout, {}, {sheet->cancel, sheet->ok});
    return {panel};
}

} // namespace

EditRevisionDialog::EditRevisionDialog(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

EditRevisionDialog::~EditRevisionDialog() = default;

QStringList EditRevisionDialog::colorEntries(const QString &list)
{
    // Empty parts stay in the list, so an entry's index is its place in the text: "A,,B" gives
    // three entries with B at 2. That index is what the pop-up stores as the page colour.
    return list.split(QLatin1Char(','));
}

QString EditRevisionDialog::firstCharacter(const QString &text)
{
    // A character can take several UTF-16 units: for "e" with a combining accent followed by "x"
    // the offset is 2, which keeps the accent with its letter.
    return text.left(TextUnits::utf16Offset(text, 1));
}

void EditRevisionDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    loadInterface(editRevisionInterfaceName, buildEditRevisionInterface);
    // Has to be read before the user can change anything, as restore() compares with these values
    // and writes them back.
    m_opened = {controller->revisions().revisionPageColor(), controller->revisions().showingRevisionPageColor(), controller->revisions().revisionMark(),
                controller->revisions().revisionLabel()};

    showRevisionPageColor->setChecked(m_opened.showPageColor);
    showRevisionPageColor->mainAction = [this](Qt::CheckState state) {
        if (EditorController *controller = this->controller())
            controller->revisions().toggleShowRevisionPageColor(state == Qt::Checked);
    };
    revisionPageColor->clear();
    revisionPageColor->addItems(colorEntries(loc(LocalizedString::REVISION_COLORS)));
    revisionPageColor->setCurrentIndex(int(m_opened.pageColor));
    revisionPageColor->mainAction = [this](int index) {
        // A negative index means that no entry is chosen, so there is no colour to store.
        if (EditorController *controller = this->controller(); controller && index >= 0)
            controller->revisions().togglePageColor(index);
    };
    revisionMark->setText(m_opened.mark);
    revisionMark->changeAction = [this](const QString &typed) {
        const QString mark = firstCharacter(typed);
        // Typing "ab" puts "a" back in the field and stores "a". A text that already is one
        // character, or empty, isn't set again, so the correction can't repeat itself.
        if (mark != typed && revisionMark)
            revisionMark->setText(mark);
        if (EditorController *controller = this->controller())
            controller->revisions().toggleRevisionMark(mark);
    };
    revisionLabel->setText(m_opened.label);
    revisionLabel->changeAction = [this](const QString &typed) {
        if (EditorController *controller = this->controller())
            controller->revisions().toggleRevisionLabel(typed);
    };
    cancel->mainAction = [this] {
        // endSheet() accepts the dialog, so escaped() isn't called and the values have to be put
        // back here.
        endSheet();
        restore();
    };
    ok->mainAction = [this] { endSheet(); };
    beginSheet();
}

void EditRevisionDialog::escaped()
{
    restore();
}

void EditRevisionDialog::restore()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    // Despite their names, the toggle calls take the value to set. The comparisons keep a Cancel
    // without changes from writing to the revision at all.
    if (controller->revisions().revisionPageColor() != m_opened.pageColor)
        controller->revisions().togglePageColor(m_opened.pageColor);
    if (controller->revisions().showingRevisionPageColor() != m_opened.showPageColor)
        controller->revisions().toggleShowRevisionPageColor(m_opened.showPageColor);
    if (controller->revisions().revisionMark() != m_opened.mark)
        controller->revisions().toggleRevisionMark(m_opened.mark);
    if (controller->revisions().revisionLabel() != m_opened.label)
        controller->revisions().toggleRevisionLabel(m_opened.label);
}
