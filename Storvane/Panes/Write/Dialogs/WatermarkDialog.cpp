#include "WatermarkDialog.h"

#include "SwitchAndFieldPanel.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"

#include "Editor/EditorController.h"
#include "Foundation/FatalError.h"
#include "Foundation/KeyedArchive.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QPushButton>

#include <cmath>

namespace {

const QString textKey = QStringLiteral("watermark");
const QString enabledKey = QStringLiteral("watermark-enabled");

QList<QObject *> buildWatermarkInterface(QObject *owner)
{
    auto *sheet = dynamic_cast<WatermarkDialog *>(owner);
    if (!sheet)
        fatalError(QStringLiteral("The Watermark interface needs its sheet as the owner"));
    const SwitchAndFieldPanel made = buildSwitchAndFieldPanel(*sheet, QStringLiteral("Watermark"),
                                                              QStringLiteral("Print the watermark across every page"));
    // Room for a watermark of about 30 capitals.
    made.label->setMinimumWidth(
        int(std::ceil(QFontMetricsF(made.label->font()).horizontalAdvance(QString(30, u'W')))));
    QObject::connect(made.close, &QPushButton::clicked, sheet, [sheet] { sheet->close(); });
    sheet->window = made.panel;
    sheet->label = made.label;
    sheet->enabled = made.enabled;
    sheet->closeButton = made.close;
    return {made.panel};
}

} // namespace

WatermarkDialog::WatermarkDialog(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

void WatermarkDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller || !mainWindow())
        return;
    registerInterface(QStringLiteral("Watermark"), buildWatermarkInterface);
    loadInterface(QStringLiteral("Watermark"));
    const std::optional<ArchiveValue> text = controller->metadata(textKey);
    const std::optional<QString> stored = text ? text->toString() : std::nullopt;
    label->setText(stored ? *stored : loc(LocalizedString::WRITE_WATERMARK_TITLE));
    const std::optional<ArchiveValue> on = controller->metadata(enabledKey);
    enabled->setChecked(on && on->toBoolean().value_or(false));
    label->changeAction = [this](const QString &newText) { write(newText, enabled->isChecked()); };
    enabled->mainAction = [this](Qt::CheckState state) { write(label->text(), state == Qt::Checked); };
    beginSheet();
}

void WatermarkDialog::write(const QString &text, bool on)
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    controller->setMetadata(ArchiveValue(text), textKey);
    controller->setMetadata(ArchiveValue(on), enabledKey);
}
