/*
 * Checks what scenes answer about their place in a document: lookup by text or id, order, cast,
 * locations and heading. Most of the trees are written as TreeNotation strings and built below the
 * document's root, and the tests then pick scenes by their position among their parent's children.
 * Because headings and statements are children too, these positions depend on the exact notation.
 * The cast test goes further: it edits a cue, links the cues to characters and only then queries
 * them.
 */
#include "KindsTestSupport.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so index must name a child that really is a scene. It counts from 0 and
// includes children of other kinds, such as an act's heading.
Scene *childSceneAt(BaseItem *parent, int index)
{
    return static_cast<Scene *>(childAt(parent, index));
}

// The heading of the scene without the prefix new screenplay headings start with; "none" without scene.
QString headingOf(const Scene *scene)
{
    // A missing scene becomes a word, so a table of expected strings can cover it as well.
    if (!scene)
        return QStringLiteral("none");
    return scene->tocText().remove(QStringLiteral("INT. "));
}

TEST(Scene, findByAnswersTheSceneOfTheLastTextWithThePrefix)
{
    TestDocument document;
    // Three texts start with apple: the title, one in scene ONE and apple_pie in scene TWO. The
    // title has no scene and TWO comes after ONE, so the answer is TWO.
    TreeNotation::build(document, document.root(),
                        QStringLiteral("TP(T:apple_title) S(H:ONE G:apple G:banana) S(H:TWO G:apple_pie G:cherry) "
                                       "S(H:THREE G:date)"));
    struct Case
    {
        QString prefix;
        QString scene;
    };
    const Case cases[] = {
        {QStringLiteral("apple"), QStringLiteral("TWO")}, // a later match replaces an earlier one
        {QStringLiteral("banana"), QStringLiteral("ONE")},
        {QStringLiteral("date"), QStringLiteral("THREE")},
        {QStringLiteral("INT. T"), QStringLiteral("THREE")}, // headings are texts too
        {QStringLiteral("Apple"), QStringLiteral("none")},   // case-sensitive
        {QStringLiteral("zebra"), QStringLiteral("none")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(headingOf(Scene::findBy(c.prefix, document.context(), document.root())), c.scene)
            << c.prefix.toStdString();

    // A title before the first scene belongs to no scene.
    TestDocument titled;
    TreeNotation::build(titled, titled.root(), QStringLiteral("TP(T:only_here) S(H:ONE G:x)"));
    EXPECT_EQ(Scene::findBy(QStringLiteral("only"), titled.context(), titled.root()), nullptr);
    // Without a root there is nothing to search, and the answer is null even though the document
    // holds the text.
    EXPECT_EQ(Scene::findBy(QStringLiteral("x"), titled.context(), nullptr), nullptr);
}

TEST(Scene, findByUniqueIdSearchesEveryRevision)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE G:x)"));
    // This revision is neither linked to the first one nor given a root, so its scene can be found
    // only by a search that does not start from the document's tree.
    auto *later = document.context().insert<Revision>();
    auto *elsewhere = static_cast<Scene *>(document.item(ItemType::scene, std::nullopt, later));
    Scene *one = childSceneAt(document.root(), 0);
    EXPECT_EQ(Scene::find(document.context(), one->uniqueId()), one);
    EXPECT_EQ(Scene::find(document.context(), elsewhere->uniqueId()), elsewhere);
    EXPECT_EQ(Scene::find(document.context(), QStringLiteral("no such id")), nullptr);
}

TEST(Scene, isBeforeComparesActsFirst)
{
    // The tree below has acts, so the document is made from the template with acts.
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(),
                        QStringLiteral("A(AI:ONE S(H:a) S(H:b) S(H:c)) A(AI:TWO S(H:d))"));
    BaseItem *first = document.root()->firstChild();
    // Child 0 of an act is its heading, so the scenes a, b and c are children 1, 2 and 3.
    Scene *a = childSceneAt(first, 1);
    Scene *c = childSceneAt(first, 3);
    Scene *d = childSceneAt(first->next(), 1);
    // Made without a place in the tree, so it has no position to compare.
    auto *loose = static_cast<Scene *>(document.item(ItemType::scene));
    struct Case
    {
        Scene *scene;
        Scene *other;
        bool before;
        const char *what;
    };
    // Scene c is child 3 of its act and d is child 1 of the next, so comparing positions alone
    // would put d first. A loose scene gives false in both directions, so false does not mean that
    // the other scene comes first.
    const Case cases[] = {
        {a, c, true, "a before c in one act"},
        {c, a, false, "c after a"},
        {a, a, false, "equal positions"},
        {c, d, true, "the third scene of act one before the first of act two"},
        {d, c, false, "act two after act one"},
        {loose, a, false, "a scene outside the tree"},
        {a, loose, false, "against a scene outside the tree"},
    };
    for (const Case &each : cases)
        EXPECT_EQ(each.scene->isBefore(*each.other), each.before) << each.what;
}

