/*
 * Exercises the item tree of a document and what its items carry: text measures, descriptions,
 * alternatives, notes, margins, dual-dialogue bounds and in-memory marks. Tests build small trees
 * with the fixture's document, change links or properties, and read the effect on neighbours,
 * ancestors or descendants. Parent, sibling and first-child links have to agree with each other
 * after every change, since attachment and column bounds are worked out by following them. Removed
 * objects are still inspected after their deletion. Fatal errors surface as exceptions, so a
 * broken precondition can be expected by a test.
 */
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DualStatement.h"
#include "Model/Geometry.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "ObjectStore/ObjectContext.h"

#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own document, so changes to its revision or root don't reach another test.
class BaseItemTest : public testing::Test
{
protected:
    // Declared before the document, so it is in force while the document is built and is destroyed
    // after it.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
};

// Gives the uniqueId of each text in order, so a comparison checks both membership and sequence
// and a failure prints ids instead of addresses.
std::vector<QString> sharedIdsOf(const std::vector<Text *> &texts)
{
    std::vector<QString> ids;
    for (const Text *text : texts)
        ids.push_back(text->uniqueId());
    return ids;
}

} // namespace

// Caret places are the gaps around user-visible characters, one more than their number, while
// length counts storage units. The two must not be used for one another once emoji or combining
// marks appear.
TEST_F(BaseItemTest, CaretPlacesCountCharactersAndLengthCountsUtf16Units)
{
    struct Case
    {
        const char *name;
        ItemType type;
        QString text;
        qsizetype caretPlaces;
        qsizetype length;
    };
    // The family is three emoji of two units each plus two joiners, 8 units, yet one character
    // with 2 caret places. The word with combining accents has 6 characters in 8 units, so 7
    // places. A parenthetical gives one less of both: "(a)" has 3 places and length 2, so an empty
    // pair of parentheses still has 2 places.
    const Case cases[] = {
        {"plain", ItemType::general, QStringLiteral("abc"), 4, 3},
        {"empty", ItemType::general, QString(), 1, 0},
        {"emoji", ItemType::general, QString::fromUtf8("\xF0\x9F\x98\x80"), 2, 2},
        {"ZWJ family", ItemType::general, QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"), 2, 8},
        {"combining mark", ItemType::dialog, QString::fromUtf8("Re\xCC\x81sume\xCC\x81"), 7, 8},
        {"parenthetical", ItemType::parenthetical, QStringLiteral("(a)"), 3, 2},
        {"empty parenthetical", ItemType::parenthetical, QStringLiteral("()"), 2, 1},
        {"parenthetical with emoji", ItemType::parenthetical, QString::fromUtf8("(\xF0\x9F\x98\x80)"), 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BaseItem *item = document.item(c.type, c.text);
        EXPECT_EQ(item->availableCaretPlaces(), c.caretPlaces);
        EXPECT_EQ(item->length(), c.length);
    }
    // A container has no text, hence no caret place at all, unlike an empty paragraph, which has
    // one.
    BaseItem *scene = document.item(ItemType::scene);
    EXPECT_EQ(scene->availableCaretPlaces(), 0);
    EXPECT_EQ(scene->length(), 0);
    BaseItem *withoutString = document.item(ItemType::general, QStringLiteral("x"));
    // A text object without a string counts as no text: 0 places, where an empty string gives 1.
    withoutString->text()->setAttributedString(std::nullopt);
    EXPECT_EQ(withoutString->availableCaretPlaces(), 0);
    EXPECT_EQ(withoutString->length(), 0);
}

// The short form is the revision's version followed by the text, cut at 28 characters, or by the
// kind when there is no text. The long form adds the last six characters of the id and, for texts,
// the length.
TEST_F(BaseItemTest, DescriptionsNameTheRevisionKindAndText)
{
    document.revision()->setVersion(3);
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    BaseItem *general = document.item(ItemType::general, forty);
    EXPECT_EQ(general->miniDescription(), QStringLiteral("3 ") + forty.left(28));
    EXPECT_EQ(document.item(ItemType::act)->miniDescription(), QStringLiteral("3 Act"));

    BaseItem *hello = document.item(ItemType::general, QStringLiteral("Hello"));
    EXPECT_EQ(hello->description(), QStringLiteral("General-%1 {General}  \"Hello\" (len: 5) ").arg(hello->uniqueId().right(6)));
    BaseItem *scene = document.item(ItemType::scene);
    EXPECT_EQ(scene->description(), QStringLiteral("Scene-%1 {SceneContainer} ").arg(scene->uniqueId().right(6)));
    scene->setUniqueId(QString());
    // Without an id the output stops early, with neither braces nor text. The question marks are
    // escaped because two of them before a closing parenthesis form a trigraph, which older
    // language modes replace.
    EXPECT_EQ(scene->description(), QStringLiteral("Scene-NO-U-ID-\?\?\?\?\?\?)"));
}

// Three attempts: an empty paragraph that holds the caret stays, one with text stays, and the
// empty one goes once the caret is elsewhere.
TEST_F(BaseItemTest, DestroyRemovesOnlyAnEmptyParagraphThatDoesNotHoldTheCaret)
{
    BaseItem *scene = document.scene(QStringLiteral("INT. HOUSE"), {QString(), QStringLiteral("Kept")});
    BaseItem *empty = scene->firstChild()->next();
    BaseItem *kept = empty->next();
    FakeSelection selection;
    selection.start = empty;
    empty->destroy(selection);
    EXPECT_FALSE(empty->removedFromContext());

    selection.start = kept;
    kept->destroy(selection);
    EXPECT_FALSE(kept->removedFromContext());

    // Fetched before the removal, so that the text's own deletion can be checked: it must go
    // together with its paragraph.
    Text *text = empty->text();
    empty->destroy(selection);
    EXPECT_TRUE(empty->removedFromContext());
    EXPECT_TRUE(text->removedFromContext());
    EXPECT_EQ(scene->firstChild()->next(), kept);
    EXPECT_EQ(kept->previous(), scene->firstChild());
    // The heading and the kept paragraph remain, joined directly to each other.
    EXPECT_EQ(scene->children().size(), 2u);
}

// The selection covers all 9 characters, but only the 7 between the parentheses may go; the prefix
// and suffix belong to the kind.
TEST_F(BaseItemTest, EraseDeletesTheSelectedCharactersBetweenPrefixAndSuffix)
{
    BaseItem *parenthetical = document.item(ItemType::parenthetical, QStringLiteral("(quietly)"));
    FakeSelection selection;
    selection.covered = {0, 9}; // the whole text, parentheses included
    parenthetical->erase(selection, false);
    EXPECT_EQ(parenthetical->text()->string(), QStringLiteral("()"));
}

// Builds a chain of three alternatives around the item's current text, then notes of several
// types, and at last compares what moving notes and copying an item carry over.
TEST_F(BaseItemTest, AlternativesNotesAndCopies)
{
    BaseItem *item = document.item(ItemType::dialog, QStringLiteral("Second"));
    Text *second = item->text();
    // Appended behind the current text, while the next alternative is linked in front of it. The
    // item's own text thus sits in the middle of the chain.
    Text *third = second->addAlt(document.context());
    Text *first = Text::create(document.context(), document.revision(), AttributedString(QStringLiteral("First")));
    first->setNext(second);
    // The item's current text is left out of its alternatives, and the rest come in chain order.
    // Positions count from 0, so the last of three is at 2.
    EXPECT_EQ(sharedIdsOf(item->allAlts()), sharedIdsOf({first, third}));
    EXPECT_EQ(third->pos(), 2);
    EXPECT_FALSE(second->isMono());

    // Type 4 appears twice, and -1 and 7 are outside the run of 0 to 4, so the lists below are
    // tried with a duplicate and with odd values.
    for (qint64 type : {0, 1, 2, 3, 4, 4, -1, 7}) {
        Note *note = newNote(document.context(), document.revision());
        note->setType(type);
        note->setItem(item);
    }
    EXPECT_EQ(item->allNotes().size(), 2u);
    EXPECT_EQ(item->allScriptNotes().size(), 1u);
    EXPECT_EQ(item->allAttributes().size(), 1u);
    EXPECT_EQ(item->allAttrs().size(), 1u);
    EXPECT_EQ(item->allPageBreaks().size(), 2u);
    EXPECT_TRUE(item->hasPageBreak());
    // Takes away both page breaks at once: 8 notes less 2 leaves 6.
    item->removePageBreak();
    EXPECT_FALSE(item->hasPageBreak());
    EXPECT_EQ(item->notes().size(), 6u);

    BaseItem *other = document.item(ItemType::dialog, QStringLiteral("Other"));
    // Despite its name this moves the notes: the source ends up with none and the target with all
    // 6.
    other->copyNotesFrom(*item);
    EXPECT_TRUE(item->notes().isEmpty());
    EXPECT_EQ(other->notes().size(), 6u);

    item->setLeft(12);
    item->setOmitted(true);
    item->setSpacing(2);
    // The target takes over the properties and the shared id, which marks both as the same item,
    // but keeps its own unique id and its own text.
    item->copy(*other);
    EXPECT_EQ(other->sharedId(), item->sharedId());
    EXPECT_NE(other->uniqueId(), item->uniqueId());
    EXPECT_EQ(other->left(), 12);
    EXPECT_TRUE(other->omitted());
    EXPECT_EQ(other->spacing(), 2);
    EXPECT_EQ(other->text()->string(), QStringLiteral("Other"));
}

// A column may extend only to the edge of the other one, less a gap of 21.6 points. Outside a dual
// dialogue the limits are the page's own margins of 72 points.
TEST_F(BaseItemTest, DualDialogueBoundsComeFromTheOtherColumn)
{
    BaseItem *dual = document.item(ItemType::dualStatement);
    BaseItem *leftSpeech = document.item(ItemType::statement);
    BaseItem *rightSpeech = document.item(ItemType::statement);
    TestDocument::append(dual, leftSpeech);
    TestDocument::append(dual, rightSpeech);
    BaseItem *leftLine = document.item(ItemType::dialog, QStringLiteral("Left"));
    BaseItem *rightCue = document.item(ItemType::persona, QStringLiteral("BOB"));
    BaseItem *rightLine = document.item(ItemType::dialog, QStringLiteral("Right"));
    TestDocument::append(leftSpeech, leftLine);
    TestDocument::append(rightSpeech, rightCue);
    TestDocument::append(rightSpeech, rightLine);
    // Right margins count from the right paper edge, so the left speech ends at 612 - 200 = 412.
    // Left margins count from the left edge.
    leftLine->setRight(200);
    // Two different indents in the right column: the smaller, 250, must set the limit for the left
    // one, even though the cue comes first.
    rightCue->setLeft(300);
    rightLine->setLeft(250);

    EXPECT_TRUE(leftLine->inside(0));
    EXPECT_FALSE(leftLine->inside(1));
    EXPECT_TRUE(rightLine->inside(1));
    EXPECT_DOUBLE_EQ(rightLine->dualMin(), 433.6); // max(72, 612 - 200) + 21.6
    EXPECT_DOUBLE_EQ(leftLine->dualMax(), 228.4);  // min(540, 300, 250) - 21.6

    BaseItem *outside = document.item(ItemType::general, QStringLiteral("x"));
    EXPECT_FALSE(outside->inside(0));
    EXPECT_DOUBLE_EQ(outside->dualMax(), 540);
    EXPECT_DOUBLE_EQ(outside->dualMin(), 72);
    // Without a geometry the width falls back to 500 points, and the upper limit becomes 500 - 72
    // = 428.
    document.revision()->setGeometry(nullptr);
    EXPECT_DOUBLE_EQ(outside->dualMax(), 428);
    EXPECT_DOUBLE_EQ(outside->paperWidthPts(), 500);
}

// An item counts as attached only when its chain of parents ends at the root. Having a parent
// isn't enough, as the loose scene shows.
TEST_F(BaseItemTest, AttachmentFollowsTheParentChainUpToTheRoot)
{
    BaseItem *scene = document.scene(QStringLiteral("EXT. FIELD"), {QStringLiteral("Grass")});
    BaseItem *paragraph = scene->firstChild()->next();
    EXPECT_FALSE(document.root()->dettached());
    EXPECT_TRUE(document.root()->attached());
    EXPECT_FALSE(paragraph->dettached());
    EXPECT_TRUE(paragraph->attached());

    BaseItem *looseScene = document.item(ItemType::scene);
    BaseItem *looseParagraph = document.item(ItemType::general, QStringLiteral("Loose"));
    TestDocument::append(looseScene, looseParagraph);
    EXPECT_TRUE(looseParagraph->dettached());
    EXPECT_FALSE(looseParagraph->attached());

    // Only the scene is unlinked; its paragraph keeps its parent and still becomes detached,
    // because the chain above it is cut.
    scene->unlink();
    EXPECT_TRUE(paragraph->dettached());
    EXPECT_EQ(document.root()->firstChild(), nullptr);
    EXPECT_TRUE(document.root()->children().isEmpty());
    EXPECT_EQ(scene->parent(), nullptr);

    // Linking the scene again restores attachment for everything below it, with no change to the
    // paragraph. Deleting the paragraph then detaches it alone.
    TestDocument::append(document.root(), scene);
    EXPECT_FALSE(paragraph->dettached());
    paragraph->deleteFromContext();
    EXPECT_TRUE(paragraph->dettached());
}

// Takes out a middle item and then the first one, as the two cases update different links.
TEST_F(BaseItemTest, UnlinkJoinsTheNeighboursAndHandsOnTheFirstChild)
{
    BaseItem *scene = document.scene(QStringLiteral("INT. A"), {QStringLiteral("one"), QStringLiteral("two")});
    BaseItem *heading = scene->firstChild();
    BaseItem *one = heading->next();
    BaseItem *two = one->next();
    one->unlink();
    EXPECT_EQ(heading->next(), two);
    EXPECT_EQ(two->previous(), heading);
    EXPECT_EQ(one->next(), nullptr);
    EXPECT_EQ(one->previous(), nullptr);
    // The next sibling has to become the first child, in both directions of that relation, or the
    // scene would lose sight of its remaining children.
    heading->unlink();
    EXPECT_EQ(scene->firstChild(), two);
    EXPECT_EQ(two->firstChildParent(), scene);
    EXPECT_EQ(two->previous(), nullptr);
    EXPECT_EQ(heading->firstChildParent(), nullptr);
    EXPECT_EQ(scene->children().toVector(), std::vector<BaseItem *>{two});
    // Validation of the whole context finds nothing to report, so the links left behind are
    // consistent beyond the ones read here.
    EXPECT_EQ(failureMessage(document.context().validate()), QString());
}

// Empty strings give no paragraph: three strings make two children, linked directly. The scene
// belongs to no parent until the caller appends it.
TEST_F(BaseItemTest, ToSceneBuildsAnUnlinkedSceneOfGeneralParagraphs)
{
    BaseItem *scene = BaseItem::toScene(document.revision(), {QStringLiteral("First"), QString(), QStringLiteral("Second")},
                                        document.context());
    EXPECT_EQ(scene->type(), ItemType::scene);
    EXPECT_EQ(scene->parent(), nullptr);
    ASSERT_NE(scene->firstChild(), nullptr);
    BaseItem *first = scene->firstChild();
    BaseItem *second = first->next();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next(), nullptr);
    EXPECT_EQ(first->text()->string(), QStringLiteral("First"));
    EXPECT_EQ(second->text()->string(), QStringLiteral("Second"));
    EXPECT_EQ(first->type(), ItemType::general);
    EXPECT_EQ(second->parent(), scene);
    EXPECT_EQ(second->previous(), first);
    EXPECT_EQ(scene->children().size(), 2u);
}

// Every item is first given margins of 1, so values that come from the template stand out against
// what was there.
TEST_F(BaseItemTest, DefaultMarginsComeFromTheTemplateForTheWholeSubtree)
{
    BaseItem *scene = document.scene(QStringLiteral("INT. A"), {QStringLiteral("Action")});
    scene->forSelfAndEachDescendant([](BaseItem &item) {
        item.setLeft(1);
        item.setRight(1);
        item.setSpaceBefore(1);
        item.setSpacing(3);
    });
    scene->assignDefaultMarginsRec();
    BaseItem *heading = scene->firstChild();
    EXPECT_DOUBLE_EQ(heading->left(), 108);
    EXPECT_DOUBLE_EQ(heading->right(), 72);
    EXPECT_DOUBLE_EQ(heading->spaceBefore(), 24);
    // Line spacing isn't part of the default margins and keeps the value set before.
    EXPECT_EQ(heading->spacing(), 3);
    EXPECT_DOUBLE_EQ(heading->next()->spaceBefore(), 12);
}

// Uses the first of the proxy's canvas heights, 30, neither the sum of 42 nor the last one. A
// proxy without canvases breaks the precondition and ends in a fatal error.
TEST_F(BaseItemTest, TheHeightOfALockedFirstPartIsThatOfTheFirstCanvas)
{
    BaseItem *item = document.item(ItemType::general, QStringLiteral("x"));
    FakeProxy proxy;
    proxy.laidOutItem = item;
    proxy.heights = {30, 12};
    EXPECT_DOUBLE_EQ(item->heightOfFirstPart(proxy), 30);
    proxy.heights.clear();
    EXPECT_THROW(item->heightOfFirstPart(proxy), FatalErrorThrown);
}

// Runs through the kinds in one table, so a kind whose answers change has to be changed here as
// well.
TEST_F(BaseItemTest, TheKindsAnswerTheirHooks)
{
    struct Case
    {
        ItemType type;
        bool dissolves;
        bool stays;
        bool alternatives;
        bool breakable;
    };
    // No kind both dissolves and stays inside a statement, and many do neither. Alternatives and
    // breaking across pages go together: dialogue and general paragraphs have both, all other
    // kinds in the table neither.
    const Case cases[] = {
        {ItemType::root, true, false, false, false},      {ItemType::scene, true, false, false, false},
        {ItemType::act, true, false, false, false},       {ItemType::statement, true, false, false, false},
        {ItemType::persona, false, true, false, false},   {ItemType::dialog, false, true, true, true},
        {ItemType::parenthetical, false, true, false, false}, {ItemType::general, false, false, true, true},
        {ItemType::figure, false, false, false, false},   {ItemType::image, false, false, false, false},
        {ItemType::toc, false, false, false, false},      {ItemType::tocContainer, false, false, false, false},
        {ItemType::titlePage, false, false, false, false}, {ItemType::title, false, false, false, false},
        {ItemType::intExt, false, false, false, false},   {ItemType::actInfo, false, false, false, false},
        {ItemType::dualStatement, false, false, false, false}, {ItemType::dramatisPersonae, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.type).toStdString());
        ItemCreation creation;
        creation.force = true;
        // Items come from the context's document services, so the check on the type also shows
        // that the services made the kind that was asked for.
        BaseItem *item = requiredDocumentServices(document.context()).createItem(document.context(), document.revision(),
                                                                                  c.type, creation);
        EXPECT_EQ(item->type(), c.type);
        EXPECT_EQ(item->dissolvesInsideStatement(), c.dissolves);
        EXPECT_EQ(item->staysInsideStatement(), c.stays);
        EXPECT_EQ(item->supportsAlt(), c.alternatives);
        EXPECT_EQ(item->breakable(), c.breakable);
    }
    // A figure offers two caret places, while a table of contents offers none.
    EXPECT_EQ(document.item(ItemType::figure)->availableCaretPlaces(), 2);
    EXPECT_EQ(document.item(ItemType::toc)->availableCaretPlaces(), 0);
}

