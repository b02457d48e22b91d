#pragma once

#include <QImage>

// The gallery's own pictures: "FormEmptyCollection" (the drop-here placeholder) and "MediaMenuButton"
// (the item's menu button). The application's picture of that name is used when it ships one; otherwise
// the picture is drawn here, at twice its size in points so that it stays sharp on dense screens.
namespace MediaPictures {

QImage emptyCollection();
QImage menuButton();

} // namespace MediaPictures
