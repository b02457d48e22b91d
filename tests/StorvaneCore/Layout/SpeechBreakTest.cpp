#include "EngineFixture.h"

#include "Layout/Canvas.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <functional>

#include <gtest/gtest.h>

// How a page break cuts a speech, in the "Screenplay" template: 55 lines of 12 points a page (72 to
// 732), a cue 12 points below what comes before it, parentheticals and dialogue right below the cue.
// MORE needs 21 points of gap and its own height below the last line of a page.

namespace {

QStringList lastOf(const QStringList &list, int count)
{
    return list.mid(std::max<qsizetype>(0, list.size() - count));
}

struct BreakCase
{
    const char *name;
    std::function<void(EngineFixture &)> build;
    std::function<void(Revision &)> settings;
    QStringList footOfFirstPage; // the last entries of page 1
    QStringList headOfSecondPage; // the first entries of page 2
};

} // namespace

TEST(SpeechBreakTest, WhereAPageBreakCutsASpeech)
{
    const auto none = [](Revision &) {};
    const std::vector<BreakCase> cases = {
        {"a speech split inside its dialogue goes on under its cue with CONT'D",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"), QStringList{linesOfText(20, QStringLiteral("ann"))});
         },
         none, {QStringLiteral("D ann 1"), QStringLiteral("[(MORE)]")},
         {QStringLiteral("[ANN (CONT'D)]"), QStringLiteral("D+ ann 11")}},
        {"a speech broken between two of its dialogue items gets MORE and CONT'D too",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"),
                      QStringList{linesOfText(6, QStringLiteral("ann")), linesOfText(4, QStringLiteral("more"))});
         },
         none, {QStringLiteral("D ann 1"), QStringLiteral("[(MORE)]")},
         {QStringLiteral("[ANN (CONT'D)]"), QStringLiteral("D more 1")}},
        {"a parenthetical at the foot goes over with its dialogue, after MORE and CONT'D",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"),
                      QStringList{linesOfText(6, QStringLiteral("ann")), QStringLiteral("(beat)"),
                       linesOfText(4, QStringLiteral("more"))});
         },
         none, {QStringLiteral("D ann 1"), QStringLiteral("[(MORE)]")},
         {QStringLiteral("[ANN (CONT'D)]"), QStringLiteral("Par (beat)"), QStringLiteral("D more 1")}},
        {"a cue with one line of room goes over with its dialogue",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(52, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"), QStringList{linesOfText(2, QStringLiteral("ann"))});
         },
         none, {QStringLiteral("G action 1")}, {QStringLiteral("P ANN"), QStringLiteral("D ann 1")}},
        {"a cue and its parenthetical go over when the dialogue has no room",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(50, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"),
                      QStringList{QStringLiteral("(quietly)"), linesOfText(3, QStringLiteral("ann"))});
         },
         none, {QStringLiteral("G action 1")},
         {QStringLiteral("P ANN"), QStringLiteral("Par (quietly)"), QStringLiteral("D ann 1")}},
        {"a dual speech continues each column under its own cue",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("action")));
             BaseItem *dual = f.add(nullptr, ItemType::dualStatement);
             f.speech(dual, QStringLiteral("Ann"), QStringList{linesOfText(20, QStringLiteral("ann"))});
             f.speech(dual, QStringLiteral("Bob"), QStringList{linesOfText(20, QStringLiteral("bob"))});
         },
         none, {QStringLiteral("[(MORE)]"), QStringLiteral("[(MORE)]")},
         {QStringLiteral("[ANN (CONT'D)]"), QStringLiteral("[BOB (CONT'D)]"), QStringLiteral("D+ ann 11"),
          QStringLiteral("D+ bob 11")}},
        {"with showContd off a split speech gets neither MORE nor a continuation line",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"), QStringList{linesOfText(20, QStringLiteral("ann"))});
         },
         [](Revision &r) { r.setShowContd(false); }, {QStringLiteral("P ANN"), QStringLiteral("D ann 1")},
         {QStringLiteral("D+ ann 14")}},
        {"with showContd off a parenthetical still goes over with its dialogue",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"),
                      QStringList{linesOfText(8, QStringLiteral("ann")), QStringLiteral("(beat)"),
                       linesOfText(4, QStringLiteral("more"))});
         },
         [](Revision &r) { r.setShowContd(false); }, {QStringLiteral("P ANN"), QStringLiteral("D ann 1")},
         {QStringLiteral("Par (beat)"), QStringLiteral("D more 1")}},
        {"an empty continuation text adds no line: the speech goes on at the top",
         [](EngineFixture &f) {
             f.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("action")));
             f.speech(nullptr, QStringLiteral("Ann"), QStringList{linesOfText(20, QStringLiteral("ann"))});
         },
         [](Revision &r) { r.setContd(QString()); }, {QStringLiteral("D ann 1"), QStringLiteral("[(MORE)]")},
         {QStringLiteral("D+ ann 11")}},
    };
    for (const BreakCase &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        c.settings(*fixture.document.revision());
        c.build(fixture);
        fixture.layout();
        ASSERT_GE(fixture.pageCount(), 2);
        const QStringList first = pageContents(fixture, *fixture.chain()[0]);
        const QStringList second = pageContents(fixture, *fixture.chain()[1]);
        EXPECT_EQ(lastOf(first, int(c.footOfFirstPage.size())), c.footOfFirstPage) << first.join(u'|').toStdString();
        EXPECT_EQ(second.mid(0, c.headOfSecondPage.size()), c.headOfSecondPage) << second.join(u'|').toStdString();
    }
}

