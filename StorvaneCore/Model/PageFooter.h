#pragma once

#include "Model/Revisionable.h"

#include <QString>

// The page footer of a revision; at most one per revision.
class PageFooter : public Revisionable
{
    STORVANE_ENTITY(PageFooter, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, text, setText)
    STORVANE_ATTRIBUTE(bool, enabled, setEnabled)
    // Whether the line shows on the document's first page too; unset, it shows on every page but that.
    STORVANE_ATTRIBUTE(bool, firstPage, setFirstPage)
    // The line's tab stops in their stored form (see DecorationTabStops); empty, its tabs print as blanks.
    STORVANE_ATTRIBUTE(QString, tabStops, setTabStops)

    // The first footer of the revision; null when it has none.
    static PageFooter *pageFooterFor(const Revision &revision);
};
