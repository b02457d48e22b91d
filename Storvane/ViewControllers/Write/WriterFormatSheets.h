#pragma once

#include "Dialogs/EditMoreAndContds.h"
#include "Dialogs/EditNumberDialog.h"
#include "Dialogs/PageFooterDialog.h"
#include "Dialogs/PageHeaderDialog.h"
#include "Dialogs/WatermarkDialog.h"
#include "Dialogs/WordCountDialog.h"

#include <memory>

// The format sheets a Write pane opened last, one of each kind; each opening replaces the one before.
struct WriterFormatSheets
{
    std::unique_ptr<PageHeaderDialog> pageHeaderDialog;
    std::unique_ptr<PageFooterDialog> pageFooterDialog;
    std::unique_ptr<WatermarkDialog> watermarkDialog;
    std::unique_ptr<WordCountDialog> wordCountDialog;
    std::unique_ptr<EditNumberDialog> editNumberDialog;
    std::unique_ptr<EditMoreAndContds> editMoreAndContds;
};
