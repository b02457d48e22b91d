#pragma once

#include "PageSheetBase.h"

class IntExt;
class QPushButton;
class SVTextField;

// The number of one scene heading (interface "EditNumber"): the field shows the number, empty with "?"
// as its placeholder when the heading has none. OK stores the field's text (trimmed; an empty text
// removes the number; a text equal to the number changes nothing), Close ends the sheet unchanged.
class EditNumberDialog final : public PageSheetBase
{
public:
    EditNumberDialog(QWidget &mainWindow, EditorController &editorController, IntExt &intExt);

    // The outlets.
    QPointer<SVTextField> startingNumber;
    QPointer<QPushButton> closeButton;
    QPointer<QPushButton> okButton;

    IntExt &intExt() const { return *m_intExt; }

    void show();
    // Ends the sheet.
    void close() { endSheet(); }
    void ok();

private:
    IntExt *m_intExt;
};
