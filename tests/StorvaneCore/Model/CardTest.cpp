/*
 * Exercises cards, idea boards and the arrows between them in a real object context: sorting,
 * geometry, lookup, search, text content, cloning and copying through an archive map. A test
 * typically makes a board, then cards on it, then arrows between those cards, because each step
 * needs the objects of the one before. Changes go in through setters and are read back through the
 * model's own queries, which compute their answers from what the fixture's document holds at that
 * moment.
 */
#include "Model/Card.h"
#include "Model/CardContent.h"
#include "Model/CardRelation.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/IdeaCollection.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"
#include "Model/AssetLocator.h"
#include "Text/Font.h"
#include "Text/Rtf.h"
#include "Model/SelectionObjectsKind.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

class CardTest : public testing::Test
{
protected:
    TestDocument document;
    ObjectContext &context() { return document.context(); }
    Revision *revision() { return document.revision(); }

    // The 0 passed as last argument is not kept as the order when other boards exist:
    // BoardsOrderFindAndOutline expects 4 after orders 1, 2 and 3.
    IdeaCollection *board(const QString &name = QStringLiteral("Board"))
    {
        return newIdeaCollection(context(), revision(), name, 0);
    }

    // A null text gives a card without a content object, while an empty but non-null string would
    // still create one. Other tests count on the fixed values: the search finds the title, the
    // geometry calculates with 100 by 50.
    Card *card(IdeaCollection *on, CardKind kind = CardKind::vanilla, const QString &text = QString(), double x = 0,
               double y = 0)
    {
        NewCard settings;
        settings.title = QStringLiteral("Title");
        settings.kind = kind;
        settings.ideaCollection = on;
        settings.x = x;
        settings.y = y;
        settings.width = 100;
        settings.height = 50;
        settings.cardContent = text.isNull() ? nullptr : newCardContent(context(), revision(), text);
        return newCard(context(), revision(), settings);
    }

    static QString plainText(const Card *card)
    {
        return AttributedStringUtilities::toAttributedString(card->cardContent()->text()).value().string();
    }
};

// The kind decides before the order: the timeline leads despite its 9, then come the title with 1,
// the plain cards with 2 and 5, and the image. This is not the sequence of the stored kind
// numbers, where plain is 0, title 1, image 2 and timeline 3.
TEST_F(CardTest, ListOrderByKindThenOrderThenAge)
{
    IdeaCollection *on = board();
    Card *title = card(on, CardKind::title);
    Card *timeline = card(on, CardKind::timeline);
    Card *image = card(on, CardKind::image);
    Card *plainLate = card(on);
    Card *plainEarly = card(on);
    title->setOrder(1);
    timeline->setOrder(9);
    plainLate->setOrder(5);
    plainEarly->setOrder(2);
    EXPECT_EQ(on->cardsAsArray(), (std::vector<Card *>{timeline, title, plainEarly, plainLate, image}));
    // With order 2 on both plain cards the creation time decides. Five seconds make the difference
    // certain even if both were created in the same instant.
    plainLate->setOrder(2);
    plainLate->setCreatedAt(plainEarly->createdAt().addSecs(-5));
    EXPECT_TRUE(plainLate->before(*plainEarly));
    EXPECT_FALSE(plainEarly->before(*plainLate));
    // A comparison used for sorting must be strict; the standard algorithms have undefined
    // behaviour if an element precedes itself.
    EXPECT_FALSE(plainEarly->before(*plainEarly));
    EXPECT_FALSE(cardKindFromRawValue(4).has_value());
    EXPECT_TRUE(image->isOf(CardKind::image));
    EXPECT_FALSE(title->isOf(CardKind::image));
}

