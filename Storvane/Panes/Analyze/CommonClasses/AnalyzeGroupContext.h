#pragma once

#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include <functional>
#include <memory>

class EditorController;
class PackageManager;
class PaneDescription;

// What the Analyze pane hands a group it makes: the document's references and the renderer its report
// panel prints with (none: the application's web renderer).
struct AnalyzeGroupContext
{
    EditorController *controller = nullptr;
    PackageManager *packageManager = nullptr;
    PaneDescription *paneDescription = nullptr;
    std::function<std::unique_ptr<ReportRenderer>()> makeRenderer;

    std::unique_ptr<ReportRenderer> renderer() const { return makeRenderer ? makeRenderer() : nullptr; }
};
