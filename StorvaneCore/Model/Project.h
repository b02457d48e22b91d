#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QString>

// A record kept by the object model for every document store; nothing creates or reads it.
class Project : public ManagedObject
{
    STORVANE_ENTITY(Project, ManagedObject)
public:
    STORVANE_ATTRIBUTE(QString, title, setTitle)
    STORVANE_ATTRIBUTE(QString, author, setAuthor)
    STORVANE_ATTRIBUTE(QString, date, setDate)
    STORVANE_ATTRIBUTE(QString, font, setFont)
    STORVANE_ATTRIBUTE(float, colorBandWidth, setColorBandWidth)
};
