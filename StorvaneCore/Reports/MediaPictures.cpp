#include "Reports/MediaPictures.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"

#include <vector>

namespace MediaPictures {
namespace {

std::optional<QString> stored(const QString &value)
{
    if (value.isNull())
        return std::nullopt;
    return value;
}

template<class T>
QList<MediaPicture> picturesOf(const std::vector<T *> &media)
{
    QList<MediaPicture> result;
    result.reserve(qsizetype(media.size()));
    for (const T *entry : media)
        result.append(picture(*entry));
    return result;
}

} // namespace

MediaPicture picture(const Media &media)
{
    return MediaPicture{stored(media.path()), stored(media.uniqueId()), media.x(), media.y()};
}

QList<MediaPicture> pictures(const Charakter &charakter)
{
    return picturesOf(charakter.mediaAsArray());
}

QList<MediaPicture> pictures(const Location &location)
{
    return picturesOf(location.mediaAsArray());
}

QList<MediaPicture> pictures(const Props &props)
{
    return picturesOf(props.mediaAsArray());
}

} // namespace MediaPictures
