/*
 * Decides which notes a list shows, in which order and how each row looks. Much of this depends on
 * whether a note is near, meaning that its paragraph lies in the same scene as
 * selectedItemInEditor. The notes controller sets that item and then reloads the list, which
 * brings order and emphasis up to date. Jumping to a note is handed back to the controller, while
 * creating and deleting go through the editor's story bible.
 */
#include "WriteNotesDelegate.h"

#include "PlanningPaneParts.h"
#include "WriteNotesCommon.h"
#include "WriteNotesController.h"

#include "Kit/Lists/ListView.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Model/BaseItem.h"
#include "Model/Scene.h"
#include "Selection/SelectionObjects.h"
#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"
#include "Tree/ItemSplitting.h"

#include <tuple>

WriteNotesDelegate::WriteNotesDelegate(NoteType noteType, EditorController &controller,
                                       SelectionObjects *selectionObjects, PackageManager &packageManager,
                                       WriteNotesController &notesController, SelectionObjectsKind soc)
    : ListViewDelegate<Note>(controller, packageManager, selectionObjects)
    , noteType(noteType)
    , notesController(notesController)
    , soc(soc)
{
}

// Null both for a note without a paragraph and for a paragraph outside any scene.
Scene *WriteNotesDelegate::sceneOf(const Note &note)
{
    BaseItem *item = note.item();
    return item ? ItemSplitting::sceneContainer(*item) : nullptr;
}

bool WriteNotesDelegate::isNear(const Note &note) const
{
    Scene *remembered = selectedItemInEditor ? ItemSplitting::sceneContainer(*selectedItemInEditor) : nullptr;
    // Two nulls count as equal: while no paragraph is remembered, notes without a scene are the
    // near ones.
    return sceneOf(note) == remembered;
}

std::vector<Action> WriteNotesDelegate::actions(Note *)
{
    if (noteType != NoteType::scriptNote)
        return {};
    // Only script notes offer the jump. The action acts on the selected note and not on the one
    // passed in.
    return {Action(loc(LocalizedString::WRITE_NOTES_GO_TO), true, false,
                   [controller = &notesController] { controller->goToSelectedNote(); })};
}

bool WriteNotesDelegate::shouldBeShown(Note *element, const QString &string)
{
    if (!element || element->type() != qint64(noteType))
        return false;
    if (string.isEmpty())
        return true;
    // A note with content is searched by its content alone, and the title counts only when the
    // content is empty. A note titled "Key" with the content "Door" is therefore not found by
    // "Key".
    const QString content = element->content();
    if (!content.isEmpty())
        return StringUtilities::contains(content, string);
    const QString title = element->title();
    return !title.isEmpty() && StringUtilities::contains(title, string);
}

bool WriteNotesDelegate::isSmaller(Note *element, Note *than)
{
    // Untitled notes last; then near the caret first; then by title regardless of case; then the older
    // note; then the store's identity, so that no two notes are ever equivalent.
    const auto key = [this](Note &note) {
        const QString title = note.title();
        const QDateTime created = note.createdAt();
        // Tuples compare from left to right and false sorts before true, hence the negated tests.
        // A near note titled "B" gives (false, false, "B") and comes before a distant "A" with
        // (false, true, "A"). Notes without a valid date follow dated ones of the same title.
        return std::make_tuple(title.isEmpty(), !isNear(note), title.toUpper(), !created.isValid(),
                               created.isValid() ? created.toMSecsSinceEpoch() : 0, note.objectId());
    };
    return key(*element) < key(*than);
}

Note *WriteNotesDelegate::create()
{
    return controller->storyBible().createNoteAtCaret(noteType);
}

void WriteNotesDelegate::destroy(ListView<Note> &, Note *)
{
    // Deletes the note selected under this kind, not the one passed in, and does nothing when none
    // is selected.
    if (Note *note = PlanningPaneParts::firstSelected<Note>(selectionObjects, soc))
        controller->storyBible().destroy(*note);
}

std::shared_ptr<ListRowView> WriteNotesDelegate::view(ListView<Note> &, Note *element, QSizeF, int)
{
    return WriteNotesCommon::makeRow(*this, element);
}

QColor WriteNotesDelegate::paletteColor(qint64 index)
{
    const QList<QColor> palette = colors(CGColorSet::textColors);
    if (palette.isEmpty())
        return {};
    // An index outside the palette falls back to the first colour: with eight colours, both -1 and
    // 8 give colour 0. An empty palette gives an invalid colour.
    return index >= 0 && index < palette.size() ? palette[int(index)] : palette.front();
}

std::optional<QColor> WriteNotesDelegate::circleColor(Note *element)
{
    return element ? std::optional<QColor>(paletteColor(element->color())) : std::nullopt;
}

std::optional<QString> WriteNotesDelegate::secondaryLabelValue(Note *element)
{
    if (noteType != NoteType::scriptNote || !element)
        return std::nullopt;
    // A note without a scene and a scene with an empty heading share the same substitute text,
    // worded for a section in books and for a scene otherwise.
    if (Scene *scene = sceneOf(*element)) {
        const std::optional<QString> heading = scene->heading();
        if (heading && !heading->isEmpty())
            return heading;
    }
    return loc(controller->pageQueries().bookBased() ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                       : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
}

void WriteNotesDelegate::whenEdit(Note *element, const QString &string)
{
    if (element)
        element->setTitle(string);
}

QString WriteNotesDelegate::labelValue(Note *element)
{
    const QString title = element ? element->title() : QString();
    return title.isEmpty() ? QStringLiteral("-") : title;
}

bool WriteNotesDelegate::emphasize(Note *element)
{
    // General notes are emphasized regardless of the caret; other types only while they are near
    // it.
    if (noteType == NoteType::generalNote)
        return true;
    return element && isNear(*element);
}

void WriteNotesDelegate::doubleClicked(Note *, ListRowView *)
{
    notesController.goToSelectedNote();
}
