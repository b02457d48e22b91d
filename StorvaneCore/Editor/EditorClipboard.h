#pragma once

#include "Editor/EditorTopicContext.h"
#include "Editor/InsertionTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

class BaseItem;
struct SerializedItem;

// Copy and paste of script items in one window: the copied part of the item tree and plain text on the
// clipboard, and the paste that rebuilds the items and joins them with the text around the caret.
class EditorClipboard
{
public:
    explicit EditorClipboard(const EditorTopicContext &context) : m_context(context) {}

    EditorClipboard(const EditorClipboard &) = delete;
    EditorClipboard &operator=(const EditorClipboard &) = delete;

    // Puts the selected range on the clipboard: plain text (one line per paragraph), and the copied part
    // of the item tree with the template's name, unless that tree is too large to be read back. Nothing
    // for a caret or a range whose ends are not in the tree.
    void doCopy();
    // Pastes the clipboard at the selection as one undo step that restores the selection; a focused text
    // field of the application takes the paste instead (textFieldPaste).
    void doPaste();
    // The clipboard holds copied items or plain text.
    bool canPaste() const;
    // How many items a paste would insert; none when the clipboard holds nothing a paste can use.
    std::optional<int> pasteSize() const;
    // Filled by the application; not owned, null when none.
    TextFieldPasteHook *textFieldPaste = nullptr;
    // The problems of the last paste the user should hear of (a picture that could not be saved, copied
    // items that could not be read); empty after a clean one.
    QStringList lastPasteProblems;

private:
    void performPaste();
    void pasteArchived(const SerializedItem &tree, const std::optional<QString> &kind);
    void pastePlainText(const QString &string);
    // With `joinHead` false the first pasted paragraph stays a paragraph of its own (the lines after the
    // first of pasted plain text).
    void insertPasted(BaseItem &item, const std::optional<QString> &kind, bool joinHead = true);

    EditorTopicContext m_context;
};
