/*
 * Pins down what the factory functions put into new model objects: items with template item, text
 * and spacing, revisioned objects with their stamps, planning objects and cards with their
 * starting values, revisions with their geometry. Most tests work on the fixture's document, whose
 * context and revision go into each factory call, and read the values back from the object made.
 * The later tests cover what the factories lean on, namely the template chosen for a context and
 * the traits looked up in it, and the filtering of change notifications. Broken preconditions show
 * up as fatal errors, which the fixture turns into exceptions so that their messages can be
 * compared.
 */
#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Model/BaseItem.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Deletion.h"
#include "Model/DocumentModel.h"
#include "Model/GenericKey.h"
#include "Model/Geometry.h"
#include "Model/IdeaCollection.h"
#include "Model/Location.h"
#include "Model/LockInfo.h"
#include "Model/Mood.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Props.h"
#include "Model/PropsMedia.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/SociogramNode.h"
#include "Model/Text.h"
#include "Model/TitlePage.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/ObjectModel.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/Rtf.h"
#include "Model/ItemFactory.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/TextPrinters.h"

#include <QRegularExpression>

#include <vector>

#include <gtest/gtest.h>

namespace {

class ContextFactoriesTest : public testing::Test
{
protected:
    // Makes the item in the fixture's document unless another one is passed, as the tests for
    // other templates do. Context and revision are taken from the same document, so an item does
    // not mix two of them.
    BaseItem *create(ItemType type, std::optional<QString> text, std::optional<QString> templateItem = std::nullopt,
                     bool force = false, bool ext = false, TestDocument *in = nullptr)
    {
        TestDocument &target = in ? *in : document;
        // The aggregate takes the template item before the text, the reverse of this helper's
        // parameters. Both are optional strings, so a swap would still compile.
        ItemCreation creation{std::move(templateItem), std::move(text), force, ext};
        return createItem(target.context(), target.revision(), type, creation);
    }

    // Works while fatalErrors is alive, because that makes a fatal error arrive as an exception.
    // Without one it returns a marker text rather than an empty string, so a test that expects a
    // message fails with a readable difference.
    QString fatalMessageOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const FatalErrorThrown &thrown) {
            return thrown.message;
        }
        return QStringLiteral("<no fatal error>");
    }

    // Declared before the document, so it is set up first and torn down last: a fatal error while
    // the document is being built is thrown as well.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
};

bool isUuid(const QString &text)
{
    // The hexadecimal digits must be upper case, as the pattern is case-sensitive. Being static,
    // it is compiled once for all calls.
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return form.match(text).hasMatch();
}

} // namespace

TEST_F(ContextFactoriesTest, ItemsTakeTheirTemplateItemTextAndSpacing)
{
    BaseItem *dialogue = create(ItemType::dialog, QStringLiteral("Hello"));
    EXPECT_EQ(dialogue->entityName(), QStringLiteral("Dialogue"));
    EXPECT_EQ(dialogue->templateItem(), QStringLiteral("Dialogue"));
    EXPECT_EQ(dialogue->text()->string(), QStringLiteral("Hello"));
    EXPECT_EQ(dialogue->text()->parent(), dialogue);
    EXPECT_EQ(dialogue->text()->revision(), document.revision());
    EXPECT_EQ(dialogue->revision(), document.revision());
    EXPECT_EQ(dialogue->left(), 0);
    EXPECT_EQ(dialogue->right(), 0);
    // Plain items get no creation time, unlike the revisioned objects tested further down.
    EXPECT_FALSE(dialogue->createdAt().isValid());
    EXPECT_TRUE(isUuid(dialogue->uniqueId()));
    EXPECT_TRUE(isUuid(dialogue->sharedId()));
    // The two identifiers are drawn separately; one must not be a copy of the other.
    EXPECT_NE(dialogue->uniqueId(), dialogue->sharedId());
    const AttributedString text = *dialogue->text()->attributedString();
    EXPECT_EQ(text.attributesAt(0).font->family, QStringLiteral("Courier New"));
    ASSERT_TRUE(text.attributesAt(0).paragraphStyle);

    BaseItem *heading = create(ItemType::intExt, QStringLiteral("HOUSE"));
    EXPECT_EQ(heading->spaceBefore(), 24);
    BaseItem *transition = create(ItemType::general, QStringLiteral("CUT TO:"), QStringLiteral("Transition"));
    EXPECT_EQ(transition->templateItem(), QStringLiteral("Transition"));
    // The template's alignment lands in two places, as the number 2 on the item and as Right in
    // the paragraph style of its text. Both have to agree.
    EXPECT_EQ(transition->alignment(), 2);
    EXPECT_EQ(transition->text()->attributedString()->attributesAt(0).paragraphStyle->alignment, TextAlignment::Right);

    // Same kind and same text as the first speech, so differing identifiers cannot come from
    // differing input.
    BaseItem *other = create(ItemType::dialog, QStringLiteral("Hello"));
    EXPECT_NE(other->uniqueId(), dialogue->uniqueId());
    EXPECT_NE(other->sharedId(), dialogue->sharedId());
}

