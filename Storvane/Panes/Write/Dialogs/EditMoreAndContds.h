#pragma once

#include "PageSheetBase.h"

class Revision;
class SVButton;
class SVCheckbox;
class SVTextField;
class Writer;

// The continuation labels of the shown revision (interface "EditMoreContinueds"): whether and how a
// character cue repeated on the next page is marked ("(CONT'D)"), and whether and how a speech cut by a
// page break is marked below ("(MORE)") and above ("(CONT'D)"). The revision is the one shown when the
// sheet opens.
//
// Every click on a box and the end of each field's editing applies and lays the script out again; a box
// off disables its fields at once. OK applies, ends the sheet and lays out; Cancel ends the sheet and
// lays out, keeping what was applied before. Opening applies once, so that the fields' states follow the
// boxes.
class EditMoreAndContds final : public PageSheetBase
{
public:
    EditMoreAndContds(QWidget &mainWindow, EditorController &editorController, Writer &writer);

    // The outlets.
    QPointer<SVCheckbox> showCharsContds;
    QPointer<SVCheckbox> showMoreAndContds;
    QPointer<SVTextField> charContds;
    QPointer<SVTextField> mores;
    QPointer<SVTextField> contds;
    QPointer<SVButton> ok;
    QPointer<SVButton> cancel;

    Writer &writer() const { return *m_writer; }

    void show();

protected:
    // Escape is Cancel: the script is laid out again.
    void escaped() override { refreshAll(); }

private:
    // The boxes into the revision taken at opening and the fields' enabled states, then the three texts
    // into the controller's revision now.
    void apply();
    void refreshAll();

    Writer *m_writer;
    Revision *m_revision = nullptr;
};
