/*
 * Shows the cast report in a group that has no list. The constructor hands the base class the
 * controller, package manager and pane description, then sets up a report panel beside a text size
 * filter. Each appearance asks the panel for a new report, and generateHTML makes the page with a
 * CastReporter from the filters and the controller's revision.
 */
#include "Panes/Analyze/Cast/AnalyzeCastViewController.h"

#include "Editor/EditorController.h"
#include "Reports/CastReporter.h"
#include "Reports/ModelReportController.h"

AnalyzeCastReporterViewController::AnalyzeCastReporterViewController(std::unique_ptr<ReportRenderer> renderer,
                                                                     QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzeCastReporterViewController"));
}

std::optional<QString> AnalyzeCastReporterViewController::generateHTML(const Elements &, const FilterObject &filters,
                                                                       PackageManager *, EditorController *controller,
                                                                       bool dark)
{
    // The elements are ignored, since the report covers the whole revision. A null controller is
    // tolerated: the reporter then receives a null revision.
    return withReportDocument(controller, [&](const ReportController *document) {
        return CastReporter(this, filters, nullptr, document, dark, controller ? &controller->revision() : nullptr)
            .report();
    });
}

AnalyzeCastViewController::AnalyzeCastViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(QStringLiteral("AnalyzeCast"));
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);
    setUp(nullptr, new AnalyzeCastReporterViewController(context.renderer()), new AnalyzeCastFilterViewController);
}

void AnalyzeCastViewController::viewDidAppear()
{
    AnalyzeGenericViewController::viewDidAppear();
    // The filters are read at this moment, so a report built on return to the tab uses the options
    // as they then stand.
    reporterVC()->generateReport({}, {}, filterViewController()->filters(), false, false);
}