// The continuation line stands where the cue stands and looks as it does; the speech goes on right
// below it.
TEST(SpeechBreakTest, TheContinuationLineTakesTheCuesPlaceAndLook)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("action")));
    BaseItem *statement =
        fixture.speech(nullptr, QStringLiteral("Edward"), QStringList{linesOfText(20, QStringLiteral("ed"))});
    fixture.layout();
    BaseItem *cue = statement->firstChild();
    BaseItem *dialogue = cue->next();
    const CanvasList &cueCanvases = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*cue));
    ASSERT_FALSE(cueCanvases.empty());
    const Canvas &cueCanvas = *cueCanvases.front();
    const Canvas *line = nullptr;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*fixture.chain()[1])) {
        if (canvas->isText() && !canvas->isEditable() && canvas->textSlice().text.string().startsWith(u"EDWARD"))
            line = canvas.get();
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(line->textSlice().text.string(), QStringLiteral("EDWARD (CONT'D)"));
    EXPECT_EQ(line->pageRect().canonical.x(), cueCanvas.pageRect().canonical.x());
    EXPECT_EQ(line->rectMinY(), 72) << "at the top of the page";
    const TextAttributes look = line->textSlice().text.attributesAt(0);
    const TextAttributes cueLook = cueCanvas.textSlice().text.attributesAt(0);
    ASSERT_TRUE(look.font && cueLook.font);
    EXPECT_EQ(look.font->family, cueLook.font->family);
    EXPECT_EQ(look.font->pointSize, cueLook.font->pointSize);
    EXPECT_EQ(fixture.placesOf(*dialogue), QStringLiteral("1:576 2:84")) << "the speech goes on one line below";

    // A new name for the speaker shows in the continuation line at the next pass.
    cue->text()->setAttributedString(AttributedString(QStringLiteral("Eddie"), cueLook));
    fixture.proxies.itemWasUpdated(*cue);
    fixture.relayout();
    EXPECT_TRUE(pageContents(fixture, *fixture.chain()[1]).contains(QStringLiteral("[EDDIE (CONT'D)]")));
}

