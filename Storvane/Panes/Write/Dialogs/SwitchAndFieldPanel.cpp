#include "SwitchAndFieldPanel.h"

#include "PageSheetBase.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

SwitchAndFieldPanel buildSwitchAndFieldPanel(const PageSheetBase &sheet, const QString &title,
                                             const QString &switchTitle)
{
    SwitchAndFieldPanel made;
    made.panel = new QDialog(sheet.mainWindow());
    made.panel->setWindowTitle(title);
    auto *layout = new QVBoxLayout(made.panel);
    made.enabled = new SVCheckbox(made.panel);
    made.enabled->setText(switchTitle);
    made.label = new SVTextField(made.panel);
    made.label->nullifyFirstResponder = false;
    made.close = new QPushButton(QStringLiteral("Close"), made.panel);
    made.close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(made.close);
    layout->addWidget(made.enabled);
    layout->addWidget(made.label);
    layout->addLayout(buttons);
    return made;
}