// A caller that makes many items in a row (an import) gives a memo; what it makes must not depend on it.
TEST_F(ContextFactoriesTest, ItemsMadeWithAMemoAreThoseMadeWithout)
{
    struct Case
    {
        ItemType type;
        std::optional<QString> text;
        std::optional<QString> templateItem;
        bool ext;
    };
    // The cases mix default and named template items, both heading prefixes, and kinds with and
    // without text. QString() is a text that is there but null, whereas std::nullopt means no text
    // at all, which the containers need.
    const std::vector<Case> cases{
        {ItemType::general, QStringLiteral("He waits."), std::nullopt, false},
        {ItemType::general, QStringLiteral("CUT TO:"), QStringLiteral("Transition"), false},
        {ItemType::general, QString(), std::nullopt, false},
        {ItemType::intExt, QStringLiteral("HOUSE - DAY"), std::nullopt, false},
        {ItemType::intExt, QStringLiteral("GARDEN"), std::nullopt, true},
        {ItemType::persona, QStringLiteral("ANNA"), std::nullopt, false},
        {ItemType::dialog, QStringLiteral("Ça va ?\nYes."), std::nullopt, false},
        {ItemType::parenthetical, QStringLiteral("(quietly)"), std::nullopt, false},
        {ItemType::scene, std::nullopt, std::nullopt, false},
        {ItemType::statement, std::nullopt, std::nullopt, false},
    };
    for (const QString &templateName : {QStringLiteral("Screenplay"), QStringLiteral("Novel")}) {
        TestDocument target(templateName);
        // One memo for each document, so nothing remembered under one template reaches items of
        // the other.
        ItemCreationMemo memo;
        // Twice through: the first items fill the memo, the second ones are made from it.
        for (int round = 0; round < 2; ++round) {
            for (const Case &each : cases) {
                SCOPED_TRACE((templateName + QStringLiteral(" ") + caseName(each.type) + QStringLiteral(" ")
                              + each.text.value_or(QStringLiteral("<none>")))
                                 .toStdString());
                ItemCreation plain{each.templateItem, each.text, false, each.ext};
                // Copied from the plain request, which leaves the memo as the sole difference
                // between the two calls.
                ItemCreation remembered = plain;
                remembered.memo = &memo;
                // A kind the template lacks fails alike either way.
                const BaseItem *expected = nullptr;
                const BaseItem *made = nullptr;
                // Success gives the marker text of fatalMessageOf, so comparing the two strings
                // covers both outcomes: either both calls succeed or both fail with the same
                // message.
                const QString failure = fatalMessageOf(
                    [&] { expected = createItem(target.context(), target.revision(), each.type, plain); });
                EXPECT_EQ(fatalMessageOf(
                              [&] { made = createItem(target.context(), target.revision(), each.type, remembered); }),
                          failure);
                // Null here means that the creation failed; the messages have been compared
                // already and there is no item to look at.
                if (!expected || !made)
                    continue;
                EXPECT_EQ(made->entityName(), expected->entityName());
                EXPECT_EQ(made->templateItem(), expected->templateItem());
                EXPECT_EQ(made->spaceBefore(), expected->spaceBefore());
                EXPECT_EQ(made->spaceAfter(), expected->spaceAfter());
                EXPECT_EQ(made->alignment(), expected->alignment());
                EXPECT_EQ(made->spacing(), expected->spacing());
                EXPECT_EQ(made->revision(), expected->revision());
                // Has to stop the test when it fails, as the block below reads the text of both
                // items.
                ASSERT_EQ(made->text() != nullptr, expected->text() != nullptr);
                if (expected->text()) {
                    EXPECT_EQ(made->text()->attributedString(), expected->text()->attributedString());
                }
            }
        }
        // An unused memo would let all comparisons above pass without testing anything, so it must
        // have been filled.
        EXPECT_FALSE(memo.styles.empty());
    }
}

