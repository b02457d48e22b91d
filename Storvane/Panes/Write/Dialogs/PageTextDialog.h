#pragma once

#include "PageSheetBase.h"

#include <QString>

#include <functional>
#include <optional>

class QPushButton;
class SVCheckbox;
class SVTextField;

// The sheet of a text printed on every page (the page header or the page footer of the shown revision,
// or the document's watermark): a field with the text and a check box that switches it on. It has no
// pending state: every keystroke and every click writes the text and then the switch at once; Close only
// ends the sheet. Opening it writes nothing.
class PageTextDialog : public PageSheetBase
{
public:
    // The outlets.
    QPointer<SVTextField> label;
    QPointer<SVCheckbox> enabled;
    QPointer<QPushButton> closeButton;

    // Loads the interface, fills the controls from what is stored now and begins the sheet.
    void show();
    // Ends the sheet.
    void close() { endSheet(); }

protected:
    // What is stored: the text (none shows the default text) and the switch.
    struct Stored
    {
        std::optional<QString> text;
        bool enabled = false;
    };
    // A revision's page header or footer as stored: an empty text shows the default text.
    template<class Record>
    static Stored storedOf(const Record *record)
    {
        if (!record)
            return {};
        const QString text = record->text();
        return {text.isEmpty() ? std::nullopt : std::optional(text), record->enabled()};
    }
    // The longest default text of a page header or footer.
    static QString longestPageText()
    {
        return QStringLiteral("Pg:{Page} Dte:{Date} Sc:{Scene} Rev:{Revision} FN:{Filename}");
    }

    // What tells the sheets apart.
    struct Kind
    {
        QString interfaceName;
        QString title;
        QString switchTitle;
        QString defaultText;
        // The field holds this sample without scrolling, and the padding beside it.
        QString widthSample = longestPageText();
        int widthPadding = 24;
        std::function<Stored(EditorController &)> read;
        std::function<void(EditorController &, const QString &text, bool enabled)> write;
    };

    PageTextDialog(QWidget &mainWindow, EditorController &controller, Kind kind);

private:
    static QList<QObject *> build(QObject *owner);
    void write(const QString &text, bool on);

    Kind m_kind;
};
