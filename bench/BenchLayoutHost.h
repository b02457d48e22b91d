#pragma once

#include "Layout/LayoutHost.h"

#include <vector>

// The editor's side of a layout in the benchmarks: it shows one revision and has no page listeners.
class BenchLayoutHost : public LayoutHost
{
public:
    Revision *revision = nullptr;
    Revision *shownRevision() const override { return revision; }
    std::vector<PageListener *> pageListeners() const override { return {}; }
};