// A whole generated feature: no page ends on a cue or a parenthetical, and every page on which a speech
// goes on from the page before starts that speech under "<CUE> (CONT'D)".
TEST(SpeechBreakTest, NoPageOfAGeneratedFeatureEndsOnACueOrAParenthetical)
{
    EngineFixture fixture;
    ScriptOptions options;
    options.seed = 11;
    options.pages = 120;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
    fixture.layout();
    ASSERT_GE(fixture.pageCount(), 110);
    int splitSpeeches = 0;
    for (Page *page : fixture.chain()) {
        SCOPED_TRACE(page->managedNumber() + 1);
        const Canvas *last = nullptr;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*page)) {
            if (!canvas->isEditable())
                continue;
            if (!last || canvas->pageRect().canonical.bottom() > last->pageRect().canonical.bottom())
                last = canvas.get();
            // A speech item whose speech began on an earlier page.
            const BaseItem *item = canvas->item();
            if (item->type() != ItemType::dialog && item->type() != ItemType::parenthetical)
                continue;
            const BaseItem *cue = item->parent()->firstChild();
            const CanvasList &cueCanvases = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*cue));
            if (cueCanvases.empty() || cueCanvases.front()->page() == page)
                continue;
            ++splitSpeeches;
            const QString name = cue->text()->attributedString()->string().toUpper();
            const QString line = QStringLiteral("[%1 (CONT'D)]").arg(name);
            const QStringList contents = pageContents(fixture, *page);
            // Only markers (the scene's continuation header, the other column's line) stand above it.
            const qsizetype at = contents.indexOf(line);
            ASSERT_GE(at, 0) << contents.mid(0, 3).join(u'|').toStdString();
            for (qsizetype i = 0; i < at; ++i)
                EXPECT_TRUE(contents[i].startsWith(u'[')) << contents.mid(0, 3).join(u'|').toStdString();
        }
        ASSERT_TRUE(last);
        EXPECT_NE(last->item()->type(), ItemType::persona);
        EXPECT_NE(last->item()->type(), ItemType::parenthetical);
    }
    EXPECT_GT(splitSpeeches, 0) << "the feature has speeches over page breaks";
}

// Locking pages changes nothing they show: a speech broken at a locked page's foot keeps its MORE there
// and its continuation line at the top of the next page, whichever of the two pages is locked. Laid out
// again (the lock lays out every item anew) the pages show what they showed before, a fresh layout of
// the same pages, as opening the document again gives, cuts them alike, and so does unlocking them.
TEST(SpeechBreakTest, LockingThePagesOfABrokenSpeechKeepsItsMarkers)
{
    const QString six = linesOfText(6, QStringLiteral("ann"));
    const QString four = linesOfText(4, QStringLiteral("more"));
    const QString beat = QStringLiteral("(beat)");
    // After 44 lines of action a speech of six lines and more breaks before its second item; after 40
    // lines one of twenty lines splits inside its dialogue.
    const auto speech = [](QStringList items) {
        return [items](EngineFixture &f) {
            f.add(nullptr, ItemType::general, linesOfText(items.size() == 1 ? 40 : 44, QStringLiteral("action")));
            f.speech(nullptr, QStringLiteral("Ann"), items);
            f.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("after")));
        };
    };
    const auto dual = [&](EngineFixture &f) {
        f.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
        BaseItem *statement = f.add(nullptr, ItemType::dualStatement);
        f.speech(statement, QStringLiteral("Ann"), QStringList{six, four});
        f.speech(statement, QStringLiteral("Bob"), QStringList{six, beat, four});
    };
    struct LockCase
    {
        const char *name;
        std::function<void(EngineFixture &)> build;
        std::vector<std::size_t> locked;
    };
    const std::vector<LockCase> cases = {
        {"broken between dialogue items, the page of MORE locked", speech({six, four}), {0}},
        {"broken between dialogue items, the page of the continuation locked", speech({six, four}), {1}},
        {"broken between dialogue items, both pages locked", speech({six, four}), {0, 1}},
        {"broken before a parenthetical, the page of MORE locked", speech({six, beat, four}), {0}},
        {"broken before a parenthetical, the page of the continuation locked", speech({six, beat, four}), {1}},
        {"broken before a parenthetical, both pages locked", speech({six, beat, four}), {0, 1}},
        {"a dual speech broken in both columns, the page of MORE locked", dual, {0}},
        {"a dual speech broken in both columns, both pages locked", dual, {0, 1}},
        {"split inside a dialogue, the page of MORE locked", speech({linesOfText(20, QStringLiteral("ann"))}), {0}},
        {"split inside a dialogue, both pages locked", speech({linesOfText(20, QStringLiteral("ann"))}), {0, 1}},
    };
    for (const LockCase &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        c.build(fixture);
        fixture.layout();
        ASSERT_EQ(fixture.pageCount(), 2);
        ASSERT_TRUE(pageContents(fixture, *fixture.chain()[0]).endsWith(QStringLiteral("[(MORE)]")));
        ASSERT_EQ(pageContents(fixture, *fixture.chain()[1]).front(), QStringLiteral("[ANN (CONT'D)]"));
        const QString unlocked = canvasDump(fixture);

        const std::vector<Page *> chain = fixture.chain();
        for (std::size_t page : c.locked)
            fixture.pages.lock(*chain[page]);
        fixture.relayout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), unlocked.toStdString()) << "the pages show what they showed";

        fixture.layout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), unlocked.toStdString()) << "a fresh layout cuts them alike";

        for (std::size_t page : c.locked)
            fixture.pages.unlock(*chain[page]);
        fixture.relayout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), unlocked.toStdString()) << "unlocked again";
    }
}

