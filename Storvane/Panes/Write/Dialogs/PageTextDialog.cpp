/*
 * Drives a sheet of one text field and one switch, whose texts, reading and writing all come from
 * the Kind handed to the constructor. show() loads the panel through build(), fills both controls
 * with what read returns, then hooks their actions to write(), which passes the pair on to the
 * controller.
 */
#include "PageTextDialog.h"

#include "SwitchAndFieldPanel.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include "Editor/EditorController.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QPushButton>

#include <cmath>

PageTextDialog::PageTextDialog(QWidget &mainWindow, EditorController &controller, Kind kind)
    : PageSheetBase(mainWindow, controller)
    , m_kind(std::move(kind))
{
}

QList<QObject *> PageTextDialog::build(QObject *owner)
{
    PageTextDialog *sheet = &sheetOf<PageTextDialog>(owner, QStringLiteral("page text"));
    const Kind &kind = sheet->m_kind;
    const SwitchAndFieldPanel made = buildSwitchAndFieldPanel(*sheet, kind.title, kind.switchTitle);
    // The width is rounded up before the padding is added, so that a fraction is not cut off: a
    // sample 200.3 wide with a padding of 24 gives 225.
    made.label->setMinimumWidth(
        int(std::ceil(QFontMetricsF(made.label->font()).horizontalAdvance(kind.widthSample))) + kind.widthPadding);
    QObject::connect(made.close, &QPushButton::clicked, sheet, [sheet] { sheet->close(); });
    sheet->window = made.panel;
    sheet->label = made.label;
    sheet->enabled = made.enabled;
    sheet->closeButton = made.close;
    return {made.panel};
}

void PageTextDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller || !mainWindow())
        return;
    loadInterface(m_kind.interfaceName, build);
    const Stored stored = m_kind.read(*controller);
    // The default text becomes real text in the field, so a click on the switch alone stores it
    // too.
    label->setText(stored.text.value_or(m_kind.defaultText));
    enabled->setChecked(stored.enabled);
    label->changeAction = [this](const QString &text) { write(text, enabled->isChecked()); };
    enabled->mainAction = [this](Qt::CheckState state) { write(label->text(), state == Qt::Checked); };
    beginSheet();
}

void PageTextDialog::write(const QString &text, bool on)
{
    if (EditorController *controller = this->controller())
        m_kind.write(*controller, text, on);
}
