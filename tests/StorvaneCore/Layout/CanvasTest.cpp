/*
 * Checks the canvases that show an item's text at a place on a page, and the clickables found near
 * a point. Some tests build a canvas by hand from a page rectangle, a proxy and perhaps a text
 * slice; others let the engine lay out items, then edit them and lay out again. An edit takes
 * three steps in order: set the item's text, tell the proxies, lay out anew. Much of the checking
 * is about ownership: which canvases share an attribute set, who keeps a slice readable, and when
 * a proxy is freed. Many checks therefore compare addresses or owners, not contents.
 */
#include "EngineFixture.h"
#include "Layout/Clickable.h"
#include "Layout/Proxy.h"
#include "LayoutTestSupport.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "support/FatalErrors.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

TEST(CanvasTest, IdentityAndAttributes)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("Some text"));
    const PageRect rect{page, QRectF(108, 100, 432, 14)};
    Canvas one(rect, proxy);
    EXPECT_FALSE(one.isText());
    EXPECT_EQ(&one.proxy(), proxy.get());
    EXPECT_EQ(one.sharedProxy(), proxy);

    // The selectable attribute comes in twice here, as the value false in the map and as a name in
    // the flag list. The value from the map wins over the plain flag, which would be true.
    const Canvas flagged(rect, proxy, TextSlice(AttributedString(QStringLiteral("Some text")), std::nullopt, Traits()),
                         std::nullopt, Canvas::Attributes{{CanvasAttribute::selectable, false}},
                         {CanvasAttribute::note, CanvasAttribute::selectable});
    // Asks whether the attribute is present, not whether its value is true: it holds here although
    // the stored value is false.
    EXPECT_TRUE(flagged.has(CanvasAttribute::selectable));
    EXPECT_FALSE(std::any_cast<bool>(flagged.attributes().at(CanvasAttribute::selectable)));
    EXPECT_TRUE(flagged.isEditable());
    // The letters follow an order of their own, not the order of the flag list, which names note
    // before selectable. An attribute stored as false is listed too.
    EXPECT_EQ(flagged.description(), QStringLiteral("Canvas: 108 100 432 14 page:0 [SN]"));

    // A marker with a text and an attribute set of its own keeps both.
    const Canvas marker(rect, proxy, std::optional<TextSlice>(), QStringLiteral("12"),
                        Canvas::Attributes{{CanvasAttribute::note, 7}}, {CanvasAttribute::clickable});
    // A canvas counts as text by its slice. The marker's string "12" is kept apart from that and
    // read with text(), so both checks hold for one canvas.
    EXPECT_FALSE(marker.isText());
    EXPECT_EQ(marker.text(), QStringLiteral("12"));
    EXPECT_EQ(std::any_cast<int>(marker.attributes().at(CanvasAttribute::note)), 7);
    EXPECT_TRUE(marker.has(CanvasAttribute::clickable));
    EXPECT_FALSE(marker.has(CanvasAttribute::selectable));
}

