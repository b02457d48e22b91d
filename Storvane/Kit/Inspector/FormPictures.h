#pragma once

#include <QImage>

// The pictures of the forms' line buttons, "FormAddMedia" (add a line) and "FormDeleteField" (delete a
// line), and of the scene chooser's button, "FormChooseSceneButton". The application's picture of that name is used when it ships one; otherwise the sign is drawn
// here. Both are template pictures: black on transparent, tinted by the button.
namespace FormPictures {

QImage addLine();
QImage deleteLine();
QImage chooseScene();

} // namespace FormPictures
