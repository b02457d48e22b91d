/*
 * Exercises the touch bar model without putting it on a screen: builders are filled with buttons,
 * sliders and popovers, the items are fetched back by identifier, and then they are pressed, slid
 * or picked from code. An identifier is the builder's name plus a running number, so a test finds
 * an item by the order in which it was added. The actions write into local lists and counters, and
 * comparing these shows which action ran and how often. Later tests use the outline view, which
 * builds its own bar with arrows, runs actions by key and takes the focus when pressed.
 */
#include "Kit/Outline/OutlineDataSource.h"
#include "Kit/TouchBar/OutlineViewWithTouchbar.h"
#include "Kit/TouchBar/PopoverTouchBars.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/Window/SVWindow.h"

#include "Services/ColorExtensions.h"
#include "Services/Localization.h"
#include "Text/Font.h"

#include "support/QtTestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The single colour lets a test compare one pixel, such as the centre of a rounded icon, with the
// colour that went in.
QImage filledTouchBar(int w, int h, const QColor &color = Qt::red)
{
    // A new QImage has uninitialised pixels, so the fill is needed before its colours can be
    // compared.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Null covers two cases: the bar has no such item, or the item is of another class. Callers that
// dereference the result at once rely on both the identifier and the kind being right.
template <typename Item>
Item *itemOf(TouchBar &bar, const QString &identifier)
{
    return dynamic_cast<Item *>(bar.itemForIdentifier(identifier));
}

// Uses 14 points, the same size the scrubber's item views set on their buttons, so expected widths
// follow the font of the machine and not a fixed number. The result may have a fraction.
qreal titleWidth(const QString &title)
{
    return QFontMetricsF(Font::systemFont(14).toQFont()).horizontalAdvance(title);
}

// A flat list of rows, "Row 0", "Row 1", ...
class FlatRows final : public OutlineDataSource
{
public:
    // Each row is an object of its own, so rows differ by pointer although they carry no data. A
    // count of 0 gives an empty outline.
    explicit FlatRows(int count)
    {
        for (int i = 0; i < count; ++i)
            rows.push_back(std::make_shared<OutlineRowObject>());
    }
    // Filled once by the constructor and handed out as a copy, so repeated questions get the same
    // objects in the same order.
    std::vector<OutlineRow> rows;

    // A null parent asks for the top level. A real row has no children, which keeps the list flat.
    std::vector<OutlineRow> childrenOf(OutlineRowObject *parent) override
    {
        return parent ? std::vector<OutlineRow>() : rows;
    }
    bool isExpandable(OutlineRowObject &) override { return false; }
    QVariant itemOf(OutlineRowObject &) override { return {}; }
    qreal heightOf(OutlineRowObject &) override { return 20; }
    void paint(QPainter &, const QRectF &, OutlineRowObject &, const OutlineRowState &) override { }
};

// An outline view over a flat list of rows.
struct Outline
{
    // The view is built from rows, so rows has to be declared first: members are initialised in
    // this order and destroyed in reverse, which keeps the source alive for as long as the view.
    FlatRows rows;
    OutlineViewWithTouchbar view;

    explicit Outline(int count) : rows(count), view(rows) { }
    // Expects an existing row; a test that wants no selection skips the call.
    void select(int row) { view.selectRowIndexes({row}, false); }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table, and the
// slot without that ending then runs once for each row of it.
class TouchBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without a scrubber every kind of item draws from the same counter: the button takes 0, the
    // slider 1 and the colour popover 2, which leaves the counter at 3.
    void identifiersWithoutScrubber()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), false);
        builder.add(QStringLiteral("Go"), std::nullopt, std::nullopt, [] {});
        builder.addSlider(0.5, [](qreal) {});
        builder.addColor(QStringLiteral("Colour"), Qt::red, [](int) {});
        const QStringList expected{"writerCards0", "writerCards1", "writerCards2"};
        QCOMPARE(builder.identifiers(), expected);
        QCOMPARE(builder.touchbar().defaultItemIdentifiers, expected);
        QCOMPARE(builder.counter(), 3);
        QCOMPARE(builder.touchbar().customizationIdentifier, QStringLiteral("writerCards"));
        QVERIFY(builder.touchbar().customizationAllowedItemIdentifiers.isEmpty());
        QVERIFY(builder.scrubberBuilder() == nullptr);
        QVERIFY(itemOf<CustomTouchBarItem>(builder.touchbar(), QStringLiteral("writerCards0")) != nullptr);
        QVERIFY(itemOf<SliderTouchBarItem>(builder.touchbar(), QStringLiteral("writerCards1")) != nullptr);
        QVERIFY(itemOf<PopoverTouchBarItem>(builder.touchbar(), QStringLiteral("writerCards2")) != nullptr);
        // One number past the last item, and the scrubber's identifier on a builder made without a
        // scrubber, both have to give null.
        QVERIFY(builder.touchbar().itemForIdentifier(QStringLiteral("writerCards3")) == nullptr);
        QVERIFY(builder.touchbar().itemForIdentifier(editorView1) == nullptr);
    }

    // With a scrubber the bar starts out holding one item, and buttons from add and deprecatedAdd
    // go inside it without taking a number. That is why the slider added after two buttons is
    // still writerCards0 and the popover writerCards1.
    void scrubberComesFirstAndButtonsUseNoIdentifier()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), true);
        QCOMPARE(builder.touchbar().defaultItemIdentifiers, QStringList{editorView1});
        builder.add(QStringLiteral("One"), std::nullopt, std::nullopt, [] {});
        builder.deprecatedAdd(QStringLiteral("Two"), std::nullopt, Qt::blue, true, [] {});
        QCOMPARE(builder.counter(), 0);
        QCOMPARE(builder.scrubberBuilder()->buttons().size(), 2);
        QCOMPARE(builder.scrubberBuilder()->buttons().at(1).color, std::optional<QColor>(Qt::blue));
        SliderTouchBarItem *slider = builder.addSlider(0.25, [](qreal) {});
        builder.addMany(std::nullopt, std::nullopt, std::nullopt, {MiniAction(QStringLiteral("A"), [] {})});
        QCOMPARE(slider->identifier(), QStringLiteral("writerCards0"));
        QCOMPARE(slider->value, 0.25);
        QCOMPARE(builder.touchbar().defaultItemIdentifiers,
                 (QStringList{editorView1, QStringLiteral("writerCards0"), QStringLiteral("writerCards1")}));
        // The scrubber builder is itself the bar's item, so the two pointers have to be equal.
        QCOMPARE(builder.touchbar().itemForIdentifier(editorView1), builder.scrubberBuilder());
    }

    // One add call has three outcomes. A title alone is shown; an icon replaces the title; with
    // neither, the button stays blank and gets no target, even though an action was passed.
    void buttonsShowTheIconOrTheTitleAndRouteBySender()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), false);
        QStringList ran;
        builder.add(QStringLiteral("Title"), std::nullopt, std::nullopt, [&ran] { ran << QStringLiteral("title"); });
        builder.add(QStringLiteral("Hidden"), filledTouchBar(10, 10), std::nullopt, [&ran] { ran << QStringLiteral("icon"); });
        builder.add(std::nullopt, std::nullopt, std::nullopt, [&ran] { ran << QStringLiteral("empty"); });
        TouchBar &bar = builder.touchbar();
        TouchBarButton &title = itemOf<CustomTouchBarItem>(bar, QStringLiteral("writerCards0"))->button();
        TouchBarButton &icon = itemOf<CustomTouchBarItem>(bar, QStringLiteral("writerCards1"))->button();
        TouchBarButton &empty = itemOf<CustomTouchBarItem>(bar, QStringLiteral("writerCards2"))->button();

        QCOMPARE(title.title, QStringLiteral("Title"));
        QVERIFY(!title.image);
        QVERIFY(icon.image.has_value());
        QCOMPARE(icon.imagePosition, TouchBarButton::ImagePosition::imageOnly);
        QVERIFY(icon.title.isEmpty());
        QVERIFY(empty.title.isEmpty());
        QVERIFY(!empty.target);

        title.press();
        icon.press();
        // Having no target, this press reaches no action, so "empty" must be absent from the list.
        empty.press();
        QCOMPARE(ran, (QStringList{QStringLiteral("title"), QStringLiteral("icon")}));

        // Another builder's control, and a button no builder made, are ignored.
        TouchBarBuilder other(QStringLiteral("writerCards"), false);
        // This builder has the same name, so its button is also called writerCards0. Routing by
        // identifier would run "title" here; the sender itself has to decide.
        other.add(QStringLiteral("Other"), std::nullopt, std::nullopt, [&ran] { ran << QStringLiteral("other"); });
        TouchBarButton &foreign = itemOf<CustomTouchBarItem>(other.touchbar(), QStringLiteral("writerCards0"))->button();
        builder.buttonClicked(&foreign);
        TouchBarButton stray;
        builder.buttonClicked(&stray);
        QCOMPARE(ran.size(), 2);
    }

    // Exactly one value may arrive. The starting 0.5 is not reported when the slider is added, and
    // the foreign slider's 0.1 is dropped although its identifier is writerCards0 as well.
    void sliderRoutesItsValue()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), false);
        QList<qreal> values;
        SliderTouchBarItem *slider = builder.addSlider(0.5, [&values](qreal value) { values << value; });
        // addSlider takes no range, so these defaults are what the values are measured against.
        QCOMPARE(slider->minValue, 0.0);
        QCOMPARE(slider->maxValue, 1.0);
        slider->slide(0.75);
        TouchBarBuilder other(QStringLiteral("writerCards"), false);
        SliderTouchBarItem *foreign = other.addSlider(0.1, [](qreal) {});
        builder.sliderValueChanged(foreign);
        QCOMPARE(values, QList<qreal>{0.75});
    }

    // addMany turns a list of actions into one collapsed item whose popover holds a button for
    // each action. With no title given, the collapsed label falls back to "?".
    void actionPopover()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), false);
        QStringList ran;
        QList<MiniAction> actions;
        // The loop variable refers into a temporary list that is gone after the loop, so each
        // action copies its label and shares only ran by reference.
        for (const QString &label : {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")})
            actions << MiniAction(label, [&ran, label] { ran << label; });
        const QImage icon = filledTouchBar(16, 16);
        builder.addMany(std::nullopt, icon, Qt::green, actions);
        auto *master = itemOf<PopoverTouchBarItem>(builder.touchbar(), QStringLiteral("writerCards0"));
        QVERIFY(master != nullptr);
        QCOMPARE(master->collapsedRepresentationLabel, QStringLiteral("?"));
        QCOMPARE(master->collapsedRepresentationImage, std::optional<QImage>(icon));
        QCOMPARE(master->customizationLabel, loc(LocalizedString::POPOVER_LABEL));
        QVERIFY(master->showsCloseButton);

        auto *bar = dynamic_cast<PopoverTouchBar *>(master->popoverTouchBar.get());
        QVERIFY(bar != nullptr);
        QCOMPARE(bar->defaultItemIdentifiers, (QStringList{"item 0", "item 1", "item 2"}));
        QStringList titles;
        // Every lookup counts: three here and one more for the press below make the four entries
        // expected in buttonIndex.
        for (const QString &identifier : bar->defaultItemIdentifiers)
            titles << itemOf<CustomTouchBarItem>(*bar, identifier)->button().title;
        QCOMPARE(titles, (QStringList{"First", "Second", "Third"}));

        // Opened first, so that the press has something to close. The button for "item 2" is made
        // afresh after three others, yet it must still lead to the third action.
        master->showPopover();
        itemOf<CustomTouchBarItem>(*bar, QStringLiteral("item 2"))->button().press();
        QVERIFY(!master->isShown());
        QCOMPARE(ran, QStringList{QStringLiteral("Third")});
        // Each request makes a new button; the table grows.
        QCOMPARE(bar->buttonIndex.size(), size_t(4));
        // Three actions have the indexes 0 to 2, so 3 is out of range and yields no item.
        QVERIFY(bar->touchBar(*bar, QStringLiteral("item 3")) == nullptr);
    }

    // The collapsed item shows a label together with a swatch of the current colour. Choosing in
    // the popover passes on the index of a colour, not the colour itself.
    void colourPopover()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), false);
        QList<int> chosen;
        builder.addColor(QStringLiteral("Colour"), Qt::red, [&chosen](int index) { chosen << index; });
        auto *master = itemOf<PopoverTouchBarItem>(builder.touchbar(), QStringLiteral("writerCards0"));
        QCOMPARE(master->collapsedRepresentationLabel, QStringLiteral("Colour"));
        QCOMPARE(master->collapsedRepresentationImage->size(), QSize(20, 20));
        // The middle of a 20 by 20 swatch is clear of its edges, whatever their shape, and rgb()
        // leaves alpha out of the comparison.
        QCOMPARE(master->collapsedRepresentationImage->pixelColor(10, 10).rgb(), QColor(Qt::red).rgb());

        auto *bar = dynamic_cast<ColorPopoverTouchBar *>(master->popoverTouchBar.get());
        QVERIFY(bar != nullptr);
        QStringList expected;
        for (int i = 0; i < 9; ++i)
            expected << QStringLiteral("color %1").arg(i);
        QCOMPARE(bar->defaultItemIdentifiers, expected);
        // The action receives just an index, so button i has to carry colour i of this set or the
        // user would get another colour than the one touched.
        const QList<QColor> background = colors(CGColorSet::backgroundColors);
        for (int i = 0; i < 9; ++i) {
            TouchBarButton &button = itemOf<CustomTouchBarItem>(*bar, expected.at(i))->button();
            QCOMPARE(button.requiredWidth, std::optional<qreal>(65));
            QCOMPARE(button.bezelColor, std::optional<QColor>(background.at(i)));
            QVERIFY(button.title.isEmpty());
            // Each press closes the popover, so it is opened again for every colour.
            master->showPopover();
            button.press();
            QVERIFY(!master->isShown());
        }
        QCOMPARE(chosen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        // A sender the bar did not make counts as colour 0.
        TouchBarButton stray;
        // The choice before this was 8, so a 0 at the end of the list can only come from this
        // call.
        bar->colorSelected(&stray);
        QCOMPARE(chosen.last(), 0);
    }

    // The number is the second piece of the identifier when it is split at single spaces. Whatever
    // cannot be read as a whole number gives 0, which is also a valid index, so the result alone
    // does not reveal a failure.
    void getIndexFromIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<int>("index");
        QTest::newRow("item 12") << "item 12" << 12;
        QTest::newRow("color 8") << "color 8" << 8;
        QTest::newRow("not a number") << "item x" << 0;
        // The two spaces split this into "item", an empty piece and "3". The second piece is the
        // empty one, hence 0 and not 3.
        QTest::newRow("empty piece") << "item  3" << 0;
        // The piece must be a number from start to end; a leading digit is not enough.
        QTest::newRow("trailing text") << "item 3a" << 0;
        QTest::newRow("later pieces ignored") << "item 4 5" << 4;
    }
    void getIndexFromIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(int, index);
        QCOMPARE(getIndexFrom(identifier), index);
    }

    // The width is the title's, rounded up, plus 16 without an icon or 48 with one; an icon alone
    // takes 50 and an empty button 0. A title measuring 91.4 would thus give 108 and 140. The
    // height stays 30 in all four cases.
    void scrubberItemSizes()
    {
        SVScrubberBuilder scrubber(editorView1);
        const QString title = QStringLiteral("Scene Heading");
        const qreal w = std::ceil(titleWidth(title));
        // With a whole width, rounding up would change nothing and the sizes below would pass
        // without it.
        QVERIFY2(titleWidth(title) != w, "the case needs a title whose width has a fraction");
        scrubber.addButton(title, std::nullopt, std::nullopt, [] {});
        scrubber.addButton(title, filledTouchBar(20, 20), std::nullopt, [] {});
        scrubber.addButton(std::nullopt, filledTouchBar(20, 20), std::nullopt, [] {});
        // A button with neither title nor icon still counts as an item, though its width is 0.
        scrubber.addButton(std::nullopt, std::nullopt, std::nullopt, [] {});
        Scrubber &s = scrubber.theScrubber();
        QCOMPARE(s.numberOfItems(), 4);
        QCOMPARE(s.sizeOfItem(0), QSizeF(w + 16, 30));
        QCOMPARE(s.sizeOfItem(1), QSizeF(w + 48, 30));
        QCOMPARE(s.sizeOfItem(2), QSizeF(50, 30));
        QCOMPARE(s.sizeOfItem(3), QSizeF(0, 30));
        QCOMPARE(s.scrubberLayout.itemSpacing, 8.0);
        QCOMPARE(s.mode, Scrubber::Mode::free);
        QVERIFY(s.showsAdditionalContentIndicators);
        QVERIFY(!s.drawsSelectionBackground);
    }

    // A plain icon keeps its proportions and is shrunk until it fits: 100 by 50 is scaled by 0.24
    // to 24 by 12. One that already fits is left at its size, not enlarged.
    void scrubberIconsArePrepared_data()
    {
        QTest::addColumn<QSize>("icon");
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("plain, too big") << QSize(100, 50) << false << QSize(24, 12);
        QTest::newRow("plain, fits") << QSize(20, 20) << false << QSize(20, 20);
        // The rounded results are squares with the shorter side of the picture, capped at 28: of
        // 100 by 50 the shorter side 50 becomes 28, and of 20 by 10 it stays 10.
        QTest::newRow("rounded, too big") << QSize(100, 50) << true << QSize(28, 28);
        QTest::newRow("rounded, fits") << QSize(20, 10) << true << QSize(10, 10);
    }
    void scrubberIconsArePrepared()
    {
        QFETCH(QSize, icon);
        QFETCH(bool, rounded);
        QFETCH(QSize, stored);
        SVScrubberBuilder scrubber(editorView1);
        scrubber.deprecatedAddButton(QStringLiteral("t"), filledTouchBar(icon.width(), icon.height()), std::nullopt, rounded,
                                     [] {});
        // The stored button is read here, not a view, so the icon is already scaled and clipped in
        // the list that buttons() returns.
        const QImage &prepared = *scrubber.buttons().first().icon;
        QCOMPARE(prepared.size(), stored);
        // A rounded icon is a disc: its corners are transparent and its centre is the picture.
        if (rounded) {
            QCOMPARE(prepared.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(prepared.pixelColor(stored.width() / 2, stored.height() / 2).rgb(), QColor(Qt::red).rgb());
        }
    }

    // An item view takes its looks from the stored button when it is asked for. With both parts
    // the image stands left of the title; an image alone is laid over the whole button.
    void scrubberItemViews()
    {
        SVScrubberBuilder scrubber(editorView1);
        scrubber.addButton(QStringLiteral("Both"), filledTouchBar(10, 10), Qt::yellow, [] {});
        scrubber.addButton(std::nullopt, filledTouchBar(10, 10), std::nullopt, [] {});
        Scrubber &s = scrubber.theScrubber();

        auto *both = dynamic_cast<SVScrubberItemView *>(s.itemViewAt(0));
        QVERIFY(both != nullptr);
        QCOMPARE(both->button.title, QStringLiteral("Both"));
        QCOMPARE(both->button.imagePosition, TouchBarButton::ImagePosition::imageLeft);
        QCOMPARE(both->button.bezelColor, std::optional<QColor>(Qt::yellow));
        QCOMPARE(both->button.fontPointSize, std::optional<qreal>(14));

        // The reused view loses the colour it had.
        s.reloadData();
        auto *iconOnly = dynamic_cast<SVScrubberItemView *>(s.itemViewAt(1));
        // The same pointer shows that the view of item 0 was recycled for item 1. Title, image
        // position and colour must therefore all be set again, including those the new button does
        // not have.
        QCOMPARE(iconOnly, both);
        QVERIFY(iconOnly->button.title.isEmpty());
        QCOMPARE(iconOnly->button.imagePosition, TouchBarButton::ImagePosition::imageOverlaps);
        QVERIFY(!iconOnly->button.bezelColor);
        // A new item view starts with the title "?" and no target.
        SVScrubberItemView fresh;
        QCOMPARE(fresh.button.title, QStringLiteral("?"));
        QVERIFY(!fresh.button.target);
    }

    // A pick leaves no selection behind: selectedIndex is -1 again afterwards, so a second pick of
    // 1 starts from the same state as the first and runs the action once more.
    void pickingTheSameButtonTwiceRunsTwice()
    {
        TouchBarBuilder builder(QStringLiteral("writerCards"), true);
        int first = 0;
        int second = 0;
        builder.deprecatedAdd(QStringLiteral("A"), std::nullopt, std::nullopt, false, [&first] { ++first; });
        builder.deprecatedAdd(QStringLiteral("B"), std::nullopt, std::nullopt, false, [&second] { ++second; });
        Scrubber &s = builder.scrubberBuilder()->theScrubber();
        s.pick(1);
        QCOMPARE(s.selectedIndex, -1);
        s.pick(1);
        QCOMPARE(second, 2);
        QCOMPARE(first, 0);
        // Pressing an item view's own button does nothing: the pick is the scrubber's.
        auto *view = dynamic_cast<SVScrubberItemView *>(s.itemViewAt(0));
        view->button.press();
        QCOMPARE(first, 0);
    }

    // Moves stop at both ends and do not wrap round. Without a selection the two directions
    // differ: up does nothing, while down starts at row 0, provided there is a row.
    void goUpAndGoDown_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("after");
        QTest::newRow("up from row 2") << 3 << 2 << true << 1;
        QTest::newRow("up from row 0") << 3 << 0 << true << 0;
        QTest::newRow("up without selection") << 3 << -1 << true << -1;
        QTest::newRow("down from row 0") << 3 << 0 << false << 1;
        QTest::newRow("down on the last row") << 3 << 2 << false << 2;
        QTest::newRow("down without selection") << 3 << -1 << false << 0;
        // Here down has no row 0 to start at, so the selection has to stay at -1.
        QTest::newRow("down in an empty outline") << 0 << -1 << false << -1;
    }
    void goUpAndGoDown()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(bool, up);
        QFETCH(int, after);
        Outline outline(rows);
        // A negative number means no selection and is not a row that could be selected, so the new
        // outline is left as it is.
        if (selected >= 0)
            outline.select(selected);
        if (up)
            outline.view.goUp();
        else
            outline.view.goDown();
        QCOMPARE(outline.view.selectedRow(), after);
        // selectedRow names a single row, so a move that added to the selection shows up in this
        // count instead. Zero is allowed for the cases that end at -1.
        QVERIFY(outline.view.selectionModel()->selectedRows().size() <= 1);
    }

    // The first button goes up and the second down. From row 1, one press down gives 2, and two
    // presses up then give 0.
    void arrowsOfTheOutlineTouchBar()
    {
        Outline outline(3);
        outline.select(1);
        // Holding this pointer keeps the first builder alive when the view makes the next one, so
        // a different address at the end really means a different builder.
        const std::shared_ptr<TouchBarBuilder> builder = outline.view.makeTouchBar();
        QCOMPARE(outline.view.touchbarBuilder, builder);
        QCOMPARE(builder->identifiers(), (QStringList{"writerCards0", "writerCards1"}));
        itemOf<CustomTouchBarItem>(builder->touchbar(), QStringLiteral("writerCards1"))->button().press();
        QCOMPARE(outline.view.selectedRow(), 2);
        itemOf<CustomTouchBarItem>(builder->touchbar(), QStringLiteral("writerCards0"))->button().press();
        itemOf<CustomTouchBarItem>(builder->touchbar(), QStringLiteral("writerCards0"))->button().press();
        QCOMPARE(outline.view.selectedRow(), 0);
        // Asked again, the view makes a new builder.
        QVERIFY(outline.view.makeTouchBar() != builder);
    }

    // The data of the sending action is the key into the view's actions. An unregistered key, an
    // action without data and a sender that is no action at all must each run nothing.
    void selectNodeRunsTheActionOfTheKey()
    {
        FlatRows rows(0);
        OutlineViewWithTouchbar view(rows);
        QStringList ran;
        view.actions.insert(QStringLiteral("rename"), [&ran] { ran << QStringLiteral("rename"); });
        QAction rename;
        rename.setData(QStringLiteral("rename"));
        QAction unknown;
        unknown.setData(QStringLiteral("delete"));
        QAction noKey;
        QObject notAnAction;
        view.selectNode(&rename);
        view.selectNode(&unknown);
        view.selectNode(&noKey);
        view.selectNode(&notAnAction);
        QCOMPARE(ran, QStringList{QStringLiteral("rename")});
    }

    void pressGivesTheOutlineTheFocus()
    {
        // Declared before the window, so that the window and the view inside it are destroyed
        // while their rows still exist.
        FlatRows rows(3);
        QWidget window;
        auto *other = new QWidget(&window);
        other->setFocusPolicy(Qt::StrongFocus);
        auto *view = new OutlineViewWithTouchbar(rows, &window);
        view->setGeometry(0, 20, 200, 100);
        view->setFocusPolicy(Qt::NoFocus); // so that only the view's own press handling can focus it
        window.show();
        QApplication::setActiveWindow(&window);
        // A widget has the keyboard focus only in the active window, so the focus checks have to
        // wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The focus starts elsewhere, so the view can only have gained it through the press.
        other->setFocus();
        QVERIFY(!view->hasFocus());
        // A scroll area gets its mouse events through the viewport, so the press goes there and
        // the point is in the viewport's coordinates.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(view->hasFocus());
    }

    // In an SVWindow the press does two things: it moves the focus to the view and makes the view
    // the window's default first responder.
    void pressInADocumentWindowMakesTheOutlineItsDefaultResponder()
    {
        FlatRows rows(3);
        SVWindow window;
        auto *other = new QLineEdit(&window.contentView());
        other->setGeometry(0, 0, 200, 20);
        auto *view = new OutlineViewWithTouchbar(rows, &window.contentView());
        view->setGeometry(0, 40, 200, 100);
        window.resize(240, 200);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus();
        // Focusing the line edit leaves this null, so the responder found after the press was set
        // by the press.
        QVERIFY(window.defaultFirstResponder() == nullptr);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // QCOMPARE wants both sides to have one type, hence the cast to the base class.
        QCOMPARE(window.defaultFirstResponder(), static_cast<QWidget *>(view));
        QCOMPARE(window.focusWidget(), static_cast<QWidget *>(view));
        // Sent after the checks, so that they see the effect of the press alone.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    }
};

// A class with Q_OBJECT in a source file needs its meta-object code included after the class
// definition, so that include has to stay at the end.
STORVANE_QTEST(TouchBarTest)

#include "TouchBarTest.moc"
