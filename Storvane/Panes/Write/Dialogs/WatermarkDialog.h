#pragma once

#include "PageSheetBase.h"

class QPushButton;
class SVCheckbox;
class SVTextField;

// The watermark sheet (interface "Watermark"): the package metadata "watermark" (the text) and
// "watermark-enabled" (the switch). Opening it writes nothing; from then on every keystroke writes the
// text and then the switch, every click on the box the field's text and then the new switch. The pane
// follows "watermark-enabled" through the package's change notification. Close only ends the sheet.
class WatermarkDialog final : public PageSheetBase
{
public:
    WatermarkDialog(QWidget &mainWindow, EditorController &controller);

    // The outlets.
    QPointer<SVTextField> label;
    QPointer<SVCheckbox> enabled;
    QPointer<QPushButton> closeButton;

    // The stored text, or the localized default title when there is none; the box on only for a stored
    // true.
    void show();
    // Ends the sheet.
    void close() { endSheet(); }

private:
    void write(const QString &text, bool on);
};