// With a memo, a repeated cue or heading takes the styled text made first (its characters are the first
// one's, not those of the string passed); each item's text stays its own all the same: a change of one
// leaves the others as they were made.
TEST_F(ContextFactoriesTest, RepeatedCuesAndHeadingsShareTheirStyledTextAndStayIndependent)
{
    ItemCreationMemo memo;
    // Builds a new QString from the bytes at each call. Two items can therefore share characters
    // through the memo, not because the test handed them the same string.
    const auto madeWith = [&](ItemCreationMemo *with, ItemType type, const char *text) {
        ItemCreation creation{std::nullopt, QString::fromUtf8(text), false, false};
        // The headings below bring their own "INT. ", so the factory must not put another one in
        // front.
        creation.headingPrefix = false;
        creation.memo = with;
        return createItem(document.context(), document.revision(), type, creation);
    };
    const auto made = [&](ItemType type, const char *text) { return madeWith(&memo, type, text); };
    BaseItem *anna = made(ItemType::persona, "ANNA");
    BaseItem *again = made(ItemType::persona, "ANNA");
    BaseItem *ben = made(ItemType::persona, "BEN");
    BaseItem *house = made(ItemType::intExt, "INT. HOUSE - DAY");
    BaseItem *houseAgain = made(ItemType::intExt, "INT. HOUSE - DAY");
    // A speech is no cue: its texts are made one by one even when they are alike.
    BaseItem *yes = made(ItemType::dialog, "Yes.");
    BaseItem *yesAgain = made(ItemType::dialog, "Yes.");

    const auto text = [](const BaseItem *item) { return *item->text()->attributedString(); };
    // isSharedWith asks whether two strings use the same buffer. Equal characters would not be
    // enough, so this shows that the second cue really took over the first one's text.
    EXPECT_TRUE(text(again).string().isSharedWith(text(anna).string()));
    EXPECT_TRUE(text(houseAgain).string().isSharedWith(text(house).string()));
    EXPECT_FALSE(text(ben).string().isSharedWith(text(anna).string()));
    EXPECT_FALSE(text(yesAgain).string().isSharedWith(text(yes).string()));
    // Each is what an item made on its own gets.
    EXPECT_EQ(text(again), text(madeWith(nullptr, ItemType::persona, "ANNA")));
    EXPECT_EQ(text(houseAgain), text(madeWith(nullptr, ItemType::intExt, "INT. HOUSE - DAY")));

    // Kept from before the edits, as the reference for the first cue and for a cue made later.
    const AttributedString before = text(anna);
    // Two ways of changing a text are tried on the sharing items: replacing the characters in
    // place here, and setting a whole new attributed string on the next line. Neither may reach
    // the item made first or the text held in the memo.
    again->text()->replace(QStringLiteral("ANNA (V.O.)"), std::nullopt, std::nullopt, std::nullopt);
    houseAgain->text()->setAttributedString(AttributedString(QStringLiteral("EXT. GARDEN - NIGHT")));
    EXPECT_EQ(text(again).string(), QStringLiteral("ANNA (V.O.)"));
    EXPECT_EQ(text(anna), before);
    EXPECT_EQ(text(anna).string(), QStringLiteral("ANNA"));
    EXPECT_EQ(text(house).string(), QStringLiteral("INT. HOUSE - DAY"));
    EXPECT_EQ(text(houseAgain).string(), QStringLiteral("EXT. GARDEN - NIGHT"));
    // A cue made after the change still gets the text as first made.
    EXPECT_EQ(text(made(ItemType::persona, "ANNA")), before);
}

