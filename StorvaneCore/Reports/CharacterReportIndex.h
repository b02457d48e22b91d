#pragma once

#include <QHash>

#include <vector>

class BaseItem;
class Card;
class Charakter;
class Dialogue;
class Revision;
class Scene;
class Sociogram;

// What the character report asks of every character, found for all characters of a revision in one walk
// of its tree, one pass over its cards and one over its sociograms' nodes, so that a report grows linearly
// with the story. Each answer equals the character's own query of the same name (Charakter,
// Card::find, Sociogram::containing), in the same order.
//
// A snapshot: valid until the revision's tree, cards or sociograms change. Main thread only.
class CharacterReportIndex
{
public:
    explicit CharacterReportIndex(Revision &revision);

    const Revision &revision() const { return m_revision; }

    int numberOfScenesOrSections(const Charakter &charakter) const;
    int numberOfChapters(const Charakter &charakter) const;
    int numberOfDialogs(const Charakter &charakter) const;
    int numberOfSociograms(const Charakter &charakter) const { return int(sociograms(charakter).size()); }
    const std::vector<Scene *> &scenes(const Charakter &charakter) const;
    const std::vector<Dialogue *> &dialogsIn(const Charakter &charakter, const Scene *scene) const;
    const std::vector<Card *> &cards(const Charakter &charakter) const;
    const std::vector<Sociogram *> &sociograms(const Charakter &charakter) const;

private:
    struct Appearances
    {
        int scenesOrSections = 0;
        int chapters = 0;
        int dialogs = 0;
        const BaseItem *countedScene = nullptr; // the last scene whose cue counted
        std::vector<Scene *> scenes;
        QHash<const Scene *, std::vector<Dialogue *>> dialogues;
        std::vector<Card *> cards;
        std::vector<Sociogram *> sociograms;
    };

    void walkTree();
    void collectCards();
    void collectSociograms();
    const Appearances *find(const Charakter &charakter) const;

    Revision &m_revision;
    QHash<const Charakter *, Appearances> m_appearances;
};
