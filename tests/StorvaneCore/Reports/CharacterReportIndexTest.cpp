// The character report's index answers, for every character at once, what each character's own queries
// answer one at a time: the same numbers and the same lists in the same order, in a screenplay and in a
// book, with book links, sociograms showing a character twice, cards with arrows and time lines.
#include "Model/BaseItem.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "ObjectStore/ObjectContext.h"
#include "Reports/CharacterReportIndex.h"

#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class CharacterReportIndexTest : public testing::TestWithParam<const char *>
{
};

TEST_P(CharacterReportIndexTest, AnswersAsEachCharacterDoes)
{
    TestDocument document{QString::fromLatin1(GetParam())};
    ObjectContext &context = document.context();
    Revision *revision = document.revision();
    ScriptOptions options;
    options.seed = 7;
    options.pages = 12;
    options.castSize = 15;
    generateScript(context, revision, document.root(), options);
    // A book's characters come from its bible only.
    for (int each = 0; Charakter::find(revision).size() < 10; ++each)
        newCharakter(context, revision)->setName(QStringLiteral("Person %1").arg(each));
    const std::vector<Charakter *> characters = Charakter::find(revision);
    Charakter *silent = newCharakter(context, revision); // in nothing at all
    silent->setName(QStringLiteral("Nobody"));

    std::mt19937 random(11);
    const auto someone = [&]() { return characters[random() % characters.size()]; };
    // Book links on every seventh item, two on some.
    std::vector<BaseItem *> items;
    document.root()->forSelfAndEachDescendant([&items](BaseItem &item) { items.push_back(&item); });
    for (std::size_t at = 1; at < items.size(); at += 7) {
        items[at]->addToBookCharacters(someone());
        if (at % 3 == 0)
            items[at]->addToBookCharacters(someone());
    }
    // Sociograms, one of them showing a character twice.
    for (int each = 0; each < 4; ++each) {
        Sociogram *sociogram = newSociogram(context, revision, QStringLiteral("Group %1").arg(each));
        for (int node = 0; node < 5; ++node)
            newSociogramNode(context, revision, node * 10, 0, std::nullopt, someone(), sociogram, 0, 1);
    }
    Sociogram *twice = newSociogram(context, revision, QStringLiteral("Twice"));
    for (int node = 0; node < 2; ++node)
        newSociogramNode(context, revision, node * 10, 0, std::nullopt, characters.front(), twice, 0, 1);
    // Cards about characters and about nobody, some joined by arrows, one a time line.
    std::vector<Card *> cards;
    for (int each = 0; each < 40; ++each) {
        NewCard card;
        card.title = QStringLiteral("Card %1").arg(each);
        card.charakter = each % 5 == 4 ? nullptr : someone();
        card.kind = each == 13 ? CardKind::timeline : CardKind::vanilla;
        cards.push_back(newCard(context, revision, card));
    }
    for (int each = 0; each < 10; ++each)
        newCardRelation(context, revision, nullptr, cards[random() % cards.size()], cards[random() % cards.size()],
                        QStringLiteral("arrow"));
    context.processPendingChanges();

    const CharacterReportIndex index(*revision);
    std::vector<Charakter *> everyone = characters;
    everyone.push_back(silent);
    int scenesSeen = 0;
    int chaptersAndDialogs = 0;
    for (Charakter *charakter : everyone) {
        SCOPED_TRACE(charakter->name().toStdString());
        EXPECT_EQ(index.numberOfScenesOrSections(*charakter), charakter->numberOfScenesOrSections());
        EXPECT_EQ(index.numberOfChapters(*charakter), charakter->numberOfChapters());
        EXPECT_EQ(index.numberOfDialogs(*charakter), charakter->numberOfDialogs());
        EXPECT_EQ(index.numberOfSociograms(*charakter), charakter->numberOfSociograms());
        EXPECT_EQ(index.sociograms(*charakter), Sociogram::containing(*charakter));
        EXPECT_EQ(index.cards(*charakter), Card::find(*charakter));
        const std::vector<Scene *> scenes = charakter->scenes();
        EXPECT_EQ(index.scenes(*charakter), scenes);
        for (Scene *scene : scenes) {
            EXPECT_EQ(index.dialogsIn(*charakter, scene), charakter->dialogsIn(scene));
        }
        scenesSeen += int(scenes.size());
        chaptersAndDialogs += charakter->numberOfChapters() + charakter->numberOfDialogs();
    }
    EXPECT_GT(scenesSeen, 10) << "the characters are in many scenes";
    EXPECT_GT(chaptersAndDialogs, 0) << "they speak in the screenplay and are named in the book's chapters";
    EXPECT_EQ(index.numberOfSociograms(*characters.front()), characters.front()->numberOfSociograms());
    EXPECT_GE(index.numberOfSociograms(*characters.front()), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CharacterReportIndexTest, testing::Values("Screenplay", "Novel"));

} // namespace
