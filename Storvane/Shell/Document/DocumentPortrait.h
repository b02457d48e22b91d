#pragma once

class EditorController;
class PackageManager;

// Puts the first page of the shown revision, drawn as it prints, into the package's working assets as its
// portrait, so that the next save carries it into the package: the start window shows a saved document
// by that page, as it shows the examples by their title pages. A portrait that cannot be drawn or written
// leaves the earlier one (or none, and the tile's empty page); the save goes on either way. Main thread.
void writePortrait(EditorController &controller, PackageManager &package);