TEST(Scene, castQueries)
{
    TestDocument document;
    // The children of scene ONE are the heading at 0, three statements at 1 to 3, the dual
    // dialogue at 4 and the text x at 5. The third statement starts with an empty cue.
    TreeNotation::build(document, document.root(),
                        QStringLiteral("S(H:ONE St(P:ANN D:a) St(P:bob D:b) St(P D:c) "
                                       "Dual(St(P:ANN D:d) St(P:DORA D:e)) G:x) S(H:TWO G:y)"));
    Scene *one = childSceneAt(document.root(), 0);
    Scene *two = childSceneAt(document.root(), 1);
    // The third cue speaks with an extension.
    childAt(one, 3)->firstChild()->text()->replace(QStringLiteral("ANN (CONT'D)"), std::nullopt, std::nullopt,
                                                   std::nullopt);
    // Runs after the third cue has its text, so that the cue is linked by what it now says.
    linkCues(document);
    const QHash<QString, Charakter *> cast = Charakter::lookupTable(document.revision());
    Charakter *ann = cast.value(QStringLiteral("ANN"));
    // The table's keys are upper-cased: the cue was written as bob.
    Charakter *bob = cast.value(QStringLiteral("BOB"));
    Charakter *dora = cast.value(QStringLiteral("DORA"));
    Charakter *carl = named(document, QStringLiteral("Carl"));
    Charakter *eve = named(document, QStringLiteral("Eve"));
    one->addToNonSpeaking(carl);
    // Ann already speaks in the scene, so she must not be listed a second time. Bob's book link
    // below tests the same for the other list.
    one->addToNonSpeaking(ann);
    childAt(one, 5)->addToBookCharacters(eve);
    childAt(one, 5)->addToBookCharacters(bob);

    // Speakers come first in the order of their cues, with the extension (CONT'D) dropped,
    // followed by those present without speaking. Eve is missing because a book link alone does
    // not make her a persona here.
    EXPECT_EQ(one->allPersonasInside(), (QStringList{QStringLiteral("ANN"), QStringLiteral("BOB"),
                                                     QStringLiteral("DORA"), QStringLiteral("CARL")}));
    // Characters named in book links are included here and come last, which adds eve.
    EXPECT_EQ(one->allCharaktersInside(), (std::vector<Charakter *>{ann, bob, dora, carl, eve}));
    EXPECT_EQ(two->allPersonasInside(), QStringList());
    EXPECT_TRUE(two->allCharaktersInside().empty());

    struct Case
    {
        const BaseItem *in;
        Charakter *charakter;
        bool contains;
        const char *what;
    };
    // Only cues count for contains(), unlike the two lists above. The item asked may be a scene or
    // a single statement, and cues nested in a dual dialogue are found.
    const Case cases[] = {
        {one, dora, true, "a cue inside a dual dialogue"},
        {one, carl, false, "present without speaking is no cue"},
        {one, eve, false, "named in a book link is no cue"},
        {two, ann, false, "another scene"},
        {childAt(one, 1), ann, true, "a statement"},
        {childAt(one, 2), ann, false, "another speaker's statement"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scene::contains(*c.charakter, *c.in), c.contains) << c.what;
    EXPECT_TRUE(one->contains(*bob));
    EXPECT_FALSE(two->contains(*bob));

    EXPECT_FALSE(one->isAlreadyUsedInArcBeatFor(ann));
    // The beat ties one character to one scene; the checks after it show that neither ann in
    // another scene nor bob in this one counts as used.
    ArcBeat::createFor(ann, one);
    EXPECT_TRUE(one->isAlreadyUsedInArcBeatFor(ann));
    EXPECT_FALSE(two->isAlreadyUsedInArcBeatFor(ann));
    EXPECT_FALSE(one->isAlreadyUsedInArcBeatFor(bob));
}

TEST(Scene, locationsClimbFromTheInnermost)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:KITCHEN G:x) S(G:y)"));
    // The last argument is the enclosing location. City has none and ends the climb, which gives
    // kitchen, house, city for a scene set in the kitchen.
    Location *city = newLocation(document.context(), document.revision(), QStringLiteral("City"), true, nullptr);
    Location *house = newLocation(document.context(), document.revision(), QStringLiteral("House"), true, city);
    Location *kitchen = newLocation(document.context(), document.revision(), QStringLiteral("Kitchen"), true, house);
    Scene *first = childSceneAt(document.root(), 0);
    first->setLocation(kitchen);
    EXPECT_EQ(first->locations(), (std::vector<Location *>{kitchen, house, city}));
    // A scene without a location answers an empty list.
    EXPECT_TRUE(childSceneAt(document.root(), 1)->locations().empty());
}

TEST(Scene, miniDescriptionIsTheUpperCasedHeading)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:KITCHEN G:x) S(G:y)"));
    Scene *kitchen = childSceneAt(document.root(), 0);
    // Written in lower case, so that the upper case in the answer must come from
    // miniDescription().
    kitchen->firstChild()->text()->replace(QStringLiteral("int. kitchen - day"), std::nullopt, std::nullopt,
                                           std::nullopt);
    // Asked as any item, so that the scene's own answer is the one given, not the item default of
    // version and text.
    const BaseItem &asItem = *kitchen;
    EXPECT_EQ(asItem.miniDescription(), QStringLiteral("INT. KITCHEN - DAY"));
    const BaseItem &headless = *childSceneAt(document.root(), 1);
    // Without a heading there is no description at all, rather than an empty string.
    EXPECT_EQ(headless.miniDescription(), std::nullopt);
}

TEST(Scene, attributedTitleKeepsThePrefix)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:KITCHEN G:x) S(G:y)"));
    EXPECT_EQ(childSceneAt(document.root(), 0)->attTitleWithoutIntExt().string(), QStringLiteral("INT. KITCHEN"));
    // A missing heading gives an empty string here, where miniDescription() gives nullopt, so
    // callers have to test the two differently.
    EXPECT_EQ(childSceneAt(document.root(), 1)->attTitleWithoutIntExt().string(), QString());
}

} // namespace
