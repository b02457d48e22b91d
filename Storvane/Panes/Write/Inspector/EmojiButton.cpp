/*
 * Turns a button into a target for input-method text: committed text becomes its title and the
 * callback follows. The queries describe an empty text with the cursor at 0, so the input method
 * finds nothing to edit around.
 */
#include "EmojiButton.h"

#include <QFont>
#include <QInputMethodEvent>
#include <QRect>

namespace {

SVButton::Options emojiButtonOptions()
{
    SVButton::Options options;
    options.label = EmojiButton::noEmoji();
    return options;
}

} // namespace

EmojiButton::EmojiButton(QWidget *parent)
    : SVButton(emojiButtonOptions(), parent)
{
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFocusPolicy(Qt::StrongFocus);
}

void EmojiButton::insertText(const QString &text)
{
    setText(text);
    if (textChanged)
        textChanged();
}

void EmojiButton::inputMethodEvent(QInputMethodEvent *event)
{
    // Events that carry only preedit text have an empty commit string; passing them on would blank
    // the title.
    if (!event->commitString().isEmpty())
        insertText(event->commitString());
    event->accept();
}

QVariant EmojiButton::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // No marked text and no selection: the input method only commits.
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRect();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
        return QString();
    case Qt::ImFont:
        return font();
    default:
        return SVButton::inputMethodQuery(query);
    }
}
