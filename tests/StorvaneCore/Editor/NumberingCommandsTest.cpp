/*
 * Checks how scene headings and act lines get their numbers, how an item's page label is found,
 * and how a heading's prefix is toggled. Each test opens its own script, usually puts the caret
 * into an item, runs a command of the numbering or page query object, and then reads the model
 * back. The caret matters because the scene numbering commands work from the current scene, which
 * is derived from the selection. Redrawing is judged by the fixture's log, so tests that count
 * redisplays clear it just before the command under test.
 */
#include "ObserverTestSupport.h"

#include "Editor/EditorController.h"
#include "Editor/EditorNumbering.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorRevisions.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/IntExt.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Reports/ModelReportController.h"
#include "Selection/Selection.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace ObserverTestSupport;

namespace {

using Request = EditorNumbering::SceneNumberingRequest;

class NumberingCommandsTest : public ObserverFixture
{
protected:
    // Builds the script each test works on. With furtherRevisions above zero the controller opens
    // on a revision that isn't the last one, which the test for older revisions relies on. The
    // metadata goes into the document before it is opened, so a test can plant a stored option
    // there.
    EditorController &openScript(const QString &templateName = QStringLiteral("Screenplay"), int furtherRevisions = 0,
                                 ArchiveMap metadata = {})
    {
        DocumentSpec spec;
        spec.templateName = templateName;
        spec.script = ScriptOptions{5, 8, 6};
        spec.furtherRevisions = furtherRevisions;
        spec.metadata = std::move(metadata);
        return open(spec);
    }

    // Collects items by dynamic_cast, so objects of classes derived from T are found as well. The
    // order is that of the tree walk, which lets tests address headings by index. The pointers are
    // borrowed from the tree and don't own the items.
    template <typename T>
    std::vector<T *> all(EditorController &controller) const
    {
        std::vector<T *> found;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (auto *each = dynamic_cast<T *>(&item))
                found.push_back(each);
        });
        return found;
    }
    // The numbers of the headings in tree order, "-" for none.
    QStringList headingNumbers(EditorController &controller, int first = 0) const
    {
        // Only a null number becomes "-". An empty number that isn't null would show up as an
        // empty string, so a comparison with "-" also proves that the number was really removed.
        QStringList numbers;
        for (IntExt *heading : all<IntExt>(controller))
            numbers << (heading->number().isNull() ? QStringLiteral("-") : heading->number());
        return numbers.mid(first);
    }
    // Sets start and end to the same place, which gives a collapsed selection, and settles before
    // returning so that the following command starts from the new caret.
    void caretIn(EditorController &controller, BaseItem &item, qsizetype offset = 1)
    {
        controller.selection().set(item, offset, item, offset);
        settle();
    }
    // The redisplays without rectangle in the log, each "window:page".
    QStringList wholePageRedisplays() const
    {
        // Log lines of redisplays that end in " rect" cover only part of a page and are left out.
        // What remains keeps the order of the log, so a test can compare the sequence as well as
        // the number of calls.
        QStringList calls;
        for (const QString &line : *log)
            if (line.contains(QStringLiteral(":redisplay ")) && !line.endsWith(QStringLiteral(" rect")))
                calls << line;
        return calls;
    }
    int pageCount(EditorController &controller) const
    {
        int count = 0;
        for (Page *page = controller.revision().firstPage(); page; page = page->next())
            ++count;
        return count;
    }
};

TEST_F(NumberingCommandsTest, aCaretOutsideEveryScenePreventsNumbering)
{
    EditorController &controller = openScript();
    BaseItem *title = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::title; });
    ASSERT_TRUE(title);
    caretIn(controller, *title);
    ASSERT_EQ(controller.pageQueries().currentScene(), nullptr);
    // Both modes are tried because each could pick a starting point in its own way. If the count
    // of "-" entries equals the count of headings, no heading has received a number.
    for (const bool fromCurrent : {false, true}) {
        controller.sceneNumbering().numberScenes(1, Request{.fromCurrent = fromCurrent});
        EXPECT_EQ(headingNumbers(controller).filter(QStringLiteral("-")).size(), headingNumbers(controller).size());
    }
}

