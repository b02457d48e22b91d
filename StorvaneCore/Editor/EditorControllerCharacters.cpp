// The editor controller's side of the story bible: characters, notes, scenes and the links of the
// current paragraph to characters, props and locations.
#include "Editor/EditorController.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/UndoStep.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TextRenderer.h"
#include "Model/ArcBeat.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Model/Location.h"
#include "Model/Note.h"
#include "Model/Persona.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"
#include "Text/TextUnits.h"

#include <QPainter>

#include <algorithm>

namespace {

// How far back the next-speaker prediction looks for recent speakers.
constexpr int recentSpeakerReach = 30;

// Deletes a character with its nodes in every sociogram and the relations at them: a sociogram never
// keeps a node of nobody. One undo brings all of them back together.
void deleteWithItsNodes(Charakter &charakter)
{
    // The loop runs over a vector of the nodes, not the live relation, which shrinks as nodes are
    // deleted. No undo step is opened here, so the caller must hold one for the whole deletion.
    for (SociogramNode *node : charakter.socioNodes().toVector()) {
        // Gathered afresh for each node, so a relation between two nodes of this character,
        // deleted with the first, is not met again at the second. A relation that has the same
        // node at both ends is in both lists and must be taken only once.
        std::vector<SociogramRelation *> relations = node->firstInRelation().toVector();
        for (SociogramRelation *relation : node->secondInRelation().toVector())
            if (std::find(relations.begin(), relations.end(), relation) == relations.end())
                relations.push_back(relation);
        for (SociogramRelation *relation : relations)
            relation->deleteFromContext();
        node->deleteFromContext();
    }
    charakter.deleteFromContext();
}

// An item without a text object and a text whose string is unset both read as an empty string, so
// callers cannot tell them apart.
QString textOf(const BaseItem &item)
{
    const Text *text = item.text();
    return text ? text->string().value_or(QString()) : QString();
}

// One step backwards through the tree: into the last child, else to the previous sibling, else to the
// previous sibling of the nearest ancestor that has one.
BaseItem *stepBack(BaseItem *item)
{
    // A container is visited before its children and the children last to first, so the climb
    // below never returns an ancestor itself. With O (child X) before P (children A, B), the steps
    // from B are A, O, X; P is never visited.
    if (BaseItem *child = item->firstChild()) {
        while (child->next())
            child = child->next();
        return child;
    }
    if (BaseItem *previous = item->previous())
        return previous;
    for (BaseItem *ancestor = item->parent(); ancestor; ancestor = ancestor->parent()) {
        if (BaseItem *previous = ancestor->previous())
            return previous;
    }
    return nullptr;
}

bool insideTableOfContents(const BaseItem &item)
{
    // The walk starts at the item itself, so the container counts as inside too.
    for (const BaseItem *at = &item; at; at = at->parent()) {
        if (at->type() == ItemType::tocContainer)
            return true;
    }
    return false;
}

} // namespace

// --- Lists -------------------------------------------------------------------------------------------------

std::vector<Charakter *> EditorController::allCharacters() const
{
    return Charakter::find(&revision());
}

std::vector<Props *> EditorController::allProps() const
{
    return Props::find(revision());
}

std::vector<Note *> EditorController::allNotes(NoteType type) const
{
    std::vector<Note *> notes = Note::all(revision());
    // The note keeps its type as an integer, so the enumerator is converted for the comparison.
    std::erase_if(notes, [type](const Note *note) { return note->type() != qint64(type); });
    return notes;
}

std::vector<Scene *> EditorController::allScenes() const
{
    std::vector<Scene *> scenes;
    rootItem().forSelfAndEachDescendant([&scenes](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            scenes.push_back(scene);
    });
    return scenes;
}

// --- Names -------------------------------------------------------------------------------------------------

QStringList EditorController::allShortnamesCanonized(const Persona &persona) const
{
    // A persona without text, or with an unset string, gets no suggestions, while an empty string
    // goes on and is offered every non-empty name.
    const Text *text = persona.text();
    const std::optional<QString> typed = text ? text->string() : std::nullopt;
    if (!typed)
        return {};
    const QString cue = typed->toUpper();
    const QStringList names = Charakter::allShortnamesCanonized(*persona.context(), &revision());
    QStringList starting;
    QStringList inside;
    // Names that begin with the cue come before names that only contain it, each group in the
    // order the names were given. With the cue "AN", the names JOANNA, ANNA, BOB give ANNA,
    // JOANNA.
    for (const QString &name : names) {
        if (!cue.isEmpty() && name.startsWith(cue))
            starting << name;
        else if (cue.isEmpty() ? !name.isEmpty() : (name.contains(cue) && name != cue))
            inside << name;
    }
    return starting + inside;
}

