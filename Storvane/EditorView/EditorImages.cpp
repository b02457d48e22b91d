/*
 * Loads a picture from the application's resources; "RulerMarker" in the dark appearance is read
 * from RulerMarker-dark.png, in the light one from RulerMarker.png.
 */
#include "EditorImages.h"

#include "Foundation/FatalError.h"

namespace EditorImages {

QImage named(const QString &name, bool darkAppearance)
{
    const QString file = QStringLiteral(":/editorview/%1%2.png").arg(name, darkAppearance ? QStringLiteral("-dark") : QString());
    QImage image(file);
    if (image.isNull())
        fatalError(QStringLiteral("the editor has no picture \"%1\"").arg(name));
    return image;
}

} // namespace EditorImages
