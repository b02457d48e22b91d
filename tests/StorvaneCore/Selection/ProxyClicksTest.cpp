/*
 * Clicks on canvases and checks what the click selects, reports or changes. A planning delegate
 * and the fixture's listeners write to the same log, so one list comparison proves both the
 * content and the order of the messages. Most tests attach notes, lay the document out, clear the
 * log and then click, since the markers come from the layout and earlier steps may have logged
 * entries of their own. Where a test needs a particular canvas regardless of layout, it builds the
 * proxy and the canvas by hand.
 */
#include "SelectionFixture.h"

#include "Selection/ProxyClicks.h"
#include "Selection/SelectionObjects.h"

#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Model/ContextFactories.h"
#include "Model/Note.h"
#include "Model/Toc.h"

#include <gtest/gtest.h>

namespace {

using Category = SelectionObjectsCategory;
using Kind = SelectionObjectsKind;

// Writes down what the planning selection tells: category/kind and the number of objects (or the number
// itself for the aggregation).
class PlanningLog : public SelectionObjectsDelegate
{
public:
    explicit PlanningLog(QStringList &log)
        : m_log(log)
    {
    }
    void selectionObjectsDidChange(Category category, Kind kind, const SelectedObjects &objects, bool) override
    {
        // An empty list gives "0", one selected note gives "1", and a list that starts with the
        // number 3 gives "n=3".
        QString what = QString::number(objects.size());
        if (!objects.empty())
            if (const qint64 *number = std::get_if<qint64>(&objects.front()))
                what = QStringLiteral("n=%1").arg(*number);
        m_log.append(QStringLiteral("so %1/%2 %3").arg(int(category)).arg(int(kind)).arg(what));
    }

private:
    // Only a reference: the list belongs to the fixture and must outlive this delegate.
    QStringList &m_log;
};

class Clicks : public SelectionFixture
{
public:
    // Every test starts with one scene holding a heading and the two paragraphs a and b; nothing
    // is laid out yet, so notes can still be added before the layout.
    Clicks()
    {
        scene = named(QStringLiteral("scene"), nullptr, ItemType::scene);
        heading = named(QStringLiteral("heading"), scene, ItemType::intExt, QStringLiteral("INT. ROOM - DAY"));
        a = named(QStringLiteral("a"), scene, ItemType::general, QStringLiteral("Some action"));
        b = named(QStringLiteral("b"), scene, ItemType::general, QStringLiteral("More action"));
        editor.objects = &objects;
        objects.add(planning);
        objects.activate();
    }

    // Call it before the layout, or the item has no marker to click.
    Note *note(BaseItem *item, NoteType type)
    {
        Note *made = newNote(document.context(), document.revision());
        made->setType(qint64(type));
        made->setItem(item);
        return made;
    }
    // The first clickable canvas of the item that passes the test.
    CanvasPointer marker(BaseItem *item, const std::function<bool(const Canvas &)> &test)
    {
        // The item must have been laid out, because its proxy is dereferenced here; null comes
        // back when no clickable canvas passes the test.
        for (const CanvasPointer &canvas : canvases.canvasesForProxy(*proxies.proxyFor(*item)))
            if (canvas->has(CanvasAttribute::clickable) && test(*canvas))
                return canvas;
        return nullptr;
    }
    void click(const CanvasPointer &canvas) { ProxyClicks::click(canvas, {selection, editor, proxies}); }

    SelectionObjects objects;
    // Bound to the log of the base class, which is constructed before this member.
    PlanningLog planning{log};
    BaseItem *scene, *heading, *a, *b;
};

TEST_F(Clicks, AScriptNoteIsSelectedWithTheAggregationThree)
{
    Note *scriptNote = note(a, NoteType::scriptNote);
    layout();
    // The caret is put in b while the note hangs on a, so a click that moved it to the note's item
    // would show.
    selection.set(*b, 3, *b, 3);
    log.clear();
    click(marker(a, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::note); }));
    // The kind is first reported with no objects, then with the one selected note; the aggregation
    // number follows, and the listeners hear of it last.
    EXPECT_EQ(log, (QStringList{QStringLiteral("so 1/20 0"), QStringLiteral("so 1/20 1"), QStringLiteral("so 2/14 n=3"),
                                QStringLiteral("first ouch"), QStringLiteral("second ouch")}));
    // The cast makes the selected object hold the base pointer, the form in which it is compared
    // with the selection.
    EXPECT_TRUE(objects.isSelected(SelectedObject(static_cast<ManagedObject *>(scriptNote))));
    EXPECT_EQ(ends(), QStringLiteral("b:3-b:3")); // a note marker leaves the caret
}

