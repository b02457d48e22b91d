/*
 * Builds the panel shared by sheets that have one switch and one text field, and returns pointers
 * to its parts so that the caller can connect and size them.
 */
#include "SwitchAndFieldPanel.h"

#include "PageSheetBase.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

SwitchAndFieldPanel buildSwitchAndFieldPanel(const PageSheetBase &sheet, const QString &title,
                                             const QString &switchTitle)
{
    SwitchAndFieldPanel made;
    // The main window is the dialog's parent and the dialog that of the controls, so the returned
    // struct owns nothing.
    made.panel = new QDialog(sheet.mainWindow());
    made.panel->setWindowTitle(title);
    auto *layout = new QVBoxLayout(made.panel);
    made.enabled = new SVCheckbox(made.panel);
    made.enabled->setText(switchTitle);
    made.label = new SVTextField(made.panel);
    made.label->nullifyFirstResponder = false;
    made.close = new QPushButton(QStringLiteral("Close"), made.panel);
    made.close->setDefault(true);
    layout->addWidget(made.enabled);
    layout->addWidget(made.label);
    PageSheetBase::addButtonRow(*layout, {}, {made.close});
    return made;
}
