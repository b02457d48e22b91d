/*
 * Serves the groups that report on the whole document through one pair of classes. A Kind holds a
 * group's names, its key and a page function; cast() and scenes() each supply one. The group
 * passes the function to its report panel, and generateHTML calls it with the current filters,
 * document and revision. Another such group needs a new Kind rather than new classes.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeDocumentViewController.h"

#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"
#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

#include "Editor/EditorController.h"
#include "Reports/CastReporter.h"
#include "Reports/ScenesReporter.h"

AnalyzeDocumentReporterViewController::AnalyzeDocumentReporterViewController(const QString &name, Page page,
                                                                             std::unique_ptr<ReportRenderer> renderer,
                                                                             QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
    , m_page(std::move(page))
{
    setObjectName(name);
}

std::optional<QString> AnalyzeDocumentReporterViewController::generateHTML(const Elements &, const FilterObject &filters,
                                                                          PackageManager *, EditorController *controller,
                                                                          bool dark)
{
    // The page function runs before this call returns, so capturing the arguments by reference is
    // enough. Without a controller it is given a null revision.
    return withReportDocument(controller, [&](const ReportController *document) {
        return m_page(this, filters, document, dark, controller ? &controller->revision() : nullptr);
    });
}

AnalyzeDocumentViewController::Kind AnalyzeDocumentViewController::cast()
{
    // The page function captures nothing and gets what it needs as arguments, so a Kind can be
    // copied and kept freely. The nullptr fills the reporter's third argument, as in scenes().
    return {QStringLiteral("AnalyzeCast"), QStringLiteral("_acavc"), QStringLiteral("AnalyzeCastReporterViewController"),
            [](QObject *view, const FilterObject &filters, const ReportController *document, bool dark,
               Revision *revision) { return CastReporter(view, filters, nullptr, document, dark, revision).report(); }};
}

AnalyzeDocumentViewController::Kind AnalyzeDocumentViewController::scenes()
{
    return {QStringLiteral("AnalyzeScenes"), QStringLiteral("_asvc"), QStringLiteral("AnalyzeScenesReporterViewController"),
            [](QObject *view, const FilterObject &filters, const ReportController *document, bool dark,
               Revision *revision) { return ScenesReporter(view, filters, nullptr, document, dark, revision).report(); }};
}

AnalyzeDocumentViewController::AnalyzeDocumentViewController(const AnalyzeGroupContext &context, const Kind &kind,
                                                             QWidget *parent)
    : AnalyzeGenericViewController(context, kind.name, parent)
    , m_key(kind.key)
{
    // The panel receives its own copy of the page function, and the key was copied above, so the
    // Kind may be a temporary.
    setUp(nullptr, new AnalyzeDocumentReporterViewController(kind.reportName, kind.page, context.renderer()),
          new AnalyzeTextSizeFilterViewController);
}

void AnalyzeDocumentViewController::viewDidAppear()
{
    AnalyzeGenericViewController::viewDidAppear();
    // The element lists are empty because this group has no list to select from; the page function
    // isn't passed them either.
    reporterVC()->generateReport({}, {}, filterViewController()->filters(), false, false);
}
