#pragma once

#include <QColor>
#include <QIcon>

class SegmentedControl;

// The builder of the text-format pane's view, registered by name ("Text") in the core framework's
// bundle; built with the pane as its owner, it sets the pane's outlets and connects its actions.
namespace TextControllerInterface {

// Registers the builder once; later calls do nothing.
void registerInterface();

// The picture of an alignment segment (0 left, 1 center, 2 right, 3 justified), drawn in the colour.
QIcon alignmentIcon(int alignment, const QColor &color);
// The segments' pictures in the text colour of the control's buttons, so that they follow the appearance;
// the pane paints them again on every change of its palette.
void paintAlignmentIcons(SegmentedControl &control);

} // namespace TextControllerInterface
