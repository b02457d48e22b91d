#pragma once

#include "../WriterTestSupport.h"

#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Inspector/InspectorController.h"
#include "Panes/Write/Inspector/InspectorPaneView.h"
#include "Panes/Write/Inspector/InspectorPaneController.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterDescription.h"

#include "Selection/Selection.h"
#include "Selection/SelectionObjects.h"
#include "Services/Localization.h"

#include <QTest>
#include <QTimeZone>

// The Write pane's inspector and its panes, in a WriteWorld.
namespace InspectorTestSupport {

inline InspectorController &inspectorOf(WriteWorld &world)
{
    return dynamic_cast<InspectorController &>(*world.writer()->inspectorColumn());
}

inline SelectionObjects &selectionOf(WriteWorld &world)
{
    return world.writer()->paneDescription()->selectionObjects();
}

// Selects the tab number as the inspector's tab bar does, then lets the passes run.
inline void selectTab(WriteWorld &world, qint64 number)
{
    selectionOf(world).select(SelectionObjectsCategory::stateCategory, SelectionObjectsKind::aggregation,
                              SelectedObject(number), false, SelectionMode::set, true);
    world.settle();
}

// The pane on show as its class; null when another pane is shown.
template<class Pane>
Pane *shown(WriteWorld &world)
{
    return dynamic_cast<Pane *>(inspectorOf(world).activeController());
}

// Shows the pane of the tab and answers it.
template<class Pane>
Pane &show(WriteWorld &world, qint64 number)
{
    selectTab(world, -1);
    selectTab(world, number);
    Pane *pane = shown<Pane>(world);
    if (!pane)
        qFatal("Tab %lld does not show the pane asked for", number);
    return *pane;
}

} // namespace InspectorTestSupport