// Positions are centres: 100 by 50 at (0, 0) covers x from -50 to 50 and y from -25 to 25. midx
// gives 50 while x is 0, so it is half the width and not a place on the board.
TEST_F(CardTest, GeometryOperations)
{
    IdeaCollection *on = board();
    Card *a = card(on, CardKind::vanilla, QString(), 0, 0);
    Card *b = card(on, CardKind::vanilla, QString(), 100, 0);
    a->setWidth(100);
    // Touching edges count as overlap: a ends at 50 and b, centred at 100, starts at 50. Moved to
    // 100.5, b starts at 50.5 and the overlap is gone. The y checks do the same with half heights
    // of 25.
    EXPECT_TRUE(a->overlapsX(*b));
    b->setX(100.5f);
    EXPECT_FALSE(a->overlapsX(*b));
    b->setY(50);
    EXPECT_TRUE(a->overlapsY(*b));
    b->setY(50.5f);
    EXPECT_FALSE(a->overlapsY(*b));
    EXPECT_EQ(a->boundingRect(), QRectF(-50, -25, 100, 50));
    EXPECT_DOUBLE_EQ(a->midx(), 50);

    a->setX(10);
    a->setY(20);
    EXPECT_EQ(Card::massCenter({a}), QPointF(10, 20));
    EXPECT_EQ(Card::loneliest(100, {}), nullptr);
    Card *c = card(on, CardKind::vanilla, QString(), 5, 20);
    // Two cards are equally far from each other, so the number has to break the tie: 100 and 102
    // give the first card, 101 the second. b stands more than 90 units from both others and wins
    // with 102 and 103 alike.
    EXPECT_EQ(Card::loneliest(100, {a, c}), a);
    EXPECT_EQ(Card::loneliest(101, {a, c}), c);
    EXPECT_EQ(Card::loneliest(102, {a, c}), a);
    EXPECT_EQ(Card::loneliest(102, {a, b, c}), b);
    EXPECT_EQ(Card::loneliest(103, {a, b, c}), b);

    // Clears the z positions from creation so that 12 is the highest. The result is that value
    // plus 10; without any card it is 20, as EmptyRevisionHasNoBoards expects.
    for (Card *each : std::vector<Card *>{a, b, c})
        each->setZPosition(0);
    a->setZPosition(5);
    c->setZPosition(12);
    EXPECT_DOUBLE_EQ(Card::maxZPosition(*revision()), 22);
}

// connected(true) sorts by y, connected(false) by x. The neighbours share the other coordinate
// each time, so the wrong axis could not separate them: y 1 before 5 at x 10, later x 1 before 3
// at y 7. One arrow leaves the centre and one arrives; both count.
TEST_F(CardTest, ConnectedCardsSortedAlongAnAxis)
{
    IdeaCollection *on = board();
    Card *centre = card(on);
    Card *low = card(on, CardKind::vanilla, QString(), 10, 5);
    Card *high = card(on, CardKind::vanilla, QString(), 10, 1);
    newCardRelation(context(), revision(), on, centre, low, QString());
    newCardRelation(context(), revision(), on, high, centre, QString());
    EXPECT_EQ(centre->connected(true), (std::vector<Card *>{high, low}));
    low->setX(3);
    low->setY(7);
    high->setX(1);
    high->setY(7);
    EXPECT_EQ(centre->connected(false), (std::vector<Card *>{high, low}));
}

