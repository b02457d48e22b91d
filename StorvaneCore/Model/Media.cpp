/*
 * Fetches the media objects of a context and finds a picture's copy for the analysis reports,
 * going by uniqueId and not by path.
 */
#include "Model/Media.h"

#include "Model/DocumentModel.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AnalyzerCache.h"

#include <QFileInfo>

std::vector<Media *> Media::allMedia(const ObjectContext &moc)
{
    return moc.fetch(fetchRequest());
}

std::optional<QString> Media::urlForAnalyzer() const
{
    if (uniqueId().isNull())
        return std::nullopt;
    // An empty path stands for no cache folder and becomes none, so callers have one case to test.
    const QString path = analyzerCopyPath(uniqueId());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool Media::existsInAnalyzer() const
{
    const std::optional<QString> path = urlForAnalyzer();
    // Having a path does not mean the copy was written, so the disk is asked; a folder of that
    // name does not count.
    return path && QFileInfo(*path).isFile();
}

static void describeMedia(EntityBuilder &entity)
{
    entity.attribute("path", AttributeType::String);
    entity.attribute("label", AttributeType::String);
    entity.attribute("order", AttributeType::Integer64).required().defaultValue(qint64(0));
    entity.attribute("x", AttributeType::Float).required().defaultValue(0.0f);
    entity.attribute("y", AttributeType::Float).required().defaultValue(0.0f);
}
STORVANE_DEFINE_ENTITY(Media, "Media", describeMedia)
STORVANE_REGISTER_ENTITY(documentModelName, Media)
