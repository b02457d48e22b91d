/*
 * Connects the page choice, the live preview and the print job in one dialog. The accessory
 * changes the restriction on the operation's print view and signals it; refresh() then adds
 * missing page views, updates the Print button and has the preview ask for its pages again. The
 * preview and the final job both use the operation's printer and the same page loop. printNow()
 * asks the printer's dialog, runs the job and closes this dialog.
 */
#include "PrintPanel.h"

#include "PrintAccessoryController.h"
#include "PrintOperation.h"
#include "PrintPages.h"
#include "PrintView.h"
#include "PrintingDataSource.h"
#include "WriterPrinting.h"

#include "Kit/Alerts/Alerts.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Model/Charakter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The characters the table offers: every character of the shown revision, by canonized name.
std::vector<Charakter *> offeredCharacters(EditorController &controller)
{
    std::vector<Charakter *> characters = controller.storyBible().allCharacters();
    // The sort is stable, so characters whose names compare equal keep the order of the story
    // bible.
    std::stable_sort(characters.begin(), characters.end(), [](const Charakter *a, const Charakter *b) {
        return a->canonized().localeAwareCompare(b->canonized()) < 0;
    });
    return characters;
}

} // namespace

PrintPanel::PrintPanel(WriterPrinting &writer, std::unique_ptr<PrintOperation> operation, QWidget *parent)
    : QDialog(parent)
    , m_writer(writer)
    , m_operation(std::move(operation))
{
    setWindowTitle(tr("Print"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    EditorController &controller = m_operation->printView().controller();
    m_accessory = new PrintAccessoryController(writer, controller,
                                               new PrintingDataSource(offeredCharacters(controller)), this);
    m_accessory->setFixedWidth(260);
    m_preview = new QPrintPreviewWidget(&m_operation->printer(), this);
    m_preview->setMinimumSize(420, 480);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        // No page to show draws nothing, which the preview shows as it is.
        (void)PrintPages::print(*printer, m_operation->printView());
    });

    auto *buttons = new QDialogButtonBox(this);
    m_printButton = buttons->addButton(tr("Print…"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Print is bound to its click and not to the box's accepted signal, so cancelling the
    // printer's dialog leaves this one open.
    connect(m_printButton, &QPushButton::clicked, this, [this] { printNow(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(m_accessory);
    row->addWidget(m_preview, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);

    connect(m_accessory, &PrintAccessoryController::changedToggled, this, [this] { refresh(); });
    m_printButton->setEnabled(!m_operation->printView().allPages().empty());
}

PrintPanel::~PrintPanel() = default;

void PrintPanel::refresh()
{
    // The views come before the preview update, because the page loop passes over pages without a
    // view.
    m_operation->printView().buildPageViews();
    m_printButton->setEnabled(!m_operation->printView().allPages().empty());
    m_preview->updatePreview();
}

void PrintPanel::printNow()
{
    PrintView &view = m_operation->printView();
    // This method is public, so it checks for pages itself and does not rely on the disabled
    // button.
    if (view.allPages().empty())
        return;
    QPrinter &printer = m_operation->printer();
    if (!m_writer.panels.print(printer, view.knowsPageRange().length, this))
        return;
    // Capturing `this` holds because run() calls the completion before it returns, while the
    // dialog still exists.
    m_operation->completion = [this] { m_writer.printingReady(); };
    const Result<void, Failure> printed = m_operation->run();
    if (!printed.ok()) {
        // The notice belongs to the parent window, since this dialog closes right after it, on
        // failure as on success.
        Alerts::showNotice(parentWidget(), tr("The script could not be printed."), printed.error().message(),
                           tr("OK"), std::nullopt);
    }
    accept();
}
