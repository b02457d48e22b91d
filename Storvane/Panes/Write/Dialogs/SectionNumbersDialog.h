#pragma once

#include "NumbersSheet.h"

// The section-numbers sheet of a book: the numbering style of the chapters (radio1A1 none, radio1A2
// decimal, radio1A3 Roman) and of the sections (radio1B1 none, radio1B2 decimal, radio1B3 chapter and
// section, radio1B4 Roman). OK stores them as one option, the chapters' style in the units and the
// sections' in the tens, and renumbers. Built from the "SectionNumbers" interface.
class SectionNumbersDialog final : public NumbersSheet
{
    Q_OBJECT

public:
    SectionNumbersDialog(QWidget &mainWindow, EditorController &controller);
    ~SectionNumbersDialog() override;

    void show();
    void ok() override;

    // The option of the chosen radio buttons.
    qint64 option() const;
};