// Canvases with no attribute or a single flag and no text share one set; any other canvas owns its set
// and text, which must outlive none of the others and keep what was given.
TEST(CanvasTest, SharedAndOwnAttributeSetsKeepTheirContents)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    auto proxy = fixture.proxy(ItemType::general, QStringLiteral("Some text"));
    const PageRect rect{page, QRectF(108, 100, 432, 14)};
    // Passes an empty slice each time, so that canvases made here differ in nothing but their
    // text, attributes and flags.
    const auto made = [&](const std::optional<QString> &text, const Canvas::Attributes &otts,
                          const std::vector<CanvasAttribute> &atts) {
        return std::make_unique<Canvas>(rect, proxy, std::optional<TextSlice>(), text, otts, atts);
    };

    auto plain = made(std::nullopt, {}, {});
    auto otherPlain = std::make_unique<Canvas>(rect, proxy);
    EXPECT_TRUE(plain->attributes().empty());
    // Compares the addresses of the two sets: equal contents would not prove that they are shared.
    // Both constructors, the long one with nothing given and the short one, must lead to the same
    // empty set.
    EXPECT_EQ(&plain->attributes(), &otherPlain->attributes());

    // A flag named twice counts once, so this canvas still qualifies for the shared set of a
    // single flag.
    auto selectable = made(std::nullopt, {}, {CanvasAttribute::selectable, CanvasAttribute::selectable});
    auto otherSelectable = made(std::nullopt, {}, {CanvasAttribute::selectable});
    EXPECT_EQ(&selectable->attributes(), &otherSelectable->attributes());
    EXPECT_EQ(selectable->attributes().size(), 1u);
    EXPECT_TRUE(std::any_cast<bool>(selectable->attributes().at(CanvasAttribute::selectable)));

    // A text with one flag: its own set, holding the flag beside the text.
    auto numbered = made(QStringLiteral("12"), {}, {CanvasAttribute::clickable});
    // The canvas on the right is a temporary that is freed after the check, so nothing but the
    // address of its set is compared.
    EXPECT_NE(&numbered->attributes(), &made(std::nullopt, {}, {CanvasAttribute::clickable})->attributes());
    EXPECT_EQ(numbered->text(), QStringLiteral("12"));
    EXPECT_EQ(numbered->attributes().size(), 1u);
    EXPECT_TRUE(numbered->has(CanvasAttribute::clickable));
    // A value that is not a plain flag is the canvas's own as well.
    auto valued = made(std::nullopt, {{CanvasAttribute::toc, 3}}, {});
    EXPECT_EQ(std::any_cast<int>(valued->attributes().at(CanvasAttribute::toc)), 3);

    // Freeing canvases of either kind leaves the others' sets whole.
    plain.reset();
    selectable.reset();
    numbered.reset();
    EXPECT_TRUE(otherPlain->attributes().empty());
    EXPECT_TRUE(otherSelectable->has(CanvasAttribute::selectable));
    EXPECT_FALSE(otherSelectable->has(CanvasAttribute::clickable));
    EXPECT_EQ(std::any_cast<int>(valued->attributes().at(CanvasAttribute::toc)), 3);
    {
        // Asking for a text that is not there is a fatal error. While this guard is in scope such
        // an error arrives as an exception, which the test can catch.
        FatalErrorsThrow fatalErrors;
        EXPECT_THROW(otherSelectable->text(), FatalErrorThrown) << "a shared set holds no text";
    }
}

TEST(CanvasTest, UpperCasedItemsKeepTheirLengthAndTheirStoredText)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    const QString stored = QStringLiteral("int. straße – day");
    auto proxy = fixture.proxy(ItemType::intExt, stored);
    const CanvasPointer canvas = fixture.canvas(proxy, page, QRectF(108, 72, 432, 12));
    const QString shown = canvas->textSlice().text.string();
    // Capitals must not change the length, or ranges into the stored text would point at the wrong
    // letters. The full Unicode capital of "ß" is "SS", which would turn these 17 characters into
    // 18 and move everything behind it by one; so "ß" stays as it is, as the next check shows.
    EXPECT_EQ(shown.size(), proxy->item()->text()->attributedString()->length());
    EXPECT_TRUE(shown.contains(QStringLiteral("STRAßE"))) << shown.toStdString();
    EXPECT_EQ(proxy->item()->text()->attributedString()->string().right(3), QStringLiteral("day"));
}

// A paragraph that fits on its page shows the item's own slice: an edit must show the new text, not the
// slice the canvas was laid out with, and a cue's canvas its capitals while the item keeps its letters.
TEST(CanvasTest, ACanvasOfAWholeParagraphShowsEachEditAndACueItsCapitals)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("The door opens."));
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("anna"), QStringLiteral("Who is there?"));
    fixture.layout();
    // Gives what the item's canvases show, cut to each slice's range, since a slice may carry more
    // text than its canvas shows. Canvases without text are skipped. Pieces are joined with "|",
    // so a paragraph split over two canvases would not pass for a whole one.
    const auto shownText = [&fixture](const BaseItem &item) {
        const CanvasList &canvases = fixture.canvases.canvasesForProxy(proxyOf(fixture, item));
        QStringList texts;
        for (const CanvasPointer &canvas : canvases) {
            if (canvas->isText())
                texts << canvas->textSlice().text.string().mid(canvas->textSlice().range.location,
                                                             canvas->textSlice().range.length);
        }
        return texts.join(QLatin1Char('|'));
    };
    EXPECT_EQ(shownText(*action), QStringLiteral("The door opens."));
    BaseItem *cue = statement->firstChild();
    ASSERT_TRUE(cue && cue->type() == ItemType::persona);
    EXPECT_EQ(shownText(*cue), QStringLiteral("ANNA"));
    // The capitals belong to the canvas: the proxy's slice still has the letters as typed.
    EXPECT_EQ(proxyOf(fixture, *cue).itemSlice().text.string(), QStringLiteral("anna"));

    // The first edit keeps the length of 15 characters, the second cuts it to 9. The second also
    // starts from a paragraph that has been edited and laid out again already.
    for (const QString &edited : {QStringLiteral("The door slams."), QStringLiteral("It rains.")}) {
        action->text()->setAttributedString(AttributedString(edited));
        fixture.proxies.itemWasUpdated(*action);
        fixture.relayout();
        EXPECT_EQ(shownText(*action), edited);
    }
}

