// The reaction to a changed scene heading: the location tree follows the heading, asking the user first
// when a location that the user made, or that other scenes use, would be renamed or replaced.
#include "Editor/EditorLocations.h"

#include "Editor/EditorController.h"

#include "Editor/LocationRenamePrompt.h"
#include "Editor/NotchKind.h"
#include "Model/BaseItem.h"
#include "Model/Location.h"
#include "Model/LocationSync.h"
#include "Model/Revision.h"
#include "Model/Scene.h"

#include <algorithm>
#include <memory>

namespace {

// Runs the continuation at most once, however many paths reach it.
class Continuation
{
public:
    explicit Continuation(std::function<void()> continuation) : m_continuation(std::move(continuation)) {}
    void operator()()
    {
        if (auto continuation = std::exchange(m_continuation, nullptr))
            continuation();
    }

private:
    std::function<void()> m_continuation;
};

// The heading is a scene heading still in its context, with a revision.
bool isLiveHeading(const BaseItem *heading)
{
    return heading && heading->type() == ItemType::intExt && heading->context() && !heading->removedFromContext() &&
           heading->revision();
}

// The scene's locations already name its heading's path from the top down, so an update would change
// nothing; leaving it out keeps a caret passing through a heading from marking the document edited.
bool locationsFollowHeading(const Scene &scene)
{
    const QStringList names = Location::path(scene);
    std::vector<Location *> chain = scene.locations();
    if (chain.size() != std::size_t(names.size()))
        return false;
    std::reverse(chain.begin(), chain.end());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i]->name() != names[qsizetype(i)])
            return false;
    }
    return true;
}

} // namespace

void EditorLocations::updateLocations(BaseItem *heading, std::function<void()> continuation)
{
    auto done = std::make_shared<Continuation>(std::move(continuation));
    if (!isLiveHeading(heading))
        return (*done)();
    Scene *scene = heading->enclosingScene();
    if (!scene || heading->bookBased())
        return (*done)();
    Revision &revision = *heading->revision();
    // An older revision is read only: its headings keep the locations they had. A heading of another
    // revision than the one shown, which the caret left by stepping to another revision, waits until
    // the caret leaves it in its own: a step recorded now would belong to the revision shown, and its
    // undo would take the window there.
    if (revision.next() || &revision != &m_context.controller.revision())
        return (*done)();
    if (!scene->location()) {
        m_context.controller.structuralEdit(QStringLiteral("New Location"),
                                            [&] { LocationSync::createLocationsFor(*scene, revision); });
        return (*done)();
    }
    if (locationsFollowHeading(*scene))
        return (*done)();
    const std::optional<LocationSync::Confirmation> confirmation =
        LocationSync::shouldAskForConfirmationBeforeUpdating(*scene, revision);
    if (!confirmation || !locationRenamePrompt) {
        // Nobody to ask: the new name becomes a location of this scene, touching no other scene.
        m_context.controller.structuralEdit(QStringLiteral("Change Location"),
                                            [&] { LocationSync::updateLocationsFor(*scene, revision, false); });
        return (*done)();
    }

    LocationRenameQuestion question;
    question.fullName = confirmation->location->fullName();
    question.newName = confirmation->newName;
    question.ocurrences = confirmation->location->ocurrences();
    std::weak_ptr<const void> alive = m_context.controller.lifetime();
    Location *location = confirmation->location;
    locationRenamePrompt->ask(question, [this, alive, heading, location, done](LocationRenameAnswer answer) {
        // Nothing to change once the window or the heading has gone; the caller still goes on.
        if (!alive.expired() && isLiveHeading(heading) && heading->enclosingScene() && !location->removedFromContext()) {
            Scene &scene = *heading->enclosingScene();
            Revision &revision = *heading->revision();
            const bool renaming = answer == LocationRenameAnswer::rename;
            m_context.controller.structuralEdit(QStringLiteral("Change Location"), [&] {
                LocationSync::updateLocationsFor(scene, revision, renaming);
                if (renaming)
                    location->updateScenes();
            });
        }
        (*done)();
    });
}
