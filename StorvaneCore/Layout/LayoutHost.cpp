/*
 * Gives page listeners their defaults: a full redraw becomes one whole-page redisplay per page of
 * the revision's chain.
 */
#include "Layout/LayoutHost.h"

#include "Model/Page.h"
#include "Model/Revision.h"

PageListener::~PageListener() = default;

void PageListener::redisplayEnded() {}

void PageListener::redisplayEveryPage(Revision &revision)
{
    for (Page *page = revision.firstPage(); page; page = page->next())
        redisplay(*page, std::nullopt);
}

LayoutHost::~LayoutHost() = default;
