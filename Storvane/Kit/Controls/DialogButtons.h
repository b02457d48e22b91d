#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;
class QString;

// The closing row at the bottom right of a dialog: Cancel, which rejects the dialog, then the button that
// confirms, which is the default (Return presses it). Both are children of the dialog, named "cancel" and
// `confirmName` (tests and the interface find them by these); the caller connects the confirming one.
struct DialogButtons
{
    QPushButton *cancel;
    QPushButton *confirm;
};

// Adds the row at the end of `layout`, the dialog's outer column.
DialogButtons addDialogButtons(QDialog &dialog, QBoxLayout &layout, const QString &confirmTitle,
                               const QString &confirmName);
