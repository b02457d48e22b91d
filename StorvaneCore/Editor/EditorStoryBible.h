#pragma once

#include "Editor/EditorTopicContext.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class ArcBeat;
class BaseItem;
class Charakter;
class IntExt;
class Location;
class Note;
class Persona;
class Props;
class Scene;
enum class NoteType : qint64;

// One window's side of the story bible: characters, props, notes and scenes, and the links of the
// current paragraph to characters, props and locations.
//
// The current scene is the scene holding the selection's start item; the link target is that item,
// or for a scene heading its scene. Without a selection there is neither: the queries answer
// nothing and the commands do nothing. Renaming, destroying, linking, non-speaking marks and notes
// are script edits: refused where edits are (editable()).
class EditorStoryBible
{
public:
    explicit EditorStoryBible(const EditorTopicContext &context) : m_context(context) {}

    EditorStoryBible(const EditorStoryBible &) = delete;
    EditorStoryBible &operator=(const EditorStoryBible &) = delete;

    std::vector<Charakter *> allCharacters() const;
    std::vector<Props *> allProps() const;
    std::vector<Note *> allNotes(NoteType type) const;
    // Every scene below the root, in pre-order.
    std::vector<Scene *> allScenes() const;
    // Upper-case names for a cue: those beginning with the cue's text, then those holding it elsewhere.
    QStringList allShortnamesCanonized(const Persona &persona) const;
    // The likely next speakers: the recent speakers before the caret (up to 30 items back, the last one
    // put behind), then every other character; with a prefix only names beginning with it, not equal
    // to it. `activePersona` is not read.
    std::vector<Charakter *> predictedCharakters(const QString &prefix, const Persona *activePersona) const;
    // The word before the caret and the character names that complete it.
    std::pair<QString, std::vector<std::pair<QString, Charakter *>>> characterNameCompletition() const;
    std::vector<std::pair<QString, IntExt *>> predictedLocations(const IntExt *activeIntExt) const;
    // One structural undo step: every cue of the character takes the new name, "(" and ")" as "[" and
    // "]". Nothing when the names differ only in case.
    void renameCharakter(Charakter &charakter, const QString &newName);
    // Deletes the character; when forcing, first every cue with empty text (and its empty character).
    void destroy(Charakter &charakter, bool forcingDestructionOfPersonas);
    // The cues of the character below the root.
    int speaks(const Charakter &charakter) const;
    // Highlights the character's name (or stops), has every item looked at again and redraws every page.
    void highlight(Charakter &charakter);
    void removeHighlight(Charakter &charakter);
    bool highlighted(const Charakter &charakter) const;
    void highlightStatementsFor(Charakter &charakter);
    void removeHighlightStatementsFor(Charakter &charakter);
    bool isNonSpeaking(const Charakter &charakter) const;
    // Marks (unmarks) the character as present without speaking in the current scene, then lays out.
    void setAsNonSpeaking(Charakter &charakter);
    void removeAsNonSpeaking(Charakter &charakter);
    bool insideCurrentScene(const Charakter &charakter) const;
    ArcBeat *arcBeatFor(Charakter *charakter, Scene *scene) const;
    ArcBeat *nonEmptyArcBeatFor(Charakter *charakter, Scene *scene);
    Charakter *createCharakterAtCaret();
    Location *createLocationAtCaret();
    Props *createPropsAtCaret();
    // One structural undo step each. A general note hangs on no item; any other needs the selection.
    Note *createNoteAtCaret(NoteType type);
    void destroy(Note &note);
    bool canAdd(const Charakter &charakter) const;
    bool canAdd(const Props &props) const;
    bool canAdd(const Location &location) const;
    bool linked(const Charakter &charakter) const;
    bool linked(const Props &props) const;
    bool linked(const Location &location) const;
    void addToItem(Charakter &charakter);
    void addToItem(Props &props);
    void addToItem(Location &location);
    void removeFromParagraph(Charakter &charakter);
    void removeFromParagraph(Props &props);
    void removeFromParagraph(Location &location);

private:
    void highlightAgain();
    BaseItem *sceneOrSelectedItem() const;

    EditorTopicContext m_context;
};