// A speech item that came onto the page after a locked page without a lock record could not end that
// page with MORE: it went to the next page plainly. Locking its new page keeps the break plain, with no
// MORE added to the page before and no continuation line over the item.
TEST(SpeechBreakTest, ASpeechBrokenPlainlyAtALockedPageStaysPlainWhenTheNextPageIsLocked)
{
    struct PlainCase
    {
        const char *name;
        QStringList items; // the last one comes in after the first page is locked
        QString head;      // what the second page begins with
    };
    const std::vector<PlainCase> cases = {
        {"a dialogue", {linesOfText(6, QStringLiteral("ann")), linesOfText(4, QStringLiteral("more"))},
         QStringLiteral("D more 1")},
        {"a parenthetical",
         {linesOfText(6, QStringLiteral("ann")), QStringLiteral("(beat)")}, QStringLiteral("Par (beat)")},
    };
    for (const PlainCase &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
        BaseItem *statement = fixture.speech(nullptr, QStringLiteral("Ann"), c.items);
        BaseItem *late = statement->lastChild();
        late->setOmitted(true);
        fixture.layout();
        ASSERT_EQ(fixture.pageCount(), 1);
        fixture.pages.lock(*fixture.chain()[0]);
        fixture.relayout();
        late->setOmitted(false);
        fixture.proxies.itemWasUpdated(*late);
        fixture.relayout();
        ASSERT_EQ(fixture.pageCount(), 2);
        ASSERT_FALSE(pageContents(fixture, *fixture.chain()[0]).contains(QStringLiteral("[(MORE)]")));
        ASSERT_EQ(pageContents(fixture, *fixture.chain()[1]).front(), c.head);
        const QString plain = canvasDump(fixture);

        fixture.pages.lock(*fixture.chain()[1]);
        fixture.relayout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), plain.toStdString());
        fixture.layout();
        EXPECT_EQ(canvasDump(fixture).toStdString(), plain.toStdString()) << "a fresh layout";
    }
}

// The item that goes over at a locked page's foot keeps its lock record (its MORE stands on that page);
// edited on the unlocked page after it, it goes on under the continuation line with the room of that
// page, and splits there as any speech does.
TEST(SpeechBreakTest, ASpeechItemThatGrowsBelowALockedPageGoesOnUnderItsContinuationLine)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("action")));
    BaseItem *statement = fixture.speech(
        nullptr, QStringLiteral("Ann"),
        QStringList{linesOfText(6, QStringLiteral("ann")), linesOfText(4, QStringLiteral("grown"))});
    fixture.add(nullptr, ItemType::general, linesOfText(3, QStringLiteral("after")));
    fixture.layout();
    fixture.pages.lock(*fixture.chain()[0]);
    fixture.relayout();
    BaseItem *grown = statement->lastChild();
    ASSERT_TRUE(grown->lockInfo());

    const TextAttributes look = grown->text()->attributedString()->attributesAt(0);
    grown->text()->setAttributedString(AttributedString(linesOfText(80, QStringLiteral("grown")), look));
    fixture.proxies.itemWasUpdated(*grown);
    fixture.relayout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(),
              "1 [1] G \"action 1\" .. D \"ann 6\" | (MORE)\n"
              "2 [1A] D \"grown 1\" .. D~ \"grown 51\" | ANN (CONT'D) (MORE)\n"
              "3 [1B] D+ \"grown 52\" .. G \"after 3\" | ANN (CONT'D)");
    const QString edited = canvasDump(fixture);
    fixture.layout();
    EXPECT_EQ(canvasDump(fixture).toStdString(), edited.toStdString()) << "a fresh layout";
}