// Whether a document is a book follows from its template. A character added to a paragraph must
// show up among the characters only, not among the props.
TEST_F(BaseItemTest, BookFlagAndTaggedObjects)
{
    EXPECT_FALSE(document.root()->bookBased());
    TestDocument novel(QStringLiteral("Novel"));
    EXPECT_TRUE(novel.root()->bookBased());
    BaseItem *paragraph = novel.item(ItemType::general, QStringLiteral("Once"));
    Charakter *anna = newCharakter(novel.context(), novel.revision());
    paragraph->addToBookCharacters(anna);
    EXPECT_EQ(paragraph->bookCharactersAsArray(), std::vector<Charakter *>{anna});
    EXPECT_TRUE(paragraph->bookPropsAsArray().empty());
}

// The highlights and the change stars an item carries in memory share one part: each must keep its own
// through changes of the other, and the item must read none once both are cleared.
TEST_F(BaseItemTest, HighlightsAndStarsKeepTheirOwnThroughChangesOfTheOther)
{
    BaseItem *item = document.item(ItemType::general, QStringLiteral("Rain falls."));
    Page *page = newPage(document.context(), document.revision());
    const QSet<TextRange> ranges{{0, 4}, {5, 5}};
    EXPECT_TRUE(item->highlightRanges().isEmpty());
    EXPECT_TRUE(item->starredInPage().isEmpty());

    // Both are set and then the highlights cleared, which must not discard the part that still
    // holds the stars. The block after it does the same the other way round.
    item->setHighlightRanges(ranges);
    item->setStarredInPage({page});
    item->setHighlightRanges({});
    EXPECT_TRUE(item->highlightRanges().isEmpty());
    EXPECT_EQ(item->starredInPage(), QSet<Page *>{page});
    item->setHighlightRanges(ranges);
    item->setStarredInPage({});
    EXPECT_EQ(item->highlightRanges(), ranges);
    EXPECT_TRUE(item->starredInPage().isEmpty());
    item->setHighlightRanges({});
    EXPECT_TRUE(item->highlightRanges().isEmpty());
    EXPECT_TRUE(item->starredInPage().isEmpty());
    // Setting a value after both were cleared has to work as on a fresh item, so the emptied state
    // must not be final.
    item->setStarredInPage({page});
    EXPECT_EQ(item->starredInPage(), QSet<Page *>{page});
}
