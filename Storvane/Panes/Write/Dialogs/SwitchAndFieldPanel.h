#pragma once

#include <QString>

class PageSheetBase;
class QDialog;
class QPushButton;
class SVCheckbox;
class SVTextField;

// The panel of a sheet made of a switch over a text field and a Close button (the page header, page
// footer and watermark sheets): a window-modal dialog on the sheet's document window, the switch titled,
// the field keeping the focus after each edit (the sheet is walked with the tab key), Close the default
// button. The caller connects Close and sizes the field.
struct SwitchAndFieldPanel
{
    QDialog *panel = nullptr;
    SVCheckbox *enabled = nullptr;
    SVTextField *label = nullptr;
    QPushButton *close = nullptr;
};

SwitchAndFieldPanel buildSwitchAndFieldPanel(const PageSheetBase &sheet, const QString &title,
                                             const QString &switchTitle);
