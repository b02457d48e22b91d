/*
 * Asks for a printer through Qt's print dialog and draws a canvas onto a paged device. Printing
 * first turns the canvas into a layer tree, then wraps that tree in a view set to a single page
 * and sends it out; without a tree it returns false before the device is touched.
 */
#include "Components/Sociogram/Split/SociogramPrinting.h"

#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include <QPrintDialog>
#include <QPrinter>

bool SociogramPrintDialogChooser::choosePrinter(QWidget *window, QPrinter &printer)
{
    QPrintDialog dialog(&printer, window);
    // One page of a picture: a range or a page selection has nothing to choose from.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setWindowModality(Qt::WindowModal);
    return dialog.exec() == QDialog::Accepted;
}

bool SociogramPrinting::canPrint(const LabView &canvas)
{
    return !canvas.nodeLayers.empty();
}

bool SociogramPrinting::print(const LabView &canvas, QPagedPaintDevice &device)
{
    const std::unique_ptr<Layer> tree = SociogramPicture::printableTree(canvas);
    if (!tree)
        return false;
    // The tree stays owned by this function until printPages() has returned.
    PrintableViewWithLayers view(*tree, std::nullopt, nullptr);
    view.setOnePage(true);
    return printPages(view, device);
}