// The person and prop queries return the cards that refer to the object, then their neighbours
// except timelines. titleCard hangs on two arrows, one each way, but must appear once. The scene
// query further down does not add neighbours.
TEST_F(CardTest, QueriesWidenByNeighboursWithoutTimelines)
{
    IdeaCollection *on = board();
    Charakter *person = newCharakter(context(), revision());
    Props *prop = newProps(context(), revision(), QStringLiteral("HAT"));
    Card *about = card(on);
    about->setCharakter(person);
    about->setProps(prop);
    Card *titleCard = card(on, CardKind::title);
    Card *timeline = card(on, CardKind::timeline);
    newCardRelation(context(), revision(), on, about, titleCard, QString());
    newCardRelation(context(), revision(), on, timeline, about, QString());
    newCardRelation(context(), revision(), on, titleCard, about, QString());
    EXPECT_EQ(Card::find(*person), (std::vector<Card *>{about, titleCard}));
    EXPECT_EQ(Card::find(*prop), (std::vector<Card *>{about, titleCard}));

    // The scene is set in the kitchen, so the query for the house has to reach the card through
    // the parent of the scene's location.
    Location *house = newLocation(context(), revision(), QStringLiteral("HOUSE"), false, nullptr);
    Location *kitchen = newLocation(context(), revision(), QStringLiteral("KITCHEN"), false, house);
    auto *scene = static_cast<Scene *>(document.scene(QStringLiteral("INT. HOUSE - KITCHEN"), {}));
    scene->setLocation(kitchen);
    about->setScene(scene);
    EXPECT_EQ(Card::find(*house), (std::vector<Card *>{about, titleCard}));
    EXPECT_EQ(Card::find(*kitchen), (std::vector<Card *>{about, titleCard}));
    EXPECT_EQ(Card::find(*scene, *revision()), std::vector<Card *>{about});

    const QString code = about->dragCode();
    EXPECT_EQ(code, QStringLiteral("Card ") + about->uniqueId());
    EXPECT_EQ(Card::card(code, *revision()), about);
    // Each wrong code breaks one part of the format: a board's prefix, an extra word at the end,
    // an id that no card has, and no id at all.
    for (const QString &wrong : {QStringLiteral("IC ") + about->uniqueId(), code + QStringLiteral(" x"),
                                 QStringLiteral("Card nothing"), QStringLiteral("Card")})
        EXPECT_EQ(Card::card(wrong, *revision()), nullptr) << wrong.toStdString();
    EXPECT_EQ(Card::allCards(context()).size(), 3u);
}

// Search ignores case and also covers the title, the name of the linked Charakter and the text of
// an arrow ending at the card. The line break in the name is dropped, which is why maryanne
// matches. An empty search matches too.
TEST_F(CardTest, SearchReadsTheVisibleTextNotTheRtfSource)
{
    IdeaCollection *on = board();
    Card *withText = card(on, CardKind::vanilla, QStringLiteral("A storm is coming"));
    Charakter *person = newCharakter(context(), revision());
    person->setName(QStringLiteral("MARY\nANNE"));
    withText->setCharakter(person);
    Card *other = card(on);
    newCardRelation(context(), revision(), on, other, withText, QStringLiteral("betrayal"));
    struct Case
    {
        QString search;
        bool matches;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("storm"), true},
        {QStringLiteral("rtf"), false}, // only in the RTF source
        {QStringLiteral("fonttbl"), false},
        {QStringLiteral("title"), true},
        {QStringLiteral("maryanne"), true},
        {QStringLiteral("betrayal"), true},
        {QStringLiteral("sunshine"), false},
    };
    // The visible text, which a caller may keep and give back: the same answers either way.
    const std::optional<QString> text = withText->contentString();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->trimmed(), QStringLiteral("A storm is coming"));
    // No content gives no value, not an empty string, so a caller can tell the two apart.
    EXPECT_EQ(other->contentString(), std::nullopt);
    for (const Case &each : cases) {
        EXPECT_EQ(withText->contains(each.search), each.matches) << each.search.toStdString();
        EXPECT_EQ(withText->contains(each.search, text), each.matches) << each.search.toStdString();
    }
    EXPECT_EQ(Card::filter(*revision(), QStringLiteral("storm")), std::vector<Card *>{withText});
}

