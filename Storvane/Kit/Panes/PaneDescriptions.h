#pragma once

#include "PaneDescription.h"

// The descriptions of the four panes, each titled with its pane's localized name. They differ in what a
// clone takes over: Write and Organize let every state writer run first and copy the values; Analyze
// copies the values; Creative Corner starts empty. Every clone gets a copy of the selection objects.
//
// Constructor arguments: the package manager, the editor controller, the object context, the window,
// the document (may be null) and `main`.

class OrganizerDescription : public PaneDescription
{
public:
    OrganizerDescription(PackageManager &packageManager, EditorController &editorController, ObjectContext *context,
                         QWidget *window, QObject *document, bool main);
    // "Storvane.OrganizerPane"
    QString paneClassName() const override;
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override;
};

class AnalyzeDescription : public PaneDescription
{
public:
    AnalyzeDescription(PackageManager &packageManager, EditorController &editorController, ObjectContext *context,
                       QWidget *window, QObject *document, bool main);
    // "Storvane.AnalyzePane"
    QString paneClassName() const override;
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override;
};

class CreativeCornerDescription : public PaneDescription
{
public:
    CreativeCornerDescription(PackageManager &packageManager, EditorController &editorController,
                              ObjectContext *context, QWidget *window, QObject *document, bool main);
    // "Storvane.CreativeCornerPane"
    QString paneClassName() const override;
    std::unique_ptr<PaneDescription> clone(QWidget &window, EditorController &controller) override;
};
