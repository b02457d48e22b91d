#pragma once

#include "Kit/Controls/SVButton.h"

#include <functional>

// The mood sheet's button that shows the chosen emoji; the title "?" means none is chosen. Text typed
// while it has the focus (an emoji from the input method's character palette arrives as commit text)
// becomes its title, and `textChanged` tells the sheet. Preedit (marked) text is ignored.
class EmojiButton : public SVButton
{
    Q_OBJECT

public:
    static QString noEmoji() { return QStringLiteral("?"); }

    explicit EmojiButton(QWidget *parent = nullptr);

    // Runs after every inserted text; empty for none.
    std::function<void()> textChanged;

    // Sets the title to the text and tells the sheet.
    void insertText(const QString &text);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
};
