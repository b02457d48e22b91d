#pragma once

#include "Model/Media.h"

#include <QString>

class Props;

// A picture of a prop.
class PropsMedia : public Media
{
    STORVANE_ENTITY(PropsMedia, Media)
public:
    STORVANE_TO_ONE(Props, props, setProps)

    // "PropsMedia->" + the object's address in decimal.
    QString description() const;
};
