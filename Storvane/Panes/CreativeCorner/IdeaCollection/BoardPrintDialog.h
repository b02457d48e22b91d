#pragma once

#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>

#include <memory>

class IdeaView;
class QButtonGroup;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPushButton;
class QRadioButton;

// The idea board's print dialog: a preview of the printed pages beside the three ways of laying the
// board onto paper. Choosing one sets the printable view's overlap and one-page mode and refreshes the
// preview, every time, the same choice again included. It opens with the one-page choice, the view set
// to match. Print asks the system's print dialog for the printer and prints; Cancel closes.
//
// What prints is the board's card layers and arrows at zoom 1, a board unit a point, in the light
// appearance, whatever the zoom and appearance shown (the grid, resize handles and rubber band are hidden while a page is drawn, and the board's zoom
// is put back after). The dialog is a child of its window and deletes itself when it closes, or when
// the board goes first. Main thread only.
class BoardPrintDialog final : public QDialog
{
    Q_OBJECT

public:
    enum class Option { overlap = 0, onePage = 1, raw = 2 };

    BoardPrintDialog(IdeaView &board, QWidget *parent);
    ~BoardPrintDialog() override;

    PrintableViewWithLayers &master() { return *m_master; }
    QPrintPreviewWidget *preview() const { return m_preview; }
    QRadioButton *button(Option option) const;
    QPushButton *printButton() const { return m_print; }
    QPrinter &printer() { return m_printer; }
    // How often a choice was made, and how often the preview drew its pages.
    int changed() const { return m_changed; }
    int previewRefreshes() const { return m_refreshes; }

    // The action of the three buttons.
    void radioButton(Option option);
    // Prints the board onto the device as now laid out; false when the device refuses.
    bool printOn(QPagedPaintDevice &device);

private:
    void choosePrinterAndPrint();

    QPointer<IdeaView> m_board;
    std::unique_ptr<PrintableViewWithLayers> m_master;
    QPrinter m_printer;
    QPrintPreviewWidget *m_preview = nullptr;
    QButtonGroup *m_options = nullptr;
    QPushButton *m_print = nullptr;
    int m_changed = 0;
    int m_refreshes = 0;
};
