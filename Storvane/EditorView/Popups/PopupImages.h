#pragma once

#include <QImage>

// The pictures of the editor's popovers: "WriteEmptyKey" (the key cap behind a shortcut letter, 16 by
// 16 points), "IconSmallCharacter" and "IconSmallLocation" (the row pictures of rows without media, 24
// by 24). The application ships none of them yet: each is drawn here, and an application picture of the
// same name, when there is one, takes its place.
namespace PopupImages {

QImage writeEmptyKey();
QImage iconSmallCharacter();
QImage iconSmallLocation();

} // namespace PopupImages
