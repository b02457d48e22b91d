/*
 * Edits four page margins in points. show() fills each field from the controller's page frame and
 * gives it an action that clamps the typed text, shows the result and stores it. close() and
 * Escape both store all four fields again, so neither discards an edit. A text that is no number
 * becomes the smallest margin in a field's action, but the margin's default in storeAll().
 */
#include "MarginsDialog.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Services/TextForm.h"
#include "Kit/Controls/SVTextField.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString marginsInterfaceName = QStringLiteral("Margins");

// One row of the form: the field and its unit.
SVTextField *addField(QFormLayout &form, QWidget &panel, const QString &label)
{
    auto *field = new SVTextField(&panel);
    field->setAlignment(Qt::AlignRight);
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) + 16);
    auto *row = new QHBoxLayout;
    row->addWidget(field);
    row->addWidget(new QLabel(QStringLiteral("pt"), &panel));
    row->addStretch(1);
    form.addRow(label, row);
    return field;
}

QList<QObject *> buildMarginsInterface(QObject *owner)
{
    const auto [sheet, panel, layout] =
        PageSheetBase::startPanel<MarginsDialog>(owner, marginsInterfaceName, QStringLiteral("Margins"));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    sheet->top = addField(*form, *panel, QStringLiteral("Top:"));
    sheet->bottom = addField(*form, *panel, QStringLiteral("Bottom:"));
    sheet->header = addField(*form, *panel, QStringLiteral("Header:"));
    sheet->footer = addField(*form, *panel, QStringLiteral("Footer:"));
    layout->addLayout(form);
    auto *defaults = new QPushButton(QStringLiteral("Restore Defaults"), panel);
    defaults->setObjectName(QStringLiteral("restoreDefaults"));
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setObjectName(QStringLiteral("close"));
    // No default button: Return ends the editing of a field and leaves the sheet open.
    close->setAutoDefault(false);
    defaults->setAutoDefault(false);
    PageSheetBase::addButtonRow(*layout, {defaults}, {close});
    QObject::connect(defaults, &QPushButton::clicked, sheet, &MarginsDialog::restoreDefaults);
    QObject::connect(close, &QPushButton::clicked, sheet, &MarginsDialog::close);
    return {panel};
}

} // namespace

MarginsDialog::MarginsDialog(QWidget &mainWindow, EditorController &controller)
    : PageSheetBase(mainWindow, controller)
{
}

MarginsDialog::~MarginsDialog() = default;

std::optional<double> MarginsDialog::number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double MarginsDialog::clamped(const QString &text, double otherwise)
{
    const std::optional<double> value = number(text);
    // "10" gives 24, "70.5" stays as it is and "200" gives 104. `otherwise` is returned unclamped,
    // so callers have to pass a value within the range.
    return value ? std::clamp(*value, minimumMargin, maximumMargin) : otherwise;
}

QString MarginsDialog::text(double margin)
{
    return shortestDecimalText(margin);
}

void MarginsDialog::show()
{
    EditorController *controller = this->controller();
    if (!controller)
        return;
    loadInterface(marginsInterfaceName, buildMarginsInterface);

    // Ties a field to the margin it shows and the setter that stores it, so that one loop can fill
    // and wire all four.
    struct Row
    {
        SVTextField *field;
        double margin;
        void (EditorPageFrame::*store)(double);
    };
    const Row rows[] = {
        {footer, controller->pageFrame().footerMargin(), &EditorPageFrame::setMarginFooter},
        {header, controller->pageFrame().headerMargin(), &EditorPageFrame::setMarginHeader},
        {top, controller->pageFrame().topMargin(), &EditorPageFrame::setMarginTop},
        {bottom, controller->pageFrame().bottomMargin(), &EditorPageFrame::setMarginBottom},
    };
    for (const Row &row : rows) {
        row.field->nullifyFirstResponder = false;
        row.field->setText(text(row.margin));
        // A text that is no number stores the smallest margin, as the clamp of 0 would.
        row.field->mainAction = [this, field = QPointer<SVTextField>(row.field), store = row.store](const QString &typed) {
            // The rows are gone once show() returns, so the action works on its own copies of the
            // field pointer and the setter.
            EditorController *controller = this->controller();
            if (!controller || !field)
                return;
            const double margin = clamped(typed, minimumMargin);
            // The field shows what is stored: after "200" it holds 104, and close() then stores
            // the same margin again.
            field->setText(text(margin));
            (controller->pageFrame().*store)(margin);
        };
    }
    beginSheet();
}

void MarginsDialog::close()
{
    // endSheet() only hides the panel, so the fields can still be read afterwards. It accepts the
    // dialog, which keeps escaped() from storing as well.
    endSheet();
    storeAll();
}

void MarginsDialog::escaped()
{
    // Keeps the edits, including one in a field whose editing hasn't ended yet.
    storeAll();
}

void MarginsDialog::storeAll()
{
    EditorController *controller = this->controller();
    // top stands for all four fields: the builder sets them together, and they are null until the
    // interface is loaded.
    if (!controller || !top)
        return;
    controller->pageFrame().setMarginTop(clamped(top->text(), defaultTop));
    controller->pageFrame().setMarginBottom(clamped(bottom->text(), defaultBottom));
    controller->pageFrame().setMarginHeader(clamped(header->text(), defaultHeader));
    controller->pageFrame().setMarginFooter(clamped(footer->text(), defaultFooter));
}

void MarginsDialog::restoreDefaults()
{
    if (!top)
        return;
    // These texts repeat defaultFooter, defaultHeader, defaultTop and defaultBottom and have to
    // change with them.
    footer->setText(QStringLiteral("54"));
    header->setText(QStringLiteral("54"));
    top->setText(QStringLiteral("70"));
    bottom->setText(QStringLiteral("70"));
}
