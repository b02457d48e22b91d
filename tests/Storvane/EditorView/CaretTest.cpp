/*
 * Checks the editor's text caret on two levels. EditorCaret's static functions for visibility,
 * colour, bar geometry and the touch bar are called directly with plain values; then a live
 * EditorView shows the same rules at work. The view tests build a world, focus it where the caret
 * has to show, and settle after each selection before they read the caret or a counter. Blinking
 * hangs on the world's queue, so the tests advance it by EditorView::tickMs.
 */
#include "EditorInputTestSupport.h"

#include "../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Foundation/UserDefaults.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "EditorView/EditorCaret.h"
#include "EditorView/PageView.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <vector>

using namespace EditorInputTestSupport;

namespace {

// Gives the view the dark appearance and the user's wish for dark paper, for its lifetime.
struct DarkViewPalette
{
    explicit DarkViewPalette(EditorView &view) : view(view)
    {
        // Kept in the shared defaults, not in the view, so it would reach later tests if the
        // destructor did not remove it.
        UserDefaults::standard().setString(QStringLiteral("darkPaper"), QStringLiteral("1"));
        QPalette dark = view.palette();
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        view.setPalette(dark);
    }
    ~DarkViewPalette()
    {
        UserDefaults::standard().remove(QStringLiteral("darkPaper"));
        // A default-constructed palette sets no colours of its own, so the view inherits them
        // again.
        view.setPalette(QPalette());
    }
    // Not owned: the view must outlive this object, whose destructor still writes to it.
    EditorView &view;
};

} // namespace

class CaretTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The eight rows are all combinations of the three inputs. They amount to: focused, and either
    // on or not the active view. Without focus nothing else counts; with it, the off phase hides
    // the caret in the active view alone.
    void visibilityFollowsTheTable_data()
    {
        QTest::addColumn<bool>("keyAndFocused");
        QTest::addColumn<bool>("onAndEnabled");
        QTest::addColumn<bool>("activeView");
        QTest::addColumn<bool>("visible");
        QTest::newRow("focused, on, active") << true << true << true << true;
        QTest::newRow("focused, on, not active") << true << true << false << true;
        QTest::newRow("focused, off, not active: no blink") << true << false << false << true;
        QTest::newRow("focused, off, active") << true << false << true << false;
        QTest::newRow("not focused, on, active") << false << true << true << false;
        QTest::newRow("not focused, on, not active") << false << true << false << false;
        QTest::newRow("not focused, off, active") << false << false << true << false;
        QTest::newRow("not focused, off, not active") << false << false << false << false;
    }
    void visibilityFollowsTheTable()
    {
        QFETCH(bool, keyAndFocused);
        QFETCH(bool, onAndEnabled);
        QFETCH(bool, activeView);
        QFETCH(bool, visible);
        QCOMPARE(EditorCaret::visible(keyAndFocused, onAndEnabled, activeView), visible);
    }

    // A page colour decides first and is inverted channel by channel: 0.1, 0.2, 0.3 gives 0.9,
    // 0.8, 0.7. Without one the caret is white on dark paper and black on light.
    void colourFollowsThePaper_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("page");
        QTest::addColumn<QColor>("caret");
        QTest::newRow("light paper") << false << QColor() << QColor(Qt::black);
        QTest::newRow("dark paper") << true << QColor() << QColor(Qt::white);
        QTest::newRow("a dark page colour") << false << QColor::fromRgbF(0.1f, 0.2f, 0.3f)
                                            << QColor::fromRgbF(0.9f, 0.8f, 0.7f);
        QTest::newRow("a page colour wins over dark") << true << QColor::fromRgbF(1, 1, 0.5f)
                                                      << QColor::fromRgbF(0, 0, 0.5f);
    }
    void colourFollowsThePaper()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, page);
        QFETCH(QColor, caret);
        // An invalid colour in a row stands for no page colour and has to become nullopt, since an
        // invalid colour passed on as a value gets an answer of its own, checked at the end.
        const std::optional<QColor> pageColor = page.isValid() ? std::optional(page) : std::nullopt;
        const QColor made = EditorCaret::colorFor(dark, pageColor);
        // QColor stores its channels as integers, so the inverse of 0.1 need not come back as
        // exactly 0.9; a hundredth of tolerance absorbs the rounding.
        QVERIFY2(std::abs(made.redF() - caret.redF()) < 0.01 && std::abs(made.greenF() - caret.greenF()) < 0.01
                     && std::abs(made.blueF() - caret.blueF()) < 0.01,
                 qPrintable(made.name()));
        // A page colour that is present but invalid is not inverted: it gives opaque red.
        QCOMPARE(EditorCaret::colorFor(false, QColor()), QColor::fromRgbF(1, 0, 0, 1));
    }

    void theBarIsTruncatedToWholePoints()
    {
        // Scaled by the zoom, moved by the page's origin, then cut off, never rounded: x is 5 +
        // 10.7 × 2 = 26.4, so 26; y is 100 + 41.8 = 141.8, so 141; the height 25.2 becomes 25. The
        // width stays 1 at both zooms.
        QCOMPARE(EditorCaret::barFor(QRectF(10.7, 20.9, 0, 12.6), 2, QPoint(5, 100)), QRect(26, 141, 1, 25));
        QCOMPARE(EditorCaret::barFor(QRectF(10.7, 20.9, 0, 12.6), 1, QPoint(5, 100)), QRect(15, 120, 1, 12));
    }

    void theCaretStandsOnItsPlaceAtEachZoom_data()
    {
        // An index into the zoom steps, not a percentage: 5 has to give factor 1 and 2 factor 2,
        // which the test compares with zoomFactor().
        QTest::addColumn<int>("zoomIndex");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("darkPaper");
        QTest::addColumn<QString>("screen");
        QTest::newRow("100 %, light paper") << 5 << 1.0 << false << "EditorCaretAt100";
        QTest::newRow("200 %, light paper") << 2 << 2.0 << false << "EditorCaretAt200";
        QTest::newRow("100 %, dark paper") << 5 << 1.0 << true << "EditorCaretAt100DarkPaper";
        QTest::newRow("200 %, dark paper") << 2 << 2.0 << true << "EditorCaretAt200DarkPaper";
    }
    void theCaretStandsOnItsPlaceAtEachZoom()
    {
        QFETCH(int, zoomIndex);
        QFETCH(double, factor);
        QFETCH(bool, darkPaper);
        QFETCH(QString, screen);
        EditorViewWorld world(2, QSize(900, 500), zoomIndex);
        // Declared after the world, so it is destroyed first and resets the palette while the view
        // still exists.
        std::optional<DarkViewPalette> dark;
        if (darkPaper)
            dark.emplace(*world.view);
        // An unfocused view shows no caret, so without this the checks below would have nothing to
        // measure.
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 5, true);
        world.settle();
        world.view->centerCaretIfNotVisible();
        // The colour is taken at a blink; the moved caret shows through it.
        world.view->blink();
        const EditorCaret &caret = world.view->caret();
        QVERIFY(caret.shown());
        const std::optional<PageRect> rect = controller.selecting().caretRect();
        QVERIFY(rect && rect->page);
        // The caret's rectangle is relative to its page, so the place of that page's view has to
        // be added before it can be compared with the widget's geometry.
        const QPoint origin = world.view->viewFor(*rect->page)->pos();
        QCOMPARE(world.view->zoomFactor(), factor);
        // The same sum as in the bar test, now on live values: an origin of 40 and a canonical x
        // of 72.3 at factor 2 would give 184.6, hence 184.
        QCOMPARE(caret.geometry(), QRect(int(std::trunc(origin.x() + rect->canonical.x() * factor)),
                                         int(std::trunc(origin.y() + rect->canonical.y() * factor)), 1,
                                         int(std::trunc(rect->canonical.height() * factor))));
        // The expected height above comes from the same rectangle, so a flat one would pass there;
        // this sets a floor of 10 points times the zoom.
        QVERIFY(caret.height() >= int(10 * factor));
        QCOMPARE(caret.color(), darkPaper ? QColor(Qt::white) : QColor(Qt::black));
        // The picture shows the caret with some text before it.
        QScrollBar *sideways = world.view->scrollArea()->horizontalScrollBar();
        // Leaves 200 pixels to the left of the caret: at x 500 the bar goes to 300, at x 120 it
        // stays at 0.
        sideways->setValue(std::max(0, caret.x() - 200));
        QVERIFY(!saveScreen(*world.window, screen).isEmpty());
    }

    void aColouredPageGetsTheInverseCaret()
    {
        EditorViewWorld world(1, QSize(900, 500), 5);
        QVERIFY(focus(world));
        world.controller->appearance().setBackgroundColor(QColor(20, 40, 60));
        world.view->blink();
        // Each 8-bit channel is taken from 255: 20, 40, 60 turns into 235, 215, 195.
        QCOMPARE(world.view->caret().color().rgb(), QColor(235, 215, 195).rgb());
    }

    void aRangeHidesTheCaretAndAMoveHoldsItAPeriod()
    {
        EditorViewWorld world(1, QSize(900, 500), 5);
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        // A reference to the view's own caret, so the later checks read its current state without
        // fetching it again.
        const EditorCaret &caret = world.view->caret();
        controller.selecting().select(*item, 2, *item, 6);
        world.settle();
        QVERIFY(!caret.shown());
        QVERIFY(!caret.enabled);
        // Several ticks, because a single one could fall in a phase where a blinking caret is
        // hidden anyway.
        world.packages.queue.advance(EditorView::tickMs * 3);
        QVERIFY2(!caret.shown(), "a range never blinks a caret");

        controller.selecting().select(*item, 4, true);
        world.settle();
        QVERIFY(caret.shown());
        // Shown while its on flag is still false: just after a move, visibility cannot be read off
        // that flag.
        QVERIFY(!caret.on);
        // The first blink keeps it, the second hides it, the third shows it again.
        const std::vector<bool> expected{true, false, true, false};
        for (const bool shown : expected) {
            world.packages.queue.advance(EditorView::tickMs);
            QCOMPARE(caret.shown(), shown);
        }
    }

    void anotherFocusHidesTheCaretAndAnInactiveEditorDoesNotBlink()
    {
        EditorViewWorld world(1, QSize(900, 500), 5);
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        controller.selecting().select(*firstOf(controller, ItemType::general, 10), 3, true);
        world.settle();
        const EditorCaret &caret = world.view->caret();
        QVERIFY(caret.shown());

        // Takes away the active role but leaves the keyboard focus, which is the table's steady
        // case. Three ticks then cover both phases of a blink.
        world.valve.activeView = nullptr;
        for (int tick = 0; tick < 3; ++tick) {
            world.packages.queue.advance(EditorView::tickMs);
            QVERIFY2(caret.shown(), "an editor with the keyboard that is not the active one shows a steady caret");
        }

        auto *field = new QLineEdit(world.window.get());
        // A child added to a window already on the screen stays hidden until shown, and a hidden
        // field cannot take the focus.
        field->show();
        field->setFocus();
        QApplication::processEvents();
        QVERIFY(!world.view->hasFocus());
        QVERIFY(!caret.shown());
        world.packages.queue.advance(EditorView::tickMs * 2);
        QVERIFY(!caret.shown());
        world.view->setFocus();
        QApplication::processEvents();
        // The view is still not the active one, so the returning focus alone brings the caret
        // back, with no tick in between.
        QVERIFY(caret.shown());
    }

    // The bar is dropped when there was no earlier item, when the item changes, when exactly one
    // of the two places is at the end, or for any move inside a cue. Moving along the end keeps
    // it, as both flags agree.
    void theTouchBarIsDroppedForANewPlace_data()
    {
        QTest::addColumn<bool>("firstPlace");
        QTest::addColumn<bool>("otherItem");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<bool>("oldAtEnd");
        QTest::addColumn<bool>("inCue");
        QTest::addColumn<bool>("drops");
        QTest::newRow("the first place") << true << false << false << false << false << true;
        QTest::newRow("within the middle") << false << false << false << false << false << false;
        QTest::newRow("another paragraph") << false << true << false << false << false << true;
        QTest::newRow("to the end") << false << false << true << false << false << true;
        QTest::newRow("from the end") << false << false << false << true << false << true;
        QTest::newRow("along the end") << false << false << true << true << false << false;
        QTest::newRow("within a cue") << false << false << false << false << true << true;
    }
    void theTouchBarIsDroppedForANewPlace()
    {
        QFETCH(bool, firstPlace);
        QFETCH(bool, otherItem);
        QFETCH(bool, atEnd);
        QFETCH(bool, oldAtEnd);
        QFETCH(bool, inCue);
        QFETCH(bool, drops);
        int a = 0;
        int b = 0;
        // The pointers serve as identities only: integers stand behind them, so dropsTouchBar may
        // compare them but must not read through them.
        const BaseItem *item = reinterpret_cast<const BaseItem *>(&a);
        const BaseItem *old = firstPlace ? nullptr : otherItem ? reinterpret_cast<const BaseItem *>(&b) : item;
        QCOMPARE(EditorCaret::dropsTouchBar(old, item, atEnd, oldAtEnd, inCue), drops);
    }

    void movesInTheViewDropTheTouchBar()
    {
        EditorViewWorld world(1, QSize(900, 500), 5);
        EditorController &controller = *world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        BaseItem *cue = firstOf(controller, ItemType::persona, 3);
        controller.selecting().select(*item, 2, true);
        world.settle();
        // Counting starts after the first selection, since a first place drops the bar by itself.
        int drops = 0;
        world.view->dropTouchBar = [&drops] { ++drops; };
        const auto moveTo = [&](BaseItem &to, qsizetype offset) {
            controller.selecting().select(to, offset, true);
            world.settle();
        };
        moveTo(*item, 4);
        QCOMPARE(drops, 0);
        // The offset equal to the text's length is the end, so this move goes from the middle to
        // the end and drops the bar once.
        moveTo(*item, textOf(*item).size());
        QCOMPARE(drops, 1);
        moveTo(*cue, 1);
        moveTo(*cue, 2);
        // Entering the cue changes the item, which makes two; the step from 1 to 2 stays in the
        // same item but inside a cue, which makes three.
        QCOMPARE(drops, 3);
    }

    // A new paragraph of the same kind (Return at the end of one) keeps the bar of kinds the strip shows:
    // it would offer the same; a paragraph of another kind gets a bar of its own.
    void aBarOfKindsThatWouldShowTheSameIsKept()
    {
        EditorViewWorld world(1, QSize(900, 500), 5);
        EditorController &controller = *world.controller;
        std::vector<BaseItem *> sameKind;
        BaseItem *otherKind = nullptr;
        // The first fitting paragraph sets the kind; the others are sorted by whether their
        // template matches it. Cues are left out because every move in them drops the bar, and six
        // characters keep offsets 2 and 3 away from the end, so only the change of paragraph can
        // matter.
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.templateItem().isEmpty() || item.type() == ItemType::persona || textOf(item).size() < 6)
                return;
            if (sameKind.empty() || item.templateItem() == sameKind.front()->templateItem())
                sameKind.push_back(&item);
            else if (!otherKind)
                otherKind = &item;
        });
        QVERIFY(sameKind.size() >= 2 && otherKind);
        controller.selecting().select(*sameKind[0], 2, true);
        world.settle();
        int drops = 0;
        world.view->dropTouchBar = [&drops] { ++drops; };
        // As the window's strip asks for it.
        QVERIFY(world.view->makeTouchBar());
        // Another item would normally drop the bar, as the table has it; here the bar already made
        // offers the same kinds, so the count stays at 0.
        controller.selecting().select(*sameKind[1], 3, true);
        world.settle();
        QCOMPARE(drops, 0);
        controller.selecting().select(*otherKind, 2, true);
        world.settle();
        QCOMPARE(drops, 1);
    }
};

STORVANE_QTEST(CaretTest)

#include "CaretTest.moc"
