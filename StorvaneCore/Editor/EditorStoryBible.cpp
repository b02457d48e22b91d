// A window's side of the story bible: characters, notes, scenes and the links of the current paragraph
// to characters, props and locations.
#include "Editor/EditorStoryBible.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"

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
#include "Tree/ItemSplitting.h"

#include <QPainter>

#include <algorithm>

namespace {

// How far back the next-speaker prediction looks for recent speakers.
constexpr int recentSpeakerReach = 30;

// Deletes a character with its nodes in every sociogram and the relations at them: a sociogram never
// keeps a node of nobody. One undo brings all of them back together.
void deleteWithItsNodes(Charakter &charakter)
{
    for (SociogramNode *node : charakter.socioNodes().toVector()) {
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

QString textOf(const BaseItem &item)
{
    const Text *text = item.text();
    return text ? text->string().value_or(QString()) : QString();
}

// One step backwards through the tree: into the last child, else to the previous sibling, else to the
// previous sibling of the nearest ancestor that has one.
BaseItem *stepBack(BaseItem *item)
{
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

} // namespace

// --- Lists -------------------------------------------------------------------------------------------------

std::vector<Charakter *> EditorStoryBible::allCharacters() const
{
    return Charakter::find(&m_context.controller.revision());
}

std::vector<Props *> EditorStoryBible::allProps() const
{
    return Props::find(m_context.controller.revision());
}

std::vector<Note *> EditorStoryBible::allNotes(NoteType type) const
{
    std::vector<Note *> notes = Note::all(m_context.controller.revision());
    std::erase_if(notes, [type](const Note *note) { return note->type() != qint64(type); });
    return notes;
}

std::vector<Scene *> EditorStoryBible::allScenes() const
{
    std::vector<Scene *> scenes;
    m_context.controller.rootItem().forSelfAndEachDescendant([&scenes](BaseItem &item) {
        if (auto *scene = dynamic_cast<Scene *>(&item))
            scenes.push_back(scene);
    });
    return scenes;
}

// --- Names -------------------------------------------------------------------------------------------------

QStringList EditorStoryBible::allShortnamesCanonized(const Persona &persona) const
{
    const Text *text = persona.text();
    const std::optional<QString> typed = text ? text->string() : std::nullopt;
    if (!typed)
        return {};
    const QString cue = typed->toUpper();
    const QStringList names = Charakter::allShortnamesCanonized(*persona.context(), &m_context.controller.revision());
    QStringList starting;
    QStringList inside;
    for (const QString &name : names) {
        if (!cue.isEmpty() && name.startsWith(cue))
            starting << name;
        else if (cue.isEmpty() ? !name.isEmpty() : (name.contains(cue) && name != cue))
            inside << name;
    }
    return starting + inside;
}

std::vector<Charakter *> EditorStoryBible::predictedCharakters(const QString &prefix,
                                                               const Persona *activePersona) const
{
    Q_UNUSED(activePersona)
    std::vector<Charakter *> ranked;
    auto rank = [&ranked](Charakter *charakter) {
        if (std::find(ranked.begin(), ranked.end(), charakter) == ranked.end())
            ranked.push_back(charakter);
    };
    // Recent speakers, nearest first; the nearest one (who just spoke) is passed over.
    bool passedLastSpeaker = false;
    BaseItem *item = m_context.selection.startItem();
    for (int visited = 0; item && visited < recentSpeakerReach; ++visited) {
        item = stepBack(item);
        auto *cue = dynamic_cast<Persona *>(item);
        if (!cue || !cue->charakter())
            continue;
        if (passedLastSpeaker)
            rank(cue->charakter());
        passedLastSpeaker = true;
    }
    for (Charakter *charakter : Charakter::find(&m_context.controller.revision()))
        rank(charakter);
    if (prefix.isEmpty())
        return ranked;

    const QString wanted = prefix.toUpper();
    std::erase_if(ranked, [&wanted](const Charakter *charakter) {
        const QString name = charakter->fullname();
        return name.isEmpty() || !name.startsWith(wanted) || charakter->canonized() == wanted;
    });
    return ranked;
}

std::pair<QString, std::vector<std::pair<QString, Charakter *>>> EditorStoryBible::characterNameCompletition() const
{
    BaseItem *item = m_context.selection.startItem();
    QString word;
    if (item) {
        const QString text = textOf(*item);
        const QString before = text.left(TextUnits::utf16Offset(text, m_context.selection.startOffset()));
        word = before.mid(before.lastIndexOf(QLatin1Char(' ')) + 1).trimmed();
    }
    return {word, Charakter::smartNameCompletition(m_context.controller.pageQueries().currentScene(),
                                                   &m_context.controller.revision(), word, 0)};
}

std::vector<std::pair<QString, IntExt *>> EditorStoryBible::predictedLocations(const IntExt *activeIntExt) const
{
    if (!activeIntExt || !activeIntExt->context() || activeIntExt->removedFromContext())
        return {};
    return Location::predicted(m_context.controller.revision(), *activeIntExt);
}

// --- Characters --------------------------------------------------------------------------------------------

void EditorStoryBible::renameCharakter(Charakter &charakter, const QString &newName)
{
    if (charakter.name().toUpper() == newName.toUpper() || !m_context.controller.editable())
        return;
    QString name = newName;
    name.replace(QLatin1Char('('), QLatin1Char('[')).replace(QLatin1Char(')'), QLatin1Char(']'));
    m_context.controller.structuralEdit(QStringLiteral("Rename Character"), [&] {
        // The cues are found by the name the character still has.
        m_context.controller.rootItem().forSelfAndEachDescendant([&charakter](BaseItem &item) {
            if (auto *cue = dynamic_cast<Persona *>(&item); cue && cue->matches(charakter))
                cue->updateFromCharacter(&charakter);
        });
        charakter.setName(name);
    });
}

void EditorStoryBible::destroy(Charakter &charakter, bool forcingDestructionOfPersonas)
{
    if (!m_context.controller.editable())
        return;
    const UndoStep step(m_context.controller, QStringLiteral("Delete Character"));
    if (forcingDestructionOfPersonas) {
        std::vector<Persona *> emptyCues;
        m_context.controller.rootItem().forSelfAndEachDescendant([&emptyCues](BaseItem &item) {
            auto *cue = dynamic_cast<Persona *>(&item);
            const Text *text = cue ? cue->text() : nullptr;
            const std::optional<QString> string = text ? text->string() : std::nullopt;
            if (string && string->isEmpty())
                emptyCues.push_back(cue);
        });
        for (Persona *cue : emptyCues) {
            if (Charakter *named = cue->charakter(); named && named->empty())
                deleteWithItsNodes(*named);
            cue->destroyText();
            cue->unlink();
            cue->deleteFromContext();
        }
        m_context.controller.rootItem().repair();
    }
    if (charakter.context())
        deleteWithItsNodes(charakter);
}

int EditorStoryBible::speaks(const Charakter &charakter) const
{
    int cues = 0;
    m_context.controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        if (auto *cue = dynamic_cast<Persona *>(&item); cue && cue->charakter() == &charakter)
            ++cues;
    });
    return cues;
}

void EditorStoryBible::highlight(Charakter &charakter)
{
    highlightStatementsFor(charakter);
    m_context.controller.backgroundTasks().addHighlightCharacter(&charakter);
    highlightAgain();
}

void EditorStoryBible::removeHighlight(Charakter &charakter)
{
    removeHighlightStatementsFor(charakter);
    m_context.controller.backgroundTasks().removeHighlightCharacter(&charakter);
    highlightAgain();
}

void EditorStoryBible::highlightAgain()
{
    BackgroundTaskManager &tasks = m_context.controller.backgroundTasks();
    m_context.controller.rootItem().forSelfAndEachDescendant(
        [&tasks](BaseItem &item) { tasks.add(&item, BackgroundTaskType::highlight); });
    m_context.controller.delegates().redisplayAllPagesPageMajor();
}

bool EditorStoryBible::highlighted(const Charakter &charakter) const
{
    return m_context.controller.revision().highlighted().contains(&charakter);
}

void EditorStoryBible::highlightStatementsFor(Charakter &charakter)
{
    m_context.controller.revision().addToHighlighted(&charakter);
}

void EditorStoryBible::removeHighlightStatementsFor(Charakter &charakter)
{
    m_context.controller.revision().removeFromHighlighted(&charakter);
}

// --- The current scene -------------------------------------------------------------------------------------

bool EditorStoryBible::isNonSpeaking(const Charakter &charakter) const
{
    Scene *scene = m_context.controller.pageQueries().currentScene();
    return scene && charakter.nonSpeakingInScene().contains(scene);
}

void EditorStoryBible::setAsNonSpeaking(Charakter &charakter)
{
    if (!m_context.controller.editable())
        return;
    if (Scene *scene = m_context.controller.pageQueries().currentScene())
        scene->addToNonSpeaking(&charakter);
    m_context.proxies.relayout();
    m_context.canvases.refreshArea();
}

void EditorStoryBible::removeAsNonSpeaking(Charakter &charakter)
{
    if (!m_context.controller.editable())
        return;
    if (Scene *scene = m_context.controller.pageQueries().currentScene())
        scene->removeFromNonSpeaking(&charakter);
    m_context.proxies.relayout();
    m_context.canvases.refreshArea();
}

bool EditorStoryBible::insideCurrentScene(const Charakter &charakter) const
{
    Scene *scene = m_context.controller.pageQueries().currentScene();
    return scene && scene->contains(charakter);
}

ArcBeat *EditorStoryBible::arcBeatFor(Charakter *charakter, Scene *scene) const
{
    return ArcBeat::findBy(charakter, scene);
}

ArcBeat *EditorStoryBible::nonEmptyArcBeatFor(Charakter *charakter, Scene *scene)
{
    if (ArcBeat *found = ArcBeat::findBy(charakter, scene))
        return found;
    return ArcBeat::createFor(charakter, scene);
}

// --- New planning objects and notes ------------------------------------------------------------------------

Charakter *EditorStoryBible::createCharakterAtCaret()
{
    const UndoStep step(m_context.controller, QStringLiteral("New Character"));
    return Charakter::create(&m_context.controller.revision());
}

Location *EditorStoryBible::createLocationAtCaret()
{
    const UndoStep step(m_context.controller, QStringLiteral("New Location"));
    return Location::create(m_context.controller.revision());
}

Props *EditorStoryBible::createPropsAtCaret()
{
    const UndoStep step(m_context.controller, QStringLiteral("New Prop"));
    return Props::create(m_context.controller.revision());
}

Note *EditorStoryBible::createNoteAtCaret(NoteType type)
{
    if (!m_context.controller.editable())
        return nullptr;
    BaseItem *item = type == NoteType::generalNote ? nullptr : m_context.selection.startItem();
    if (type != NoteType::generalNote && !item)
        return nullptr;
    Note *note = nullptr;
    m_context.controller.structuralEdit(QStringLiteral("New Note"), [&] {
        note = Note::create(*m_context.controller.objectContext(), item, &m_context.controller.revision(), type);
    });
    return note;
}

void EditorStoryBible::destroy(Note &note)
{
    if (!m_context.controller.editable())
        return;
    m_context.controller.structuralEdit(QStringLiteral("Delete Note"), [&note] { note.deleteFromContext(); });
}

// --- Links of the current paragraph ------------------------------------------------------------------------

BaseItem *EditorStoryBible::sceneOrSelectedItem() const
{
    BaseItem *start = m_context.selection.startItem();
    if (start && start->type() == ItemType::intExt) {
        if (Scene *scene = start->enclosingScene())
            return scene;
    }
    return start;
}

bool EditorStoryBible::canAdd(const Charakter &charakter) const
{
    BaseItem *start = m_context.selection.startItem();
    if (!start)
        return false;
    const bool paragraph
        = start->type() == ItemType::general && !ItemSplitting::container(*start, ItemType::tocContainer);
    if (!paragraph && start->type() != ItemType::intExt)
        return false;
    return !linked(charakter);
}

bool EditorStoryBible::canAdd(const Props &props) const
{
    return sceneOrSelectedItem() && !linked(props);
}

bool EditorStoryBible::canAdd(const Location &location) const
{
    return sceneOrSelectedItem() && !linked(location);
}

bool EditorStoryBible::linked(const Charakter &charakter) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookCharacters().contains(&charakter);
}

bool EditorStoryBible::linked(const Props &props) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookProps().contains(&props);
}

bool EditorStoryBible::linked(const Location &location) const
{
    BaseItem *target = sceneOrSelectedItem();
    return target && target->bookLocations().contains(&location);
}

void EditorStoryBible::addToItem(Charakter &charakter)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->addToBookCharacters(&charakter);
}

void EditorStoryBible::addToItem(Props &props)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->addToBookProps(&props);
}

void EditorStoryBible::addToItem(Location &location)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->addToBookLocations(&location);
}

void EditorStoryBible::removeFromParagraph(Charakter &charakter)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->removeFromBookCharacters(&charakter);
}

void EditorStoryBible::removeFromParagraph(Props &props)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->removeFromBookProps(&props);
}

void EditorStoryBible::removeFromParagraph(Location &location)
{
    if (BaseItem *target = sceneOrSelectedItem(); target && m_context.controller.editable())
        target->removeFromBookLocations(&location);
}
