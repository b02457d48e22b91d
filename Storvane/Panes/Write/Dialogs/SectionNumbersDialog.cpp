/*
 * Edits the numbering style of a book's chapters and sections through two groups of radio buttons.
 * show() registers and loads the interface and checks the buttons that match the controller's
 * current styles. ok() combines both groups into one number through option(), hands it to the
 * controller, renumbers and ends the sheet.
 */
#include "SectionNumbersDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// SceneNumbersDialog loads this interface for a book under its own constant with the same text, so
// the two must stay equal.
const QString sectionNumbersInterfaceName = QStringLiteral("SectionNumbers");

// The two style groups in the container and the buttons below. The mode radio buttons, the first
// number, the two check boxes and the fourth chapter style carry nothing in a book and stay hidden.
QList<QObject *> buildSectionNumbersInterface(QObject *owner)
{
    QDialog &panel = NumbersSheetInterfaces::makeControls(owner, sectionNumbersInterfaceName);
    // The cast goes to the common base and not to SectionNumbersDialog, because a
    // SceneNumbersDialog can be the owner as well.
    auto &sheet = *static_cast<NumbersSheet *>(owner);
    panel.setWindowTitle(QStringLiteral("Section Numbers"));
    // These controls are hidden rather than left out: both dialogs that load the interface still
    // set some of them, such as the starting number.
    for (QWidget *unused : std::initializer_list<QWidget *>{sheet.numberRenumber, sheet.removeNumbers, sheet.startingNumber,
                                                            sheet.fromCurrent, sheet.keepExisting, sheet.radio1A4})
        unused->hide();
    sheet.radio1A1->setText(QStringLiteral("None"));
    sheet.radio1A2->setText(QStringLiteral("1, 2, 3"));
    sheet.radio1A3->setText(QStringLiteral("I, II, III"));
    sheet.radio1A4->setText(QStringLiteral("None"));
    sheet.radio1B1->setText(QStringLiteral("None"));
    sheet.radio1B2->setText(QStringLiteral("1, 2, 3"));
    sheet.radio1B3->setText(QStringLiteral("Chapter.Section (1.1, 1.2)"));
    sheet.radio1B4->setText(QStringLiteral("I, II, III"));

    auto *options = new QGridLayout(sheet.container);
    options->setContentsMargins(0, 0, 0, 0);
    options->setVerticalSpacing(4);
    options->addWidget(new QLabel(QStringLiteral("Chapters:"), sheet.container), 0, 0, Qt::AlignRight);
    options->addWidget(sheet.radio1A1, 0, 1);
    options->addWidget(sheet.radio1A2, 1, 1);
    options->addWidget(sheet.radio1A3, 2, 1);
    // Row 3 is an empty gap of 8 pixels between the chapter styles in rows 0 to 2 and the section
    // styles in rows 4 to 7.
    options->setRowMinimumHeight(3, 8);
    options->addWidget(new QLabel(QStringLiteral("Sections:"), sheet.container), 4, 0, Qt::AlignRight);
    options->addWidget(sheet.radio1B1, 4, 1);
    options->addWidget(sheet.radio1B2, 5, 1);
    options->addWidget(sheet.radio1B3, 6, 1);
    options->addWidget(sheet.radio1B4, 7, 1);

    auto *layout = new QVBoxLayout(&panel);
    layout->addWidget(sheet.container);
    NumbersSheetInterfaces::addButtonRow(*layout, sheet);
    return {&panel};
}

} // namespace

void NumbersSheetInterfaces::registerSectionNumbers()
{
    PageSheetBase::registerInterface(sectionNumbersInterfaceName, buildSectionNumbersInterface);
}

SectionNumbersDialog::SectionNumbersDialog(QWidget &mainWindow, EditorController &controller)
    : NumbersSheet(mainWindow, controller)
{
}

SectionNumbersDialog::~SectionNumbersDialog() = default;

void SectionNumbersDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    NumbersSheetInterfaces::registerSectionNumbers();
    loadInterface(sectionNumbersInterfaceName);
    startingNumber->setText(QStringLiteral("1"));
    // The fourth chapter style is hidden in a book: a document that has it shows the first.
    checkStyle({radio1A1, radio1A2, radio1A3}, controller->sceneNumbering().numbering());
    // The order of the buttons in the list is the order of the styles, so it has to match the list
    // in option().
    checkStyle({radio1B1, radio1B2, radio1B3, radio1B4}, controller->sceneNumbering().sectionNumbering());
    beginSheet();
}

qint64 SectionNumbersDialog::option() const
{
    // Packs two choices into one number: a chapter style of 2 and a section style of 1 give 2 + 10
    // * 1 = 12. The units can hold the chapter style without running into the tens because only
    // three buttons are offered.
    return checkedStyle({radio1A1, radio1A2, radio1A3}) + 10 * checkedStyle({radio1B1, radio1B2, radio1B3, radio1B4});
}

void SectionNumbersDialog::ok()
{
    EditorController *controller = this->controller();
    if (!controller || !window)
        return;
    // The new option is set before the renumbering is asked for, so that the renumbering can work
    // from it.
    controller->sceneNumbering().setNumbering(option());
    controller->sceneNumbering().updateSectionNumbers();
    endSheet();
}