TEST_F(Clicks, AMoodNoteSendsFiveAndAMoodWithoutEmojiIsIgnored)
{
    // The first number is the one a note refers to with its mood: the note on a uses 0, the note
    // on b uses 1.
    newMood(document.context(), 0, QStringLiteral("\U0001F600"), QStringLiteral("happy"));
    newMood(document.context(), 1, QStringLiteral(""), QStringLiteral("blank"));
    Note *mood = note(a, NoteType::attribute);
    mood->setMood(0);
    Note *blank = note(b, NoteType::attribute);
    blank->setMood(1);
    layout();
    log.clear();
    click(marker(a, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::note); }));
    // Only the first three entries are compared; whatever the listeners add after them is left
    // open here.
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("so 1/22 0"), QStringLiteral("so 1/22 1"), QStringLiteral("so 2/14 n=5")}));
    log.clear();
    click(marker(b, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::note); }));
    EXPECT_TRUE(log.isEmpty());
}

// The log goes straight from the selected marker to the listeners, with no 2/14 entry between
// them.
TEST_F(Clicks, APageBreakMarkerIsSelectedWithoutTheAggregation)
{
    Note::createPageBreak(document.context(), *a);
    layout();
    log.clear();
    click(marker(a, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::pageBreak); }));
    EXPECT_EQ(log, (QStringList{QStringLiteral("so 1/4 0"), QStringLiteral("so 1/4 1"), QStringLiteral("first ouch"),
                                QStringLiteral("second ouch")}));
}

TEST_F(Clicks, TheEllipsisCollapsesTheCaretToTheStartOfItsItem)
{
    // Three notes on one paragraph make the layout show an ellipsis, which the assertion below
    // confirms before the click.
    for (int i = 0; i < 3; ++i)
        note(a, NoteType::scriptNote);
    layout();
    // A range in b, not in a: the click must collapse it to b:0, the start of the item that holds
    // the caret, although the ellipsis belongs to a.
    selection.set(*b, 2, *b, 4);
    const qint64 before = selection.current();
    log.clear();
    const CanvasPointer ellipsis = marker(a, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::ellipsis); });
    ASSERT_NE(ellipsis, nullptr);
    click(ellipsis);
    EXPECT_EQ(ends(), QStringLiteral("b:0-b:0"));
    // The selection's counter must grow, which shows that the collapse counted as a new selection.
    EXPECT_GT(selection.current(), before);
    EXPECT_EQ(log, (QStringList{QStringLiteral("so 1/2 0"), QStringLiteral("so 1/2 1"), QStringLiteral("first ouch"),
                                QStringLiteral("second ouch")}));
    // The selected object is the canvas itself, not a note behind it.
    EXPECT_TRUE(objects.isSelected(SelectedObject(ellipsis)));
}

TEST_F(Clicks, AGeneralNoteIsIgnored)
{
    note(a, NoteType::generalNote);
    layout();
    log.clear();
    click(marker(a, [](const Canvas &canvas) { return canvas.has(CanvasAttribute::note); }));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Clicks, ASceneHeadingNumberIsReportedButNotItsNoteMarker)
{
    note(heading, NoteType::scriptNote);
    layout();
    Proxy *headingProxy = proxies.proxyFor(*heading);
    // Shares ownership of the laid-out proxy when the heading has one, and otherwise makes a fresh
    // proxy on the same canvases.
    std::shared_ptr<Proxy> proxy =
        headingProxy ? headingProxy->shared_from_this() : std::make_shared<Proxy>(heading, &canvases);
    // The heading number carries no note, and this is what sets it apart from the marker below;
    // neither canvas has a page.
    const auto number = std::make_shared<Canvas>(PageRect{nullptr, QRectF(27, 72, 40, 12)}, proxy, std::nullopt,
                                                 std::nullopt, Canvas::Attributes{},
                                                 std::vector{CanvasAttribute::clickable, CanvasAttribute::hoverable});
    const auto noteMarker = std::make_shared<Canvas>(PageRect{nullptr, QRectF(560, 72, 15, 15)}, proxy, std::nullopt,
                                                     std::nullopt,
                                                     Canvas::Attributes{{CanvasAttribute::note, heading->allNotes().front()}},
                                                     std::vector{CanvasAttribute::clickable});
    log.clear();
    click(noteMarker);
    // The last two entries are enough here: a number report would come after the listeners'
    // entries and push them out of this place.
    EXPECT_EQ(log.mid(log.size() - 2), (QStringList{QStringLiteral("first ouch"), QStringLiteral("second ouch")}));
    log.clear();
    click(number);
    // A click on the number selects no object, so no "so" entry appears; each listener gets the
    // selection message first and the number with the heading's name second.
    EXPECT_EQ(log, (QStringList{QStringLiteral("first ouch"), QStringLiteral("second ouch"),
                                QStringLiteral("first number heading"), QStringLiteral("second number heading")}));
}