TEST_F(CardTest, ContentOperations)
{
    IdeaCollection *on = board();
    Card *empty = card(on);
    EXPECT_EQ(empty->description(), QStringLiteral("[?]"));
    EXPECT_FALSE(empty->hasInfo());
    // Without content both calls do nothing; they must not create a content object just to hold a
    // format.
    empty->applySize();
    empty->set(Qt::red);
    EXPECT_EQ(empty->cardContent(), nullptr);

    Card *withText = card(on, CardKind::vanilla, QStringLiteral("The quick brown fox"));
    // The description is cut after ten characters, and the blank behind quick is the tenth.
    EXPECT_EQ(withText->description(), QStringLiteral("[The quick ]"));
    EXPECT_TRUE(withText->hasInfo());
    // The size is a step and not a point value: 2 gives 13 points here, and 0 gives 9 in the last
    // test. The step has to be set before applySize, which brings the fonts in the RTF in line
    // with it.
    withText->setSize(2);
    withText->applySize();
    const AttributedString sized = AttributedStringUtilities::toAttributedString(withText->cardContent()->text()).value();
    for (const AttributedString::Run &run : sized.runs())
        EXPECT_DOUBLE_EQ(run.attributes.font.value().pointSize, 13);
    withText->set(QColor(0, 0, 255));
    const AttributedString colored = AttributedStringUtilities::toAttributedString(withText->cardContent()->text()).value();
    EXPECT_EQ(colored.attributesAt(0).foregroundColor.value(), QColor(0, 0, 255));
    EXPECT_EQ(colored.string(), QStringLiteral("The quick brown fox"));

    // Setting the text directly skips the conversion to RTF done for new content. Text that cannot
    // be parsed is left exactly as it was, so no words get lost to a formatting call.
    Card *broken = card(on, CardKind::vanilla, QStringLiteral("x"));
    broken->cardContent()->setText(QStringLiteral("not rtf at all"));
    broken->applySize();
    broken->set(Qt::red);
    EXPECT_EQ(broken->cardContent()->text(), QStringLiteral("not rtf at all"));
    EXPECT_FALSE(broken->hasInfo());
}

TEST_F(CardTest, IconNamesAndReportPicture)
{
    IdeaCollection *on = board();
    const std::pair<CardKind, const char *> cases[] = {{CardKind::timeline, "IdeaOutTimeline"},
                                                       {CardKind::title, "IdeaOutTitle"},
                                                       {CardKind::image, "IdeaOutImage"},
                                                       {CardKind::vanilla, "IdeaOutVanilla"}};
    for (const auto &[kind, name] : cases)
        EXPECT_EQ(card(on, kind)->iconName(), QLatin1String(name));
    EXPECT_EQ(on->iconName(), QStringLiteral("IdeaOutCollection"));
    struct Assets : AssetLocator
    {
        std::optional<QString> assetsUrl(const QString &file) const override { return QStringLiteral("/p/") + file; }
    } assets;
    Card *one = card(on);
    EXPECT_EQ(one->urlInTemp(assets), QStringLiteral("/p/cardImg") + one->uniqueId() + QStringLiteral(".bmp"));
}

// One card runs through all cases, so selection kind and icon must follow the current kind and not
// the one from creation. setKind takes a raw number and therefore does not keep out values such as
// 4 or -1.
TEST_F(CardTest, SelectionKindFollowsTheKind)
{
    IdeaCollection *on = board();
    Card *one = card(on);
    // A stored kind outside 0 to 3 comes from a damaged document: selected and drawn as a plain card.
    const std::tuple<qint64, SelectionObjectsKind, const char *> cases[] = {
        {0, SelectionObjectsKind::ideaCard, "IdeaOutVanilla"},
        {1, SelectionObjectsKind::ideaTitleCard, "IdeaOutTitle"},
        {2, SelectionObjectsKind::ideaImage, "IdeaOutImage"},
        {3, SelectionObjectsKind::ideaTimeline, "IdeaOutTimeline"},
        {4, SelectionObjectsKind::ideaCard, "IdeaOutVanilla"},
        {-1, SelectionObjectsKind::ideaCard, "IdeaOutVanilla"},
        {std::numeric_limits<qint64>::max(), SelectionObjectsKind::ideaCard, "IdeaOutVanilla"},
    };
    for (const auto &[kind, selection, icon] : cases) {
        one->setKind(kind);
        EXPECT_EQ(one->selectionKind(), selection) << "kind " << kind;
        EXPECT_EQ(one->iconName(), QLatin1String(icon)) << "kind " << kind;
    }
}

