#pragma once

#include "PageTextDialog.h"

// The watermark sheet (interface "Watermark"): the package metadata "watermark" (the text) and
// "watermark-enabled" (the switch); a stored empty text stays empty, and the switch is on only for a
// stored true. The pane follows "watermark-enabled" through the package's change notification. See
// PageTextDialog.
class WatermarkDialog final : public PageTextDialog
{
public:
    WatermarkDialog(QWidget &mainWindow, EditorController &controller);
};
