/*
 * Lets the user type a scene number for one IntExt and hands it to the controller's scene
 * numbering. show() loads the panel, fills in the present number and opens the sheet; ok() passes
 * on a changed number and ends the sheet, while Cancel goes straight to close(). Both show() and
 * ok() check the controller and the item's context, since either may be gone by the time the user
 * confirms.
 */
#include "EditNumberDialog.h"

#include "Kit/Controls/SVTextField.h"

#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Model/IntExt.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString editNumberInterfaceName = QStringLiteral("EditNumber");

QList<QObject *> buildEditNumberInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<EditNumberDialog>(owner, editNumberInterfaceName, QStringLiteral("Scene Number"));
    auto *form = new QFormLayout;
    auto *field = new SVTextField(panel);
    field->nullifyFirstResponder = false;
    field->setPlaceholderText(QStringLiteral("?"));
    // Room for a number like "123ABC".
    field->setFixedWidth(int(std::ceil(QFontMetricsF(field->font()).horizontalAdvance(QStringLiteral("0000000000")))));
    form->addRow(QStringLiteral("Scene number:"), field);
    auto *close = new QPushButton(QStringLiteral("Cancel"), panel);
    auto *ok = new QPushButton(QStringLiteral("OK"), panel);
    ok->setDefault(true);
    layout->addLayout(form);
    PageSheetBase::addButtonRow(*layout, {}, {close, ok});
    QObject::connect(close, &QPushButton::clicked, sheet, &EditNumberDialog::close);
    QObject::connect(ok, &QPushButton::clicked, sheet, &EditNumberDialog::ok);
    sheet->startingNumber = field;
    sheet->closeButton = close;
    sheet->okButton = ok;
    return {panel};
}

} // namespace

EditNumberDialog::EditNumberDialog(QWidget &mainWindow, EditorController &editorController, IntExt &intExt)
    : PageSheetBase(mainWindow, editorController)
    , m_intExt(&intExt)
{
}

void EditNumberDialog::show()
{
    if (!controller() || !mainWindow() || m_intExt->removedFromContext())
        return;
    loadInterface(editNumberInterfaceName, buildEditNumberInterface);
    startingNumber->setText(m_intExt->number());
    beginSheet();
    // Focus with the whole text selected lets the first keystroke replace the old number.
    startingNumber->setFocus(Qt::OtherFocusReason);
    startingNumber->selectAll();
}

void EditNumberDialog::ok()
{
    EditorController *controller = this->controller();
    if (controller && !m_intExt->removedFromContext()) {
        const QString text = startingNumber->text().trimmed();
        // Both sides are trimmed, so " 12A " against "12A" changes nothing. An emptied field
        // differs from "12A" and is passed on as an empty text.
        if (text != m_intExt->number().trimmed())
            controller->sceneNumbering().number(*m_intExt, text);
    }
    endSheet();
}
