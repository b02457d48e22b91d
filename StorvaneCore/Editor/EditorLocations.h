#pragma once

#include "Editor/EditorTopicContext.h"

#include <functional>

class BaseItem;
class LocationRenamePrompt;

// The reaction of one window to a changed scene heading: the location tree follows the heading, asking
// the user first when a location that the user made, or that other scenes use, would be renamed or
// replaced.
class EditorLocations
{
public:
    explicit EditorLocations(const EditorTopicContext &context) : m_context(context) {}

    EditorLocations(const EditorLocations &) = delete;
    EditorLocations &operator=(const EditorLocations &) = delete;

    // Asks whether a changed heading renames a location; none answers "create new". Not owned.
    LocationRenamePrompt *locationRenamePrompt = nullptr;
    // Brings the location tree in line with a scene heading the caret has left, as one structural undo
    // step: creates the scene's locations, updates them, or (when a location of the user or of other
    // scenes would change) asks the prompt and updates them when it answers. The continuation runs
    // exactly once, on every path, after the change (after the answer when one is asked).
    void updateLocations(BaseItem *heading, std::function<void()> continuation);

private:
    EditorTopicContext m_context;
};
