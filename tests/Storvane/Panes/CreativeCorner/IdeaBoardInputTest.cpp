/*
 * Checks how the board answers drags, drops, keys and its Touch Bar, by reading back the owner's
 * log, the model and the undo history. The tests start from InputBoard, a shown board with two
 * text cards, a title card and a relation. A bar's items depend on the associated tab and the
 * selection, so both are set before makeTouchBar is called. The helpers find items by position, so
 * the numbers passed to them follow the lists in theBarFollowsTheTabAndTheSelection.
 */
#include "IdeaBoardMouseSupport.h"

#include "Kit/TouchBar/TouchBar.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchBar/PopoverTouchBars.h"

#include "Model/ContextFactories.h"
#include "Services/Constants.h"

#include "support/QtTestRegistry.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

using namespace IdeaBoardTesting;

namespace {

using Kind = SelectionObjectsKind;

// The kinds of a bar's items in order: slider, button or popover.
QStringList inputBarKinds(TouchBarBuilder &builder)
{
    QStringList kinds;
    TouchBar &bar = builder.touchbar();
    for (const QString &identifier : bar.defaultItemIdentifiers) {
        TouchBarItem *item = bar.itemForIdentifier(identifier);
        // A null or unknown item fails the three casts and gives "?", so a wrong bar shows up as a
        // failed comparison. A popover is written as "colour", the word the expected lists use.
        if (dynamic_cast<SliderTouchBarItem *>(item))
            kinds << QStringLiteral("slider");
        else if (dynamic_cast<CustomTouchBarItem *>(item))
            kinds << QStringLiteral("button");
        else if (dynamic_cast<PopoverTouchBarItem *>(item))
            kinds << QStringLiteral("colour");
        else
            kinds << QStringLiteral("?");
    }
    return kinds;
}

// The index counts places in defaultItemIdentifiers, with the slider at 0. It must lie within the
// list, as at() does not allow for less or more.
TouchBarItem *inputBarItem(TouchBarBuilder &builder, int index)
{
    TouchBar &bar = builder.touchbar();
    return bar.itemForIdentifier(bar.defaultItemIdentifiers.at(index));
}

// The cast is unchecked, so the index must be that of a button in the bar for the current tab and
// selection.
void inputPress(TouchBarBuilder &builder, int index)
{
    static_cast<CustomTouchBarItem *>(inputBarItem(builder, index))->button().press();
}

// Calls the action of the popover's own bar directly, without opening the popover. The item at the
// index must be a popover that holds a ColorPopoverTouchBar, since neither cast is checked.
void inputChooseColour(TouchBarBuilder &builder, int index, int colour)
{
    auto *popover = static_cast<PopoverTouchBarItem *>(inputBarItem(builder, index));
    static_cast<ColorPopoverTouchBar &>(*popover->popoverTouchBar).action(colour);
}

// Builds drag data with just the formats asked for. A null text adds no text format, while an
// empty but non-null one would. The caller owns the result and has to keep it alive while an event
// points to it.
std::unique_ptr<QMimeData> inputPayload(const QString &text, const Card *card, const QList<QUrl> &urls = {})
{
    auto data = std::make_unique<QMimeData>();
    if (!text.isNull())
        data->setText(text);
    if (card)
        data->setData(outlineDraggingType, card->dragCode().toUtf8());
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

// The cards lie apart, at x -250 and 250 with the title above at y 250. The pointers refer to
// objects made through m's board, so they are used no longer than the InputBoard lives.
struct InputBoard
{
    MouseBoard m;
    Card *a = nullptr;
    Card *b = nullptr;
    Card *title = nullptr;
    CardRelation *ab = nullptr;

    InputBoard()
    {
        a = m.board.card({CardKind::vanilla, QStringLiteral("A"), -250, 0});
        b = m.board.card({CardKind::vanilla, QStringLiteral("B"), 250, 0});
        title = m.board.card({CardKind::title, QStringLiteral("T"), 0, 250, 200, 60});
        ab = m.board.relate(a, b, QStringLiteral("ab"));
        // Comes last because it lays out the cards and relations that exist by now.
        m.showBoard();
    }

    // A drag entering the viewport, as the platform sends it.
    std::pair<bool, Qt::DropAction> enter(const QMimeData &data)
    {
        QWidget *viewport = m.board.view.viewport();
        // Both copy and move are offered, so a copy in the answer is the board's own choice.
        QDragEnterEvent event(QPointF(500, 300).toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // sendEvent delivers before it returns, so the answer can be read from the event on the
        // next line.
        QCoreApplication::sendEvent(viewport, &event);
        return {event.isAccepted(), event.dropAction()};
    }
    // A drop event cannot be sent without a running drag (Qt asks its drag manager), so the board's
    // handling of the dropped data is called with the point the event would carry.
    bool drop(const QMimeData &data, const QPoint &at)
    {
        // The widget point goes through the input's own conversion, the same one the drop test
        // uses to work out the logged coordinates.
        return m.board.view.input().performDrop(data, m.board.view.input().boardPoint(at));
    }
};

} // namespace

class IdeaBoardInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With an owner, the board takes a string or a card of another collection as a copy and
    // refuses a card it already holds. Without an owner it refuses even the string.
    void aDragOverTheBoardIsAnsweredByWhatItCarries()
    {
        struct Case
        {
            const char *name;
            int payload; // 0 own collection's card, 1 another collection's card, 2 a string
            bool owner;
            bool accepted;
        };
        const std::vector<Case> cases{
            {"own collection's card", 0, true, false},
            {"another collection's card", 1, true, true},
            {"a string", 2, true, true},
            {"no owner", 2, false, false},
        };
        for (const Case &each : cases) {
            InputBoard in;
            // The other collection lives in the same context and revision, and the card is made
            // like the board's own before it is moved there. Its collection is thus what tells
            // payload 1 from payload 0.
            IdeaCollection *other =
                newIdeaCollection(*in.m.board.world.context(), &in.m.board.revision(), QStringLiteral("Other"), 1);
            Card *elsewhere = in.m.board.card({CardKind::vanilla, QStringLiteral("Elsewhere"), 0, 0});
            elsewhere->setIdeaCollection(other);
            // Attaching again with null pointers beside the same selection leaves the board
            // without an owner.
            if (!each.owner)
                in.m.view().attach(nullptr, &in.m.board.selection, nullptr);
            const auto data = each.payload == 2 ? inputPayload(QStringLiteral("a new idea"), nullptr)
                                                : inputPayload(QString(), each.payload == 0 ? in.a : elsewhere);
            const auto [accepted, action] = in.enter(*data);
            QVERIFY2(accepted == each.accepted, each.name);
            if (each.accepted)
                QVERIFY2(action == Qt::CopyAction, each.name);
        }
    }

    void aDropHandsItsPayloadToTheOwner()
    {
        // The folder is deleted with this object, so it has to outlive the loop that drops its
        // files.
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("harbour.png"));
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        const QString notes = folder.filePath(QStringLiteral("notes.txt"));
        {
            // The inner block closes the file, which writes its contents to disk before the board
            // looks at it.
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        struct Case
        {
            const char *name;
            QString text;
            bool outline;
            QList<QUrl> urls;
            // What performDrop returns. True does not mean the owner was told: the text file
            // counts as handled and yet logs nothing.
            bool handled;
            QString logged; // "%1 %2" take the drop point in board pixels
        };
        const std::vector<Case> cases{
            {"string before the outline payload", QStringLiteral("Storm"), true, {}, true,
             QStringLiteral("dropped string Storm %1 %2")},
            {"outline card", QString(), true, {}, true, QStringLiteral("dropped card A %1 %2")},
            {"image file", QString(), false, {QUrl::fromLocalFile(picture)}, true,
             QStringLiteral("dropped url ") + QUrl::fromLocalFile(picture).toString()},
            {"a file that is no picture", QString(), false, {QUrl::fromLocalFile(notes)}, true, QString()},
            {"a remote picture is never fetched", QString(), false, {QUrl(QStringLiteral("https://example.org/a.png"))},
             false, QString()},
        };
        for (const Case &each : cases) {
            InputBoard in;
            const auto data = inputPayload(each.text, each.outline ? in.a : nullptr, each.urls);
            const QPoint at(420, 260);
            // The log is compared as a whole below, so it has to be empty before the drop.
            in.m.board.owner.log.clear();
            QVERIFY2(in.drop(*data, at) == each.handled, each.name);
            const QPointF board = in.m.view().input().boardPoint(at);
            // QString::arg warns when a text has no place marker, so the point goes only into rows
            // that have one. The URL row is compared as it stands.
            const QString expected = each.logged.contains(QStringLiteral("%1"))
                ? each.logged.arg(board.x()).arg(board.y())
                : each.logged;
            // An empty expectation means that the log must stay empty, not that it holds an empty
            // entry.
            QVERIFY2(in.m.board.owner.log == (expected.isEmpty() ? QStringList() : QStringList{expected}), each.name);
        }
    }

    // Delete and Backspace give the owner the same request, and Ctrl+A reports a selection of
    // everything.
    void deleteKeysAndSelectAllGoToTheOwner()
    {
        InputBoard in;
        QTest::keyClick(&in.m.view(), Qt::Key_Delete);
        QTest::keyClick(&in.m.view(), Qt::Key_Backspace);
        QTest::keyClick(&in.m.view(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(in.m.board.owner.log,
                 (QStringList{QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("selectedAll")}));
        // With the owner gone a further Delete has nobody to reach, so the log stays at three
        // entries.
        in.m.view().attach(nullptr, &in.m.board.selection, nullptr);
        QTest::keyClick(&in.m.view(), Qt::Key_Delete);
        QCOMPARE(in.m.board.owner.log.size(), 3);
    }

    void theBarFollowsTheTabAndTheSelection()
    {
        struct Case
        {
            const char *name;
            // Tab 0 is the collection, 1 the cards and 2 the relations; no value gives the same
            // bar as 1.
            std::optional<int> tab;
            int selection; // 0 nothing, 1 one text card, 2 two text cards, 3 a title card alone, 4 a relation
            // The place in this list is the index the other tests use. For two text cards, 1
            // brings to front, 2 is the colour, 3 arranges and 4 deletes; the arranging button is
            // the one a single card lacks.
            QStringList kinds;
        };
        const QStringList slider{QStringLiteral("slider")};
        const std::vector<Case> cases{
            {"collection", 0, 0, slider + QStringList{QStringLiteral("colour")}},
            {"relations, none selected", 2, 0, slider},
            {"relations", 2, 4, slider + QStringList{QStringLiteral("colour"), QStringLiteral("button")}},
            {"one text card", 1, 1,
             slider + QStringList{QStringLiteral("button"), QStringLiteral("colour"), QStringLiteral("button")}},
            {"two text cards", 1, 2,
             slider
                 + QStringList{QStringLiteral("button"), QStringLiteral("colour"), QStringLiteral("button"),
                               QStringLiteral("button")}},
            {"a title card alone", 1, 3, slider},
            {"no tab is the cards' bar", std::nullopt, 1,
             slider + QStringList{QStringLiteral("button"), QStringLiteral("colour"), QStringLiteral("button")}},
        };
        for (const Case &each : cases) {
            InputBoard in;
            if (each.selection == 1)
                in.m.board.select(Kind::ideaCard, {in.a});
            else if (each.selection == 2)
                in.m.board.select(Kind::ideaCard, {in.a, in.b});
            else if (each.selection == 3)
                in.m.board.select(Kind::ideaTitleCard, {in.title});
            else if (each.selection == 4)
                in.m.board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation,
                                            std::optional<SelectedObject>(static_cast<ManagedObject *>(in.ab)), true);
            in.m.view().input().setAssociatedTab(each.tab);
            const std::shared_ptr<TouchBarBuilder> bar = in.m.view().makeTouchBar();
            QVERIFY2(inputBarKinds(*bar) == each.kinds, each.name);
            // The input must hold the very builder that was handed out, not an equal one.
            QVERIFY2(in.m.view().input().touchbarBuilder() == bar, each.name);
        }
    }

    // One board passes through the three tabs in turn. After a change of tab and selection a new
    // bar is made, and the indexes then count in that bar.
    void theBarsActionsWriteTheModel()
    {
        InputBoard in;
        // Known colours before the bar changes them.
        in.m.board.collection->setBackgroundColor(0);
        in.a->setTitleBackgroundColor(1);
        in.b->setTitleBackgroundColor(1);
        in.ab->setColor(0);
        in.m.view().input().setAssociatedTab(0);
        auto bar = in.m.view().makeTouchBar();
        // Leaves a click notch as the last one, so the structural notch found below must come from
        // the colour choice.
        in.m.markUndo();
        inputChooseColour(*bar, 1, 4);
        QCOMPARE(in.m.board.collection->backgroundColor(), 4);
        QVERIFY(in.m.notchedSinceMark());

        // New cards take a colour by chance: the unselected one gets a known one.
        in.title->setTitleBackgroundColor(2);
        in.m.board.select(Kind::ideaCard, {in.a, in.b});
        in.m.view().input().setAssociatedTab(1);
        bar = in.m.view().makeTouchBar();
        inputChooseColour(*bar, 2, 6);
        QCOMPARE(in.a->titleBackgroundColor(), 6);
        QCOMPARE(in.b->titleBackgroundColor(), 6);
        QCOMPARE(in.title->titleBackgroundColor(), 2);

        // Arrange moves the selected cards as one step of its own, named as the menu's.
        in.a->setX(0);
        in.a->setY(0);
        in.b->setX(0);
        in.b->setY(0);
        in.m.markUndo();
        inputPress(*bar, 3);
        // Both cards were put at 0, 0, so a difference in either coordinate comes from the press.
        QVERIFY(in.a->x() != in.b->x() || in.a->y() != in.b->y());
        QCOMPARE(in.m.board.world.chunkUndo().undoActionName(), QStringLiteral("Arrange Cards"));

        // The slider reaches the owner.
        static_cast<SliderTouchBarItem *>(inputBarItem(*bar, 0))->slide(0.75);
        // The slider's 0.75 reaches the owner as 75.0, a hundred times the value.
        QCOMPARE(in.m.board.owner.slider, 75.0);
        QCOMPARE(in.m.board.owner.log.last(), QStringLiteral("sliderMoved"));

        // Delete goes through the owner, which asks first.
        inputPress(*bar, 4);
        QCOMPARE(in.m.board.owner.log.last(), QStringLiteral("delete"));
        // The test's owner just logs the request, so the card is still in its context.
        QVERIFY(!in.a->removedFromContext());

        // A relation's delete removes it, after a boundary.
        in.m.board.selection.select(SelectionObjectsCategory::select, Kind::ideaRelation,
                                    std::optional<SelectedObject>(static_cast<ManagedObject *>(in.ab)), true);
        in.m.view().input().setAssociatedTab(2);
        bar = in.m.view().makeTouchBar();
        inputChooseColour(*bar, 1, 3);
        QCOMPARE(in.ab->color(), 3);
        // Marked after the colour change, so that the boundary checked at the end belongs to the
        // delete and not to the colour.
        in.m.markUndo();
        inputPress(*bar, 2);
        QVERIFY(in.ab->removedFromContext());
        QVERIFY(in.m.notchedSinceMark());
    }

    // The first selected card goes 10 above the highest card but not below 20, and the next one 10
    // above that. A highest of 30 gives 40 and 50; a highest of 5 would give 15, so 20 and 30 are
    // expected.
    void bringToFrontRaisesTheCardsInSelectionOrder()
    {
        struct Case
        {
            const char *name;
            double highest;
            double first;
            double second;
        };
        const std::vector<Case> cases{
            {"above the highest card", 30, 40, 50},
            {"at least 20", 5, 20, 30},
        };
        for (const Case &each : cases) {
            InputBoard in;
            // Gives a 3 and b 4 in both rows, so the unselected title card is the highest.
            in.a->setZPosition(std::min(each.highest, 3.0));
            in.b->setZPosition(std::min(each.highest, 4.0));
            in.title->setZPosition(each.highest);
            // b is selected before a, against the order they were made in, so the result shows
            // that the selection decides who comes first.
            in.m.board.select(Kind::ideaCard, {in.b, in.a});
            in.m.view().input().setAssociatedTab(1);
            auto bar = in.m.view().makeTouchBar();
            inputPress(*bar, 1);
            QVERIFY2(in.b->zPosition() == each.first, each.name);
            QVERIFY2(in.a->zPosition() == each.second, each.name);
        }
    }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class would have no meta-object code to link.
STORVANE_QTEST(IdeaBoardInputTest)

#include "IdeaBoardInputTest.moc"