TEST_F(NumberingCommandsTest, withoutASelectionNothingIsNumbered)
{
    EditorController &controller = openScript();
    ASSERT_FALSE(controller.selection().exists());
    EXPECT_EQ(controller.pageQueries().currentScene(), nullptr);
    controller.sceneNumbering().numberScenes(1, {});
    EXPECT_EQ(headingNumbers(controller).filter(QStringLiteral("-")).size(), headingNumbers(controller).size());
}

TEST_F(NumberingCommandsTest, numberingFromTheCurrentSceneLeavesTheHeadingsBefore)
{
    // The first run numbers from the start of the script although the caret marks a scene, because
    // fromCurrent is off. The second run starts at the third heading with 10, so 1, 2, 3, 4
    // becomes 1, 2, 10, 11.
    EditorController &controller = openScript();
    const std::vector<IntExt *> headings = all<IntExt>(controller);
    ASSERT_GE(headings.size(), 4u);
    caretIn(controller, *headings[0]);
    controller.sceneNumbering().numberScenes(1, {});
    EXPECT_EQ(headingNumbers(controller).mid(0, 4), QStringList({"1", "2", "3", "4"}));

    caretIn(controller, *headings[2]);
    EXPECT_EQ(controller.pageQueries().currentScene(), headings[2]->parent());
    // The first numbering run may have logged redisplays too; without clearing, they would be
    // mixed into the sequence compared below.
    log->clear();
    controller.sceneNumbering().numberScenes(10, Request{.fromCurrent = true});
    EXPECT_EQ(headingNumbers(controller).mid(0, 4), QStringList({"1", "2", "10", "11"}));
    // Every page of the revision, for each window in turn.
    QStringList expected;
    // Pages are logged by an index from zero. With three pages the expected list is "w1:redisplay
    // 0", "w1:redisplay 1", "w1:redisplay 2", each exactly once and in this order.
    for (int page = 0; page < pageCount(controller); ++page)
        expected << QStringLiteral("w1:redisplay %1").arg(page);
    EXPECT_EQ(wholePageRedisplays(), expected);
}

TEST_F(NumberingCommandsTest, keepModeFillsTheGapsWithLetters)
{
    struct Case
    {
        const char *name;
        QStringList given; // the first headings' numbers, "-" for none; the rest have none
        QStringList expected;
    };
    // A gap takes the number before it plus a letter, and later gaps go on from there: 1, 1A, 1B.
    // In the third case 1A would be next but is held by the following heading, so the gap gets
    // 1aA, while the fourth heading continues from 1A with 1B. After Z the letters double, so 3Z
    // leads to 3AA and not to 4. With no number before it, a gap counts from 0 and gets 0A.
    const std::vector<Case> cases = {
        {"a gap between numbers", {"1", "-", "2"}, {"1", "1A", "2", "2A"}},
        {"two gaps", {"1", "-", "-"}, {"1", "1A", "1B", "1C"}},
        {"a candidate taken", {"1", "-", "1A"}, {"1", "1aA", "1A", "1B"}},
        {"a gap before the first number", {"-", "7"}, {"0A", "7", "7A", "7B"}},
        {"after Z", {"3Z", "-"}, {"3Z", "3AA", "3AB", "3AC"}},
    };
    EditorController &controller = openScript();
    const std::vector<IntExt *> headings = all<IntExt>(controller);
    ASSERT_GE(headings.size(), 4u);
    // Without a current scene numberScenes() leaves the headings unnumbered, so the caret has to
    // be in place before the cases run.
    caretIn(controller, *headings[0]);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one controller, so the numbers of the previous case must go first.
        // Otherwise keepExisting would treat them as given.
        controller.sceneNumbering().numberScenes(1, Request{.remove = true});
        // Lists in given may be shorter than the four headings compared; headings beyond the list
        // stay without a number and count as gaps too.
        for (qsizetype i = 0; i < c.given.size(); ++i)
            if (c.given[i] != QStringLiteral("-"))
                controller.sceneNumbering().number(*headings[std::size_t(i)], c.given[i]);
        controller.sceneNumbering().numberScenes(1, Request{.keepExisting = true});
        EXPECT_EQ(headingNumbers(controller).mid(0, 4), c.expected);
    }
}

