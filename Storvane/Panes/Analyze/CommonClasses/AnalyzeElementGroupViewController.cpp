/*
 * Builds an analysis group from its kind's table: the constructor keeps the table, and
 * setUpElements() makes the filter and report panels from it and passes them on with the list.
 * That call must come before viewDidAppear(), which uses the filter panel.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeElementGroupViewController.h"

#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"

AnalyzeElementGroupViewController::AnalyzeElementGroupViewController(const AnalyzeGroupContext &context, Kind kind,
                                                                     QWidget *parent)
    : AnalyzeGenericViewController(context, kind.name, parent)
    , m_key(std::move(kind.key))
    , m_selection(kind.selection)
    , m_filterKind(std::move(kind.filter))
    , m_reportKind(std::move(kind.report))
{
}

void AnalyzeElementGroupViewController::setUpElements(QWidget *list, const AnalyzeGroupContext &context)
{
    auto *filter = new AnalyzeElementFilterViewController(m_filterKind);
    filter->adaptTo(controller()->pageQueries().bookBased());
    setUp(list, new AnalyzeElementReporterViewController(m_reportKind, context.renderer()), filter);
}

// The cast is unchecked and rests on setUpElements() having passed a panel of this type.
AnalyzeElementFilterViewController *AnalyzeElementGroupViewController::elementFilter() const
{
    return static_cast<AnalyzeElementFilterViewController *>(filterViewController());
}

void AnalyzeElementGroupViewController::viewDidAppear()
{
    reportOnAppearing();
    AnalyzeGenericViewController::viewDidAppear();
    // Must follow the base call, which would show the hidden details again.
    elementFilter()->adaptTo(controller()->pageQueries().bookBased());
}
