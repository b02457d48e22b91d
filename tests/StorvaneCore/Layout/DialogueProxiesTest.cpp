#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Text.h"

#include <gtest/gtest.h>

#include <functional>

// The "Screenplay" template: a cue has space before 12 and one 12-point line; a speech is 35 characters
// wide; the MORE marker is one 11-point line, 21 points below the last line of a page; the content of a
// page ends at 732.

namespace {

// Action of `lines` lines from the top of the first page: it ends at 72 + 12 × lines.
void fillFirstPage(EngineFixture &fixture, int lines)
{
    fixture.add(nullptr, ItemType::general, linesOfText(lines));
}

QStringList markersOn(EngineFixture &fixture, Page *page)
{
    QStringList markers;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(*page)) {
        if (canvas->isText() && canvas->attributes().empty())
            markers << QStringLiteral("%1@%2").arg(canvas->textSlice().text.string()).arg(canvas->rectMinY());
    }
    return markers;
}

BaseItem *cueOf(BaseItem *statement)
{
    return statement->firstChild();
}

BaseItem *dialogueOf(BaseItem *statement)
{
    BaseItem *last = statement->firstChild();
    while (last->next())
        last = last->next();
    return last;
}

} // namespace

// The cue keeps two lines of its speech: with 48 lines of action 60 points are left below the cue, two
// lines fit above the MORE marker; with 49 lines only 48 points, one line: the cue moves on.
TEST(DialogueProxiesTest, ACueStaysOnlyWithTwoLinesOfItsSpeech)
{
    struct Case
    {
        int actionLines;
        QString cue;
        QString dialogue;
    };
    const Case cases[] = {
        {48, QStringLiteral("1:660"), QStringLiteral("1:672 2:84")},
        {49, QStringLiteral("2:72"), QStringLiteral("2:84")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionLines);
        EngineFixture fixture;
        fillFirstPage(fixture, c.actionLines);
        BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(10));
        fixture.layout();
        EXPECT_EQ(fixture.placesOf(*cueOf(statement)), c.cue);
        EXPECT_EQ(fixture.placesOf(*dialogueOf(statement)), c.dialogue);
    }
}

TEST(DialogueProxiesTest, ASpeechSplitsWithMoreAndContinued)
{
    EngineFixture fixture;
    fillFirstPage(fixture, 48);
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(10));
    fixture.layout();
    const std::vector<Page *> chain = fixture.chain();
    ASSERT_EQ(chain.size(), 2u);
    // MORE sits on the content bottom, the cue with CONT'D at the top margin, and the rest right below it.
    EXPECT_EQ(markersOn(fixture, chain[0]), QStringList{QStringLiteral("(MORE)@721")});
    EXPECT_EQ(markersOn(fixture, chain[1]), QStringList{QStringLiteral("ANN (CONT'D)@72")});
    EXPECT_EQ(fixture.placesOf(*dialogueOf(statement)), QStringLiteral("1:672 2:84"));
    const CanvasList &canvases =
        fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*dialogueOf(statement)));
    EXPECT_EQ(canvases.front()->pageRect().height(), 24);
    const QSizeF more = fixture.proxies.sizeForMore();
    EXPECT_EQ(more.height(), 11);
    const CanvasPointer marker = canvases.at(1);
    EXPECT_DOUBLE_EQ(marker->rectMinX(), (180 + 432) * 0.5 - more.width() * 0.5) << "centred on the speech";
}

TEST(DialogueProxiesTest, WithoutContinuationMarksASpeechIsCutPlainly)
{
    EngineFixture fixture;
    fixture.document.revision()->setShowContd(false);
    fillFirstPage(fixture, 48);
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(10));
    fixture.layout();
    EXPECT_EQ(fixture.placesOf(*dialogueOf(statement)), QStringLiteral("1:672 2:72"));
    EXPECT_TRUE(markersOn(fixture, fixture.chain().at(0)).isEmpty());
}

