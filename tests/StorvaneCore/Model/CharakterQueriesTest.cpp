/*
 * Exercises how a Charakter is searched, counted, looked up and listed. Tests build their own
 * TestDocument, fill it through factories or TreeNotation, and compare the answers with case
 * tables or literal lists. In screenplays the link between a character and its speeches comes from
 * cue texts, so linkCues has to run after the texts are final and before statistics are read; in
 * the novel the links are set by hand on tree items. Several tests add a second Revision to the
 * same context to show which lookups stay inside one revision.
 */
#include "KindsTestSupport.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtPrinters.h"

#include "Model/ArcBeat.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/ContextFactories.h"
#include "Model/Dialogue.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <gtest/gtest.h>

namespace {

// The key is made first because the value takes it as an argument; the value then ties that key to
// the table of one character.
void addValue(TestDocument &document, GenericTable *table, GenericCategory category, const QString &key,
              const QString &value)
{
    GenericKey *genericKey = newGenericKey(document.context(), document.revision(), category, key, true);
    newGenericValue(document.context(), document.revision(), value, genericKey, table);
}

// A search is split into words that may come in any order and any case, but one single text has to
// hold them all. Name, actor, attribute values, fact values and media descriptions each count as a
// text of their own. An empty search matches everybody.
TEST(Charakter, matchesWhenOneOfItsTextsHoldsEveryWord)
{
    TestDocument document;
    Charakter *mary = named(document, QStringLiteral("Mary-Ann Smith"));
    mary->setActor(QStringLiteral("Greta Garbo"));
    addValue(document, mary->attributes(), GenericCategory::attributes, QStringLiteral("Eyes"),
             QStringLiteral("green and tired"));
    addValue(document, mary->facts(), GenericCategory::facts, QStringLiteral("Birth"), QStringLiteral("born in Oslo"));
    newCharakterMedia(document.context(), document.revision(), mary, QStringLiteral("a.png"),
                      QStringLiteral("at the harbour"), 0);
    // Has no name at all, so it is found by the words "unnamed character". Mary has a name and
    // must not be found by "unnamed".
    Charakter *nameless = named(document, std::nullopt);

    struct Case
    {
        Charakter *charakter;
        QString search;
        bool matches;
    };
    const Case cases[] = {
        {mary, QString(), true},
        {nameless, QString(), true},
        {mary, QStringLiteral("smith mary"), true},
        {mary, QStringLiteral("garbo"), true},
        {mary, QStringLiteral("tired green"), true},
        {mary, QStringLiteral("oslo"), true},
        {mary, QStringLiteral("harbour"), true},
        {mary, QStringLiteral("mary garbo"), false}, // the words lie in different texts
        {mary, QStringLiteral("unnamed"), false},
        {nameless, QStringLiteral("unnamed character"), true},
        {nameless, QStringLiteral("mary"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.charakter->matches(c.search), c.matches)
            << c.charakter->description().toStdString() << " / " << c.search.toStdString();
}

// The table is keyed by upper-cased name: a character stored as "John" is found with "JOHN". It is
// fetched anew on each call, so characters made by an earlier step are seen, and an unknown name
// gives a null pointer.
Charakter *byName(TestDocument &document, const QString &name)
{
    return Charakter::lookupTable(document.revision()).value(name);
}

// Each item's text, or its heading's for a scene (without the prefix new screenplay headings start with).
QStringList texts(const std::vector<BaseItem *> &items)
{
    QStringList result;
    for (BaseItem *item : items) {
        // A scene is shown by its first child, the heading. An item without a text, or a scene
        // without children, yields "-", while a text whose string is nil yields an empty string,
        // so the two stay distinguishable in a failed comparison.
        BaseItem *shown = item->type() == ItemType::scene ? item->firstChild() : item;
        QString text = shown && shown->text() ? shown->text()->string().value_or(QString()) : QStringLiteral("-");
        // The prefix is five characters long with its space, so "INT. ONE" becomes "ONE". Only
        // headings lose it; a paragraph that happened to start the same way would stay whole.
        if (shown && shown->type() == ItemType::intExt && text.startsWith(QLatin1String("INT. ")))
            text = text.mid(5);
        result << text;
    }
    return result;
}

// A vector of derived pointers does not convert to a vector of base pointers, so the elements are
// copied one by one, in the same order. T must derive from BaseItem.
template<class T>
std::vector<BaseItem *> items(const std::vector<T *> &objects)
{
    return std::vector<BaseItem *>(objects.begin(), objects.end());
}

// The index counts the root's children from zero. The cast is unchecked, so the child at that
// place has to be a scene.
Scene *documentSceneAt(TestDocument &document, int index)
{
    return static_cast<Scene *>(childAt(document.root(), index));
}

// Shares one script of three scenes: Ann speaks a1 and a2 in ONE and a3, a4 and a5 in THREE, Bob
// speaks b1 in ONE and b2 in THREE, and nobody speaks in TWO.
class ScreenplayStatistics : public ::testing::Test
{
protected:
    TestDocument document;
    void SetUp() override
    {
        // In the last scene a3 and a4 stand under one cue with a parenthetical before them, and a5
        // and b2 are the two sides of a dual dialogue. This separates counting cues from counting
        // dialogue paragraphs.
        TreeNotation::build(document, document.root(),
                            QStringLiteral("S(H:ONE St(P:ANN D:a1) St(P:ANN D:a2) St(P:BOB D:b1)) S(H:TWO G:x) "
                                           "S(H:THREE St(P:ANN Par:soft D:a3 D:a4) "
                                           "Dual(St(P:ANN D:a5) St(P:BOB D:b2)))"));
        // A cue with an extension belongs to the same character.
        documentSceneAt(document, 2)->firstChild()->next()->firstChild()->text()->replace(
            QStringLiteral("ANN (V.O.)"), std::nullopt, std::nullopt, std::nullopt);
        // Runs after the extension was added, so that "ANN (V.O.)" is linked as it finally reads,
        // and before the lookups, because nothing else in this setup creates the two characters.
        linkCues(document);
        ann = byName(document, QStringLiteral("ANN"));
        bob = byName(document, QStringLiteral("BOB"));
        // A fatal failure in SetUp keeps the test body from running, so the tests may use both
        // pointers without checking them.
        ASSERT_NE(ann, nullptr);
        ASSERT_NE(bob, nullptr);
    }
    Charakter *ann = nullptr;
    Charakter *bob = nullptr;
};

TEST_F(ScreenplayStatistics, scenesAndDialogueOfEachCharacter)
{
    // Two cues in the first scene, none in the second, several in the third: two scenes.
    EXPECT_EQ(ann->numberOfScenesOrSections(), 2);
    // Counts speeches, not paragraphs: two in ONE, one holding both a3 and a4, and one in the dual
    // dialogue make four, although Ann has five dialogue texts.
    EXPECT_EQ(ann->numberOfDialogs(), 4);
    EXPECT_EQ(bob->numberOfDialogs(), 2);
    EXPECT_EQ(texts(items(ann->scenes())), (QStringList{QStringLiteral("ONE"), QStringLiteral("THREE")}));
    EXPECT_EQ(texts(items(bob->scenes())), (QStringList{QStringLiteral("ONE"), QStringLiteral("THREE")}));

    struct Case
    {
        Charakter *charakter;
        int scene;
        QStringList dialogue;
    };
    // Here the single paragraphs are listed in script order. The parenthetical "soft" is left out,
    // speeches inside a dual dialogue are included, and each character gets only their own side of
    // it.
    const Case cases[] = {
        {ann, 0, {QStringLiteral("a1"), QStringLiteral("a2")}},
        {ann, 1, {}},
        {ann, 2, {QStringLiteral("a3"), QStringLiteral("a4"), QStringLiteral("a5")}},
        {bob, 2, {QStringLiteral("b2")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(texts(items(c.charakter->dialogsIn(documentSceneAt(document, c.scene)))), c.dialogue)
            << c.charakter->name().toStdString() << " in scene " << c.scene;
}

// Being linked to a character is not enough: a scene has to hang in the document tree to be
// counted, for silent appearances as well as for speeches.
TEST_F(ScreenplayStatistics, onlyScenesOfTheTreeCount)
{
    Scene *two = documentSceneAt(document, 1);
    // Fetched before the unlinking below, since afterwards the scene can no longer be reached by
    // its index.
    Scene *three = documentSceneAt(document, 2);
    two->addToNonSpeaking(ann);
    // A scene outside the tree knows the character too, but is no part of the script.
    auto *loose = static_cast<Scene *>(document.item(ItemType::scene));
    loose->addToNonSpeaking(ann);
    // Ann was added to two scenes, TWO and the loose one, and only TWO is counted.
    EXPECT_EQ(ann->numberOfNonSpeakingScenes(), 1);
    EXPECT_EQ(bob->numberOfNonSpeakingScenes(), 0);

    // Once the third scene leaves the tree its speeches are no longer in the script.
    three->unlink();
    // The scene still holds its speeches, yet none is reported. What remains for Ann is ONE with
    // a1 and a2, hence one scene and two speeches.
    EXPECT_EQ(texts(items(ann->dialogsIn(three))), QStringList());
    EXPECT_EQ(ann->numberOfScenesOrSections(), 1);
    EXPECT_EQ(ann->numberOfDialogs(), 2);
    EXPECT_EQ(texts(items(ann->scenes())), QStringList{QStringLiteral("ONE")});
}

// In a novel the statistics come from links on paragraphs, scenes or act lines instead of cues,
// and each figure rolls the same links up to a different level.
TEST(Charakter, bookStatisticsFollowTheBookLinks)
{
    TestDocument document(QStringLiteral("Novel"));
    TreeNotation::build(document, document.root(),
                        QStringLiteral("A(AI:ONE S(H:s1 G:p1 G:p2) S(H:s2 G:p3)) A(AI:TWO S(H:s3 G:p4)) A(AI:THREE S(H:s4 G:p5))"));
    Charakter *ann = named(document, QStringLiteral("Ann"));
    Charakter *bob = named(document, QStringLiteral("Bob"));
    BaseItem *firstAct = document.root()->firstChild();
    // The first child of an act is its act line and the first child of a scene is its heading, so
    // each walk takes one next() to get past it.
    BaseItem *s1 = firstAct->firstChild()->next();
    s1->firstChild()->next()->addToBookCharacters(ann);        // p1
    s1->firstChild()->next()->next()->addToBookCharacters(ann); // p2
    BaseItem *s3 = firstAct->next()->firstChild()->next();
    // Linked to the scene itself and not to p4 within it, to show that both kinds of link count.
    s3->addToBookCharacters(ann);
    firstAct->next()->next()->firstChild()->addToBookCharacters(bob); // the act line of THREE, outside scenes

    // The links on p1, p2 and s3 lie in acts ONE and TWO, which makes two chapters. p1 and p2
    // share the scene s1, so there are two scenes, while sectionsAsArray lists all three linked
    // items.
    EXPECT_EQ(ann->numberOfChapters(), 2);
    EXPECT_EQ(ann->numberOfScenesOrSections(), 2);
    EXPECT_EQ(texts(ann->sectionsAsArray()), (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("s3")}));
    EXPECT_EQ(texts(items(ann->scenes())), (QStringList{QStringLiteral("s1"), QStringLiteral("s3")}));

    // The act line belongs to a chapter but to no scene, so Bob has one chapter while his scenes
    // and sections stay empty.
    EXPECT_EQ(bob->numberOfChapters(), 1);
    EXPECT_EQ(bob->numberOfScenesOrSections(), 0);
    EXPECT_TRUE(bob->sectionsAsArray().empty());
    EXPECT_TRUE(bob->scenes().empty()) << "an act line lies in no scene";
}

TEST(Charakter, statisticsOfACharacterWithoutRevisionAreEmpty)
{
    TestDocument document;
    TreeNotation::build(document, document.root(), QStringLiteral("S(H:ONE St(P:ANN D:a1))"));
    linkCues(document);
    Charakter *ann = byName(document, QStringLiteral("ANN"));
    // Taken away only after the cue was linked: the script still holds a1, so the zeros below come
    // from the missing revision and not from an empty document.
    ann->setRevision(nullptr);
    EXPECT_EQ(ann->numberOfScenesOrSections(), 0);
    EXPECT_EQ(ann->numberOfDialogs(), 0);
    EXPECT_TRUE(ann->scenes().empty());
    EXPECT_EQ(ann->numberOfSociograms(), 0);
}

TEST(Charakter, sociogramsThatShowTheCharacter)
{
    TestDocument document;
    Charakter *ann = named(document, QStringLiteral("Ann"));
    Charakter *bob = named(document, QStringLiteral("Bob"));
    Sociogram *family = newSociogram(document.context(), document.revision(), QStringLiteral("Family"));
    Sociogram *work = newSociogram(document.context(), document.revision(), QStringLiteral("Work"));
    // Ann gets three nodes spread over two sociograms, and the answer has to be the number of
    // different sociograms, not of nodes.
    newSociogramNode(document.context(), document.revision(), 0, 0, std::nullopt, ann, family, 0, 1);
    newSociogramNode(document.context(), document.revision(), 0, 0, std::nullopt, ann, family, 0, 1);
    newSociogramNode(document.context(), document.revision(), 0, 0, std::nullopt, ann, work, 0, 1);
    newSociogramNode(document.context(), document.revision(), 0, 0, std::nullopt, bob, work, 0, 1);
    EXPECT_EQ(ann->numberOfSociograms(), 2) << "two nodes in one sociogram count once";
    EXPECT_EQ(bob->numberOfSociograms(), 1);
}

// The characters are created out of order on purpose, so that the expected lists can only come
// from sorting.
TEST(Charakter, lookupsBySortedName)
{
    TestDocument document;
    Charakter *zed = named(document, QStringLiteral("Zed"));
    Charakter *nameless = named(document, std::nullopt);
    Charakter *anna = named(document, QStringLiteral("anna"));
    Charakter *ann = named(document, QStringLiteral("Ann"));
    // The same name in a later revision of the document.
    auto *later = document.context().insert<Revision>();
    Charakter *laterAnn = newCharakter(document.context(), later);
    laterAnn->setName(QStringLiteral("Ann"));

    // The nameless character comes first and case does not split the names: by plain character
    // codes "Zed" would stand before "anna".
    EXPECT_EQ(Charakter::find(document.revision()), (std::vector<Charakter *>{nameless, ann, anna, zed}));
    // Asking the context instead of a revision takes in every revision, so the later Ann is the
    // fifth character.
    EXPECT_EQ(Charakter::find(document.context()).size(), 5u);
    EXPECT_EQ(Charakter::find(document.context()).front(), nameless);
    // Limited to the revision, so ANN appears once. A missing name is written as "?".
    EXPECT_EQ(Charakter::allShortnamesCanonized(document.context(), document.revision()),
              (QStringList{QStringLiteral("?"), QStringLiteral("ANN"), QStringLiteral("ANNA"), QStringLiteral("ZED")}));

    struct Case
    {
        QString prefix;
        Charakter *expected;
    };
    // The answer is the first match in sorted order, which is why an empty prefix gives the
    // nameless character. With any other prefix a nameless character does not match.
    const Case cases[] = {
        {QStringLiteral("An"), ann}, // case-sensitive, as stored: "anna" does not begin with "An"
        {QStringLiteral("an"), anna},
        {QStringLiteral("Z"), zed},
        {QString(), nameless},
        {QStringLiteral("Q"), nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Charakter::findByPrefix(document.revision(), c.prefix), c.expected) << c.prefix.toStdString();
}

// An id is only valid together with the revision that holds its character. Two characters of the
// same name in different revisions have different ids, and an unknown id, a null id or a null
// revision gives a null pointer.
TEST(Charakter, findByUniqueIdLooksOnlyInTheRevision)
{
    TestDocument document;
    Charakter *ann = named(document, QStringLiteral("Ann"));
    Charakter *bob = named(document, QStringLiteral("Bob"));
    auto *later = document.context().insert<Revision>();
    Charakter *laterAnn = newCharakter(document.context(), later);
    laterAnn->setName(QStringLiteral("Ann"));

    struct Case
    {
        Revision *revision;
        QString uniqueId;
        Charakter *expected;
    };
    const Case cases[] = {
        {document.revision(), ann->uniqueId(), ann},
        {document.revision(), bob->uniqueId(), bob},
        {later, laterAnn->uniqueId(), laterAnn},
        {document.revision(), laterAnn->uniqueId(), nullptr}, // the same character in another revision
        {later, ann->uniqueId(), nullptr},
        {document.revision(), QStringLiteral("no such id"), nullptr},
        {document.revision(), QString(), nullptr},
        {nullptr, ann->uniqueId(), nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Charakter::find(c.revision, c.uniqueId), c.expected) << c.uniqueId.toStdString();
}

TEST(Charakter, emptyNameAndCanonizedName)
{
    TestDocument document;
    struct Case
    {
        std::optional<QString> name;
        bool emptyString;
        QString canonized;
    };
    // A nil name and an empty one are different states. Nil is canonized to "?" and does not count
    // as an empty string, "" stays "" and does, and a single space is a name like any other.
    const Case cases[] = {
        {std::nullopt, false, QStringLiteral("?")},
        {QString(QLatin1String("")), true, QString(QLatin1String(""))},
        {QStringLiteral("A"), false, QStringLiteral("A")},
        {QStringLiteral(" "), false, QStringLiteral(" ")},
        {QStringLiteral("Mary-Ann\nSmith"), false, QStringLiteral("MARY-ANN\nSMITH")}, // line feeds stay
    };
    for (const Case &c : cases) {
        Charakter *charakter = named(document, c.name);
        ASSERT_EQ(charakter->name().isNull(), !c.name.has_value()) << "the fixture keeps a nil name apart from \"\"";
        EXPECT_EQ(charakter->emptyString(), c.emptyString) << c.name.value_or(QStringLiteral("nil")).toStdString();
        EXPECT_EQ(charakter->canonized(), c.canonized) << c.name.value_or(QStringLiteral("nil")).toStdString();
    }
}

// The stored names are upper-cased for the comparison but the argument is not, so a caller has to
// pass an upper-cased cue: "Ann" is found as "ANN" and not as "Ann".
TEST(Charakter, anyCharakterContainsAnUpperCasedCueName)
{
    TestDocument document;
    named(document, QStringLiteral("Ann"));
    named(document, QStringLiteral("Mary (V.O.)"));
    named(document, std::nullopt);
    auto *later = document.context().insert<Revision>();
    newCharakter(document.context(), later)->setName(QStringLiteral("Zed"));
    // Holds no characters, which shows that the empty cue is accepted before any name is compared.
    auto *bare = document.context().insert<Revision>();

    struct Case
    {
        Revision *revision;
        QString personaNamed;
        bool contained;
    };
    const Case cases[] = {
        {document.revision(), QStringLiteral("ANN"), true},
        {document.revision(), QStringLiteral("MARY (V.O.)"), true}, // the whole name, parentheses included
        {document.revision(), QStringLiteral("MARY"), false},
        {document.revision(), QStringLiteral("ANNA"), false},
        {document.revision(), QStringLiteral("ANN (O.S.)"), false},
        {document.revision(), QStringLiteral("Ann"), false}, // the argument is compared as given
        {document.revision(), QStringLiteral("ZED"), false}, // a character of another revision
        {later, QStringLiteral("ZED"), true},
        // An empty cue counts as naming a character, even where there is none.
        {document.revision(), QString(QLatin1String("")), true},
        {bare, QString(), true},
        {bare, QStringLiteral("ANN"), false},
        {nullptr, QStringLiteral("ANN"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Charakter::anyCharakterContains(c.personaNamed, c.revision), c.contained)
            << c.personaNamed.toStdString();
}

TEST(Charakter, createGivesAnUnnamedCharacterWithItsTables)
{
    TestDocument document;
    Charakter *created = Charakter::create(document.revision());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->name(), loc(LocalizedString::DOCUMENT_CHARACTER_UNNAMED));
    // The details exist but are empty, which is not the same as null.
    EXPECT_FALSE(created->details().isNull());
    EXPECT_TRUE(created->details().isEmpty());
    ASSERT_NE(created->attributes(), nullptr);
    ASSERT_NE(created->facts(), nullptr);
    EXPECT_EQ(created->attributes()->category(), QStringLiteral("attributes"));
    EXPECT_EQ(created->revision(), document.revision());
    // Without a revision nothing is created, and the caller has to be ready for a null pointer.
    EXPECT_EQ(Charakter::create(nullptr), nullptr);
}

// Two ways of tying a cue to a character disagree on extensions: anyCharacterContains compares the
// whole cue text, whereas equals compares the name in front of the extension.
TEST(Charakter, cueNamesAndEquality)
{
    TestDocument document;
    TreeNotation::build(document, document.root(),
                        QStringLiteral("S(H St(P D:a) St(P:JOHNNY D:b) St(P D:c) St(P D:d))"));
    named(document, QStringLiteral("John"));
    named(document, QStringLiteral("Mary (V.O.)"));
    BaseItem *scene = document.root()->firstChild();
    // Child 0 of the scene is the heading, so statements start at 1, and the first child of a
    // statement is its cue.
    auto cueAt = [scene](int statement) { return static_cast<Persona *>(childAt(scene, statement)->firstChild()); };
    Persona *john = cueAt(1);
    Persona *johnny = cueAt(2);
    Persona *mary = cueAt(3);
    Persona *empty = cueAt(4);
    john->text()->replace(QStringLiteral("john (o.s.)"), std::nullopt, std::nullopt, std::nullopt);
    mary->text()->replace(QStringLiteral("MARY (V.O.)"), std::nullopt, std::nullopt, std::nullopt);
    // A nil cue text counts as naming a character, like the empty cue in the test above.
    empty->text()->setAttributedString(std::nullopt);

    // The whole cue, extension included, is looked up: "JOHN (O.S.)" names no character, "MARY (V.O.)" does.
    struct Case
    {
        Persona *cue;
        bool named;
    };
    const Case cases[] = {{john, false}, {johnny, false}, {mary, true}, {empty, true}};
    for (const Case &c : cases)
        EXPECT_EQ(Charakter::anyCharacterContains(*c.cue, document.context(), document.revision()), c.named)
            << c.cue->editableText().toStdString();

    Charakter *johnCharakter = byName(document, QStringLiteral("JOHN"));
    // The same cue "john (o.s.)" that names no character in the table above does equal John,
    // because its extension is ignored here.
    EXPECT_TRUE(johnCharakter->equals(*john));
    EXPECT_FALSE(johnCharakter->equals(*johnny));
}

TEST(Charakter, ownListsInOrder)
{
    TestDocument document;
    Charakter *ann = named(document, QStringLiteral("Ann"));
    // The order values 9, 0 and 5 are neither sorted nor free of gaps. orderMedia keeps their
    // relative order and renumbers them from zero, so 0, 5, 9 become 0, 1, 2.
    CharakterMedia *nine = newCharakterMedia(document.context(), document.revision(), ann, QStringLiteral("9.png"), QString(), 9);
    CharakterMedia *zero = newCharakterMedia(document.context(), document.revision(), ann, QStringLiteral("0.png"), QString(), 0);
    CharakterMedia *five = newCharakterMedia(document.context(), document.revision(), ann, QStringLiteral("5.png"), QString(), 5);
    ann->orderMedia();
    EXPECT_EQ(ann->mediaAsArray(), (std::vector<CharakterMedia *>{zero, five, nine}));
    EXPECT_EQ((std::vector<qint64>{zero->order(), five->order(), nine->order()}), (std::vector<qint64>{0, 1, 2}));

    TreeNotation::build(document, document.root(), QStringLiteral("S(H:a G) S(H:b G) S(H:c G)"));
    const QDateTime start = QDateTime::currentDateTimeUtc();
    ArcBeat *latest = ArcBeat::createFor(ann, documentSceneAt(document, 0));
    ArcBeat *earliest = ArcBeat::createFor(ann, documentSceneAt(document, 1));
    ArcBeat *middle = ArcBeat::createFor(ann, documentSceneAt(document, 2));
    // The dates are set explicitly because beats created in quick succession could carry equal
    // times. The creation order differs from the dates, so only sorting by date gives the expected
    // list.
    latest->setCreatedAt(start.addSecs(20));
    earliest->setCreatedAt(start);
    middle->setCreatedAt(start.addSecs(10));
    EXPECT_EQ(ann->arcBeatsAsArray(), (std::vector<ArcBeat *>{earliest, middle, latest}));
}

} // namespace
