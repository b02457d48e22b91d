/*
 * Sets up the analysis pane for locations: a tree to choose them in, filters, and a report made
 * from both. The constructor gives the base class a description of the pane, then builds the tree
 * and hands over its view; updated() later reads the tree and the filters and asks for a new
 * report.
 */
#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"

#include "Components/Locations/LocationOutline.h"
#include "Kit/Panes/PaneDescription.h"

#include "Editor/EditorController.h"
#include "Model/Location.h"
#include "Reports/LocationReporter.h"

// The base class is constructed from this description, so it must not depend on the tree, which is
// made later. The filter titles are only marked for translation here; the macro leaves the
// literals unchanged.
AnalyzeElementGroupViewController::Kind AnalyzeLocationsViewController::kind()
{
    using Sources = AnalyzeElementReporterViewController::Sources;
    return {
        QStringLiteral("AnalyzeLocations"),
        QStringLiteral("_alvc"),
        SelectionObjectsKind::location,
        {QStringLiteral("AnalyzeLocationsFilterViewController"),
         {
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Summary"), FilterNames::showSummary},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Details"), FilterNames::details},
             {QT_TRANSLATE_NOOP("AnalyzeElementFilterViewController", "Location arcs"), FilterNames::locationArcs},
         }},
        // The locations in the order given, which is the tree's row order.
        {QStringLiteral("AnalyzeLocationsReporterViewController"), LocalizedString::ANALYZE_LOCATIONS_EMPTY_TITLE,
         LocalizedString::ANALYZE_LOCATIONS_EMPTY_TEXT, AnalyzeEmptyPictures::Kind::locations,
         [](const Sources &sources, const ReportController *document, bool dark) {
             // Runs when a report is wanted, building a reporter for that one report from the
             // sources it is given.
             return LocationReporter(sources.view,
                                     AnalyzeGenericReporterViewController::elementsOf<Location>(sources.elements),
                                     sources.filters, sources.locator, document, dark, sources.pictures)
                 .report();
         },
         {}},
    };
}

AnalyzeLocationsViewController::AnalyzeLocationsViewController(const AnalyzeGroupContext &context, QWidget *parent)
    : AnalyzeElementGroupViewController(context, kind(), parent)
{
    m_tree = LocationOutline::make();
    QWidget *treeView = nullptr;
    if (m_tree) {
        // The tree gets its controller, selection and permissions before setup() is called, and
        // its view is asked for only after that.
        m_tree->controller = context.controller;
        m_tree->selectionObjects = &context.paneDescription->selectionObjects();
        m_tree->accentIsStrong = true;
        m_tree->packageManager = context.packageManager;
        m_tree->paneDescription = context.paneDescription;
        m_tree->allowsMultiple = true;
        m_tree->allowsInsert = false;
        m_tree->allowsCreate = false;
        m_tree->setup();
        treeView = m_tree->view();
    }
    // Called with or without a tree; without one the view passed is null.
    setUpElements(treeView, context);
}

AnalyzeLocationsViewController::~AnalyzeLocationsViewController()
{
    // The tree's view sits in the split view; the tree deletes it, before the split view would.
    m_tree.reset();
}

// The first root location of the controller's current revision, or null when there are none.
ManagedObject *AnalyzeLocationsViewController::firstElement() const
{
    const std::vector<Location *> roots = Location::rootChildren(controller()->revision());
    return roots.empty() ? nullptr : roots.front();
}

// Follows the order of the tree's elements; without a tree the list is empty.
QList<ManagedObject *> AnalyzeLocationsViewController::listElements() const
{
    QList<ManagedObject *> elements;
    if (m_tree)
        for (Location *location : m_tree->elements())
            elements.append(location);
    return elements;
}

// Reads the list and the filters afresh on each call, so the report matches their state at that
// moment.
void AnalyzeLocationsViewController::updated()
{
    reporterVC()->generateReport({}, listElements(), filterViewController()->filters(), false, false);
}
