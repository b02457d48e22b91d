#pragma once

#include "../FindToolsTestSupport.h"

#include "EditorView/Popups/EditorPopups.h"

#include <QString>

#include <memory>

class BaseItem;
class QWidget;

// A document given as an outline (FindWorld's) with the window's popovers wired to its editor view, the
// way the Write pane wires them. The popovers go before the world.
class PopupWorld
{
public:
    explicit PopupWorld(const QString &outline, const QString &templateName = QStringLiteral("Screenplay"));
    ~PopupWorld();

    FindWorld world;
    std::unique_ptr<EditorPopups> popups;

    EditorController &controller() const { return *world.controller; }
    // Gives the editor view the keyboard in its active window.
    bool focusEditor();
    // The caret at the end of the paragraph's text.
    void caretAtEnd(BaseItem &item);
    // The items of the kind in the script.
    int count(ItemType type) const;
    // The item's kind and text, "kind:text".
    static QString describe(const BaseItem *item);
};

// The paragraph texts and kinds of the script in order, "kind:text" a line.
QString kindsAndTexts(const EditorController &controller);
