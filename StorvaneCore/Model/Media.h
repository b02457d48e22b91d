#pragma once

#include "Model/Revisionable.h"

#include <QString>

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
};