// Builds one ranking, recent speakers first and then the other characters, and only afterwards
// filters it by the prefix, so the filter never changes the order.
std::vector<Charakter *> EditorController::predictedCharakters(const QString &prefix, const Persona *activePersona) const
{
    Q_UNUSED(activePersona)
    std::vector<Charakter *> ranked;
    // A character keeps the first place it was given; ranking it again later does nothing.
    auto rank = [&ranked](Charakter *charakter) {
        if (std::find(ranked.begin(), ranked.end(), charakter) == ranked.end())
            ranked.push_back(charakter);
    };
    // Recent speakers, nearest first; the nearest one (who just spoke) is passed over.
    bool passedLastSpeaker = false;
    BaseItem *item = selection().startItem();
    // The limit counts items stepped over, not speakers found, so long stretches without cues can
    // leave the recent part empty. The item holding the selection's start is not looked at itself,
    // since the step comes first.
    for (int visited = 0; item && visited < recentSpeakerReach; ++visited) {
        item = stepBack(item);
        auto *cue = dynamic_cast<Persona *>(item);
        if (!cue || !cue->charakter())
            continue;
        // Only the first cue met is skipped, not its character: the same speaker further back is
        // ranked. Cues met in the order A, B, A, C rank B, A, C.
        if (passedLastSpeaker)
            rank(cue->charakter());
        passedLastSpeaker = true;
    }
    // Adds whoever is not ranked yet, including the speaker passed over above when no earlier cue
    // named them.
    for (Charakter *charakter : Charakter::find(&revision()))
        rank(charakter);
    if (prefix.isEmpty())
        return ranked;

    const QString wanted = prefix.toUpper();
    // Only the prefix is put in capitals, so a full name must itself be in capitals to match. A
    // character whose canonized name is already typed out in full is dropped: "ann" keeps ANNA but
    // not a character canonized as ANN.
    std::erase_if(ranked, [&wanted](const Charakter *charakter) {
        const QString name = charakter->fullname();
        return name.isEmpty() || !name.startsWith(wanted) || charakter->canonized() == wanted;
    });
    return ranked;
}

std::pair<QString, std::vector<std::pair<QString, Charakter *>>> EditorController::characterNameCompletition() const
{
    BaseItem *item = selection().startItem();
    QString word;
    if (item) {
        const QString text = textOf(*item);
        // The selection counts characters and QString counts UTF-16 units, so the offset is
        // converted before cutting; otherwise a character outside the basic plane before the caret
        // would shift the cut.
        const QString before = text.left(TextUnits::utf16Offset(text, selection().startOffset()));
        // Takes what follows the last space before the caret: "Met old Jo" gives "Jo". Without a
        // space lastIndexOf returns -1, so mid starts at 0 and keeps everything; right after a
        // space the word is empty.
        word = before.mid(before.lastIndexOf(QLatin1Char(' ')) + 1).trimmed();
    }
    return {word, Charakter::smartNameCompletition(currentScene(), &revision(), word, 0)};
}

std::vector<std::pair<QString, IntExt *>> EditorController::predictedLocations(const IntExt *activeIntExt) const
{
    // The context is tested before anything is asked of the heading, so a detached or deleted one
    // yields an empty list.
    if (!activeIntExt || !activeIntExt->context() || activeIntExt->removedFromContext())
        return {};
    return Location::predicted(revision(), *activeIntExt);
}

// --- Characters --------------------------------------------------------------------------------------------

void EditorController::renameCharakter(Charakter &charakter, const QString &newName)
{
    // The comparison ignores case, so changing only the capitals of a name does nothing.
    if (charakter.name().toUpper() == newName.toUpper() || !editable())
        return;
    QString name = newName;
    // Round brackets never reach the stored name: "BOB (OLD)" is stored as "BOB [OLD]".
    name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
    structuralEdit(QStringLiteral("Rename Character"), [&] {
        // The cues are found by the name the character still has.
        rootItem().forSelfAndEachDescendant([&charakter](BaseItem &item) {
            if (auto *cue = dynamic_cast<Persona *>(&item); cue && cue->matches(charakter))
                cue->updateFromCharacter(&charakter);
        });
        charakter.setName(name);
    });
}

