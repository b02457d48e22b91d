#pragma once

#include "EditorViewTestSupport.h"

#include "Model/ItemType.h"

#include <QString>

class BaseItem;

// Small helpers of the keyboard, caret and pointer tests over a world's document.
namespace EditorInputTestSupport {

// The first item of the kind whose text has at least `minimumLength` characters; null when none.
BaseItem *firstOf(EditorController &controller, ItemType type, qsizetype minimumLength = 0);
// The item's text as the editor counts it (prefixes included); "" without text.
QString textOf(const BaseItem &item);
// Makes the world's window active and gives the view the keyboard.
bool focus(EditorViewWorld &world);

} // namespace EditorInputTestSupport
