#pragma once

#include "PageSheetBase.h"

#include <QPointer>
#include <QStringList>

class SVButton;
class SVCheckbox;
class SVPopUpButton;
class SVTextField;

// The revision sheet: the shown revision's page colour, whether that colour is shown, its revision
// mark (one character) and its label. Each change is applied at once; the page colour, its display and
// the mark each begin a chunk of their own, the label joins the open one. OK keeps the changes; Cancel
// (and Escape) puts back the four values the sheet opened with. Built from the "EditRevision" interface.
class EditRevisionDialog final : public PageSheetBase
{
    Q_OBJECT

public:
    EditRevisionDialog(QWidget &mainWindow, EditorController &controller);
    ~EditRevisionDialog() override;

    // Outlets.
    QPointer<SVCheckbox> showRevisionPageColor;
    QPointer<SVPopUpButton> revisionPageColor;
    QPointer<SVTextField> revisionMark;
    QPointer<SVTextField> revisionLabel;
    QPointer<SVButton> cancel;
    QPointer<SVButton> ok;

    // The colour names of a comma-separated list, in order.
    static QStringList colorEntries(const QString &list);
    // The first character (grapheme cluster) of the text; empty for an empty text.
    static QString firstCharacter(const QString &text);

    void show();

private:
    struct Values
    {
        qint64 pageColor = 0;
        bool showPageColor = false;
        QString mark;
        QString label;
    };

    void escaped() override;
    // Puts back the values the sheet opened with, each only when it differs from the revision's now.
    void restore();

    Values m_opened;
};
