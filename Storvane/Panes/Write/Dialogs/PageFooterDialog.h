#pragma once

#include "PageTextDialog.h"

// The page footer sheet (interface "PageFooter") of the shown revision; see PageTextDialog.
class PageFooterDialog final : public PageTextDialog
{
public:
    PageFooterDialog(QWidget &mainWindow, EditorController &controller);
};
