#pragma once

#include "Model/Media.h"

#include <QString>

class Charakter;

// A picture of a character.
class CharakterMedia : public Media
{
    STORVANE_ENTITY(CharakterMedia, Media)
public:
    STORVANE_TO_ONE(Charakter, charakter, setCharakter)
};
