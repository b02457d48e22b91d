#include "Components/Sociogram/SociogramImages.h"

#include "Foundation/FatalError.h"

namespace SociogramImages {

QImage nodeRelationDisc()
{
    // Made once: every node layer of every canvas shares the picture.
    static const QImage disc = [] {
        QImage image(QStringLiteral(":/sociogram/SociogramNodeRelation.png"));
        if (image.isNull())
            fatalError(QStringLiteral("the sociogram library lacks its picture \"SociogramNodeRelation\""));
        return image;
    }();
    return disc;
}

} // namespace SociogramImages
