/*
 * Declares the cast group as three small specialisations of the generic Analyze classes: a filter
 * that adds nothing to the text size options, a report panel that produces the cast page, and the
 * group that joins the two and requests a report on appearing.
 */
#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericViewController.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"
#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

// The cast group: no list; its report counts every character of the revision the window edits, and is
// built again every time the tab is shown.
class AnalyzeCastFilterViewController final : public AnalyzeTextSizeFilterViewController
{
    Q_OBJECT

public:
    using AnalyzeTextSizeFilterViewController::AnalyzeTextSizeFilterViewController;
};

class AnalyzeCastReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCastReporterViewController(std::unique_ptr<ReportRenderer> renderer = nullptr,
                                               QWidget *parent = nullptr);

    // The group passes an empty element list, so this and somethingToShow answer true without
    // looking at it; an answer drawn from the elements would count the cast report as empty.
    bool alwaysShow() const override { return true; }
    bool somethingToShow(const Elements &) const override { return true; }
    qreal sideMargin() const override { return 125; }
    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
};

class AnalyzeCastViewController final : public AnalyzeGenericViewController
{
    Q_OBJECT

public:
    explicit AnalyzeCastViewController(const AnalyzeGroupContext &context, QWidget *parent = nullptr);

    // AnalyzeDocumentViewController::cast() carries the same key text, so a change made here alone
    // would make the two differ.
    QString keyNameForSerialisation() const override { return QStringLiteral("_acavc"); }
    void viewDidAppear() override;
};