// Without the flag only the character and its sociogram nodes go. With it, cues whose text is
// empty are removed first, whichever character they belong to; cues with text stay in the tree
// either way.
void EditorController::destroy(Charakter &charakter, bool forcingDestructionOfPersonas)
{
    if (!editable())
        return;
    // Lives until the function returns, so the cues, the characters and their nodes form one step.
    const UndoStep step(*this, QStringLiteral("Delete Character"));
    if (forcingDestructionOfPersonas) {
        // The cues are collected first and removed afterwards, because unlinking items during the
        // walk would change the tree being walked. A cue with no string at all is not collected.
        std::vector<Persona *> emptyCues;
        rootItem().forSelfAndEachDescendant([&emptyCues](BaseItem &item) {
            auto *cue = dynamic_cast<Persona *>(&item);
            const Text *text = cue ? cue->text() : nullptr;
            const std::optional<QString> string = text ? text->string() : std::nullopt;
            if (string && string->isEmpty())
                emptyCues.push_back(cue);
        });
        for (Persona *cue : emptyCues) {
            // An empty character named by an empty cue goes along with it. It is looked up before
            // the cue's text is destroyed and the cue unlinked.
            if (Charakter *named = cue->charakter(); named && named->empty())
                deleteWithItsNodes(*named);
            cue->destroyText();
            cue->unlink();
            cue->deleteFromContext();
        }
        rootItem().repair();
    }
    // The loop above may already have deleted this very character, if it was empty and an empty
    // cue named it, so it is deleted only while it still has a context.
    if (charakter.context())
        deleteWithItsNodes(charakter);
}

// Counts cues, comparing the character object and not the name, so two characters with the same
// name are counted apart.
int EditorController::speaks(const Charakter &charakter) const
{
    int cues = 0;
    rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *cue = dynamic_cast<Persona *>(&item); cue && cue->charakter() == &charakter)
            ++cues;
    });
    return cues;
}

// The revision's set records who is highlighted, the background tasks are told of the character,
// and only then is every item queued, so the queued work finds both up to date.
void EditorController::highlight(Charakter &charakter)
{
    highlightStatementsFor(charakter);
    backgroundTasks().addHighlightCharacter(&charakter);
    highlightAgain();
}

void EditorController::removeHighlight(Charakter &charakter)
{
    removeHighlightStatementsFor(charakter);
    backgroundTasks().removeHighlightCharacter(&charakter);
    highlightAgain();
}

void EditorController::highlightAgain()
{
    BackgroundTaskManager &tasks = backgroundTasks();
    // The items are only queued here; the highlighting itself is left to the background tasks.
    rootItem().forSelfAndEachDescendant([&tasks](BaseItem &item) { tasks.add(&item, BackgroundTaskType::highlight); });
    redisplayAllPagesPageMajor();
}

bool EditorController::highlighted(const Charakter &charakter) const
{
    return revision().highlighted().contains(&charakter);
}

// Changes the revision's set and nothing else. Callers that want the pages to follow use
// highlight, which also queues the items and redisplays.
void EditorController::highlightStatementsFor(Charakter &charakter)
{
    revision().addToHighlighted(&charakter);
}

void EditorController::removeHighlightStatementsFor(Charakter &charakter)
{
    revision().removeFromHighlighted(&charakter);
}

// --- The current scene -------------------------------------------------------------------------------------

bool EditorController::isNonSpeaking(const Charakter &charakter) const
{
    Scene *scene = currentScene();
    return scene && charakter.nonSpeakingInScene().contains(scene);
}

void EditorController::setAsNonSpeaking(Charakter &charakter)
{
    if (!editable())
        return;
    if (Scene *scene = currentScene())
        scene->addToNonSpeaking(&charakter);
    // The proxies are laid out again before the canvases are refreshed, also when there is no
    // current scene.
    proxies().relayout();
    canvases().refreshArea();
}

void EditorController::removeAsNonSpeaking(Charakter &charakter)
{
    if (!editable())
        return;
    if (Scene *scene = currentScene())
        scene->removeFromNonSpeaking(&charakter);
    proxies().relayout();
    canvases().refreshArea();
}

bool EditorController::insideCurrentScene(const Charakter &charakter) const
{
    Scene *scene = currentScene();
    return scene && scene->contains(charakter);
}

ArcBeat *EditorController::arcBeatFor(Charakter *charakter, Scene *scene) const
{
    return ArcBeat::findBy(charakter, scene);
}

// Unlike arcBeatFor, which only looks and may return null, this creates a beat when none is found,
// so a call can change the model.
ArcBeat *EditorController::nonEmptyArcBeatFor(Charakter *charakter, Scene *scene)
{
    if (ArcBeat *found = ArcBeat::findBy(charakter, scene))
        return found;
    return ArcBeat::createFor(charakter, scene);
}

// --- New planning objects and notes ------------------------------------------------------------------------

Charakter *EditorController::createCharakterAtCaret()
{
    // The step is opened before the object is made, so the creation falls inside it. The caret is
    // not consulted: the character is created for the revision.
    const UndoStep step(*this, QStringLiteral("New Character"));
    return Charakter::create(&revision());
}

Location *EditorController::createLocationAtCaret()
{
    const UndoStep step(*this, QStringLiteral("New Location"));
    return Location::create(revision());
}

