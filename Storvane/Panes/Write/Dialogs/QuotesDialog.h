#pragma once

#include "PageSheetBase.h"

#include <QPointer>
#include <QStringList>

class SVPopUpButton;

// The quotes sheet: the double and the single quote style that smart quotes type. Each choice is
// stored at once in the package metadata, "double" or "single", as the index of the style; close()
// only ends the sheet. Built from the "Quotes" interface.
class QuotesDialog final : public PageSheetBase
{
    Q_OBJECT

public:
    QuotesDialog(QWidget &mainWindow, EditorController &controller);
    ~QuotesDialog() override;

    // Outlets.
    QPointer<SVPopUpButton> single;
    QPointer<SVPopUpButton> double_;

    // The pop-up entries of the double (single) quote styles, in the order of their indices.
    static QStringList entries(bool isDouble);

    void show();
    void close();
};
