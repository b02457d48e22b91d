#pragma once

#include "ListTestSupport.h"

#include "Model/Scene.h"

#include <algorithm>

// A laid-out document of a template ("Screenplay" or "Novel") with a generated script, its window's
// selection and virtual time, for the scene choosers and the list controllers.
struct ChooserDocument : ListDocument
{
    explicit ChooserDocument(const QString &templateName = QStringLiteral("Screenplay"),
                             const ScriptOptions &script = ScriptOptions{3, 10, 12}, int furtherRevisions = 0)
        : ListDocument(templateName, script, furtherRevisions)
    {
    }

    // The scenes of the current revision in script order.
    std::vector<Scene *> scenes() const
    {
        std::vector<Scene *> found;
        for (Scene *scene : context().fetch(Scene::fetchRequest()))
            if (scene->revision() == &revision())
                found.push_back(scene);
        std::sort(found.begin(), found.end(), [](Scene *a, Scene *b) { return a->isBefore(*b); });
        return found;
    }
};
