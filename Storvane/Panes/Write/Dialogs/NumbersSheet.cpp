/*
 * Builds and wires the controls of the numbering sheets, and turns a numbering style into a
 * checked radio button and back. makeControls() creates the controls, sets the sheet's outlets and
 * connects the buttons; the interface builder that calls it then lays them out and adds the
 * closing row with addButtonRow(). ok() and numberRenumberAction() are virtual, so the connections
 * made here reach a subclass's own versions.
 */
#include "NumbersSheet.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

NumbersSheet::~NumbersSheet() = default;

void NumbersSheet::checkStyle(std::initializer_list<QRadioButton *> group, qint64 style)
{
    // With four buttons, style 2 checks the third, while -1 and 4 both check the first. The group
    // must not be empty, as its first button is the fallback.
    const bool known = style >= 0 && style < qint64(group.size());
    group.begin()[known ? style : 0]->setChecked(true);
}

qint64 NumbersSheet::checkedStyle(std::initializer_list<QRadioButton *> group)
{
    qint64 style = 0;
    for (QRadioButton *button : group) {
        if (button->isChecked())
            return style;
        ++style;
    }
    return 0;
}

void NumbersSheet::close()
{
    endSheet();
}

void NumbersSheet::numberRenumberAction(QAbstractButton *)
{
}

QDialog &NumbersSheetInterfaces::makeControls(QObject *owner, const QString &name)
{
    auto *sheet = &PageSheetBase::sheetOf<NumbersSheet>(owner, name);
    auto *panel = new QDialog(sheet->mainWindow());
    panel->setObjectName(name);
    // Holds the style buttons, the number field and the checkboxes, so they can be hidden or moved
    // as one; the two mode buttons stay on the panel.
    auto *container = new QWidget(panel);
    container->setObjectName(QStringLiteral("container"));
    sheet->container = container;

    const auto radio = [](QWidget *parent, const QString &objectName) {
        auto *button = new QRadioButton(parent);
        button->setObjectName(objectName);
        return button;
    };
    sheet->numberRenumber = radio(panel, QStringLiteral("numberRenumber"));
    sheet->removeNumbers = radio(panel, QStringLiteral("removeNumbers"));
    sheet->radio1A1 = radio(container, QStringLiteral("radio1A1"));
    sheet->radio1A2 = radio(container, QStringLiteral("radio1A2"));
    sheet->radio1A3 = radio(container, QStringLiteral("radio1A3"));
    sheet->radio1A4 = radio(container, QStringLiteral("radio1A4"));
    sheet->radio1B1 = radio(container, QStringLiteral("radio1B1"));
    sheet->radio1B2 = radio(container, QStringLiteral("radio1B2"));
    sheet->radio1B3 = radio(container, QStringLiteral("radio1B3"));
    sheet->radio1B4 = radio(container, QStringLiteral("radio1B4"));
    // Each group is one choice, whatever parent its buttons share.
    const auto group = [panel](std::initializer_list<QRadioButton *> buttons) {
        // Radio buttons with the same parent exclude each other by default. Both style groups sit
        // in the container, so without this, checking radio1B2 would uncheck radio1A3.
        auto *made = new QButtonGroup(panel);
        for (QRadioButton *button : buttons)
            made->addButton(button);
        return made;
    };
    QButtonGroup *modes = group({sheet->numberRenumber, sheet->removeNumbers});
    group({sheet->radio1A1, sheet->radio1A2, sheet->radio1A3, sheet->radio1A4});
    group({sheet->radio1B1, sheet->radio1B2, sheet->radio1B3, sheet->radio1B4});

    sheet->startingNumber = new SVTextField(container);
    sheet->startingNumber->setObjectName(QStringLiteral("startingNumber"));
    sheet->fromCurrent = new SVCheckbox(container);
    sheet->fromCurrent->setObjectName(QStringLiteral("fromCurrent"));
    sheet->keepExisting = new SVCheckbox(container);
    sheet->keepExisting->setObjectName(QStringLiteral("keepExisting"));

    sheet->closeButton = new QPushButton(QStringLiteral("Close"), panel);
    sheet->closeButton->setObjectName(QStringLiteral("closeButton"));
    sheet->closeButton->setAutoDefault(false);
    sheet->okButton = new QPushButton(QStringLiteral("OK"), panel);
    sheet->okButton->setObjectName(QStringLiteral("okButton"));
    sheet->okButton->setDefault(true);

    // buttonClicked comes from clicks, not from setChecked(), so code that checks a mode itself
    // has to update whatever depends on it.
    QObject::connect(modes, &QButtonGroup::buttonClicked, sheet, &NumbersSheet::numberRenumberAction);
    QObject::connect(sheet->okButton, &QPushButton::clicked, sheet, &NumbersSheet::ok);
    QObject::connect(sheet->closeButton, &QPushButton::clicked, sheet, &NumbersSheet::close);
    // loadInterface() ends the program if the builder leaves this null.
    sheet->window = panel;
    return *panel;
}

void NumbersSheetInterfaces::addButtonRow(QVBoxLayout &layout, NumbersSheet &sheet)
{
    PageSheetBase::addButtonRow(layout, {}, {sheet.closeButton, sheet.okButton});
}
