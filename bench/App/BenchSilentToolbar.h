#pragma once

#include "Kit/Panes/WindowToolbar.h"

// A window toolbar that shows nothing, for benchmarks that open a document window without its band.
class BenchSilentToolbar final : public WindowToolbar
{
public:
    void updateTabGroups(const QStringList &, const QStringList &) override { }
    void select(int) override { }
    void paneSegmentClickWasAccepted(std::optional<int>) override { }
    void allPopsClosed() override { }
};
