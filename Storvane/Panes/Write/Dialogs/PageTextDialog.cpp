#include "PageTextDialog.h"

#include "SwitchAndFieldPanel.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Foundation/FatalError.h"
#include "Model/Revision.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QPushButton>

#include <cmath>

namespace {

// The field holds the default header (the longest default text) without scrolling.
int fieldWidth(const QWidget &field)
{
    const QString sample = QStringLiteral("Pg:{Page} Dte:{Date} Sc:{Scene} Rev:{Revision} FN:{Filename}");
    return int(std::ceil(QFontMetricsF(field.font()).horizontalAdvance(sample))) + 24;
}

} // namespace

PageTextDialog::PageTextDialog(QWidget &mainWindow, EditorController &controller, Kind kind)
    : PageSheetBase(mainWindow, controller)
    , m_kind(std::move(kind))
{
}

QList<QObject *> PageTextDialog::build(QObject *owner)
{
    auto *sheet = dynamic_cast<PageTextDialog *>(owner);
    if (!sheet)
        fatalError(QStringLiteral("A page text sheet's interface needs the sheet as its owner"));
    const SwitchAndFieldPanel made = buildSwitchAndFieldPanel(*sheet, sheet->m_kind.title, sheet->m_kind.switchTitle);
    made.label->setMinimumWidth(fieldWidth(*made.label));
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
    registerInterface(m_kind.interfaceName, build);
    loadInterface(m_kind.interfaceName);
    const std::optional<std::pair<QString, bool>> stored = m_kind.read(controller->revision());
    label->setText(stored && !stored->first.isEmpty() ? stored->first : m_kind.defaultText);
    enabled->setChecked(stored && stored->second);
    label->changeAction = [this](const QString &text) { write(text, enabled->isChecked()); };
    enabled->mainAction = [this](Qt::CheckState state) { write(label->text(), state == Qt::Checked); };
    beginSheet();
}

void PageTextDialog::write(const QString &text, bool on)
{
    if (EditorController *controller = this->controller())
        (controller->revisions().*m_kind.write)(text, on);
}
