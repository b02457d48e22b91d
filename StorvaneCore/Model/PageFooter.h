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

    // The first footer of the revision; null when it has none.
    static PageFooter *pageFooterFor(const Revision &revision);
};
