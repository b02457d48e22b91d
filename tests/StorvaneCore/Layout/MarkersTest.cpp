/*
 * Checks the canvases a layout sets beside an item's text: margin markers for alternatives, notes
 * and page breaks, number canvases at both sides, and the placeholder of an empty item. Most tests
 * attach notes or alternatives to an item, lay out, and read the item's canvases back through its
 * proxy, telling the kinds apart by their attributes. The text canvas comes first in that list and
 * the added ones follow, which the tests rely on when they pick a canvas by position.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Text.h"

#include <gtest/gtest.h>

namespace {

// Makes a note in the shown revision and ties it to the item. It updates no layout, so call it
// before the pass that should show the marker.
Note *addNote(EngineFixture &fixture, BaseItem *item, NoteType type)
{
    Note *note = newNote(fixture.document.context(), fixture.document.revision());
    note->setType(qint64(type));
    note->setItem(item);
    return note;
}

// The margin markers of the item: kind and x, in order.
QString markersOf(EngineFixture &fixture, const BaseItem &item)
{
    QStringList markers;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(item))) {
        // Margin markers are told from the item's text and other canvases by being clickable.
        if (!canvas->has(CanvasAttribute::clickable))
            continue;
        QString kind = QStringLiteral("note");
        // The first attribute that matches names the marker; one with none of the three counts as
        // a note, which includes notes of the attribute kind.
        if (canvas->has(CanvasAttribute::altText))
            kind = QStringLiteral("alt");
        else if (canvas->has(CanvasAttribute::ellipsis))
            kind = QStringLiteral("more");
        else if (canvas->has(CanvasAttribute::pageBreak))
            kind = QStringLiteral("break");
        // The number is written with Qt's default of six significant digits, so tiny rounding
        // errors in x do not reach the compared text.
        markers << QStringLiteral("%1@%2").arg(kind).arg(canvas->rectMinX());
    }
    return markers.join(QLatin1Char(' '));
}

} // namespace

// Letter paper: the first marker stands at 612 − 57.6 + 10 = 564.4, the next ones 15 further right.
TEST(MarkersTest, MarginMarkersOfAlternativesNotesAndPageBreaks)
{
    struct Case
    {
        QString name;
        bool alternatives;
        int notes;
        int attributes;
        bool pageBreak;
        QString markers;
    };
    // Two places come before the "more" marker: two notes fill them, a third note turns into
    // "more", and alternatives take one, leaving a single note. An alternatives marker moves the
    // next one 17 instead of 15 to the right, 564.4 + 17 = 581.4. The "more" marker stands 0.6
    // right of its place, 596.4 + 0.6 = 597, but the page break is counted from the place itself,
    // 596.4 + 15 = 611.4.
    const Case cases[] = {
        {QStringLiteral("two notes"), false, 2, 0, false, QStringLiteral("note@564.4 note@579.4")},
        {QStringLiteral("three notes"), false, 3, 0, false, QStringLiteral("note@564.4 note@579.4 more@595")},
        {QStringLiteral("a note and an attribute"), false, 1, 1, false, QStringLiteral("note@564.4 note@579.4")},
        {QStringLiteral("alternatives and three notes, a page break"), true, 3, 0, true,
         QStringLiteral("alt@564.4 note@581.4 more@597 break@611.4")},
        {QStringLiteral("nothing"), false, 0, 0, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture;
        BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
        BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
        if (c.alternatives)
            action->text()->addAlt(fixture.document.context());
        for (int i = 0; i < c.notes; ++i)
            addNote(fixture, action, NoteType::scriptNote);
        for (int i = 0; i < c.attributes; ++i)
            addNote(fixture, action, NoteType::attribute);
        if (c.pageBreak)
            addNote(fixture, action, NoteType::pageBreak);
        fixture.layout();
        EXPECT_EQ(markersOf(fixture, *action).toStdString(), c.markers.toStdString());
        // Without a break the next paragraph stands at 72 + 12 for the line + 12 for the blank =
        // 96 on the same page.
        EXPECT_EQ(fixture.placesOf(*after), c.pageBreak ? QStringLiteral("2:72") : QStringLiteral("1:96"))
            << "a page break moves what follows to the next page";
    }
}

// Whether a text has alternatives is read once per change of the item: an alternative added later shows
// its marker after the item's update, and a later update keeps it.
TEST(MarkersTest, TheAlternativesMarkerFollowsAnAlternativeAddedLater)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    fixture.layout();
    // The reference is used after the later passes, so these are relayout() calls; layout() would
    // rebuild the proxy tree and leave it pointing at an old proxy.
    Proxy &proxy = *fixture.proxies.proxyFor(*action);
    EXPECT_FALSE(proxy.hasAlternatives());
    EXPECT_EQ(markersOf(fixture, *action), QString());

    action->text()->addAlt(fixture.document.context());
    // Tells the proxy that its item changed, so that it reads the alternatives again;
    // hasAlternatives() answers true even before the next pass.
    fixture.proxies.itemWasUpdated(*action);
    EXPECT_TRUE(proxy.hasAlternatives());
    fixture.relayout();
    EXPECT_EQ(markersOf(fixture, *action), QStringLiteral("alt@564.4"));

    // Changes only the text and leaves the added alternative in place, so reading it again must
    // still find one.
    action->text()->setAttributedString(AttributedString(QStringLiteral("Action, edited.")));
    fixture.proxies.itemWasUpdated(*action);
    fixture.relayout();
    EXPECT_TRUE(proxy.hasAlternatives());
    EXPECT_EQ(markersOf(fixture, *action), QStringLiteral("alt@564.4"));
}

TEST(MarkersTest, AnAttributeMarkerIsLarger)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    addNote(fixture, action, NoteType::attribute);
    fixture.layout();
    // The item has a single marker, and it follows the text canvas, so the last canvas is the
    // marker.
    const CanvasPointer marker = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*action)).back();
    // The larger size leaves the corner alone: x is the usual 564.4 and y the top of the item's
    // line. QRectF compares approximately, so the computed 564.4 need not match to the last bit.
    EXPECT_EQ(marker->pageRect().canonical, QRectF(564.4, 72, 18, 18));
    EXPECT_TRUE(marker->has(CanvasAttribute::note));
}

TEST(MarkersTest, InTheLeftColumnOfADualDialogueMarkersGrowLeftwards)
{
    EngineFixture fixture;
    BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
    BaseItem *left = fixture.speech(dual, QStringLiteral("ANN"), QStringLiteral("Hi."));
    BaseItem *right = fixture.speech(dual, QStringLiteral("BOB"), QStringLiteral("Hello."));
    addNote(fixture, left->firstChild(), NoteType::scriptNote);
    addNote(fixture, left->firstChild(), NoteType::scriptNote);
    addNote(fixture, right->firstChild(), NoteType::scriptNote);
    fixture.layout();
    // The notes hang on the cue. The second marker goes 15 to the left, 32.6 − 15 = 17.6, away
    // from the text, while the right column starts at the usual 564.4.
    EXPECT_EQ(markersOf(fixture, *left->firstChild()), QStringLiteral("note@32.6 note@17.6"));
    EXPECT_EQ(markersOf(fixture, *right->firstChild()), QStringLiteral("note@564.4"));
}

TEST(MarkersTest, TheRightNumberCanvasOnlyWhereItHasRoom)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("Action."));
    fixture.layout();
    Proxy &proxy = *fixture.proxies.proxyFor(*action);
    // Counts the item's hoverable canvases, which are the number canvases here. Each call of
    // layoutNumberCanvases adds to those already there, so the expected counts below are running
    // totals.
    const auto numbers = [&] {
        int count = 0;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxy))
            count += canvas->has(CanvasAttribute::hoverable) ? 1 : 0;
        return count;
    };
    // The text starts at 108: the right canvas needs 108 + width + 15 < 612 − 72.
    proxy.layoutNumberCanvases(QStringLiteral("12"), false, 400);
    // 108 + 400 + 15 = 523 is below 540, so this call added both canvases.
    EXPECT_EQ(numbers(), 2);
    // Index 0 is the text canvas and index 1 the first number canvas added, the left one. It ends
    // at 63 + 40 = 103, 5 before the text.
    const CanvasPointer left = fixture.canvases.canvasesForProxy(proxy).at(1);
    EXPECT_EQ(left->pageRect().canonical, QRectF(63, 72, 40, 12));
    EXPECT_EQ(left->textSlice().text.string(), QStringLiteral("12"));
    proxy.layoutNumberCanvases(QStringLiteral("12"), false, 417);
    EXPECT_EQ(numbers(), 3) << "at the limit only the left canvas";
    // A width of 10 would leave plenty of room, 108 + 10 + 15 = 133, yet only one canvas is added:
    // the true flag holds the other back whatever the width.
    proxy.layoutNumberCanvases(QStringLiteral("12"), true, 10);
    EXPECT_EQ(numbers(), 4);
}

TEST(MarkersTest, APlaceholderNamesTheTemplateItemOfTwoWords)
{
    EngineFixture fixture(QStringLiteral("Novel"));
    // No text is given, which is what makes the layout show a placeholder for the item.
    BaseItem *body = fixture.add(nullptr, ItemType::general);
    ASSERT_EQ(body->templateItem(), QStringLiteral("Body Text"));
    fixture.layout();
    // The placeholder is the last canvas of the item; the check of its attribute stops the test if
    // another canvas stands there.
    const CanvasPointer placeholder = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(*body)).back();
    ASSERT_TRUE(placeholder->has(CanvasAttribute::placeHolder));
    EXPECT_EQ(placeholder->text(), QStringLiteral("Body Text")) << "looked up as ITEM_NAME_BODY_TEXT";
}
