/*
 * Fills one hash of per-character results in the constructor and answers the later queries from it
 * by lookup. The tree walk, the cards and the sociograms each write their own fields of an entry,
 * so no pass reads what another found. An entry appears on the first write for a character; a
 * character without one occurs nowhere, and the getters turn that into 0 or an empty list. The
 * stored pointers belong to the model.
 */
#include "Reports/CharacterReportIndex.h"

#include "Model/Act.h"
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/Dialogue.h"
#include "Model/Fetching.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/Statement.h"

#include <QSet>

namespace {

// The characters named in the book links of the item's subtree.
QSet<const Charakter *> namedInSubtree(BaseItem &item)
{
    // A set, so that a character linked three times in one act adds only one to its chapters.
    QSet<const Charakter *> named;
    item.forSelfAndEachDescendant([&named](BaseItem &each) {
        for (const Charakter *charakter : each.bookCharacters())
            named.insert(charakter);
    });
    return named;
}

// The dialogues of the statement that holds the cue, as Charakter::dialogsIn() finds them; none for a
// cue outside a statement of its scene.
void addDialoguesOfCue(BaseItem &cue, Scene *scene, std::vector<Dialogue *> &dialogues)
{
    // Climbs from the cue's parent to the nearest statement. Reaching the scene or the top of the
    // tree first means that there is none, and nothing is added.
    BaseItem *statement = cue.parent();
    while (statement && statement != scene && !dynamic_cast<Statement *>(statement))
        statement = statement->parent();
    if (!statement || statement == scene)
        return;
    // Searches the whole statement, since the dialogues need not lie below the cue itself.
    statement->forSelfAndEachDescendant([&dialogues](BaseItem &each) {
        if (auto *dialogue = dynamic_cast<Dialogue *>(&each))
            dialogues.push_back(dialogue);
    });
}

} // namespace

CharacterReportIndex::CharacterReportIndex(Revision &revision)
    : m_revision(revision)
{
    walkTree();
    collectCards();
    collectSociograms();
}

void CharacterReportIndex::walkTree()
{
    // The root is asked for only while the revision has a context. Without a root the tree counts
    // stay empty, but cards and sociograms are still collected.
    BaseItem *root = m_revision.context() ? m_revision.root() : nullptr;
    if (!root)
        return;
    // The set answers whether a scene is already listed, while the vector keeps the order of
    // finding. A character with cues in scenes 2 and 5 and links in 1 and 2 gets 2, 5, 1.
    QHash<const Charakter *, QSet<const Scene *>> sceneSeen;
    const auto addScene = [&](const Charakter *charakter, Scene *scene) {
        if (scene && !sceneSeen[charakter].contains(scene)) {
            sceneSeen[charakter].insert(scene);
            m_appearances[charakter].scenes.push_back(scene);
        }
    };
    // Cues first, in tree order: the dialogues, the scenes they are in, and each scene (the last one
    // reached in tree order) counted once per character.
    BaseItem *current = nullptr;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (dynamic_cast<Scene *>(&item)) {
            current = &item;
            return;
        }
        auto *persona = dynamic_cast<Persona *>(&item);
        if (!persona)
            return;
        const Charakter *charakter = persona->charakter();
        // This reference stays valid across addScene(), which looks up the same key in
        // m_appearances and so inserts nothing there.
        Appearances &appearances = m_appearances[charakter];
        ++appearances.dialogs;
        // Comparing with the last counted scene is enough because the cues arrive in tree order.
        // Cues in scenes 1, 1 and 2 give three dialogs but two scenes; a cue before the first
        // scene counts as a dialog only.
        if (current && current != appearances.countedScene) {
            ++appearances.scenesOrSections;
            appearances.countedScene = current;
        }
        Scene *scene = item.enclosingScene();
        addScene(charakter, scene);
        if (scene && item.attached())
            addDialoguesOfCue(item, scene, appearances.dialogues[scene]);
    });
    // Then the book links: the scenes they are in, and per scene and per act each character named.
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        // A link outside a scene has no enclosing scene, and addScene() ignores the null.
        for (const Charakter *charakter : item.bookCharacters())
            addScene(charakter, item.enclosingScene());
        if (dynamic_cast<Act *>(&item))
            for (const Charakter *charakter : namedInSubtree(item))
                ++m_appearances[charakter].chapters;
    });
    // Adds to the same counter that the cues raised above, one per scene and character however
    // many links the scene holds.
    root->forScenesInSelfAndEachDescendant([&](BaseItem &scene) {
        for (const Charakter *charakter : namedInSubtree(scene))
            ++m_appearances[charakter].scenesOrSections;
    });
}

void CharacterReportIndex::collectCards()
{
    // Grouped first, because withArrowEnds() works on the complete card list of one character.
    QHash<const Charakter *, std::vector<Card *>> named;
    for (Card *card : Fetching::allIn<Card>(m_revision))
        if (const Charakter *charakter = card->charakter())
            named[charakter].push_back(card);
    for (auto each = named.begin(); each != named.end(); ++each)
        m_appearances[each.key()].cards = Card::withArrowEnds(each.value());
}

void CharacterReportIndex::collectSociograms()
{
    for (Sociogram *sociogram : Fetching::allIn<Sociogram>(m_revision)) {
        for (const SociogramNode *node : sociogram->sociogramNodes()) {
            if (!node->charakter())
                continue;
            std::vector<Sociogram *> &showing = m_appearances[node->charakter()].sociograms;
            // The nodes of one sociogram are visited together, so looking at the last entry is
            // enough to list it once, however many nodes show the character.
            if (showing.empty() || showing.back() != sociogram)
                showing.push_back(sociogram);
        }
    }
}

// Uses constFind() so that asking for an unknown character adds no entry. The pointer holds for
// the life of the index, as the hash is not changed after construction.
const CharacterReportIndex::Appearances *CharacterReportIndex::find(const Charakter &charakter) const
{
    const auto found = m_appearances.constFind(&charakter);
    return found == m_appearances.cend() ? nullptr : &found.value();
}

int CharacterReportIndex::numberOfScenesOrSections(const Charakter &charakter) const
{
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->scenesOrSections : 0;
}

int CharacterReportIndex::numberOfChapters(const Charakter &charakter) const
{
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->chapters : 0;
}

int CharacterReportIndex::numberOfDialogs(const Charakter &charakter) const
{
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->dialogs : 0;
}

const std::vector<Scene *> &CharacterReportIndex::scenes(const Charakter &charakter) const
{
    // Static, because the method returns a reference and needs a list that outlives the call.
    static const std::vector<Scene *> none;
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->scenes : none;
}

const std::vector<Dialogue *> &CharacterReportIndex::dialogsIn(const Charakter &charakter, const Scene *scene) const
{
    static const std::vector<Dialogue *> none;
    const Appearances *appearances = find(charakter);
    if (!appearances)
        return none;
    // A known character can still have no list for this scene, for instance when only a book link
    // names it there.
    const auto found = appearances->dialogues.constFind(scene);
    return found == appearances->dialogues.cend() ? none : found.value();
}

const std::vector<Card *> &CharacterReportIndex::cards(const Charakter &charakter) const
{
    static const std::vector<Card *> none;
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->cards : none;
}

const std::vector<Sociogram *> &CharacterReportIndex::sociograms(const Charakter &charakter) const
{
    static const std::vector<Sociogram *> none;
    const Appearances *appearances = find(charakter);
    return appearances ? appearances->sociograms : none;
}
