/*
 * Builds the scenes report and asks for it anew whenever its tab appears.
 * AnalyzeScenesViewController joins a report controller and a text size filter without a list; on
 * appearing it requests a report with an empty selection and the filters in force. The text comes
 * from generateHTML, which ignores the selection and passes the filters, the report document and
 * the editor's revision to ScenesReporter.
 */
#include "Panes/Analyze/Scenes/AnalyzeScenesViewController.h"

#include "Editor/EditorController.h"
#include "Reports/ScenesReporter.h"
#include "Reports/ModelReportController.h"

AnalyzeScenesReporterViewController::AnalyzeScenesReporterViewController(std::unique_ptr<ReportRenderer> renderer,
                                                                     QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
{
    setObjectName(QStringLiteral("AnalyzeScenesReporterViewController"));
}

std::optional<QString> AnalyzeScenesReporterViewController::generateHTML(const Elements &, const FilterObject &filters,
                                                                       PackageManager *, EditorController *controller,
                                                                       bool dark)
{
    return withReportDocument(controller, [&](const ReportController *document) {
        // Without an editor controller the reporter gets a null revision instead of a dereferenced
        // null pointer.
        return ScenesReporter(this, filters, nullptr, document, dark, controller ? &controller->revision() : nullptr)
            .report();
    });
}

AnalyzeScenesViewController::AnalyzeScenesViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeGenericViewController(parent)
{
    setObjectName(QStringLiteral("AnalyzeScenes"));
    setController(context.controller);
    setPackageManager(context.packageManager);
    setPaneDescription(context.paneDescription);
    setUp(nullptr, new AnalyzeScenesReporterViewController(context.renderer()), new AnalyzeScenesFilterViewController);
}

void AnalyzeScenesViewController::viewDidAppear()
{
    AnalyzeGenericViewController::viewDidAppear();
    // The empty elements do not empty the report: generateHTML never reads them.
    reporterVC()->generateReport({}, {}, filterViewController()->filters(), false, false);
}