// Kind 1 turns into 0 and the other values tried, 0, 7 and -1, turn into 1. The canvas has no
// attributes at all, not even clickable, and the entry still toggles.
TEST_F(Clicks, ATableOfContentsEntryTogglesItsStyle)
{
    Toc *toc = static_cast<Toc *>(document.item(ItemType::toc));
    auto proxy = std::make_shared<Proxy>(toc, &canvases);
    const auto canvas = std::make_shared<Canvas>(PageRect{nullptr, QRectF(0, 0, 10, 10)}, proxy);
    struct Step
    {
        qint64 from;
        qint64 to;
    };
    for (const Step step : {Step{0, 1}, Step{1, 0}, Step{7, 1}, Step{-1, 1}}) {
        toc->setKind(step.from);
        click(canvas);
        EXPECT_EQ(toc->kind(), step.to) << step.from;
    }
    // Two clicks cancel out, 0 to 1 and back to 0, and none of the clicks in this test reaches the
    // log.
    toc->setKind(0);
    click(canvas);
    click(canvas);
    EXPECT_EQ(toc->kind(), 0);
    EXPECT_TRUE(log.isEmpty());
}

// One item type and whether a click on it selects its canvas by default.
struct KindCase
{
    ItemType type;
    bool defaultClick;
};

void PrintTo(const KindCase &row, std::ostream *out)
{
    *out << rawValue(row.type).toStdString();
}

class ClickKinds : public Clicks, public ::testing::WithParamInterface<KindCase>
{
};

// A click on a plain clickable canvas of each kind: the text kinds answer with the default click, the
// structural kinds do nothing.
TEST_P(ClickKinds, TextKindsAnswerWithTheDefaultClick)
{
    const KindCase &row = GetParam();
    BaseItem *item = document.item(row.type, std::nullopt);
    auto proxy = std::make_shared<Proxy>(item, &canvases);
    // Carries no note or other value, so only the type of the item decides what the click does.
    const auto canvas = std::make_shared<Canvas>(PageRect{nullptr, QRectF(0, 0, 15, 15)}, proxy, std::nullopt,
                                                 std::nullopt, Canvas::Attributes{},
                                                 std::vector{CanvasAttribute::clickable, CanvasAttribute::altText});
    layout();
    // Cleared after the layout, so that only entries caused by the click are compared.
    log.clear();
    click(canvas);
    // The default click reports kind 3 first empty and then with one object, followed by both
    // listeners.
    if (row.defaultClick)
        EXPECT_EQ(log, (QStringList{QStringLiteral("so 1/3 0"), QStringLiteral("so 1/3 1"), QStringLiteral("first ouch"),
                                    QStringLiteral("second ouch")}));
    else
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('|')).toStdString();
}

// Figure and image stand with the text kinds here. The raw value of each type becomes the test
// name, so it has to be unique in the table and made of characters that GoogleTest accepts in
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickKinds,
    ::testing::Values(KindCase{ItemType::figure, true}, KindCase{ItemType::title, true},
                      KindCase{ItemType::image, true},
                      KindCase{ItemType::persona, true}, KindCase{ItemType::general, true},
                      KindCase{ItemType::dialog, true}, KindCase{ItemType::parenthetical, true},
                      KindCase{ItemType::scene, false}, KindCase{ItemType::act, false},
                      KindCase{ItemType::titlePage, false}, KindCase{ItemType::statement, false},
                      KindCase{ItemType::dualStatement, false}, KindCase{ItemType::tocContainer, false}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return rawValue(info.param.type).toStdString(); });

} // namespace
