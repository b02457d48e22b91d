/*
 * Opens a generated document with its main controller, selection and follower ready, so that list
 * tests can start at once. The constructor makes the package, opens the session and connects the
 * selection; after a change to the model a test calls settle() before it looks at the result.
 */
#pragma once

#include "ListTestSupport.h"

#include "Model/Scene.h"

#include <algorithm>

// A laid-out document of a template ("Screenplay" or "Novel") with a generated script, its window's
// selection and virtual time, for the scene choosers and the list controllers.
struct ChooserDocument
{
    // Throws when the package or controller cannot be made; the destructor's body does not run
    // then, so it never meets a null controller.
    explicit ChooserDocument(const QString &templateName = QStringLiteral("Screenplay"),
                             const ScriptOptions &script = ScriptOptions{3, 10, 12}, int furtherRevisions = 0)
    {
        EditorTestSupport::DocumentSpec spec;
        spec.templateName = templateName;
        spec.script = script;
        spec.furtherRevisions = furtherRevisions;
        session = packages.open(packages.makePackage(QStringLiteral("Chooser.storvane"), spec));
        if (!session)
            throw std::runtime_error("the package did not open");
        auto made = session->makeController(true);
        if (!made.ok())
            throw std::runtime_error(made.error().message().toStdString());
        controller = made.value();
        controller->setup();
        selection.activate();
        controller->setSelectionObjects(&selection);
        controller->add(follower, false);
        packages.advance(10);
    }
    // Runs before any member is destroyed, so the controller lets go of the follower while both
    // still exist.
    ~ChooserDocument() { controller->remove(follower); }

    ObjectContext &context() const { return *session->packageManager().objectContext(); }
    PackageManager &packageManager() const { return session->packageManager(); }
    Revision &revision() const { return controller->revision(); }
    // Pending model changes go first, so that the work they queue can run as the time advances.
    void settle()
    {
        context().processPendingChanges();
        packages.advance(10);
    }
    // The scenes of the current revision in script order.
    std::vector<Scene *> scenes() const
    {
        // The fetch covers the whole context, so scenes of other revisions are dropped here.
        std::vector<Scene *> found;
        for (Scene *scene : context().fetch(Scene::fetchRequest()))
            if (scene->revision() == &revision())
                found.push_back(scene);
        std::sort(found.begin(), found.end(), [](Scene *a, Scene *b) { return a->isBefore(*b); });
        return found;
    }

    // Members are destroyed in reverse order: the follower before its selection, and the session
    // before the packages.
    EditorTestSupport::EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
    SelectionObjects selection;
    SelectionFollower follower{selection};
};
