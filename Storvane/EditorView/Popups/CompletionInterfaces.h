#pragma once

#include "Kit/OptionPopUp/Popover.h"

#include <QString>

// The interfaces "CharacterPopup" and "ScenePopup": a popover holding a view that holds the list.
// Each call registers the builder of its name once and answers the name. The character list takes the
// keyboard; the scene list is shown without activation, so that typing stays in the editor.
namespace CompletionInterfaces {

inline constexpr int characterListHeight = 6 * 27;
inline constexpr int sceneListWidth = 320;
inline constexpr int sceneListHeight = 6 * 27;

QString characterPopup();
QString scenePopup();

} // namespace CompletionInterfaces
