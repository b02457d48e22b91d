/*
 * Turns model media into the plain MediaPicture values that the reports use. The three overloads
 * of pictures() differ only in the owner they ask; picturesOf() converts the entries one by one.
 */
#include "Reports/MediaPictures.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "Reports/ElementReporting.h"

#include <vector>

namespace MediaPictures {
namespace {

template<class T>
QList<MediaPicture> picturesOf(const std::vector<T *> &media)
{
    // Keeps the order of the input, on which the owner's main picture coming first depends.
    // Entries must not be null, since each is dereferenced.
    QList<MediaPicture> result;
    result.reserve(qsizetype(media.size()));
    for (const T *entry : media)
        result.append(picture(*entry));
    return result;
}

} // namespace

MediaPicture picture(const Media &media)
{
    return MediaPicture{ElementReporting::stored(media.path()), ElementReporting::stored(media.uniqueId()), media.x(),
                        media.y()};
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
