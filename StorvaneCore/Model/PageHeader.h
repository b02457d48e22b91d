#pragma once

#include "Model/Revisionable.h"

#include <QString>

// The page header of a revision; at most one per revision. The text may hold the placeholders of the
// default header, which the page drawing fills.
class PageHeader : public Revisionable
{
    STORVANE_ENTITY(PageHeader, Revisionable)
public:
    STORVANE_ATTRIBUTE(QString, text, setText)
    STORVANE_ATTRIBUTE(bool, enabled, setEnabled)
    // Whether the line shows on the script's first page (and any title page before it) too; unset, it
    // shows on every page.
    STORVANE_ATTRIBUTE(bool, firstPage, setFirstPage)
    // The line's tab stops in their stored form (see DecorationTabStops); empty, its tabs print as blanks.
    STORVANE_ATTRIBUTE(QString, tabStops, setTabStops)

    // The first header of the revision; null when it has none.
    static PageHeader *pageHeaderFor(const Revision &revision);
};
