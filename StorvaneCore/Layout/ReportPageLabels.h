#pragma once

#include "Reports/ModelReportController.h"

class ProxyContainer;

// The page labels the reports show: the label of the page of the item's first canvas; for an item whose
// proxy leaves none of its own (a scene, an act), of the first canvas of its proxy's subtree; empty for
// an item without proxy or canvas. The container must outlive the function.
ModelReportController::PageLabels reportPageLabels(const ProxyContainer &proxies);
