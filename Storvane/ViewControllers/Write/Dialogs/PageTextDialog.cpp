/*
 * Runs a sheet with one line of page text and a switch, in whichever variant m_kind describes.
 * show() loads the interface, for which build() makes the panel and fills the sheet's outlets,
 * then fills the controls from the revision. From then on each edit goes through write() to the
 * controller at once, so Close has nothing left to save.
 */
#include "PageTextDialog.h"

#include "ViewControllers/SharedClasses/Controls/SVCheckbox.h"
#include "ViewControllers/SharedClasses/Controls/SVTextField.h"

#include "Editor/EditorController.h"
#include "Foundation/FatalError.h"
#include "Model/Revision.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The field holds the default header (the longest default text) without scrolling.
int fieldWidth(const QWidget &field)
{
    // The width is rounded up before the extra is added, so a fraction never costs the last
    // letter: a sample 410.2 wide gives 411 + 24 = 435.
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
    auto *panel = new QDialog(sheet->mainWindow());
    panel->setWindowTitle(sheet->m_kind.title);
    auto *layout = new QVBoxLayout(panel);
    auto *enabled = new SVCheckbox(panel);
    enabled->setText(sheet->m_kind.switchTitle);
    auto *label = new SVTextField(panel);
    label->setMinimumWidth(fieldWidth(*label));
    // The sheet is walked with the tab key; the field keeps the focus after each edit.
    label->nullifyFirstResponder = false;
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addWidget(enabled);
    layout->addWidget(label);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, sheet, [sheet] { sheet->close(); });
    sheet->window = panel;
    sheet->label = label;
    sheet->enabled = enabled;
    sheet->closeButton = close;
    return {panel};
}

void PageTextDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller || !mainWindow())
        return;
    registerInterface(m_kind.interfaceName, build);
    loadInterface(m_kind.interfaceName);
    // Nothing stored gives the default text with the switch off; an empty stored text also shows
    // the default, but keeps its stored switch.
    const std::optional<std::pair<QString, bool>> stored = m_kind.read(controller->revision());
    label->setText(stored && !stored->first.isEmpty() ? stored->first : m_kind.defaultText);
    enabled->setChecked(stored && stored->second);
    // The handlers are attached once the controls are filled, so that filling them cannot come
    // back as an edit. Each passes its own new value with the other control's present one, as the
    // two are written together.
    label->changeAction = [this](const QString &text) { write(text, enabled->isChecked()); };
    enabled->mainAction = [this](Qt::CheckState state) { write(label->text(), state == Qt::Checked); };
    beginSheet();
}

void PageTextDialog::write(const QString &text, bool on)
{
    // Looked up at each edit, since the controller may go while the sheet is open; the edit is
    // then dropped.
    if (EditorController *controller = this->controller())
        (controller->*m_kind.write)(text, on);
}