// The start value counts only if there is no number to keep. Here 5 gives 5, 6, 7 in plain steps,
// with no letters.
TEST_F(NumberingCommandsTest, keepModeWithoutAnyNumberCountsFromTheStart)
{
    EditorController &controller = openScript();
    caretIn(controller, *all<IntExt>(controller).front());
    controller.sceneNumbering().numberScenes(5, Request{.keepExisting = true});
    EXPECT_EQ(headingNumbers(controller).mid(0, 3), QStringList({"5", "6", "7"}));
}

TEST_F(NumberingCommandsTest, removingClearsEveryNumberWithoutRedrawing)
{
    EditorController &controller = openScript();
    caretIn(controller, *all<IntExt>(controller).front());
    controller.sceneNumbering().numberScenes(1, {});
    // Drops the redisplays of the numbering run, so that the empty list below speaks for the
    // removal alone.
    log->clear();
    controller.sceneNumbering().numberScenes(1, Request{.remove = true});
    EXPECT_EQ(headingNumbers(controller).filter(QStringLiteral("-")).size(), headingNumbers(controller).size());
    EXPECT_TRUE(wholePageRedisplays().isEmpty());
}

TEST_F(NumberingCommandsTest, aHeadingsNumberIsTrimmedAndBlanksRemoveIt)
{
    EditorController &controller = openScript();
    IntExt &heading = *all<IntExt>(controller).front();
    controller.sceneNumbering().number(heading, QStringLiteral("  12 "));
    EXPECT_EQ(heading.number(), QStringLiteral("12"));
    log->clear();
    controller.sceneNumbering().number(heading, QStringLiteral("   "));
    // Blanks trim down to nothing, and the number then has to be null, not merely empty. Unlike
    // removal through numberScenes(), this single change redisplays each page once.
    EXPECT_TRUE(heading.number().isNull());
    EXPECT_EQ(wholePageRedisplays().size(), pageCount(controller));
}

TEST_F(NumberingCommandsTest, anOlderRevisionIsNotRenumbered)
{
    EditorController &controller = openScript(QStringLiteral("Screenplay with Acts"), 1);
    ASSERT_FALSE(controller.revisions().isLastRevision());
    IntExt &heading = *all<IntExt>(controller).front();
    // The caret is in a scene, so the commands can't be refused for want of one. What stops them
    // is that the revision isn't the last.
    caretIn(controller, heading);
    const QString text = heading.textString().value_or(QString());
    controller.sceneNumbering().numberScenes(1, {});
    controller.sceneNumbering().number(heading, QStringLiteral("4"));
    // If this were accepted, numbering() would read 1 below, the last digit of 11.
    controller.sceneNumbering().setNumbering(11);
    controller.sceneNumbering().updateSectionNumbers();
    controller.sceneNumbering().cycleIntExt();
    EXPECT_EQ(headingNumbers(controller).filter(QStringLiteral("-")).size(), headingNumbers(controller).size());
    EXPECT_EQ(controller.sceneNumbering().numbering(), 0);
    EXPECT_EQ(heading.textString().value_or(QString()), text);
}