TEST_F(ContextFactoriesTest, ContainersComeWithoutText)
{
    BaseItem *scene = create(ItemType::scene, std::nullopt);
    EXPECT_EQ(scene->templateItem(), QStringLiteral("SceneContainer"));
    EXPECT_EQ(scene->text(), nullptr);
    // A container keeps the template name it is given even if the template has no such item. For
    // an item with text an unknown name is a fatal error, as the test of the text rule shows.
    BaseItem *named = create(ItemType::scene, std::nullopt, QStringLiteral("No such item"));
    EXPECT_EQ(named->templateItem(), QStringLiteral("No such item"));
    // Without a template name passed, a statement is left with none, while a scene falls back to
    // "SceneContainer".
    BaseItem *statement = create(ItemType::statement, std::nullopt);
    EXPECT_TRUE(statement->templateItem().isNull());
    BaseItem *list = create(ItemType::dramatisPersonae, std::nullopt);
    EXPECT_EQ(list->entityName(), QStringLiteral("DramatisPersonae"));
}

TEST_F(ContextFactoriesTest, SceneHeadingsStartWithTheirPrefixWhereTheTemplateAsksForOne)
{
    EXPECT_EQ(create(ItemType::intExt, QStringLiteral("X"))->text()->string(), QStringLiteral("INT. X"));
    // The last argument is ext, which turns "INT. " into "EXT. ". The general item below gets it
    // too and must ignore it, since the prefix belongs to headings.
    EXPECT_EQ(create(ItemType::intExt, QStringLiteral("X"), std::nullopt, false, true)->text()->string(),
              QStringLiteral("EXT. X"));
    EXPECT_EQ(create(ItemType::general, QStringLiteral("X"), std::nullopt, false, true)->text()->string(),
              QStringLiteral("X"));
    // The same heading under two templates that ask for no prefix: its text must stay a bare "X".
    TestDocument novel(QStringLiteral("Novel"));
    EXPECT_EQ(create(ItemType::intExt, QStringLiteral("X"), std::nullopt, false, false, &novel)->text()->string(),
              QStringLiteral("X"));
    TestDocument stagePlay(QStringLiteral("Stage-Play Standard"));
    EXPECT_EQ(create(ItemType::intExt, QStringLiteral("X"), std::nullopt, false, false, &stagePlay)->text()->string(),
              QStringLiteral("X"));
}

TEST_F(ContextFactoriesTest, TheTextRuleIsCheckedUnlessForced)
{
    // One message for each way of breaking the rule: text missing, text where none belongs, an
    // unknown template item, and a kind that no item class stands for.
    EXPECT_EQ(fatalMessageOf([&] { create(ItemType::dialog, std::nullopt); }),
              QStringLiteral("Concrete item without: text --- dialog"));
    EXPECT_EQ(fatalMessageOf([&] { create(ItemType::scene, QStringLiteral("x")); }),
              QStringLiteral("Container item with: text --- scene"));
    EXPECT_EQ(fatalMessageOf([&] { create(ItemType::general, QStringLiteral("x"), QStringLiteral("Nope")); }),
              QStringLiteral("No template item found!"));
    EXPECT_EQ(fatalMessageOf([&] { create(ItemType::clickable, std::nullopt); }),
              QStringLiteral("No item class for the kind clickable"));

    // With force set, the text rule is lifted in both directions: a cue may come without text, and
    // a scene may carry one. The cue still gets its usual template item.
    BaseItem *persona = create(ItemType::persona, std::nullopt, std::nullopt, true);
    EXPECT_EQ(persona->text(), nullptr);
    EXPECT_EQ(persona->templateItem(), QStringLiteral("Character"));
    BaseItem *scene = create(ItemType::scene, QStringLiteral("text"), QStringLiteral("General"), true);
    ASSERT_NE(scene->text(), nullptr);
    EXPECT_EQ(scene->text()->string(), QStringLiteral("text"));
    EXPECT_EQ(scene->spaceBefore(), 12);
}

