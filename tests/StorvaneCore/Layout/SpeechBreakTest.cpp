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
