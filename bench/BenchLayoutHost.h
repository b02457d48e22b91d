#pragma once

#include "Layout/LayoutHost.h"
#include "Model/Page.h"
#include "Model/Revision.h"

#include <vector>

// The editor's side of a layout in the benchmarks: it shows one revision and has no page listeners.
class BenchLayoutHost : public LayoutHost
{
public:
    Revision *revision = nullptr;
    Revision *shownRevision() const override { return revision; }
    std::vector<PageListener *> pageListeners() const override { return {}; }
};

// The benchmarks' relayouts measure on two threads, as on a machine of two cores.
inline constexpr int benchMeasuringThreads = 2;

// The pages of the revision's layout.
inline int laidOutPageCount(Revision &revision)
{
    int count = 0;
    for (Page *page = revision.firstPage(); page; page = page->next())
        ++count;
    return count;
}