// A text proxy keeps the first slice it reads in itself, owned with the proxy, and each slice read after
// an edit on the heap, owned by itself. A canvas that shows either must keep it readable, unchanged, for as
// long as it lives: after the next edit, after the relayout, and after its proxy's container let go.
TEST(CanvasTest, AWholeParagraphsCanvasKeepsTheSliceItShowsThroughEditsAndTheProxysEnd)
{
    EngineFixture fixture;
    BaseItem *action = fixture.add(nullptr, ItemType::general, QStringLiteral("The door opens."));
    fixture.layout();
    // Returns the pointer by value, so the caller can hold the canvas past a relayout that
    // replaces it. With no canvas it returns a null pointer rather than reading the front of an
    // empty list.
    const auto onlyCanvas = [&fixture](const BaseItem &item) {
        const CanvasList &canvases = fixture.canvases.canvasesForProxy(proxyOf(fixture, item));
        EXPECT_EQ(canvases.size(), 1u);
        return canvases.empty() ? CanvasPointer() : canvases.front();
    };
    // Compares owners, not addresses: a shared pointer to a slice inside a proxy has another
    // address than the proxy but the same control block. When neither sorts before the other, both
    // keep the same object alive.
    const auto sameOwner = [](const std::shared_ptr<const void> &a, const std::shared_ptr<const void> &b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };

    Proxy &proxy = proxyOf(fixture, *action);
    const CanvasPointer first = onlyCanvas(*action);
    ASSERT_TRUE(first && first->isText());
    // The address is kept to tell later whether a canvas still shows this very slice. It stays
    // valid as long as something holds the proxy that contains it.
    const TextSlice *inPlace = &proxy.itemSlice();
    EXPECT_EQ(&first->textSlice(), inPlace);
    EXPECT_EQ(proxy.sharedItemSlice().get(), inPlace);
    EXPECT_TRUE(sameOwner(proxy.sharedItemSlice(), proxy.shared_from_this()));

    // Read again after an edit: a slice of its own, while the canvas laid out before still shows its text.
    action->text()->setAttributedString(AttributedString(QStringLiteral("The door slams.")));
    fixture.proxies.itemWasUpdated(*action);
    const TextSlice *onHeap = &proxy.itemSlice();
    // Writing the new text into the old slice would change it under the first canvas, which still
    // points there.
    EXPECT_NE(onHeap, inPlace);
    EXPECT_EQ(onHeap->text.string(), QStringLiteral("The door slams."));
    EXPECT_FALSE(sameOwner(proxy.sharedItemSlice(), proxy.shared_from_this()));
    EXPECT_EQ(proxy.sharedItemSlice().get(), onHeap);
    EXPECT_EQ(first->textSlice().text.string(), QStringLiteral("The door opens."));

    fixture.relayout();
    const CanvasPointer second = onlyCanvas(*action);
    ASSERT_TRUE(second);
    // The relayout takes the slice that was read just after the edit; it does not make another
    // copy of the text.
    EXPECT_EQ(&second->textSlice(), onHeap);

    // The next edit frees nothing that the canvas on the screen still shows.
    action->text()->setAttributedString(AttributedString(QStringLiteral("It rains.")));
    fixture.proxies.itemWasUpdated(*action);
    EXPECT_EQ(proxy.itemSlice().text.string(), QStringLiteral("It rains."));
    EXPECT_EQ(second->textSlice().text.string(), QStringLiteral("The door slams."));
    fixture.relayout();
    EXPECT_EQ(onlyCanvas(*action)->textSlice().text.string(), QStringLiteral("It rains."));

    // New proxies for every item: the old canvases keep their proxy, and with it the slice in its room.
    fixture.proxies.recreateProxiesAndRebootCanvases();
    // The first canvas still holds the old proxy, so its memory cannot be reused and differing
    // addresses do prove a new proxy.
    EXPECT_NE(&proxyOf(fixture, *action), &first->proxy());
    EXPECT_EQ(&first->textSlice(), inPlace);
    EXPECT_EQ(first->textSlice().text.string(), QStringLiteral("The door opens."));
    EXPECT_EQ(second->textSlice().text.string(), QStringLiteral("The door slams."));
}

