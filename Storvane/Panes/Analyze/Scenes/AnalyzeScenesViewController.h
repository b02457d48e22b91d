#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"
#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

// The scenes group (sections in a book): no list; its report lists every scene of the revision the window
// edits with its cast and page, and is
// built again every time the tab is shown.
class AnalyzeScenesFilterViewController final : public AnalyzeTextSizeFilterViewController
{
    Q_OBJECT

public:
    using AnalyzeTextSizeFilterViewController::AnalyzeTextSizeFilterViewController;
};

class AnalyzeScenesReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeScenesReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                               QWidget *parent = nullptr);

    bool alwaysShow() const override { return true; }
    bool somethingToShow(const Elements &) const override { return true; }
    qreal sideMargin() const override { return 125; }
    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
};

class AnalyzeScenesViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    explicit AnalyzeScenesViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    QString keyNameForSerialisation() const override { return QStringLiteral("_asvc"); }
    void viewDidAppear() override;
};
