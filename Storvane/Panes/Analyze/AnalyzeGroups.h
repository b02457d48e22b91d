#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGroupContext.h"

#include <QString>

#include <functional>
#include <map>

class QWidget;

// The groups of an Analyze screen by their interface names ("AnalyzeCharacters", "AnalyzeLocations",
// "AnalyzeProps", "AnalyzeDiff", "AnalyzeCast", "AnalyzeScenes"), in place of loading them by name. Each
// screen holds its own table, so a test that puts a group of its own in one place changes no other
// screen. A name without a group gives an empty panel. Main thread only.
class AnalyzeGroups
{
public:
    // Makes the group's screen; the caller owns it. A group that is an AnalyzeGenericViewController must
    // come out set up (its references given, setUp() called).
    using Factory = std::function<QWidget *(const AnalyzeGroupContext &context)>;

    // The pane's own six groups.
    static AnalyzeGroups standard();

    // Replaces the factory of that name (an empty factory makes the name give an empty panel).
    void set(const QString &name, Factory factory);
    bool contains(const QString &name) const;
    // The group registered under the name, or an EmptyViewController.
    QWidget *make(const QString &name, const AnalyzeGroupContext &context) const;

private:
    std::map<QString, Factory> m_factories;
};
