#pragma once

class LabView;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// Asks on which printer (or into which PDF file) to print a sociogram. A window's chooser is the print
// dialog; a test hands the page one of its own, which sets the printer up without showing anything.
// Main thread only.
class SociogramPrinterChooser
{
public:
    virtual ~SociogramPrinterChooser() = default;

    // Whether the user confirmed; the printer then holds the user's choices.
    virtual bool choosePrinter(QWidget *window, QPrinter &printer) = 0;
};

// The print dialog, window-modal on the window it is given, for one page of a picture.
class SociogramPrintDialogChooser final : public SociogramPrinterChooser
{
public:
    bool choosePrinter(QWidget *window, QPrinter &printer) override;
};

// Printing the shown sociogram: its canvas as the sociogram's picture shows it (light, without grid and
// selection marks), scaled onto one page through the printable layer view, in vectors, so that labels
// stay text in a PDF.
namespace SociogramPrinting {

// Whether the canvas shows a node: an empty sociogram prints nothing.
bool canPrint(const LabView &canvas);
// Prints the canvas onto the device, one page. False when there is nothing to print or the device
// refuses to be painted on.
[[nodiscard]] bool print(const LabView &canvas, QPagedPaintDevice &device);

} // namespace SociogramPrinting
