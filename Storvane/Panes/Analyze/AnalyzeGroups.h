#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include <QString>

#include <functional>

class QWidget;

// The groups of the Analyze pane by their interface names ("AnalyzeCharacters", "AnalyzeLocations",
// "AnalyzeProps", "AnalyzeDiff", "AnalyzeCast", "AnalyzeScenes"), in place of loading them by name. The
// cast and scenes groups are registered from the start; a name without a group gives an empty panel.
// Main thread only.
namespace AnalyzeGroups {

// Makes the group's screen; the caller owns it. A group that is an AnalyzeGenericViewController must
// come out set up (its references given, setUp() called).
using Factory = std::function<QWidget *(const AnalyzeGroupContext &context)>;

// Replaces an earlier factory of that name.
void add(const QString &name, Factory factory);
void remove(const QString &name);
bool contains(const QString &name);
// The group registered under the name, or an EmptyViewController.
QWidget *make(const QString &name, const AnalyzeGroupContext &context);

} // namespace AnalyzeGroups
