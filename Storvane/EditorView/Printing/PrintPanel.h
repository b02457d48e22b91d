#pragma once

#include <QDialog>

#include <memory>

class PrintAccessoryController;
class PrintOperation;
class QPrintPreviewWidget;
class QPushButton;
class WriterPrinting;

// The Print… dialog: the accessory beside a live preview of the operation's pages, drawn by the page loop
// and drawn again on every change of the accessory's `changed`; Print opens the printer's dialog and,
// when the user confirms, prints. Print is disabled while the choice leaves no page. The dialog owns the
// operation, so the print view leaves the controller when the dialog goes. Window-modal; deletes itself
// when closed. Main thread only.
class PrintPanel final : public QDialog
{
public:
    PrintPanel(WriterPrinting &writer, std::unique_ptr<PrintOperation> operation, QWidget *parent);
    ~PrintPanel() override;

    PrintAccessoryController &accessory() const { return *m_accessory; }
    QPrintPreviewWidget &preview() const { return *m_preview; }
    QPushButton &printButton() const { return *m_printButton; }
    PrintOperation &operation() const { return *m_operation; }

    // What Print does: the printer's dialog, then the job; the dialog closes after a job.
    void printNow();

private:
    void refresh();

    WriterPrinting &m_writer;
    std::unique_ptr<PrintOperation> m_operation;
    PrintAccessoryController *m_accessory;
    QPrintPreviewWidget *m_preview;
    QPushButton *m_printButton;
};