Props *EditorController::createPropsAtCaret()
{
    const UndoStep step(*this, QStringLiteral("New Prop"));
    return Props::create(revision());
}

Note *EditorController::createNoteAtCaret(NoteType type)
{
    if (!editable())
        return nullptr;
    // A general note belongs to no item, so it is created with a null item even when there is a
    // selection. Other types are attached to the selection's start item and cannot be made without
    // one.
    BaseItem *item = type == NoteType::generalNote ? nullptr : selection().startItem();
    if (type != NoteType::generalNote && !item)
        return nullptr;
    // Filled in by the edit below; it stays null if the edit does not run.
    Note *note = nullptr;
    structuralEdit(QStringLiteral("New Note"), [&] { note = Note::create(*objectContext(), item, &revision(), type); });
    return note;
}

void EditorController::destroy(Note &note)
{
    if (!editable())
        return;
    structuralEdit(QStringLiteral("Delete Note"), [&note] { note.deleteFromContext(); });
}

void EditorController::focus()
{
    forEachDelegate([](EditorDelegate &delegate) { delegate.locate(); });
}

// --- Links of the current paragraph ------------------------------------------------------------------------

BaseItem *EditorController::sceneOrSelectedItem() const
{
    // A scene heading stands for its whole scene: with the selection starting in one, links are
    // read from and written to the scene. A heading outside a scene, like other items, stands for
    // itself, and without a selection the result is null.
    BaseItem *start = selection().startItem();
    if (start && start->type() == ItemType::intExt) {
        if (Scene *scene = start->enclosingScene())
            return scene;
    }
    return start;
}

// Stricter than the versions for props and locations: only a general paragraph outside the table
// of contents, or a scene heading, can take a character.
bool EditorController::canAdd(const Charakter &charakter) const
{
    BaseItem *start = selection().startItem();
    if (!start)
        return false;
    const bool paragraph = start->type() == ItemType::general && !insideTableOfContents(*start);
    if (!paragraph && start->type() != ItemType::intExt)
        return false;
    return !linked(charakter);
}

// Any selected item will do here, whatever its type, as long as the prop is not linked to it yet.
bool EditorController::canAdd(const Props &props) const
{
    return sceneOrSelectedItem() && !linked(props);
}

bool EditorController::canAdd(const Location &location) const
{
    return sceneOrSelectedItem() && !linked(location);
}

// Looks only at the item the links go to. In a heading that is the scene, so a character linked
// just to a paragraph of the scene does not count.
bool EditorController::linked(const Charakter &charakter) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookCharacters().contains(&charakter);
}

bool EditorController::linked(const Props &props) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookProps().contains(&props);
}

bool EditorController::linked(const Location &location) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookLocations().contains(&location);
}

// Checks neither the item's type nor an existing link; canAdd answers that beforehand. Both use
// the same target, so what canAdd reports is about the item changed here.
void EditorController::addToItem(Charakter &charakter)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->addToBookCharacters(&charakter);
}

void EditorController::addToItem(Props &props)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->addToBookProps(&props);
}

void EditorController::addToItem(Location &location)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->addToBookLocations(&location);
}

void EditorController::removeFromParagraph(Charakter &charakter)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->removeFromBookCharacters(&charakter);
}

void EditorController::removeFromParagraph(Props &props)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->removeFromBookProps(&props);
}

void EditorController::removeFromParagraph(Location &location)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && editable())
        target->removeFromBookLocations(&location);
}

// --- The marker of an item with alternative texts ----------------------------------------------------------

void EditorController::drawAltIn(QPainter &painter, const QString &string, double zoomLevel, const QRectF &rect, bool dark)
{
    // The rectangle comes in unzoomed units. The box is scaled by hand, while the text call at the
    // end takes the original rectangle and the zoom; passing it the scaled one would apply the
    // zoom twice.
    const QRectF scaled(rect.x() * zoomLevel, rect.y() * zoomLevel, rect.width() * zoomLevel, rect.height() * zoomLevel);
    // Grown outwards to whole units, then shifted by half a unit so that a one-unit pen covers
    // whole pixels on an unscaled painter. At zoom 1.5, a rectangle at 10.2, 5.1 of size 8 by 6
    // scales to 15.3, 7.65 of size 12 by 9, and becomes 15.5, 7.5 of size 13 by 10.
    const QRectF box = QRectF(scaled.toAlignedRect()).translated(0.5, 0.5);
    painter.save();
    // The box is white whatever `dark` says; the flag is passed on only to the text drawing.
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    painter.drawRect(box);
    painter.restore();

    TextAttributes attributes;
    attributes.font = Font::systemFont(6);
    attributes.foregroundColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    attributes.paragraphStyle = centred;
    textRenderer().simpleDraw(painter, AttributedString(string, attributes), rect, zoomLevel, dark, std::nullopt);
}
