#include "Components/Sociogram/Split/SociogramPrinting.h"

#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/Printing/PrintableViewWithLayers.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

class SociogramPrintDialogChooser final : public SociogramPrinterChooser
{
public:
    bool choosePrinter(QWidget *window, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, window);
        // One page of a picture: a range or a page selection has nothing to choose from.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setWindowModality(Qt::WindowModal);
        return dialog.exec() == QDialog::Accepted;
    }
};

SociogramPrinterChooser *sociogramPrinterChooserOverride = nullptr;

} // namespace

SociogramPrinterChooser &SociogramPrinterChooser::shared()
{
    static SociogramPrintDialogChooser dialogChooser;
    return sociogramPrinterChooserOverride ? *sociogramPrinterChooserOverride : dialogChooser;
}

void SociogramPrinterChooser::setShared(SociogramPrinterChooser *chooser)
{
    sociogramPrinterChooserOverride = chooser;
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
    PrintableViewWithLayers view(*tree, std::nullopt, nullptr);
    view.setOnePage(true);
    return printPages(view, device);
}