TEST_F(NumberingCommandsTest, sectionNumbersFollowTheStoredOption)
{
    EditorController &controller = openScript(QStringLiteral("Screenplay with Acts"));
    EXPECT_TRUE(controller.pageQueries().actBased());
    EXPECT_FALSE(controller.pageQueries().bookBased());
    const std::vector<ActInfo *> acts = all<ActInfo>(controller);
    ASSERT_GE(acts.size(), 1u);
    // The second heading after the first act line.
    IntExt *second = nullptr;
    // The counter moves only on headings, since the cast is tested before the increment. Other
    // items met on the way from the act line don't count.
    int seen = 0;
    for (BaseItem *item = acts.front(); item; item = item->preNext())
        if (auto *heading = dynamic_cast<IntExt *>(item); heading && ++seen == 2) {
            second = heading;
            break;
        }
    ASSERT_TRUE(second);

    struct Case
    {
        qint64 option;
        QString act;
        QString heading;
    };
    // The last digit styles the act: 0 none, 1 arabic, 2 roman. The tens style the heading: 1 its
    // plain count, 2 the act's number in front, 3 roman, 0 none. So 21 gives act 1 and heading
    // 1.2. With 20 the act shows no number, yet the heading still carries it as 1.2.
    for (const Case &c : std::vector<Case>{{22, "I", "I.2"}, {21, "1", "1.2"}, {20, "", "1.2"}, {11, "1", "2"},
                                           {30, "", "II"}, {0, "", ""}}) {
        SCOPED_TRACE(c.option);
        controller.sceneNumbering().setNumbering(c.option);
        // The option is split by decimal digits: 21 reads as numbering 1 and section numbering 2.
        EXPECT_EQ(controller.sceneNumbering().numbering(), c.option % 10);
        EXPECT_EQ(controller.sceneNumbering().sectionNumbering(), c.option / 10);
        controller.sceneNumbering().updateSectionNumbers();
        EXPECT_EQ(acts.front()->number(), c.act);
        // QString treats null and empty as equal, so the comparison above can't tell them apart.
        // This line makes sure that an act without a number has a null one.
        EXPECT_EQ(acts.front()->number().isNull(), c.act.isEmpty());
        EXPECT_EQ(second->number(), c.heading);
    }
    // The last case stored 0, and the key stays in the metadata as an integer instead of being
    // dropped.
    EXPECT_EQ(session->packageManager().metadata()->metadata(PackageMetadata::autoNumberingKey), ArchiveValue(qint64(0)));
}

TEST_F(NumberingCommandsTest, theNumberingOptionReadsZeroWhenAbsentOrNoInteger)
{
    // The text "21" looks like a valid option but isn't stored as an integer. It must not be
    // converted, or the two readings would be 1 and 2 instead of 0.
    ArchiveMap metadata;
    metadata.insert(PackageMetadata::autoNumberingKey, ArchiveValue(QStringLiteral("21")));
    EditorController &controller = openScript(QStringLiteral("Screenplay"), 0, metadata);
    EXPECT_FALSE(controller.pageQueries().actBased());
    EXPECT_EQ(controller.sceneNumbering().numbering(), 0);
    EXPECT_EQ(controller.sceneNumbering().sectionNumbering(), 0);
    session->packageManager().metadata()->remove(PackageMetadata::autoNumberingKey);
    EXPECT_EQ(controller.sceneNumbering().numbering(), 0);
    EXPECT_EQ(controller.sceneNumbering().sectionNumbering(), 0);
}

// Page labels of items ------------------------------------------------------------------------------------

TEST_F(NumberingCommandsTest, anItemsPageIsTheLowestPageItLiesOn)
{
    // An item on several pages gets the label of the one with the lowest managed number. The test
    // therefore needs a paragraph with more than one canvas, and lengthens one if the script has
    // none.
    EditorController &controller = openScript();
    // A paragraph cut by a page break.
    BaseItem *split = nullptr;
    for (const CanvasPointer &canvas : controller.canvases().allElements()) {
        BaseItem *item = canvas->item();
        if (item && item->type() == ItemType::general && controller.canvases().canvasFor(*item).size() > 1) {
            split = item;
            break;
        }
    }
    if (!split) {
        // No paragraph of the script happens to be cut: make the first one long enough.
        split = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
        QString lines;
        for (int i = 0; i < 80; ++i)
            lines += QStringLiteral(" More words to make this paragraph run over the page.");
        // The empty range at offset 0 makes this an insertion at the start, so the existing text
        // is kept. Settling comes next because the page rectangles are read from the layout.
        split->text()->replace(lines, std::nullopt, CharacterRange{0, 0}, std::nullopt);
        settle();
    }
    std::vector<Page *> pages;
    for (const PageRect &rect : controller.canvases().allPageRectsFor(*controller.proxies().proxyFor(*split)))
        pages.push_back(rect.page);
    ASSERT_GE(pages.size(), 2u);
    // The order of the rectangles isn't relied on; pages are compared by number. The assertion
    // above guarantees that the list isn't empty, so the result may be dereferenced.
    const Page *lowest = *std::min_element(pages.begin(), pages.end(), [](const Page *a, const Page *b) {
        return a->managedNumber() < b->managedNumber();
    });
    EXPECT_EQ(controller.pageQueries().pageFor(split), lowest->label());
    EXPECT_FALSE(lowest->label().isEmpty());

    EXPECT_EQ(controller.pageQueries().pageFor(nullptr), QString());
    ItemCreation creation;
    creation.text = QStringLiteral("Not in the tree.");
    // The item belongs to the revision but is never inserted into the tree. Its label is empty, as
    // for a null item, whereas an item on a page without a label gives "-".
    BaseItem *unplaced = requiredDocumentServices(context()).createItem(context(), &controller.revision(),
                                                                        ItemType::general, creation);
    EXPECT_EQ(controller.pageQueries().pageFor(unplaced), QString()) << "no proxy";
    BaseItem *title = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::title; });
    EXPECT_EQ(controller.pageQueries().pageFor(title), QStringLiteral("-")) << "the title page has no label";
}