TEST_F(ContextFactoriesTest, RevisionedObjectsAreStamped)
{
    // The creation time is taken inside the call, so the test brackets it between a clock reading
    // before and one after instead of expecting an exact value.
    const QDateTime before = QDateTime::currentDateTime();
    Revisionable *page = newRevisionable(document.context(), document.revision(), QStringLiteral("Page"));
    EXPECT_EQ(page->revision(), document.revision());
    EXPECT_GE(page->createdAt(), before);
    EXPECT_LE(page->createdAt(), QDateTime::currentDateTime());
    EXPECT_TRUE(isUuid(page->uniqueId()));
    EXPECT_NE(newPage(document.context(), document.revision())->uniqueId(), page->uniqueId());

    TitlePage *titlePage = newTitlePage(document.context(), document.revision());
    // A title page is stamped with a creation time but gets neither a shared identifier nor a
    // template item.
    EXPECT_TRUE(titlePage->sharedId().isNull());
    EXPECT_TRUE(titlePage->templateItem().isNull());
    EXPECT_TRUE(titlePage->createdAt().isValid());

    Mood *mood = newMood(document.context(), 2, QStringLiteral("X"), QStringLiteral("calm"));
    EXPECT_EQ(mood->index(), 2);
    EXPECT_EQ(mood->text(), QStringLiteral("calm"));
    // The entity of a mood has no such property at all, which is stronger than an empty value:
    // there is nothing to stamp.
    EXPECT_EQ(mood->entity().property(QStringLiteral("uniqueId")), nullptr);
}

TEST_F(ContextFactoriesTest, PlanningObjectsStartWithTheirValues)
{
    ObjectContext &context = document.context();
    Revision *revision = document.revision();
    Charakter *ann = newCharakter(context, revision);
    // Stops the test if the character came without its two collections, which are read right
    // below. The factory makes them along with the character and gives them their categories.
    ASSERT_NE(ann->attributes(), nullptr);
    ASSERT_NE(ann->facts(), nullptr);
    EXPECT_EQ(ann->attributes()->category(), QStringLiteral("attributes"));
    EXPECT_EQ(ann->facts()->category(), QStringLiteral("facts"));
    EXPECT_EQ(ann->facts()->revision(), revision);
    EXPECT_TRUE(ann->name().isNull());

    Props *knife = newProps(context, revision, QStringLiteral("Knife"));
    // Two overloads with different argument orders: this one takes the label and leaves the order
    // at -1, the other takes the order and sets an empty label.
    PropsMedia *inFront = newPropsMedia(context, revision, knife, QStringLiteral("a.png"), QStringLiteral("A"));
    EXPECT_EQ(inFront->order(), -1);
    EXPECT_EQ(inFront->label(), QStringLiteral("A"));
    PropsMedia *numbered = newPropsMedia(context, revision, QStringLiteral("b.png"), knife, 3);
    EXPECT_EQ(numbered->order(), 3);
    EXPECT_EQ(numbered->label(), QStringLiteral(""));
    // Needed beside the comparison above, because Qt treats a null and an empty QString as equal.
    // The label has to be empty, not null.
    EXPECT_FALSE(numbered->label().isNull());
    // Both media were linked to the knife by the factory alone; the test never adds them to it.
    EXPECT_EQ(knife->media().size(), 2u);

    GenericKey *key = newGenericKey(context, revision, GenericCategory::facts, QStringLiteral("BORN"), true);
    EXPECT_EQ(key->category(), QStringLiteral("facts"));
    EXPECT_TRUE(key->userDefined());

    BaseItem *item = document.item(ItemType::general, QStringLiteral("x"));
    LockInfo *lock = newLockInfo(context, revision, item);
    // The lock was given its item at creation, and the item must lead back to it. The deletion
    // mark and the text below are checked in the same way.
    EXPECT_EQ(item->lockInfo(), lock);
    Deletion *mark = newDeletion(context, revision, true, 4, std::nullopt, item->text());
    EXPECT_TRUE(item->text()->deletions().contains(mark));
    EXPECT_TRUE(mark->revisionId().isNull());

    SociogramNode *node = newSociogramNode(context, revision, 1.5, 2, std::nullopt, ann, nullptr, 3, 1);
    EXPECT_TRUE(node->label().isNull());
    EXPECT_TRUE(node->text().isNull());
    EXPECT_FLOAT_EQ(node->x(), 1.5f);
    EXPECT_EQ(node->borderColor(), 3);
    // Passing the character to the node links both sides, so the character now lists the node.
    EXPECT_EQ(ann->socioNodes().size(), 1u);
}