TEST(CanvasTest, HitTestsKeepToTheirPageAndEdges)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    const Canvas canvas(PageRect{pages[0], QRectF(100, 100, 100, 20)}, fixture.proxy());
    struct Case
    {
        const char *name;
        QPointF point;
        // Index into pages, not a page number given to the canvas.
        int page;
        // The left and top edges belong to the canvas, the right and bottom ones do not: x from
        // 100 up to but not including 200, y from 100 up to but not including 120.
        bool contains;
        // Looks at the height alone and takes in the bottom edge: y = 120 counts, and so does x =
        // 260, far outside to the right. The page must still match.
        bool vertically;
        // Distance along x to the nearer of the left and right edges, even from inside: x = 150
        // gives 50, x = 260 gives 60. Height plays no part, but a point on another page gets the
        // largest double, so it loses any comparison for the nearest.
        double distance;
    } cases[] = {
        {"inside", {150, 110}, 0, true, true, 50},
        {"left and top edges", {100, 100}, 0, true, true, 0},
        {"right edge", {200, 110}, 0, false, true, 0},
        {"bottom edge", {150, 120}, 0, false, true, 50},
        {"above", {150, 99}, 0, false, false, 50},
        {"far right", {260, 110}, 0, false, true, 60},
        {"another page", {150, 110}, 1, false, false, std::numeric_limits<double>::max()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PagePoint point{c.point, pages[std::size_t(c.page)]};
        EXPECT_EQ(canvas.contains(point), c.contains);
        EXPECT_EQ(canvas.containsVertically(point), c.vertically);
        EXPECT_EQ(canvas.distanceTo(point), c.distance);
    }
}

TEST(CanvasTest, RangeContainsCountsCharacters)
{
    FatalErrorsThrow fatalErrors;
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    // One character that takes two UTF-16 units, so behind it a character offset is one less than
    // the unit offset.
    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80");
    const AttributedString text(grinning + QStringLiteral("123456789abcdefghijklmnop"));
    // Characters 10 to 20 are UTF-16 units 11 to 21.
    const Canvas canvas(PageRect{page, QRectF(0, 0, 100, 100)}, fixture.proxy(),
                        TextSlice(text, TextRange{11, 10}, Traits()), std::nullopt, {}, {});
    // Offsets count characters while the slice's range counts units. Both ends are inside: the
    // range of ten characters accepts eleven offsets, and 20 is the position just behind its last
    // character.
    for (auto [offset, inside] : {std::pair{9, false}, {10, true}, {15, true}, {20, true}, {21, false}})
        EXPECT_EQ(canvas.rangeContains(offset), inside) << offset;

    const Canvas empty(PageRect{page, QRectF(0, 0, 100, 100)}, fixture.proxy(),
                       TextSlice(text, TextRange{0, 0}, Traits()), std::nullopt, {}, {});
    // An empty range still contains the position where it stands.
    EXPECT_TRUE(empty.rangeContains(0));
    EXPECT_FALSE(empty.rangeContains(1));

    // The range starts at unit 1, between the two halves of the first character. No character
    // offset matches that place, so the question is a fatal error and not a plain no.
    const Canvas split(PageRect{page, QRectF(0, 0, 100, 100)}, fixture.proxy(),
                       TextSlice(text, TextRange{1, 3}, Traits()), std::nullopt, {}, {});
    EXPECT_THROW(split.rangeContains(0), FatalErrorThrown);
    const Canvas bare(PageRect{page, QRectF(0, 0, 100, 100)}, fixture.proxy());
    EXPECT_THROW(bare.textSlice(), FatalErrorThrown);
}

