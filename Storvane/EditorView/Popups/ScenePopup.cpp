/*
 * Offers locations as completions for the scene heading being edited and writes the picked one
 * into it. The list comes from the story bible's predictions and is asked for anew for the count,
 * for the rows and for the final choice, so a table row is matched to its text by position alone.
 * Each row gets a picture from the media of its heading's scene, with a drawn pin as the fallback.
 * Accepting a row replaces the heading's text and then finishes in that heading.
 */
#include "ScenePopup.h"

#include "CompletionInterfaces.h"
#include "PopupImages.h"
#include "CompletionTable.h"

#include "Kit/Lists/ImageCache.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTraits.h"
#include "Model/IntExt.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Scene.h"
#include "Package/PackageManager.h"
#include "Services/AssetReader.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Model/Text.h"
#include "Tree/ItemSplitting.h"

#include <QDir>

ScenePopup::ScenePopup(ChunkUndoManager &chunkUndoManager, EditorController &controller, EditorViewValve &valve)
    : CompletionPopup(chunkUndoManager, controller, valve, CompletionInterfaces::scenePopup(), ItemType::intExt)
{
}

IntExt *ScenePopup::activeIntExt() const
{
    // Null when there is no active item or it is of another type; insertNewline then does nothing.
    return dynamic_cast<IntExt *>(activeItem);
}

std::vector<std::pair<QString, IntExt *>> ScenePopup::entries() const
{
    EditorController *editor = controller();
    if (!editor)
        return {};
    return editor->storyBible().predictedLocations(activeIntExt());
}

int ScenePopup::entryCount() const
{
    return int(entries().size());
}

bool ScenePopup::mayShow() const
{
    // Without a controller, or in a book-based document, the popup stays away.
    EditorController *editor = controller();
    return editor && !editor->pageQueries().bookBased();
}

QImage ScenePopup::pictureFor(IntExt &heading) const
{
    EditorController *editor = controller();
    Scene *scene = editor ? ItemSplitting::sceneContainer(heading) : nullptr;
    // The scene is also null when the controller is gone, so this one test covers the uses of
    // `editor` below.
    if (!scene)
        return {};
    const QString folder = editor->packageManager().assetsUrl();
    QImage found;
    const std::vector<Location *> locations = scene->locations();
    // From the last to the first, so that the first location with media wins.
    for (auto it = locations.rbegin(); it != locations.rend(); ++it) {
        const std::vector<LocationMedia *> media = (*it)->mediaAsArray();
        // Only a location's first medium counts; when its path is empty, the location is passed
        // over even if it has others.
        if (media.empty() || media.front()->path().isEmpty())
            continue;
        const QString path = media.front()->path();
        const std::optional<QImage> picture = ImageCache::of(editor->packageManager()).cache(
            QDir(folder).filePath(path), CacheVersion::smallRoundedGrayBorder, [folder, path]() -> std::optional<QImage> {
                const auto read = AssetReader::readPicture(path, [folder](const QString &file) -> std::optional<QString> {
                    return QDir(folder).filePath(file);
                });
                if (!read.ok())
                    return std::nullopt;
                return read.value().image;
            });
        // A picture that cannot be had leaves `found` alone. If the first location's file is
        // unreadable and the second's is fine, the second's picture is returned.
        if (picture)
            found = *picture;
    }
    return found;
}

std::vector<CompletionPopup::Row> ScenePopup::rows() const
{
    const QImage fallback = PopupImages::iconSmallLocation();
    std::vector<Row> made;
    // A prediction without a heading passes an empty picture next to the fallback.
    for (const auto &[text, heading] : entries())
        made.push_back({text, rowPicture(heading ? pictureFor(*heading) : QImage(), fallback)});
    return made;
}

void ScenePopup::showPopover()
{
    // Shown without activation: the keyboard stays with the editor.
    showPopoverUnderCaret(std::nullopt);
}

void ScenePopup::insertNewline()
{
    EditorController *editor = controller();
    IntExt *heading = activeIntExt();
    if (!editor || !tableView || !heading)
        return;
    // Fetched before anything is changed: without these traits the heading keeps its text and
    // finishIn is not reached.
    const std::optional<Traits> traits = templateTraits(QStringLiteral("IntExt"));
    if (!traits)
        return;
    const std::vector<std::pair<QString, IntExt *>> found = entries();
    const int row = tableView->currentRow();
    // With no valid row, such as -1, the replacement is skipped, but the heading is still finished
    // with the text it has.
    if (row >= 0 && row < int(found.size()))
        heading->replace(std::nullopt, withTraits(found[std::size_t(row)].first, *traits), std::nullopt,
                         editor->revisions().revisionId());
    finishIn(*heading);
}