TEST_F(ContextFactoriesTest, LocationsNamedLikeAStateAreStates)
{
    struct Case
    {
        QString name;
        qint64 kind;
    };
    // The name must match a state exactly: a leading space or lower case makes it an ordinary
    // location of kind 0.
    const Case cases[] = {{QStringLiteral("DAY"), 2}, {QStringLiteral("MOMENTS LATER"), 2}, {QStringLiteral(" DAY"), 0},
                          {QStringLiteral("day"), 0}, {QStringLiteral("KITCHEN"), 0}};
    for (const Case &c : cases)
        EXPECT_EQ(newLocation(document.context(), document.revision(), c.name, true, nullptr)->kind(), c.kind)
            << c.name.toStdString();
    // A location may be made without a revision and then keeps none. It also serves as the parent
    // of the next one, which must turn up among its locations.
    Location *placeholder = newLocation(document.context(), nullptr, QStringLiteral("#fake#"), false, nullptr);
    EXPECT_EQ(placeholder->revision(), nullptr);
    EXPECT_FALSE(placeholder->userCreated());
    Location *child = newLocation(document.context(), document.revision(), QStringLiteral("SINK"), true, placeholder);
    EXPECT_TRUE(placeholder->locations().contains(child));
}

TEST_F(ContextFactoriesTest, CardsTakeTheNextTitleColourAndTheNextOrderOfTheWholeStore)
{
    ObjectContext &context = document.context();
    IdeaCollection *board = newIdeaCollection(context, document.revision(), QStringLiteral("Board"), 4);
    EXPECT_EQ(board->order(), 1);
    NewCard settings;
    settings.ideaCollection = board;
    settings.title = QStringLiteral("Idea");
    settings.x = 10.5;
    settings.kind = CardKind::timeline;
    std::vector<qint64> colours;
    // Nine cards for eight colours, so that the sequence has to wrap at least once.
    for (int i = 0; i < 9; ++i)
        colours.push_back(newCard(context, document.revision(), settings)->titleBackgroundColor());
    // Colours are compared with the first one, so the starting colour may be any. If the first is
    // 6, the next ones must be 7, 0 and 1, and the ninth is 6 again.
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(colours[std::size_t(i)], (colours.front() + i) % 8);

    Card *card = newCard(context, document.revision(), settings);
    // Nine cards were made before this one, so it is the tenth in order.
    EXPECT_EQ(card->order(), 10);
    // CardKind::timeline is stored as the number 3.
    EXPECT_EQ(card->kind(), 3);
    EXPECT_EQ(card->size(), 1);
    EXPECT_EQ(card->color(), 5);
    EXPECT_EQ(card->firstYear(), 2010);
    EXPECT_EQ(card->lastYear(), 2020);
    EXPECT_FLOAT_EQ(card->x(), 10.5f);
    EXPECT_TRUE(card->imagePath().isNull());
    EXPECT_EQ(card->ideaCollection(), board);

    // Pushes all orders below zero. The highest plus one would be -2, yet the next card must get
    // 1, so negative orders do not pull the numbering down.
    for (Card *each : context.fetch(Card::fetchRequest()))
        each->setOrder(-3);
    EXPECT_EQ(newCard(context, nullptr, settings)->order(), 1);
    // A given order is taken as it is.
    settings.order = -7;
    EXPECT_EQ(newCard(context, document.revision(), settings)->order(), -7);
    settings.order.reset();

    // The card is related to itself, so the one arrow has to appear on both of its sides.
    CardRelation *arrow = newCardRelation(context, document.revision(), board, card, card, QStringLiteral("self"));
    EXPECT_EQ(arrow->color(), 8);
    EXPECT_TRUE(card->firstInRelation().contains(arrow));
    EXPECT_TRUE(card->secondInRelation().contains(arrow));

    IdeaCollection *second = newIdeaCollection(context, document.revision(), QStringLiteral("Second"), 0);
    EXPECT_EQ(second->order(), 2);
    // Tells the highest order plus one from a count of the collections: with orders 7 and 2 the
    // next must be 8, where counting would give 3.
    board->setOrder(7);
    EXPECT_EQ(newIdeaCollection(context, document.revision(), QStringLiteral("Third"), 0)->order(), 8);
}