TEST(DialogueProxiesTest, EmptyMarkerTextsPlaceNoMarker)
{
    EngineFixture fixture;
    fixture.document.revision()->setMore(QString());
    fixture.document.revision()->setContd(QString());
    fillFirstPage(fixture, 48);
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(10));
    fixture.layout();
    EXPECT_EQ(fixture.placesOf(*dialogueOf(statement)), QStringLiteral("1:672 2:72"));
    EXPECT_TRUE(markersOn(fixture, fixture.chain().at(0)).isEmpty());
    EXPECT_TRUE(markersOn(fixture, fixture.chain().at(1)).isEmpty());
}

TEST(DialogueProxiesTest, ALongSpeechSplitsOverManyPagesAndEnds)
{
    EngineFixture fixture;
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(200));
    fixture.layout();
    // Page 1 holds 51 lines below the cue, pages 2 and 3 hold 51 between the continuation line and MORE,
    // and the 47 left fit whole below the continuation line of page 4.
    EXPECT_EQ(fixture.pageCount(), 4);
    EXPECT_EQ(fixture.placesOf(*dialogueOf(statement)), QStringLiteral("1:84 2:84 3:84 4:84"));
    for (Page *page : fixture.chain()) {
        const QStringList markers = markersOn(fixture, page);
        EXPECT_LE(markers.size(), 2) << "one MORE and one CONT'D a page at most";
    }
}

TEST(DialogueProxiesTest, InADualDialogueBothCuesMoveWhenEitherDoesNotFit)
{
    struct Case
    {
        QString name;
        int actionLines;
        QString leftCue;
        QString rightCue;
    };
    // With 49 lines of action the left speech (2 lines) fits whole, the right one (10 lines) finds room
    // for one line above MORE only.
    const Case cases[] = {
        {QStringLiteral("both fit"), 40, QStringLiteral("1:564"), QStringLiteral("1:564")},
        {QStringLiteral("the right column does not"), 49, QStringLiteral("2:72"), QStringLiteral("2:72")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture;
        fillFirstPage(fixture, c.actionLines);
        BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
        BaseItem *left = fixture.speech(dual, QStringLiteral("ANN"), linesOfText(2));
        BaseItem *right = fixture.speech(dual, QStringLiteral("BOB"), linesOfText(10));
        fixture.layout();
        // The columns stand side by side: the right cue starts level with the left one.
        EXPECT_EQ(fixture.placesOf(*cueOf(left)), c.leftCue);
        EXPECT_EQ(fixture.placesOf(*cueOf(right)), c.rightCue);
    }
}

// A dual dialogue that no longer fits on its page meets a locked page next: its cues go to the new page
// made in front of the locked one, the right column level with the left one. The right column starts
// where the left cue's layout starts, which is where the cut placed it, not the locked page it was
// turned away from (that sent the right column to a second new page).
TEST(DialogueProxiesTest, ADualDialogueTurnedAwayFromALockedPageKeepsItsColumnsSideBySide)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, linesOfText(40));
    BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
    BaseItem *left = fixture.speech(dual, QStringLiteral("ANN"), linesOfText(2));
    BaseItem *right = fixture.speech(dual, QStringLiteral("BOB"), linesOfText(10));
    BaseItem *titlePage = fixture.add(nullptr, ItemType::titlePage);
    fixture.add(titlePage, ItemType::title, QStringLiteral("THE SECOND PART"));
    fixture.layout();
    ASSERT_EQ(fixture.placesOf(*cueOf(left)).toStdString(), "1:564");
    ASSERT_EQ(fixture.pageCount(), 2);
    Page *locked = fixture.chain().at(1);
    fixture.pages.lock(*locked);
    ASSERT_FALSE(cueOf(left)->lockInfo()) << "the dual dialogue lies on the unlocked page";

    // With 49 lines of action the right speech finds room for one line above MORE only.
    MutableAttributedString text(action->text()->attributedString().value());
    text.replace(text.wholeRange(), linesOfText(49));
    action->text()->setAttributedString(AttributedString(text));
    fixture.proxies.itemWasUpdated(*action);
    fixture.relayout();
    ASSERT_EQ(fixture.pageCount(), 3);
    EXPECT_EQ(fixture.chain().at(2), locked) << "a new page went in front of the locked page";
    EXPECT_EQ(fixture.placesOf(*cueOf(left)).toStdString(), "2:72");
    EXPECT_EQ(fixture.placesOf(*cueOf(right)).toStdString(), "2:72");
    EXPECT_EQ(proxyOf(fixture, *cueOf(left)).layoutInfo.at, (Ruler{fixture.chain().at(1), 72}))
        << "the cue's layout starts where its text stands";
    const QString incremental = pageBreakDump(fixture);

    fixture.layout();
    EXPECT_EQ(pageBreakDump(fixture).toStdString(), incremental.toStdString());
}

