#pragma once

#include <QString>

#include <optional>

// The kinds of script items. The declaration order is the index under which callers pass a kind to item
// creation (index 7 makes a scene, 10 a general paragraph); the raw value is the stored form, in the
// clipboard and as the entity name of most kinds.
enum class ItemType {
    persona,          // "Persona"
    titlePage,        // "TitlePage"
    figure,           // "Figure"
    tocContainer,     // "TocContainer"
    dialog,           // "Dialogue"
    title,            // "Title"
    dualStatement,    // "DualStatement"
    scene,            // "Scene"
    act,              // "Act"
    toc,              // "Toc"
    general,          // "General"
    image,            // "Image"
    parenthetical,    // "Parenthetical"
    intExt,           // "IntExt"
    actInfo,          // "ActInfo"
    clickable,        // "wtf3": a clickable element of the layout, no item class
    placeHolder,      // "wtf1": a place holder of the layout, no item class
    border,           // "wtf2": a border of the layout, no item class
    dramatisPersonae, // "asdasd": a list of characters
    root,             // "Root"
    statement,        // "Statement"
};

inline constexpr int itemTypeCount = 21;

QString rawValue(ItemType type);
// Exactly one of the 21 raw values (case-sensitive); none for any other text.
std::optional<ItemType> itemTypeFromRawValue(const QString &rawValue);
// The kind at a declaration index; none outside 0 to 20.
std::optional<ItemType> itemTypeFromIndex(int index);
inline int index(ItemType type)
{
    return int(type);
}
// The case name as written above ("dialog", "intExt"), for messages.
QString caseName(ItemType type);

// The entity of the item class of a kind: the raw value, except for the list of characters, whose class
// is "DramatisPersonae". None for the three layout kinds, which have no item class.
std::optional<QString> entityName(ItemType type);

// The seven kinds of paragraphs that carry text: title, general, scene heading, character cue, dialogue,
// parenthetical and act line. Every other kind is a container or a leaf without text.
bool isTextKind(ItemType type);
