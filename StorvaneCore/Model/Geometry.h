#pragma once

#include "ObjectStore/ManagedObject.h"

class Revision;

// The page geometry of one revision, in points. Not revisioned: each revision has its own, made with it.
class Geometry : public ManagedObject
{
    STORVANE_ENTITY(Geometry, ManagedObject)
public:
    STORVANE_ATTRIBUTE(float, paperWidth, setPaperWidth)
    STORVANE_ATTRIBUTE(float, paperHeight, setPaperHeight)
    STORVANE_ATTRIBUTE(float, marginTop, setMarginTop)       // where the layout starts on a page
    STORVANE_ATTRIBUTE(float, marginBottom, setMarginBottom)
    STORVANE_ATTRIBUTE(float, marginHeader, setMarginHeader) // page header from the top edge
    STORVANE_ATTRIBUTE(float, marginFooter, setMarginFooter) // page footer from the bottom edge
    STORVANE_TO_ONE(Revision, revision, setRevision)

    // Readers of a revision without geometry use these.
    static constexpr double defaultPaperSize = 500;
    static constexpr double defaultMargin = 70;
};
