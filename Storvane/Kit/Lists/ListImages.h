#pragma once

#include <QImage>
#include <QString>

// The small pictures of the lists. The platform has no add, remove or action templates, and the
// application ships no "FormDeleteField" or "FormAddMedia" picture yet: each is drawn here, and an
// application picture of the same name, when there is one, takes its place.
namespace ListImages {

enum class Picture { add, remove, action, trash, plus, goUp, goDown };

// Template pictures are drawn black on transparent; the control tints them.
QImage picture(Picture which);

} // namespace ListImages
