/*
 * Follows the link between the text of a cue and the character it names, in both directions. The
 * first tests cover the pure text rules: splitting off an extension, comparing names and
 * completing them. The CueScenarios tests then change cue texts and let buildCharakter create,
 * rename, swap or drop characters, while PersonaSync carries a changed character name back into
 * the cues. Text has to be replaced before buildCharakter runs, since the character is chosen from
 * it.
 */
#include "KindsTestSupport.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Persona.h"
#include "Model/PersonaSync.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the entries and drops the characters, so the offered texts can be compared as
// a plain list.
QStringList suffixes(const std::vector<std::pair<QString, Charakter *>> &entries)
{
    QStringList result;
    for (const auto &entry : entries)
        result << entry.first;
    return result;
}

TEST(Persona, trimmedNameSplitsNameAndExtension)
{
    struct Case
    {
        std::optional<QString> text;
        QString name;
        std::optional<QString> extension;
    };
    // The name comes back trimmed and upper-cased: "  John  (V.O.) " splits into "JOHN" and
    // "(V.O.)". No parentheses means no extension, whereas "()" is one, and a missing name or a
    // nil text gives an empty name.
    const Case cases[] = {
        {QStringLiteral("  John  (V.O.) "), QStringLiteral("JOHN"), QStringLiteral("(V.O.)")},
        {QStringLiteral("MARY"), QStringLiteral("MARY"), std::nullopt},
        {QStringLiteral("(O.S.)"), QString(), QStringLiteral("(O.S.)")},
        {QStringLiteral("ANN ()"), QStringLiteral("ANN"), QStringLiteral("()")},
        {std::nullopt, QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        const Persona::CueName split = Persona::trimmedName(c.text);
        EXPECT_EQ(split.name, c.name) << c.text.value_or(QStringLiteral("nil")).toStdString();
        EXPECT_EQ(split.extension, c.extension) << c.text.value_or(QStringLiteral("nil")).toStdString();
    }
}

TEST(Persona, isOneComparesNamePartsWithoutExtensions)
{
    TestDocument document;
    Charakter *john = named(document, QStringLiteral("John"));
    Charakter *johnny = named(document, QStringLiteral("Johnny"));
    Charakter *mary = named(document, QStringLiteral("Mary (V.O.)"));
    Charakter *maryAnn = named(document, QStringLiteral("Mary\nAnn"));
    struct Case
    {
        QString cue;
        std::vector<Charakter *> charakters;
        bool isOne;
    };
    // One match anywhere in the list is enough, but the names must be equal as a whole: JOHN does
    // not match Johnny. An empty list never matches.
    const Case cases[] = {
        {QStringLiteral("john (o.s.)"), {johnny, john}, true},
        {QStringLiteral("  JOHN  "), {john}, true},
        {QStringLiteral("john (o.s.)"), {johnny}, false},
        {QStringLiteral("JOHN"), {}, false},
        {QStringLiteral("MARY"), {mary}, true}, // the character's own extension does not count either
        {QStringLiteral("MARY (V.O.)"), {john, johnny}, false},
        {QStringLiteral("MARYANN"), {maryAnn}, true}, // compared with the name without line feeds
        {QStringLiteral("MARY ANN"), {maryAnn}, false},
    };
    for (const Case &c : cases) {
        auto *persona = static_cast<Persona *>(document.item(ItemType::persona, c.cue));
        EXPECT_EQ(persona->isOne(c.charakters), c.isOne) << c.cue.toStdString();
    }
}

// Each entry pairs the rest of a name, as it would follow the typed prefix, with its character.
TEST(Charakter, nameCompletionAdaptsTheCaseAndOffersEachTextOnce)
{
    TestDocument document;
    Charakter *mary = named(document, QStringLiteral("Mary-Ann Smith"));
    named(document, QStringLiteral("John Smith"));
    named(document, QStringLiteral("Mark"));
    struct Case
    {
        QString prefix;
        QStringList expected;
    };
    // Two capitals such as "MA" turn the rest into capitals, "RK", but a lone "M" may just be the
    // start of a name and leaves the rest as stored. A prefix that already is the whole name,
    // whatever its case, offers an empty rest.
    const Case cases[] = {
        {QStringLiteral("Ma"), {QStringLiteral("rk"), QStringLiteral("ry-Ann Smith")}},
        {QStringLiteral("MA"), {QStringLiteral("RK"), QStringLiteral("RY-ANN SMITH")}},
        {QStringLiteral("M"), {QStringLiteral("ark"), QStringLiteral("ary-Ann Smith")}},
        {QStringLiteral("John"), {QStringLiteral(" Smith")}},
        {QStringLiteral("mark"), {QString()}},
        {QStringLiteral("x"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(suffixes(Charakter::smartNameCompletition(nullptr, document.revision(), c.prefix, 0)), c.expected)
            << c.prefix.toStdString();

    // A character speaking in the scene comes first, and the full list does not repeat it.
    TreeNotation::build(document, document.root(), QStringLiteral("S(H St(P:MARY-ANN_SMITH D:hi))"));
    BaseItem *scene = document.root()->firstChild();
    // Linked by hand because nothing in this test builds characters from cues. The link lifts Mary
    // above Mark, who came first in the list without a scene.
    static_cast<Persona *>(scene->firstChild()->next()->firstChild())->setCharakter(mary);
    const auto entries = Charakter::smartNameCompletition(scene, document.revision(), QStringLiteral("Ma"), 0);
    EXPECT_EQ(suffixes(entries), (QStringList{QStringLiteral("ry-Ann Smith"), QStringLiteral("rk")}));
    EXPECT_EQ(entries.front().second, mary);
}

class CueScenarios : public ::testing::Test
{
protected:
    TestDocument document;

    // Each call appends another scene with a single cue and types the text into it, so a test can
    // hold several cues, which are found through the last scene.
    Persona *cue(const QString &text)
    {
        TreeNotation::build(document, document.root(), QStringLiteral("S(H St(P D:hi))"));
        auto *persona = static_cast<Persona *>(lastScene()->firstChild()->next()->firstChild());
        retype(persona, text);
        return persona;
    }
    // The root must already have a child, otherwise the loop would start from a null pointer.
    BaseItem *lastScene()
    {
        BaseItem *last = document.root()->firstChild();
        while (last->next())
            last = last->next();
        return last;
    }
    void retype(Persona *persona, const QString &text)
    {
        persona->text()->replace(text, std::nullopt, std::nullopt, std::nullopt);
        // Looked up anew each time, because an earlier call may have created, renamed or dropped a
        // character.
        QHash<QString, Charakter *> table = Charakter::lookupTable(document.revision());
        persona->buildCharakter(table);
    }
};

TEST_F(CueScenarios, aNewCueCreatesItsCharacterAndRetypingItsOnlyCueRenamesIt)
{
    Persona *persona = cue(QStringLiteral("john (o.s.)"));
    ASSERT_NE(persona->charakter(), nullptr);
    Charakter *john = persona->charakter();
    EXPECT_EQ(john->name(), QStringLiteral("JOHN"));
    // No character is called JOHNNY and no other cue uses JOHN, so the character is renamed in
    // place: the pointer stays the same and no second character appears.
    retype(persona, QStringLiteral("JOHNNY"));
    EXPECT_EQ(persona->charakter(), john);
    EXPECT_EQ(john->name(), QStringLiteral("JOHNNY"));
    EXPECT_EQ(Charakter::find(document.revision()).size(), 1u);
}

TEST_F(CueScenarios, retypingACueToAnotherNameMovesItAndDropsTheEmptiedCharacter)
{
    Persona *ann = cue(QStringLiteral("ANN"));
    Persona *bob = cue(QStringLiteral("BOB"));
    // Remembered now, since after the retyping the cue leads to Ann's character and no longer to
    // this one.
    Charakter *bobCharakter = bob->charakter();
    retype(bob, QStringLiteral("ANN (V.O.)"));
    EXPECT_EQ(bob->charakter(), ann->charakter());
    EXPECT_TRUE(bobCharakter->removedFromContext());
    EXPECT_EQ(Charakter::find(document.revision()).size(), 1u);
}

TEST_F(CueScenarios, aCharacterWithAnActorSurvivesLosingItsCue)
{
    Persona *ann = cue(QStringLiteral("ANN"));
    Persona *bob = cue(QStringLiteral("BOB"));
    Charakter *bobCharakter = bob->charakter();
    // The actor is information beyond the name, which would be lost if the character were dropped
    // together with its last cue.
    bobCharakter->setActor(QStringLiteral("Someone"));
    retype(bob, QStringLiteral("ANN"));
    EXPECT_EQ(bob->charakter(), ann->charakter());
    EXPECT_FALSE(bobCharakter->removedFromContext());

    // Destroying a cue takes only a character that holds nothing but its name.
    Charakter *annCharakter = ann->charakter();
    // Takes the second cue away first, so that the one about to be destroyed is the last that
    // still refers to Ann.
    bob->setCharakter(nullptr);
    ann->beforeDestroy();
    EXPECT_TRUE(annCharakter->removedFromContext());
}

TEST_F(CueScenarios, aRenameRewritesTheCuesAndKeepsTheirExtensions)
{
    Persona *first = cue(QStringLiteral("JOHN (CONT'D)"));
    Charakter *john = first->charakter();
    Persona *second = cue(QStringLiteral("john"));
    // Makes sure both cues belong to one character before it is renamed.
    second->setCharakter(john);
    john->setName(QStringLiteral("Johnny"));
    // Writes the upper-cased new name into the cues of this character and leaves the rest alone:
    // "JOHN (CONT'D)" becomes "JOHNNY (CONT'D)".
    PersonaSync::rebuildPersonas(document.root(), john);
    EXPECT_EQ(first->text()->string(), QStringLiteral("JOHNNY (CONT'D)"));
    EXPECT_EQ(second->text()->string(), QStringLiteral("JOHNNY"));

    // A cue that differs only in case stays as typed.
    john->setName(QStringLiteral("John"));
    PersonaSync::rebuildPersonas(document.root(), john);
    // Replaced directly and not through retype, so buildCharakter does not run and only the
    // rebuilding that follows is tested.
    second->text()->replace(QStringLiteral("john"), std::nullopt, std::nullopt, std::nullopt);
    PersonaSync::rebuildPersonas(document.root(), john);
    EXPECT_EQ(second->text()->string(), QStringLiteral("john"));
    EXPECT_EQ(static_cast<Statement *>(second->parent())->charakter(), john);
}

TEST(ArcBeat, findByAnswersTheCreatedBeatAndDescribesItself)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H G:a)"));
    auto *scene = static_cast<Scene *>(document.root()->firstChild());
    Charakter *ann = named(document, QStringLiteral("Ann"));
    EXPECT_EQ(ArcBeat::findBy(ann, scene), nullptr);
    ArcBeat *beat = ArcBeat::createFor(ann, scene);
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(ArcBeat::findBy(ann, scene), beat);
    // An arc beat is content too, so a character that has one no longer counts as empty.
    EXPECT_FALSE(ann->empty());
    beat->setCharakter(nullptr);
    beat->setScene(nullptr);
    // Both links were cleared above, and the description has to cope with that by putting "nc" and
    // "ns" in their places.
    EXPECT_EQ(beat->description(), QStringLiteral("ArcBeat nc ns"));
}

} // namespace