TEST(DialogueProxiesTest, ACueWithoutSpeechAfterItAlwaysFitsAndAnEmptyCueMeasuresAsEmpty)
{
    EngineFixture fixture;
    fillFirstPage(fixture, 53);
    BaseItem *cue = fixture.add(nullptr, ItemType::persona, QStringLiteral("ANN"));
    BaseItem *statement = fixture.add(nullptr, ItemType::statement);
    BaseItem *emptyCue = fixture.add(statement, ItemType::persona);
    emptyCue->text()->setAttributedString(std::nullopt);
    fixture.add(statement, ItemType::dialog, QStringLiteral("Hi."));
    fixture.layout();
    EXPECT_EQ(fixture.placesOf(*cue), QStringLiteral("1:720"));
    EXPECT_EQ(fixture.proxies.proxyFor(*emptyCue)->naturalSize->height(), 12);
}

TEST(DialogueProxiesTest, TheContinuationSuffixFollowsACueOfTheSameSpeaker)
{
    struct Case
    {
        QString name;
        std::function<void(EngineFixture &, Charakter *, Charakter *)> build;
        bool continues;
    };
    const auto cueFor = [](EngineFixture &fixture, BaseItem *parent, Charakter *who, const QString &text) {
        BaseItem *statement = fixture.speech(parent, text, QStringLiteral("Words."));
        static_cast<Persona *>(cueOf(statement))->setCharakter(who);
        return statement;
    };
    const Case cases[] = {
        {QStringLiteral("same speaker, a speech between"),
         [&](EngineFixture &f, Charakter *ann, Charakter *) { cueFor(f, nullptr, ann, QStringLiteral("ANN")); }, true},
        {QStringLiteral("another speaker"),
         [&](EngineFixture &f, Charakter *, Charakter *bob) { cueFor(f, nullptr, bob, QStringLiteral("BOB")); }, false},
        {QStringLiteral("a scene between"),
         [&](EngineFixture &f, Charakter *ann, Charakter *) {
             cueFor(f, nullptr, ann, QStringLiteral("ANN"));
             BaseItem *scene = f.add(nullptr, ItemType::scene);
             f.add(scene, ItemType::intExt, QStringLiteral("INT. HOUSE - DAY"));
         },
         false},
        {QStringLiteral("more than five items back"),
         [&](EngineFixture &f, Charakter *ann, Charakter *) {
             cueFor(f, nullptr, ann, QStringLiteral("ANN"));
             for (int i = 0; i < 5; ++i)
                 f.add(nullptr, ItemType::general, QStringLiteral("Action."));
         },
         false},
        {QStringLiteral("inside a dual dialogue"),
         [&](EngineFixture &f, Charakter *ann, Charakter *) { cueFor(f, nullptr, ann, QStringLiteral("ANN")); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture;
        Charakter *ann = newCharakter(fixture.document.context(), fixture.document.revision());
        Charakter *bob = newCharakter(fixture.document.context(), fixture.document.revision());
        c.build(fixture, ann, bob);
        BaseItem *parent = nullptr;
        if (c.name == QStringLiteral("inside a dual dialogue"))
            parent = fixture.add(nullptr, ItemType::dualStatement);
        BaseItem *statement = cueFor(fixture, parent, ann, QStringLiteral("ANN"));
        if (parent)
            cueFor(fixture, parent, bob, QStringLiteral("BOB"));
        fixture.layout();
        auto *cue = static_cast<PersonaProxy *>(fixture.proxies.proxyFor(*cueOf(statement)));
        EXPECT_EQ(cue->continuesPreviousCue(), c.continues);
        const CanvasPointer first = fixture.canvases.canvasesForProxy(*cue).front();
        EXPECT_EQ(first->textSlice().text.string(),
                  c.continues ? QStringLiteral("ANN (CONT'D)") : QStringLiteral("ANN"));
    }
}

TEST(DialogueProxiesTest, TwoCuesWithoutCharacterCountAsTheSameSpeaker)
{
    EngineFixture fixture;
    fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("One."));
    BaseItem *second = fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("Two."));
    fixture.layout();
    EXPECT_TRUE(static_cast<PersonaProxy *>(fixture.proxies.proxyFor(*cueOf(second)))->continuesPreviousCue());
    fixture.document.revision()->setShowPersonaContd(false);
    fixture.proxies.itemWasUpdated(*cueOf(second));
    fixture.relayout();
    EXPECT_EQ(fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*cueOf(second))).front()->textSlice().text.string(),
              QStringLiteral("ANN"));
}

