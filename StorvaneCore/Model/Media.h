#pragma once

#include "Model/Revisionable.h"

#include <QString>

#include <optional>
#include <vector>

class ObjectContext;

// A picture of a character, prop or location; its file lies in the package's assets under `path`.
// `order` sorts an owner's pictures, lowest first; `x` and `y` place it in its square thumbnail.
class Media : public Revisionable
{
    STORVANE_ENTITY(Media, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, path, setPath)
    STORVANE_ATTRIBUTE(QString, label, setLabel)
    STORVANE_ATTRIBUTE(qint64, order, setOrder)
    STORVANE_ATTRIBUTE(float, x, setX)
    STORVANE_ATTRIBUTE(float, y, setY)

    // Every media object of the context: all revisions and all three owner kinds.
    static std::vector<Media *> allMedia(const ObjectContext &moc);
    // Where the analysis reports keep their framed copy of the picture: a file of the application's
    // private cache folder named after `uniqueId`. None without `uniqueId` or without a cache folder.
    virtual std::optional<QString> urlForAnalyzer() const;
    virtual bool existsInAnalyzer() const;
};