TEST_F(CardTest, BoardsOrderFindAndOutline)
{
    IdeaCollection *three = board(QStringLiteral("  Three  "));
    IdeaCollection *one = board(QStringLiteral("   "));
    IdeaCollection *two = board();
    three->setOrder(3);
    one->setOrder(1);
    two->setOrder(2);
    EXPECT_EQ(IdeaCollection::rootChildren(*revision()), (std::vector<IdeaCollection *>{one, two, three}));
    EXPECT_EQ(IdeaCollection::first(*revision()), one);
    EXPECT_EQ(IdeaCollection::maxOrder(*revision()), 3);
    EXPECT_EQ(board()->order(), 4);
    // Blanks around a name are trimmed for the outline. A name of blanks alone and a null name
    // both count as unnamed and show the localized fallback.
    EXPECT_EQ(three->descriptionForOutline(), QStringLiteral("Three"));
    EXPECT_EQ(one->descriptionForOutline(), loc(LocalizedString::IDEA_COLLECTION_UNNAMED));
    one->setName(QString());
    EXPECT_EQ(one->descriptionForOutline(), loc(LocalizedString::IDEA_COLLECTION_UNNAMED));
    EXPECT_EQ(one->description(), QStringLiteral("EE11991"));
    // A board code needs both its own prefix and an id: the right id behind the card prefix fails,
    // and so does the prefix alone.
    EXPECT_EQ(IdeaCollection::findForCode(two->dragCode(), *revision()), two);
    EXPECT_EQ(IdeaCollection::findForCode(QStringLiteral("Card ") + two->uniqueId(), *revision()), nullptr);
    EXPECT_EQ(IdeaCollection::findForCode(QStringLiteral("IC"), *revision()), nullptr);

    // The state follows the cards the board has at the moment. Deleting through the context must
    // also take the card off the board, or the last check would still see it.
    EXPECT_FALSE(two->selectableState());
    Card *only = card(two);
    EXPECT_TRUE(two->selectableState());
    context().deleteObject(only);
    EXPECT_FALSE(two->selectableState());
}