TEST_F(NumberingCommandsTest, reportsShowThePageLabelsOfTheController)
{
    EditorController &controller = openScript();
    const std::vector<IntExt *> headings = all<IntExt>(controller);
    IntExt *last = headings.back();
    Scene *scene = last->enclosingScene();
    ASSERT_TRUE(scene);
    // The report gets its labels through reportPageLabels(), so its answer for a scene must match
    // what pageFor() gives directly. The last scene is used because a label other than "1" shows
    // that the page was really looked up.
    const ModelReportController reports(&controller.revision(), controller.pageQueries().reportPageLabels());
    const QString label = reports.pageFor(ModelReportController::item(scene));
    EXPECT_EQ(label, controller.pageQueries().pageFor(scene));
    EXPECT_EQ(label, controller.pageQueries().pageFor(last)) << "a scene by its heading";
    EXPECT_NE(label, QStringLiteral("1")) << "the last scene lies on a later page";
    EXPECT_FALSE(label.isEmpty());
}

// The interior/exterior toggle ------------------------------------------------------------------------------

TEST_F(NumberingCommandsTest, cyclingSwitchesThePrefixAndPutsTheCaretAtTheHeadingsStart)
{
    EditorController &controller = openScript();
    IntExt &heading = *all<IntExt>(controller).front();
    const QString text = heading.textString().value_or(QString());
    // The toggle is judged by the prefix, so the heading must start with one of the two known ones
    // before the first switch.
    ASSERT_TRUE(text.startsWith(heading._INT()) || text.startsWith(heading._EXT())) << text.toStdString();
    const bool wasExterior = text.startsWith(heading._EXT());
    // The caret starts away from the expected place and the active border is set to end. This way
    // the checks below show that the command itself moves the one and resets the other.
    caretIn(controller, heading, 6);
    controller.selection().activeBorder = ActiveBorder::end;

    controller.sceneNumbering().cycleIntExt();
    const QString once = heading.textString().value_or(QString());
    EXPECT_TRUE(once.startsWith(wasExterior ? heading._INT() : heading._EXT())) << once.toStdString();
    const Selection &caret = controller.selection();
    EXPECT_EQ(caret.startItem(), &heading);
    EXPECT_EQ(caret.startOffset(), heading.staticPrefix().size()) << "its first caret place, after the prefix";
    EXPECT_TRUE(caret.collapsed());
    EXPECT_FALSE(caret.leftAffinity);
    EXPECT_EQ(caret.activeBorder, ActiveBorder::notSet);

    controller.sceneNumbering().cycleIntExt();
    EXPECT_EQ(heading.textString().value_or(QString()), text) << "and back";
}

// With the caret in a paragraph the toggle changes neither the text nor the caret, which stays at
// offset 4 instead of jumping to the start as it does in a heading.
TEST_F(NumberingCommandsTest, cyclingLeavesOtherItemsAlone)
{
    EditorController &controller = openScript();
    BaseItem *paragraph = findItem(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
    const QString text = paragraph->textString().value_or(QString());
    caretIn(controller, *paragraph, 4);
    controller.sceneNumbering().cycleIntExt();
    EXPECT_EQ(paragraph->textString().value_or(QString()), text);
    EXPECT_EQ(controller.selection().startOffset(), 4);
}

} // namespace
