#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

class QKeyEvent;

// Which editing command a key asks for, as data. The command names are those EditingCommands runs
// ("moveWordLeft:", "cancelOperation:", ...). The platform's own shortcuts come first (QKeySequence's
// standard keys: Ctrl for words, Home/End, Ctrl+Home/End, Shift extends); the keys that have no standard
// key follow in a table of their own. A key without a command is typed text, or nothing.
namespace KeyBindings {

struct StandardRow
{
    QKeySequence::StandardKey key;
    const char *command;
};

struct KeyRow
{
    Qt::Key key;
    // Matched exactly; the keypad flag is ignored.
    Qt::KeyboardModifiers modifiers;
    const char *command;
};

// In the order they are tried.
const std::vector<StandardRow> &standardRows();
const std::vector<KeyRow> &keyRows();

// The command the key asks for; none for every other key.
std::optional<QString> commandFor(const QKeyEvent &event);

} // namespace KeyBindings