TEST_F(CardTest, BoardsAndArrowsBelongToTheirRevisionAndBoard)
{
    // Sorting by pointer value makes the comparison independent of the order in a list. Both sides
    // have to go through it.
    const auto sorted = [](auto list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    IdeaCollection *first = board(QStringLiteral("First"));
    IdeaCollection *second = board(QStringLiteral("Second"));
    auto *later = context().insert<Revision>();
    IdeaCollection *laterBoard = newIdeaCollection(context(), later, QStringLiteral("Later"), 0);
    EXPECT_EQ(sorted(IdeaCollection::all(*revision())), sorted(std::vector<IdeaCollection *>{first, second}));
    EXPECT_EQ(IdeaCollection::all(*later), std::vector<IdeaCollection *>{laterBoard});

    Card *a = card(first);
    Card *b = card(first);
    Card *c = card(first);
    CardRelation *ab = newCardRelation(context(), revision(), first, a, b, QStringLiteral("leads to"));
    CardRelation *cb = newCardRelation(context(), revision(), first, c, b, QString());
    Card *d = card(second);
    newCardRelation(context(), revision(), second, d, a, QString()); // ends on the first board, belongs to the second
    // An arrow is listed under the board it was created with, even if it touches a card on another
    // one, as the arrow from d to a does.
    EXPECT_EQ(sorted(first->relationAsArray()), sorted(std::vector<CardRelation *>{ab, cb}));
    EXPECT_EQ(second->relationAsArray().size(), 1u);
    EXPECT_TRUE(laterBoard->relationAsArray().empty());
}

TEST_F(CardTest, EmptyRevisionHasNoBoards)
{
    EXPECT_EQ(IdeaCollection::first(*revision()), nullptr);
    EXPECT_EQ(IdeaCollection::maxOrder(*revision()), 0);
    EXPECT_TRUE(IdeaCollection::rootChildren(*revision()).empty());
    EXPECT_DOUBLE_EQ(Card::maxZPosition(*revision()), 20);
}

// A clone points to the same content object, so recolouring it also changes what the source shows.
// Position, size, order, colours, creation time and Charakter are copied, props and scene stay
// empty, and the unique id is new.
TEST_F(CardTest, CloneSharesTheContent)
{
    IdeaCollection *on = board();
    Card *source = card(on, CardKind::title, QStringLiteral("Shared words"), 30, 40);
    Charakter *person = newCharakter(context(), revision());
    source->setCharakter(person);
    source->setProps(newProps(context(), revision(), QStringLiteral("HAT")));
    source->setScene(static_cast<Scene *>(document.scene(QStringLiteral("INT. HOUSE"), {})));
    source->setWidth(321);
    source->setColor(7);
    source->setBackgroundColor(3);
    Card *clone = source->cloneCard();
    EXPECT_EQ(clone->cardContent(), source->cardContent());
    const std::vector<Card *> sharing = source->cardContent()->cardsAsArray();
    EXPECT_EQ(sharing.size(), 2u);
    EXPECT_NE(clone->uniqueId(), source->uniqueId());
    EXPECT_EQ(clone->createdAt(), source->createdAt());
    EXPECT_EQ(clone->x(), 30);
    EXPECT_EQ(clone->y(), 40);
    EXPECT_EQ(clone->width(), 321);
    EXPECT_EQ(clone->height(), source->height());
    EXPECT_EQ(clone->order(), source->order());
    EXPECT_EQ(clone->color(), 7);
    EXPECT_EQ(clone->backgroundColor(), 3);
    EXPECT_EQ(clone->titleBackgroundColor(), source->titleBackgroundColor());
    EXPECT_EQ(clone->charakter(), person);
    EXPECT_EQ(clone->props(), nullptr);
    EXPECT_EQ(clone->scene(), nullptr);
    clone->set(Qt::green);
    EXPECT_EQ(plainText(source), QStringLiteral("Shared words"));
    EXPECT_EQ(source->cardContent()->text(), clone->cardContent()->text());
}

TEST_F(CardTest, SerialisationRoundTrip)
{
    IdeaCollection *on = board();
    Card *source = card(on, CardKind::image, QStringLiteral("Words"));
    source->setTitle(QStringLiteral("A title"));
    source->setColor(6);
    source->setFirstYear(1990);
    source->setLastYear(1999);
    source->setOrder(77);
    source->setSize(3);
    source->setSubKind(2);
    source->setWidth(250);
    source->setHeight(120);
    source->setShowTitle(false);
    source->setImagePath(QStringLiteral("picture.png"));
    source->setLabel(QStringLiteral("l1"));
    source->setLabels(QStringLiteral("l2"));
    source->setBackgroundColor(4);
    source->setZPosition(500);
    source->setCharakter(newCharakter(context(), revision()));
    source->setProps(newProps(context(), revision(), QStringLiteral("HAT")));
    const ArchiveMap copy = source->copyCard();
    // Guards the format: an entry added to or dropped from copyCard changes the count, and the
    // reader may then need the same change.
    EXPECT_EQ(copy.size(), 25);
    EXPECT_EQ(copy.value(QStringLiteral("titleColor")).toInteger(), 0);
    EXPECT_EQ(copy.value(QStringLiteral("textColor")).toInteger(), 0);

    IdeaCollection *target = board(QStringLiteral("Target"));
    auto made = Card::newCard(target, *revision(), copy, 11, 12);
    ASSERT_TRUE(made.ok()) << made.error().message().toStdString();
    Card *pasted = made.value();
    EXPECT_EQ(pasted->title(), QStringLiteral("A title"));
    EXPECT_EQ(pasted->kind(), qint64(CardKind::image));
    EXPECT_EQ(pasted->color(), 6);
    EXPECT_EQ(pasted->titleBackgroundColor(), source->titleBackgroundColor());
    EXPECT_EQ(pasted->firstYear(), 1990);
    EXPECT_EQ(pasted->lastYear(), 1999);
    EXPECT_EQ(pasted->order(), 77);
    EXPECT_EQ(pasted->size(), 3);
    EXPECT_EQ(pasted->subKind(), 2);
    EXPECT_EQ(pasted->width(), 250);
    EXPECT_EQ(pasted->height(), 120);
    EXPECT_FALSE(pasted->showTitle());
    EXPECT_EQ(pasted->imagePath(), QStringLiteral("picture.png"));
    EXPECT_EQ(pasted->label(), QStringLiteral("l1"));
    EXPECT_EQ(pasted->labels(), QStringLiteral("l2"));
    EXPECT_EQ(pasted->charakter(), source->charakter());
    EXPECT_EQ(pasted->props(), source->props());
    EXPECT_EQ(pasted->x(), 11);
    EXPECT_EQ(pasted->y(), 12);
    EXPECT_EQ(pasted->ideaCollection(), target);
    // The source's background colour 4 is not carried over. The z position is new as well: the
    // highest in the revision is 500, plus 10 gives 510, which puts the pasted card in front.
    EXPECT_EQ(pasted->backgroundColor(), 0);
    EXPECT_DOUBLE_EQ(pasted->zPosition(), 510);
    // Unlike a clone, a pasted card has a content object of its own, so later edits to one do not
    // reach the other.
    EXPECT_NE(pasted->cardContent(), source->cardContent());
    EXPECT_EQ(plainText(pasted), QStringLiteral("Words"));

    ArchiveMap bare = copy;
    // An id that matches no Charakter leaves the link empty without failing the paste, and the
    // image path may be absent. A missing title or order, by contrast, is refused in the next
    // test.
    bare.insert(QStringLiteral("character"), QStringLiteral("unknown"));
    bare.remove(QStringLiteral("imagePath"));
    Card *plain = Card::newCard(target, *revision(), bare, 0, 0).value();
    EXPECT_EQ(plain->charakter(), nullptr);
    EXPECT_TRUE(plain->imagePath().isNull());

    // A card with a null title, no content and no Charakter must still give a map that can be read
    // back. Absent content therefore needs an entry of its own, since a map without the
    // cardContent key is refused.
    Card *nothing = card(on);
    nothing->setTitle(QString());
    const ArchiveMap empty = nothing->copyCard();
    EXPECT_EQ(empty.value(QStringLiteral("title")).toString(), QString(""));
    EXPECT_TRUE(empty.value(QStringLiteral("character")).isNull());
    EXPECT_TRUE(Card::newCard(target, *revision(), empty, 0, 0).ok());
}

// Damages one entry of a valid map at a time, so that a refusal can be pinned on that entry. The
// error message has to contain its key.
TEST_F(CardTest, SerialisationFromOutsideIsCheckedEntryByEntry)
{
    IdeaCollection *on = board();
    const ArchiveMap good = card(on, CardKind::vanilla, QStringLiteral("x"))->copyCard();
    struct Case
    {
        const char *name;
        QString key;
        std::optional<ArchiveValue> value; // none: the entry is removed
    };
    // NaN needs its own case because ordered comparisons with it are false, so a check for too
    // small or too large alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Types are strict: the integer 100 is refused as a height and the double 1.0 as a kind. An
    // image path must be a bare file name, so folders, absolute paths and a name of two dots fail.
    // The path may be missing, but not of the wrong type.
    const Case cases[] = {
        {"missing title", QStringLiteral("title"), std::nullopt},
        {"title as number", QStringLiteral("title"), ArchiveValue(qint64(3))},
        {"huge title", QStringLiteral("title"), ArchiveValue(QString(200000, QLatin1Char('a')))},
        {"kind 4", QStringLiteral("kind"), ArchiveValue(qint64(4))},
        {"kind -1", QStringLiteral("kind"), ArchiveValue(qint64(-1))},
        {"kind as double", QStringLiteral("kind"), ArchiveValue(1.0)},
        {"colour as text", QStringLiteral("color"), ArchiveValue(QStringLiteral("5"))},
        {"missing order", QStringLiteral("order"), std::nullopt},
        {"width NaN", QStringLiteral("width"), ArchiveValue(nan)},
        {"width infinite", QStringLiteral("width"), ArchiveValue(std::numeric_limits<double>::infinity())},
        {"height negative", QStringLiteral("height"), ArchiveValue(-1.0)},
        {"height huge", QStringLiteral("height"), ArchiveValue(1e12)},
        {"height as integer", QStringLiteral("height"), ArchiveValue(qint64(100))},
        {"showTitle as integer", QStringLiteral("showTitle"), ArchiveValue(qint64(1))},
        {"content as text", QStringLiteral("cardContent"), ArchiveValue(QStringLiteral("hello"))},
        {"content missing", QStringLiteral("cardContent"), std::nullopt},
        {"image path with folder", QStringLiteral("imagePath"), ArchiveValue(QStringLiteral("../secret.png"))},
        {"image path absolute", QStringLiteral("imagePath"), ArchiveValue(QStringLiteral("/etc/passwd"))},
        {"image path dot-dot", QStringLiteral("imagePath"), ArchiveValue(QStringLiteral(".."))},
        {"image path as number", QStringLiteral("imagePath"), ArchiveValue(qint64(1))},
        {"label as list", QStringLiteral("label"), ArchiveValue(ArchiveList{})},
        {"character id huge", QStringLiteral("character"), ArchiveValue(QString(5000, QLatin1Char('c')))},
    };
    const qsizetype before = qsizetype(Card::allCards(context()).size());
    for (const Case &each : cases) {
        ArchiveMap damaged = good;
        if (each.value)
            damaged.insert(each.key, *each.value);
        else
            damaged.remove(each.key);
        const auto made = Card::newCard(on, *revision(), damaged, 0, 0);
        ASSERT_FALSE(made.ok()) << each.name;
        EXPECT_TRUE(made.error().message().contains(each.key)) << each.name;
    }
    // A refused map must not leave a half-built card behind in the context.
    EXPECT_EQ(qsizetype(Card::allCards(context()).size()), before);
}

// makeRtf has to come before applySize, because ContentOperations shows that applySize does not
// touch text that is not RTF.
TEST_F(CardTest, PlainContentBecomesRtfWithItsTextAndThenTakesTheSize)
{
    IdeaCollection *on = board();
    Card *dropped = card(on, CardKind::vanilla, QStringLiteral("x"));
    dropped->cardContent()->setText(QStringLiteral("Dropped from the outline"));
    EXPECT_TRUE(dropped->cardContent()->makeRtf());
    EXPECT_EQ(plainText(dropped), QStringLiteral("Dropped from the outline"));
    dropped->setSize(0);
    dropped->applySize();
    const AttributedString sized = AttributedStringUtilities::toAttributedString(dropped->cardContent()->text()).value();
    EXPECT_EQ(sized.string(), QStringLiteral("Dropped from the outline"));
    for (const AttributedString::Run &run : sized.runs())
        EXPECT_DOUBLE_EQ(run.attributes.font.value().pointSize, 9);

    // RTF and empty content stay as they are.
    const QString rtf = dropped->cardContent()->text();
    // A second conversion would turn the RTF source itself into visible text, so the call must
    // report that nothing changed.
    EXPECT_FALSE(dropped->cardContent()->makeRtf());
    EXPECT_EQ(dropped->cardContent()->text(), rtf);
    EXPECT_EQ(CardContent::asRtf(rtf), rtf);
    // Created with a text and emptied afterwards, because the helper makes no content object for a
    // null text.
    Card *blank = card(on, CardKind::vanilla, QStringLiteral("x"));
    blank->cardContent()->setText(QString());
    EXPECT_FALSE(blank->cardContent()->makeRtf());
    EXPECT_TRUE(blank->cardContent()->text().isEmpty());
    EXPECT_TRUE(CardContent::asRtf(QString()).isEmpty());
}

} // namespace
