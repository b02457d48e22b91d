#pragma once

#include "Model/Revisionable.h"

#include <QString>

class Props;

// A web link of a prop, as typed.
class PropsLink : public Revisionable
{
    STORVANE_ENTITY(PropsLink, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, url, setUrl)
    STORVANE_TO_ONE(Props, props, setProps)
};
