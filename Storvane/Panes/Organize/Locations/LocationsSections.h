#pragma once

#include "Kit/StackedRows/StackedRowsDelegate.h"

#include <QString>

class EditorController;
class Location;
class PackageManager;

// The scene rows of the locations page: one per scene of the location and of its sub-locations, in script
// order, with the scene's heading and the scene's arc of this place (a growing field bound to the scene).
// The section has no add button: scenes come to a location through their headings.
class LocationsStackDelegate : public StackedRowsDelegate
{
public:
    LocationsStackDelegate(EditorController *controller, PackageManager *packageManager);

    Location *location = nullptr;
    EditorController *controller;
    PackageManager *packageManager;

    std::vector<std::unique_ptr<QWidget>> views() override;
    bool showAdd() override { return false; }
};
