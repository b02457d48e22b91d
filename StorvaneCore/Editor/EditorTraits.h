#pragma once

#include "Editor/EditorTopicContext.h"

#include "Templates/Traits.h"

class BaseItem;
namespace SelectionTraits {
enum class CharacterStyle;
}

// Traits editing in one window: the style of new text (the controller's current traits), of the
// selected text and of every paragraph of one kind.
class EditorTraits
{
public:
    explicit EditorTraits(const EditorTopicContext &context) : m_context(context) {}

    EditorTraits(const EditorTraits &) = delete;
    EditorTraits &operator=(const EditorTraits &) = delete;

    // The style of the item's template item becomes the current traits.
    void updateTraitsFromTemplate(const BaseItem &item);
    // The style of the template item of the selection's start item; the selection must have one.
    Traits defaultTraits() const;
    // Applies the traits to the selection (only what differs from the current traits, all with `force`),
    // or, with `applyToAll`, to every paragraph of the start item's template item in the revision, as one
    // structural undo step. The traits become the current ones and the delegates hear traitsChanged().
    // Nothing where edits are not allowed.
    void set(const Traits &traits, bool force, bool applyToAll);
    // Switches bold, italic or underline over the selected text (a caret changes no text); the traits
    // become the current ones and the delegates hear traitsChanged(). Nothing where edits are not allowed.
    void set(const Traits &traits, SelectionTraits::CharacterStyle biu, bool on);
    // The traits become the current ones again, as a pane shown again had them, and the delegates hear
    // traitsChanged(): no text changes and no undo step, so that showing a pane drops nothing Redo holds.
    void restore(const Traits &traits);

private:
    EditorTopicContext m_context;
};
