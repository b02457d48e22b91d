#pragma once

#include "PageTextDialog.h"

// The page header sheet (interface "PageHeader") of the shown revision; see PageTextDialog.
class PageHeaderDialog final : public PageTextDialog
{
public:
    PageHeaderDialog(QWidget &mainWindow, EditorController &controller);
};