TEST_F(ContextFactoriesTest, CardContentsAreRtfInTheSystemFont)
{
    CardContent *content = newCardContent(document.context(), document.revision(), QStringLiteral("A thought"));
    // The text property holds RTF source, so it is read back through the RTF reader before
    // characters and font can be compared.
    const auto read = Rtf::read(content->text().toUtf8());
    ASSERT_TRUE(read.ok());
    const AttributedString text = read.value();
    EXPECT_EQ(text.string(), QStringLiteral("A thought"));
    EXPECT_EQ(text.attributesAt(0).font->pointSize, 13);

    MutableAttributedString styled(QStringLiteral("Bold"));
    styled.setFont(Font{QStringLiteral("Courier New"), 20, true, false}, styled.wholeRange());
    CardContent *kept = newCardContent(document.context(), document.revision(), AttributedString(styled));
    // A text that comes with its own font keeps it: 20 points here, not the 13 that a plain string
    // gets.
    EXPECT_EQ(Rtf::read(kept->text().toUtf8()).value().attributesAt(0).font->pointSize, 20);
}

TEST_F(ContextFactoriesTest, RevisionsTakeTheirGeometryFromTemplateAndPaper)
{
    TestDocument novel(QStringLiteral("Novel"));
    ModelResult<Revision *> made = newRevision(novel.context(), QSizeF(595, 842));
    ASSERT_TRUE(made.ok());
    Revision *revision = made.value();
    EXPECT_EQ(revision->version(), 0);
    EXPECT_EQ(revision->next(), nullptr);
    EXPECT_EQ(revision->previous(), nullptr);
    EXPECT_TRUE(revision->showContd());
    EXPECT_TRUE(revision->showPersonaContd());
    EXPECT_FALSE(revision->revisionMode());
    EXPECT_EQ(revision->more(), QStringLiteral("(MORE)"));
    EXPECT_EQ(revision->contd(), QStringLiteral("(CONT'D)"));
    EXPECT_TRUE(isUuid(revision->uniqId()));
    // Paper width and height are those passed in; the margins were not passed and come from the
    // template.
    const Geometry *geometry = revision->geometry();
    EXPECT_FLOAT_EQ(geometry->paperWidth(), 595);
    EXPECT_FLOAT_EQ(geometry->paperHeight(), 842);
    EXPECT_FLOAT_EQ(geometry->marginTop(), 72);
    EXPECT_FLOAT_EQ(geometry->marginBottom(), 72);
    EXPECT_FLOAT_EQ(geometry->marginHeader(), 54);
    EXPECT_FLOAT_EQ(geometry->marginFooter(), 54);

    // A template with nothing but a name has no geometry to offer. The failure must come back as a
    // result without a value, not as a fatal error, which would end the test with an exception.
    auto bare = std::make_shared<Template>();
    bare->name = QStringLiteral("Bare");
    ASSERT_TRUE(addTemplates(novel.context(), {bare}, QStringLiteral("Bare")));
    EXPECT_FALSE(newRevision(novel.context(), QSizeF(595, 842)).ok());
}