TEST(DialogueProxiesTest, ARenamedContinuationLabelReachesTheCuesLaidOutAgain)
{
    EngineFixture fixture;
    fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("One."));
    BaseItem *second = fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("Two."));
    BaseItem *third = fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("Three."));
    fixture.layout();
    const auto cueText = [&fixture](BaseItem *statement) {
        return fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*cueOf(statement))).front()->textSlice().text.string();
    };
    EXPECT_EQ(cueText(third), QStringLiteral("ANN (CONT'D)"));
    fixture.document.revision()->setPersonaContd(QStringLiteral("(CONT.)"));
    fixture.proxies.itemWasUpdated(*cueOf(second));
    fixture.relayout();
    EXPECT_EQ(cueText(second), QStringLiteral("ANN (CONT.)"));
    fixture.layout();
    EXPECT_EQ(cueText(second), QStringLiteral("ANN (CONT.)"));
    EXPECT_EQ(cueText(third), QStringLiteral("ANN (CONT.)"));
}

TEST(DialogueProxiesTest, MarkingASpeechDirtyMarksItsCueWithoutForgettingTheCuesSize)
{
    EngineFixture fixture;
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), QStringLiteral("Hi."), QStringLiteral("(beat)"));
    fixture.layout();
    Proxy &cue = *fixture.proxies.proxyFor(*cueOf(statement));
    Proxy &speech = *fixture.proxies.proxyFor(*dialogueOf(statement));
    ASSERT_FALSE(cue.dirty());
    speech.setDirty(true);
    EXPECT_TRUE(cue.dirty());
    EXPECT_TRUE(cue.naturalSizeAlreadyCalculated);
    EXPECT_FALSE(speech.naturalSizeAlreadyCalculated);
    EXPECT_EQ(static_cast<DialogueProxy &>(speech).description(), QStringLiteral("DialogProxy Hi."));
}

