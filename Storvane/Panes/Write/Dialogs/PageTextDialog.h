#pragma once

#include "PageSheetBase.h"

#include <QString>

class QPushButton;
class EditorRevisions;
class Revision;
class SVCheckbox;
class SVTextField;

// The sheet of a text printed on every page, the page header or the page footer of the shown revision:
// a field with the text and a check box that switches it on. It has no pending state: every keystroke
// and every click writes the text and the switch at once (creating the revision's record when it has
// none); Close only ends the sheet. Opening it writes nothing.
class PageTextDialog : public PageSheetBase
{
public:
    // The outlets.
    QPointer<SVTextField> label;
    QPointer<SVCheckbox> enabled;
    QPointer<QPushButton> closeButton;

    // Loads the interface, fills the controls from the revision shown now and begins the sheet.
    void show();
    // Ends the sheet.
    void close() { endSheet(); }

protected:
    // What tells the header's sheet from the footer's.
    struct Kind
    {
        QString interfaceName;
        QString title;
        QString switchTitle;
        // Shown while the revision has no record or its record has no text.
        QString defaultText;
        // The revision's text and switch; none when the revision has no record.
        std::function<std::optional<std::pair<QString, bool>>(Revision &)> read;
        void (EditorRevisions::*write)(const QString &text, bool enabled);
    };

    PageTextDialog(QWidget &mainWindow, EditorController &controller, Kind kind);

private:
    static QList<QObject *> build(QObject *owner);
    void write(const QString &text, bool on);

    Kind m_kind;
};
