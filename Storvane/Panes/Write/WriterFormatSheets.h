#pragma once

#include "Dialogs/EditMoreAndContds.h"
#include "Dialogs/EditNumberDialog.h"
#include "Dialogs/PageFooterDialog.h"
#include "Dialogs/PageHeaderDialog.h"
#include "Dialogs/WatermarkDialog.h"
#include "Dialogs/WordCountDialog.h"

#include <QPointer>

// The format sheets a Write pane opened last, one of each kind; each opening replaces the one before.
// The sheets are children of the pane's window and go with it.
struct WriterFormatSheets
{
    QPointer<PageHeaderDialog> pageHeaderDialog;
    QPointer<PageFooterDialog> pageFooterDialog;
    QPointer<WatermarkDialog> watermarkDialog;
    QPointer<WordCountDialog> wordCountDialog;
    QPointer<EditNumberDialog> editNumberDialog;
    QPointer<EditMoreAndContds> editMoreAndContds;
};