// A dual dialogue decides its page by both columns: an edit of one column's speech lays out the other
// column's cue again, so that a layout pass after the edit places the block where a layout from scratch
// of the edited script does. With 49 lines of action a 2-line and a 1-line speech fit on page 1, a
// 10-line one does not.
TEST(DialogueProxiesTest, AnEditOfOneColumnOfADualDialogueMovesBothCuesAsAFreshLayoutDoes)
{
    struct Case
    {
        QString name;
        int leftBefore, rightBefore;
        bool editRight;
        int linesAfter;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("the right speech shortened"), 2, 10, true, 1, QStringLiteral("1:672")},
        {QStringLiteral("the right speech lengthened"), 2, 1, true, 10, QStringLiteral("2:72")},
        {QStringLiteral("the left speech shortened"), 10, 2, false, 1, QStringLiteral("1:672")},
        {QStringLiteral("the left speech lengthened"), 1, 2, false, 10, QStringLiteral("2:72")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture;
        fillFirstPage(fixture, 49);
        BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
        BaseItem *left = fixture.speech(dual, QStringLiteral("ANN"), linesOfText(c.leftBefore));
        BaseItem *right = fixture.speech(dual, QStringLiteral("BOB"), linesOfText(c.rightBefore));
        fixture.layout();
        ASSERT_NE(fixture.placesOf(*cueOf(left)).toStdString(), c.expected.toStdString())
            << "the edit must move the block";

        BaseItem &edited = *dialogueOf(c.editRight ? right : left);
        MutableAttributedString text(edited.text()->attributedString().value());
        text.replace(text.wholeRange(), linesOfText(c.linesAfter));
        edited.text()->setAttributedString(AttributedString(text));
        fixture.proxies.itemWasUpdated(edited);
        fixture.relayout();
        EXPECT_EQ(fixture.placesOf(*cueOf(left)).toStdString(), c.expected.toStdString());
        EXPECT_EQ(fixture.placesOf(*cueOf(right)).toStdString(), c.expected.toStdString());

        EngineFixture fresh;
        fillFirstPage(fresh, 49);
        BaseItem *freshDual = fresh.add(nullptr, ItemType::dualStatement);
        BaseItem *freshLeft = fresh.speech(freshDual, QStringLiteral("ANN"),
                                           linesOfText(c.editRight ? c.leftBefore : c.linesAfter));
        BaseItem *freshRight = fresh.speech(freshDual, QStringLiteral("BOB"),
                                            linesOfText(c.editRight ? c.linesAfter : c.rightBefore));
        fresh.layout();
        EXPECT_EQ(fresh.placesOf(*cueOf(freshLeft)).toStdString(), c.expected.toStdString());
        EXPECT_EQ(fresh.placesOf(*cueOf(freshRight)).toStdString(), c.expected.toStdString());
        EXPECT_EQ(pageBreakDump(fixture).toStdString(), pageBreakDump(fresh).toStdString());
    }
}