TEST(CanvasTest, CharacterIndexOfAPoint)
{
    LayoutFixture fixture;
    Page *page = fixture.makePages(1)[0];
    TextAttributes courier;
    courier.font = Font{QStringLiteral("Courier New"), 12};
    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80");
    const AttributedString text(grinning + QStringLiteral("bcd efgh"), courier); // lines "😀bcd " and "efgh"
    const Canvas canvas(PageRect{page, QRectF(100, 400, 40, 24)}, fixture.proxy(),
                        TextSlice(text, std::nullopt, Traits()), std::nullopt, {}, {});
    struct Case
    {
        const char *name;
        // In page coordinates, like the canvas's rectangle, whose top left corner is (100, 400). A
        // point below the last line gets the end of that line whatever its x: 110 would otherwise
        // fall near the start.
        QPointF point;
        // Counts characters from the start of the whole text, to the gap nearest the point.
        // Letters of this font are about 7.2 wide, so 13.875 into the second line is close to the
        // gap after two letters: 5 + 2 = 7.
        qsizetype offset;
        bool leftHalf;
        // Start and length in characters as well: the first line has five, though it takes six
        // UTF-16 units.
        TextRange line;
    } cases[] = {
        {"first line start", {100.5, 405}, 0, true, {0, 5}},
        {"inside the second line", {113.875, 418}, 7, true, {5, 4}},
        {"second line end", {139, 418}, 9, false, {5, 4}},
        {"below the last line", {110, 430}, 9, false, {5, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CanvasHit hit = canvas.characterIndex(c.point);
        EXPECT_EQ(hit.offset, c.offset);
        EXPECT_EQ(hit.leftHalf, c.leftHalf);
        EXPECT_EQ(hit.lineCharacters, c.line);
    }
}

TEST(ClickableTest, AReleaseWithinReachRunsTheFirst)
{
    LayoutFixture fixture;
    std::vector<Page *> pages = fixture.makePages(2);
    ClickableContainer container;
    Clickable none(fixture.proxy(), PagePoint{QPointF(0, 0), pages[0]});
    // The container starts with an action that can be called, so a caller need not check whether
    // one was set.
    container.action(none); // does nothing

    auto proxy = fixture.proxy();
    container.add(std::make_shared<Clickable>(proxy, PagePoint{QPointF(50, 100), pages[0]}));
    container.add(std::make_shared<Clickable>(fixture.proxy(), PagePoint{QPointF(50, 110), pages[1]}));
    Clickable *clicked = nullptr;
    container.action = [&clicked](Clickable &clickable) { clicked = &clickable; };

    // This point is 24.9 from the first clickable and 14.9 from the second. The first one added
    // that is within reach wins, not the nearest.
    EXPECT_EQ(container.clickableNear(QPointF(50, 124.9)), container.clickables[0].get());
    EXPECT_EQ(container.clickableNear(QPointF(50, 134)), container.clickables[1].get()) << "whatever the page";
    // The reach ends just short of 25: this point is exactly 25 below the second clickable and 35
    // below the first, so neither answers.
    EXPECT_EQ(container.clickableNear(QPointF(50, 135)), nullptr);
    EXPECT_EQ(container.clickableNear(QPointF(74, 100)), container.clickables[0].get());
    EXPECT_EQ(container.clickableNear(QPointF(75, 100)), nullptr);
    container.action(*container.clickableNear(QPointF(60, 105)));
    EXPECT_EQ(clicked, container.clickables[0].get());

    // Removal goes by proxy, so the clickable made for another proxy stays and moves up to index
    // 0.
    container.removeFor(*proxy);
    EXPECT_EQ(container.clickables.size(), 1u);
    EXPECT_TRUE(container.clickables[0]->description().startsWith(QStringLiteral("Clickable: ")));
}

// A canvas holds its proxy and its slice in one pointer: whatever kind of slice it shows (a piece of its
// own, the proxy's slice in place, a slice shared on the heap, upper-cased or none), the proxy lives as long
// as the canvas does, the canvas reads the text it was given, and the proxy goes with the canvas.
TEST(CanvasTest, HoldsItsProxyWhateverSliceItShows)
{
    EngineFixture engine;
    const PageRect rect{nullptr, QRectF(108, 100, 432, 14)};
    // Differs from the item's own text, "Words", so what a canvas shows tells which slice it took.
    const AttributedString text(QStringLiteral("Some text"));
    const Traits traits;
    auto heapSlice = std::make_shared<const TextSlice>(text, TextRange{5, 4}, traits);
    // The slice's type is left open so that one helper reaches both constructors: an optional
    // slice that the canvas keeps for itself, and a shared pointer to a slice that lives
    // elsewhere.
    const auto withSlice = [&rect](const std::shared_ptr<Proxy> &proxy, auto slice) {
        return std::make_unique<Canvas>(rect, proxy, slice, std::nullopt, Canvas::Attributes{},
                                        std::vector<CanvasAttribute>{});
    };
    struct Case
    {
        const char *name;
        ItemType type;
        std::function<std::unique_ptr<Canvas>(const std::shared_ptr<Proxy> &)> make;
        QString shown; // "" for a canvas without text
    };
    const Case cases[] = {
        {"no slice", ItemType::general,
         [&](const std::shared_ptr<Proxy> &proxy) { return std::make_unique<Canvas>(rect, proxy); }, QString()},
        {"a piece of its own", ItemType::general,
         [&](const std::shared_ptr<Proxy> &proxy) {
             return withSlice(proxy, std::optional<TextSlice>(TextSlice(text, TextRange{0, 4}, traits)));
         },
         QStringLiteral("Some")},
        {"a slice shared on the heap", ItemType::general,
         [&](const std::shared_ptr<Proxy> &proxy) { return withSlice(proxy, heapSlice); }, QStringLiteral("text")},
        {"the proxy's own slice", ItemType::general,
         [&](const std::shared_ptr<Proxy> &proxy) {
             auto canvas = withSlice(proxy, proxy->sharedItemSlice());
             EXPECT_EQ(&canvas->textSlice(), &proxy->itemSlice()) << "shown in place, not copied";
             return canvas;
         },
         QStringLiteral("Words")},
        {"a cue's slice, upper-cased", ItemType::persona,
         [&](const std::shared_ptr<Proxy> &proxy) {
             EXPECT_TRUE(proxy->showsUpperCase());
             // The shared slice is constant and serves an earlier case as well, so the capitals
             // have to be kept somewhere else than in it.
             return withSlice(proxy, heapSlice);
         },
         QStringLiteral("TEXT")},
        {"a cue's piece, upper-cased", ItemType::persona,
         [&](const std::shared_ptr<Proxy> &proxy) {
             return withSlice(proxy, std::optional<TextSlice>(TextSlice(text, TextRange{0, 4}, traits)));
         },
         QStringLiteral("SOME")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        std::shared_ptr<Proxy> proxy = engine.proxies.newProxy(*engine.item(each.type, QStringLiteral("Words")));
        ASSERT_TRUE(proxy);
        // Watches the proxy without keeping it alive. Once the local pointer is reset below, the
        // canvas must be the sole owner, or the last check of the loop could not hold.
        std::weak_ptr<Proxy> watched = proxy;
        std::unique_ptr<Canvas> canvas = each.make(proxy);
        proxy.reset();
        ASSERT_FALSE(watched.expired()) << "the canvas holds its proxy";
        EXPECT_EQ(&canvas->proxy(), watched.lock().get());
        EXPECT_EQ(canvas->sharedProxy(), watched.lock());
        EXPECT_EQ(canvas->isText(), !each.shown.isEmpty());
        if (canvas->isText()) {
            const TextSlice &slice = canvas->textSlice();
            EXPECT_EQ(slice.text.string().mid(slice.range.location, slice.range.length), each.shown);
            // The range must come out the same by both ways of reading the slice.
            EXPECT_EQ(canvas->optionalTextSlice()->range, slice.range);
        }
        canvas.reset();
        EXPECT_TRUE(watched.expired()) << "the proxy goes with its last canvas";
    }
    // One owner is left, the local variable. The lambdas in the table capture by reference and so
    // add no owner of their own, though the table is still alive here.
    EXPECT_EQ(heapSlice.use_count(), 1) << "a shared slice is let go with its canvases";
}