TEST_F(ContextFactoriesTest, TheTemplateIsChosenByNameAndReachedThroughTheContext)
{
    // A bare context instead of the fixture's document, because a state without any template is
    // needed first.
    ObjectContext context(documentModel());
    EXPECT_FALSE(hasTemplate(context));
    EXPECT_FALSE(bookBased(context));
    // Choosing from an empty list fails and leaves the context as it was. Asking for the template
    // after that is a fatal error, so callers have to check hasTemplate first.
    EXPECT_FALSE(addTemplates(context, {}, QStringLiteral("Screenplay")));
    EXPECT_FALSE(hasTemplate(context));
    EXPECT_THROW(documentTemplate(context), FatalErrorThrown);

    auto first = std::make_shared<Template>();
    first->name = QStringLiteral("Twin");
    auto second = std::make_shared<Template>();
    second->name = QStringLiteral("Twin");
    // The one difference between the twins, which lets bookBased tell which of them was taken.
    second->isBook = true;
    // No template has this name, so the call reports failure and neither twin becomes the
    // document's template.
    EXPECT_FALSE(addTemplates(context, {first, second}, QStringLiteral("Other")));
    EXPECT_FALSE(hasTemplate(context));
    EXPECT_TRUE(addTemplates(context, {first, second}, QStringLiteral("Twin")));
    // Of two templates with the same name the later one in the list wins.
    EXPECT_EQ(&documentTemplate(context), second.get());
    EXPECT_TRUE(bookBased(context));
    // The chosen template defines no items here. Container kinds such as these two are supported
    // all the same, while a kind with text such as "Dialogue" is not.
    EXPECT_TRUE(supports(context, QStringLiteral("SceneContainer")));
    EXPECT_TRUE(supports(context, QStringLiteral("Root")));
    EXPECT_FALSE(supports(context, QStringLiteral("Dialogue")));
}

TEST_F(ContextFactoriesTest, PreferredTraitsComeFromTheTemplateItem)
{
    BaseItem *cue = document.item(ItemType::persona, QStringLiteral("ANN"));
    ASSERT_NE(templateItemObject(*cue), nullptr);
    EXPECT_EQ(templateItemObject(*cue)->name, QStringLiteral("Character"));
    const Traits traits = preferredTraits(*cue);
    EXPECT_TRUE(traits.uppercased);
    EXPECT_EQ(traits.font.family, QStringLiteral("Courier New"));
    // A name the template does not know gives a null template item, and preferredTraits falls back
    // to the defaults instead of failing.
    cue->setTemplateItem(QStringLiteral("Unknown"));
    EXPECT_EQ(templateItemObject(*cue), nullptr);
    EXPECT_EQ(preferredTraits(*cue), Traits::makeDefault());
    cue->setTemplateItem(QString());
    EXPECT_EQ(templateItemObject(*cue), nullptr);
}

TEST_F(ContextFactoriesTest, ChangeNotificationsAreFilteredByKind)
{
    // Delivers what building the document left pending before the observer is added, so that those
    // changes do not end up in the lists below.
    document.queue().runPending();
    std::vector<QString> inserted;
    std::vector<QString> deleted;
    // The callback holds references to the two local lists, so the observer has to be removed
    // through this token before they go out of scope.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ObjectContext::objectsDidChangeNotification, &document.context(), [&](const Notification &notification) {
            filterItemsIn(notification, ChangedObjects::inserted,
                          [&](ManagedObject *object) { inserted.push_back(object->entityName()); });
            filterItemsIn(notification, ChangedObjects::deleted,
                          [&](ManagedObject *object) { deleted.push_back(object->entityName()); });
        });
    Note *note = newNote(document.context(), document.revision());
    // Inserted and deleted within the same round of changes, the page must appear in neither list.
    newPage(document.context(), document.revision())->deleteFromContext();
    document.root()->deleteFromContext();
    // Sends the collected changes while the observer is still registered; removing it first would
    // leave both lists empty.
    document.context().processPendingChanges();
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(inserted, std::vector<QString>{QStringLiteral("Note")});
    EXPECT_EQ(deleted, std::vector<QString>{QStringLiteral("Root")});
    EXPECT_FALSE(note->removedFromContext());
    // A notification of another name, without any object lists, must be passed over without
    // calling the function.
    filterItemsIn(Notification{QStringLiteral("other"), nullptr, {}}, ChangedObjects::inserted,
                  [](ManagedObject *) { ADD_FAILURE(); });
}