// Whether a cue repeats its speaker hangs on the items just before it, so an edit there must lay the cue
// out again even when the cue itself is untouched, with the whole script's containers marked by the
// edit and many pages after it. Each case starts from ANN speaking twice in a scene, `gap` action
// paragraphs between, and thirty scenes after.
TEST(DialogueProxiesTest, AnEditBeforeACueRenewsItsContinuationMidScript)
{
    struct Case
    {
        QString name;
        int gap;
        std::function<void(EngineFixture &, BaseItem &first, Charakter &bob)> edit;
        QString second;
    };
    const auto takeOut = [](EngineFixture &f, BaseItem &gone) {
        BaseItem *before = gone.previous();
        BaseItem *after = gone.next();
        BaseItem *parent = gone.parent();
        gone.unlink();
        f.proxies.itemWasDeleted(gone);
        for (BaseItem *told : {before, after, parent}) {
            if (told)
                f.proxies.itemWasUpdated(*told);
        }
    };
    const Case cases[] = {
        {QStringLiteral("a long stretch of action between taken out"), 80,
         [&](EngineFixture &f, BaseItem &first, Charakter &) {
             while (first.next() && first.next()->type() == ItemType::general)
                 takeOut(f, *first.next());
         },
         QStringLiteral("ANN (CONT'D)")},
        {QStringLiteral("the first cue given to another speaker"), 0,
         [](EngineFixture &f, BaseItem &first, Charakter &bob) {
             static_cast<Persona *>(cueOf(&first))->setCharakter(&bob);
             f.proxies.itemWasUpdated(*cueOf(&first));
         },
         QStringLiteral("ANN")},
        {QStringLiteral("action put between"), 0,
         [](EngineFixture &f, BaseItem &first, Charakter &) {
             for (int i = 0; i < 6; ++i) {
                 ItemCreation creation;
                 creation.text = QStringLiteral("The gulls wait.");
                 BaseItem *made = requiredDocumentServices(f.document.context())
                                      .createItem(f.document.context(), f.document.revision(), ItemType::general, creation);
                 first.appendSibling(*made);
                 made->assignDefaultMarginsRec();
                 f.proxies.itemWasCreated(*made);
                 for (BaseItem *told : {made, &first, made->next(), made->parent()})
                     f.proxies.itemWasUpdated(*told);
             }
         },
         QStringLiteral("ANN")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture;
        Charakter *ann = newCharakter(fixture.document.context(), fixture.document.revision());
        Charakter *bob = newCharakter(fixture.document.context(), fixture.document.revision());
        const auto cueFor = [&fixture](BaseItem *parent, Charakter *who, const QString &name) {
            BaseItem *statement = fixture.speech(parent, name, QStringLiteral("Words."));
            static_cast<Persona *>(cueOf(statement))->setCharakter(who);
            return statement;
        };
        BaseItem *scene = fixture.add(nullptr, ItemType::scene);
        fixture.add(scene, ItemType::intExt, QStringLiteral("INT. HOUSE - DAY"));
        BaseItem *first = cueFor(scene, ann, QStringLiteral("ANN"));
        for (int i = 0; i < c.gap; ++i)
            fixture.add(scene, ItemType::general, QStringLiteral("Action."));
        BaseItem *second = cueFor(scene, ann, QStringLiteral("ANN"));
        for (int i = 0; i < 30; ++i) {
            BaseItem *later = fixture.add(nullptr, ItemType::scene);
            fixture.add(later, ItemType::intExt, QStringLiteral("EXT. PIER - NIGHT"));
            cueFor(later, bob, QStringLiteral("BOB"));
            fixture.add(later, ItemType::general, linesOfText(3));
        }
        fixture.layout();

        c.edit(fixture, *first, *bob);
        fixture.relayout();
        auto *cue = static_cast<PersonaProxy *>(fixture.proxies.proxyFor(*cueOf(second)));
        EXPECT_EQ(cue->continuesPreviousCue(), c.second != QStringLiteral("ANN"));
        EXPECT_EQ(fixture.canvases.canvasesForProxy(*cue).front()->textSlice().text.string().toStdString(),
                  c.second.toStdString());
    }
}

// A speech taken out between two of the same speaker's: the second cue, clean and moved up, continues the
// first now. A pass that keeps clean proxies asked the cues after the edit beforehand; one that lays out
// the whole script asked none, and every cue it lays out again asks afresh rather than keeping the answer
// of its last layout.
TEST(DialogueProxiesTest, ACueMovedUpByASpeechTakenOutBeforeItContinuesThePreviousSpeaker)
{
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "a whole pass" : "a pass that keeps clean proxies");
        EngineFixture fixture;
        Charakter *ann = newCharakter(fixture.document.context(), fixture.document.revision());
        Charakter *bob = newCharakter(fixture.document.context(), fixture.document.revision());
        const auto speechOf = [&fixture](Charakter *who, const QString &name) {
            BaseItem *speech = fixture.speech(nullptr, name, linesOfText(4));
            static_cast<Persona *>(cueOf(speech))->setCharakter(who);
            return speech;
        };
        speechOf(ann, QStringLiteral("ANN"));
        BaseItem *between = speechOf(bob, QStringLiteral("BOB"));
        BaseItem *second = speechOf(ann, QStringLiteral("ANN"));
        for (int i = 0; i < 20; ++i)
            speechOf(bob, QStringLiteral("BOB"));
        fixture.layout();
        auto *cue = static_cast<PersonaProxy *>(fixture.proxies.proxyFor(*cueOf(second)));
        ASSERT_EQ(fixture.canvases.canvasesForProxy(*cue).front()->textSlice().text.string(), QStringLiteral("ANN"));

        // Taken out as the store reports it: the speech first, then its cue and line.
        between->unlink();
        fixture.proxies.itemWasDeleted(*between);
        for (BaseItem *child = between->firstChild(); child; child = child->next())
            fixture.proxies.itemWasDeleted(*child);
        ASSERT_FALSE(cue->dirty()) << "nothing told the cue of the change before it";
        if (whole)
            fixture.proxies.relayout(1000);
        else
            fixture.relayout();
        EXPECT_EQ(fixture.canvases.canvasesForProxy(*cue).front()->textSlice().text.string(),
                  QStringLiteral("ANN (CONT'D)"));
    }
}
