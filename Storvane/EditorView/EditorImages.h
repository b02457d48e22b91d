#pragma once

#include <QImage>
#include <QString>

// The page editor's own pictures ("RulerMarker", "WriteLink", "WriteLinkDark"), built into the
// application, each in a light and a dark appearance. They are part of the program: a missing one is a
// fault of the program and ends it.
namespace EditorImages {

QImage named(const QString &name, bool darkAppearance);

} // namespace EditorImages
