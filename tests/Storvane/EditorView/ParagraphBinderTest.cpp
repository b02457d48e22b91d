/*
 * Checks the icon that stands on the caret's line in book documents, and the menu it opens for
 * binding characters, props and locations to the selected item. Where position or visibility
 * matters, a test selects an item through the controller and lets the world settle before it reads
 * the layer, since the layer follows the selection. The menu is tested chiefly as data: its
 * entries are built from the controller's current selection, flattened to text for comparison, and
 * run by calling their actions. The entries are a snapshot, so a test builds them again to see
 * what a binding changed. One test goes the whole way from a mouse click to the open menu.
 */
#include "EditorInputTestSupport.h"

#include "../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "Layout/PageRect.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Location.h"
#include "Model/Page.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/ImageAdapter.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "EditorView/BindMenu.h"
#include "EditorView/EditorImages.h"
#include "EditorView/PageView.h"
#include "EditorView/ParagraphBinderLayer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace EditorInputTestSupport;

namespace {

// The document the binder tests share: a view made from it has a binder layer, which
// onlyBookDocumentsHaveABinder checks. It is returned by value, so each test builds a document of
// its own and may change it freely.
EditorTestSupport::DocumentSpec binderBook()
{
    EditorTestSupport::DocumentSpec spec;
    spec.templateName = QStringLiteral("Novel");
    spec.script = ScriptOptions{3, 3, 0};
    return spec;
}

// Characters named "C1", "C2", ... added to the revision.
void addCharacters(EditorController &controller, int count)
{
    // Numbering starts at C1 whatever characters the revision already holds, so the names are
    // unique only within one call. A count of zero or less adds nothing, which
    // theMenuListsUpToNineCharactersDirectly relies on when the book already has more characters
    // than its row asks for.
    for (int i = 1; i <= count; ++i)
        Charakter::create(&controller.revision())->setName(QStringLiteral("C%1").arg(i));
}

// The entries as one line: titles, "+" enabled or "-" disabled, "|" a separator, a submenu's entries
// in brackets after its title.
QString describeEntries(const std::vector<BindMenu::Entry> &entries)
{
    QStringList parts;
    // A disabled heading "Add", an enabled "C1" and a separator give "Add- C1+ |". A submenu's
    // entries are described by the same function, so "Props" holding "Lamp" gives "Props+[Lamp+]",
    // and an empty submenu gives "Props+[]".
    for (const BindMenu::Entry &entry : entries) {
        using Kind = BindMenu::Entry::Kind;
        // A separator is written without looking at its title or enabled state, so neither can
        // show up in the line.
        if (entry.kind == Kind::separator) {
            parts << QStringLiteral("|");
            continue;
        }
        QString part = entry.title + (entry.enabled ? u'+' : u'-');
        if (entry.kind == Kind::submenu)
            part += QStringLiteral("[") + describeEntries(entry.entries) + QStringLiteral("]");
        parts << part;
    }
    return parts.join(u' ');
}

// Searches depth first and returns the first entry with this title that can be run. Headings
// without an action are passed over even when their title matches, but the entries inside them are
// still searched. The result points into the given vector, so it holds only as long as that vector
// lives unchanged; it is null when nothing matches.
const BindMenu::Entry *findEntry(const std::vector<BindMenu::Entry> &entries, const QString &title)
{
    for (const BindMenu::Entry &entry : entries) {
        if (entry.title == title && entry.action)
            return &entry;
        if (const BindMenu::Entry *inside = findEntry(entry.entries, title))
            return inside;
    }
    return nullptr;
}

// The names of the characters bound to the item, sorted.
QString boundNames(const BaseItem &item)
{
    // Sorting makes the result independent of the order in which the characters were bound; an
    // item without any gives an empty string.
    QStringList parts;
    for (const Charakter *charakter : item.bookCharacters())
        parts << charakter->fullname();
    parts.sort();
    return parts.join(u',');
}

// Expected titles are looked up by key instead of being spelled out, so the comparisons do not
// depend on one language's wording.
QString t(LocalizedString key)
{
    return loc(key);
}

// Gives the application the dark appearance, and the user's wish for dark paper, for its lifetime.
struct DarkAppearance
{
    DarkAppearance()
    {
        // The wish for dark paper is stored before the appearance changes, so that whatever reacts
        // to the change already finds it.
        UserDefaults::standard().setString(QStringLiteral("darkPaper"), QStringLiteral("1"));
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
    }
    ~DarkAppearance()
    {
        // The end state is fixed: no stored wish and the system's appearance, whatever was set
        // before. Two of these must therefore not be nested, as the inner one would end the outer
        // one's effect.
        UserDefaults::standard().remove(QStringLiteral("darkPaper"));
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::System);
    }
};

} // namespace

// Each test builds its own document and view, so no test depends on another having run. A function
// ending in _data supplies the rows for the test of the same name.
class ParagraphBinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyBookDocumentsHaveABinder()
    {
        {
            // The screenplay's window is gone at the end of this block, before the book's is made,
            // so the two never compete for focus or activation.
            EditorViewWorld screenplay(2, QSize(900, 600), 5);
            QVERIFY(!screenplay.view->binderLayer());
        }
        EditorViewWorld books(binderBook(), QSize(900, 600), 5);
        QVERIFY(books.view->binderLayer());
        QCOMPARE(books.view->binderLayer()->controller(), books.controller);
    }

    void itStandsFiftyPointsInOnTheCaretsLine_data()
    {
        // The column is an index into the view's zoom steps, not a percentage: a larger index is a
        // smaller zoom. The other tests pass 5, which is the actual size.
        QTest::addColumn<int>("zoomIndex");
        QTest::newRow("100 %") << 5;
        QTest::newRow("200 %") << 2;
        QTest::newRow("50 %") << 7;
    }
    void itStandsFiftyPointsInOnTheCaretsLine()
    {
        QFETCH(int, zoomIndex);
        EditorViewWorld world(binderBook(), QSize(900, 600), zoomIndex);
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        BaseItem *text = firstOf(controller, ItemType::general, 30);
        QVERIFY(text);
        controller.selecting().select(*text, 3, false);
        world.settle();
        ParagraphBinderLayer &binder = *world.view->binderLayer();
        // Taken after settling, so the caret's place and the layer's place belong to the same
        // layout. The rectangle is in unscaled page coordinates and names the page it lies on.
        const PageRect caret = *controller.selecting().caretRect();
        const double zoom = world.view->zoomFactor();
        QCOMPARE(binder.pageView(), world.view->viewFor(*caret.page));
        // Across, the centre depends on the zoom alone: 100 at 200 % and 25 at 50 %. Down, it is
        // the middle of the caret's line, scaled and then cut to a whole pixel: a middle at 107
        // points gives 53 at 50 %, not 54. Rounding here instead would be off by one at some
        // zooms.
        const QPoint centre(int(std::trunc(50 * zoom)), int(std::trunc((caret.canonical.top() + caret.canonical.height() / 2) * zoom)));
        QCOMPARE(binder.centreInPageView(), centre);
        // 20 points square at every zoom, on the page view it belongs to.
        QCOMPARE(binder.size(), QSize(20, 20));
        // The same place in two coordinate systems. The geometry adds the page's corner within the
        // view, while the hit area stays relative to the page view. Both begin 10 pixels before
        // the centre, so at 200 % the hit area runs from 90 to 110 across.
        QCOMPARE(binder.geometry().topLeft(), world.view->frameFor(*caret.page)->topLeft() + centre - QPoint(10, 10));
        QCOMPARE(*binder.hitArea(), QRectF(QPointF(centre) - QPointF(10, 10), QSizeF(20, 20)));
        QCOMPARE(binder.opacity(), 1.0);
        QVERIFY(binder.isVisible());
    }

    void itShowsOnlyWhereABindingCanBeMade_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("visible");
        QTest::newRow("scene heading") << "heading" << true;
        QTest::newRow("general text") << "general" << true;
        QTest::newRow("table of contents") << "toc" << false;
        QTest::newRow("focus in another widget") << "focus elsewhere" << false;
        QTest::newRow("inactive window") << "inactive" << false;
        QTest::newRow("told not to show") << "should not show" << false;
    }
    void itShowsOnlyWhereABindingCanBeMade()
    {
        QFETCH(QString, place);
        QFETCH(bool, visible);
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        // The window owns the field. It exists in every row, so that the row which moves the focus
        // differs from the others in nothing else.
        auto *field = new QLineEdit(world.window.get());
        field->move(0, 0);
        field->show();
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        ParagraphBinderLayer &binder = *world.view->binderLayer();
        BaseItem *general = firstOf(controller, ItemType::general, 10);
        QVERIFY(general);
        // Every row starts from a caret in a general paragraph with the view in focus, where the
        // binder shows. The branches below then change one thing each; the "general" row matches
        // none of them and keeps this state.
        controller.selecting().select(*general, 2, false);
        world.settle();
        // Declared outside the branches so that the second window stays open and active until the
        // checks at the end have run.
        std::unique_ptr<QWidget> other;
        if (place == QStringLiteral("heading")) {
            BaseItem *heading = firstOf(controller, ItemType::intExt);
            QVERIFY(heading);
            controller.selecting().select(*heading, 0, false);
        } else if (place == QStringLiteral("toc")) {
            controller.insertion().insertTOC();
            world.settle();
            BaseItem *inside = nullptr;
            controller.rootItem().forSelfAndEachDescendant([&inside](BaseItem &item) {
                // Climbs from each item to the root looking for a table of contents above it. Once
                // an item with text is found, the condition on "inside" ends the later climbs at
                // once, so the first one visited is kept.
                for (BaseItem *up = item.parent(); !inside && up; up = up->parent()) {
                    if (up->type() == ItemType::tocContainer && item.text())
                        inside = &item;
                }
            });
            QVERIFY(inside);
            controller.selecting().select(*inside, 0, false);
        } else if (place == QStringLiteral("focus elsewhere")) {
            field->setFocus();
        } else if (place == QStringLiteral("inactive")) {
            other = std::make_unique<QWidget>();
            other->show();
            other->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(other.get()));
        } else if (place == QStringLiteral("should not show")) {
            binder.shouldShow = false;
        }
        world.settle();
        // The caret's tick decides.
        binder.updateOpacity();
        // Opacity, visibility and hit area must agree: a hidden binder has no hit area, so no
        // click can land on it.
        QCOMPARE(binder.opacity(), visible ? 1.0 : 0.0);
        QCOMPARE(binder.isVisible(), visible);
        QCOMPARE(binder.hitArea().has_value(), visible);
        // This asks about the item alone. With the focus elsewhere, an inactive window or the flag
        // switched off, the paragraph can still be bound to although the binder is hidden; only
        // the table of contents refuses it.
        QCOMPARE(ParagraphBinderLayer::bindable(controller.selecting().startItem()), place != QStringLiteral("toc"));
    }

    void theMenuListsUpToNineCharactersDirectly_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("heading");
        // Nine and ten are the two sides of the limit: nine are listed in the menu itself, ten go
        // into a submenu.
        QTest::newRow("9 characters in a paragraph") << 9 << false;
        QTest::newRow("10 characters in a paragraph") << 10 << false;
        QTest::newRow("9 characters in a section") << 9 << true;
        QTest::newRow("10 characters in a section") << 10 << true;
        QTest::newRow("no characters") << 0 << false;
    }
    void theMenuListsUpToNineCharactersDirectly()
    {
        QFETCH(int, characters);
        QFETCH(bool, heading);
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        for (Charakter *existing : Charakter::find(&controller.revision()))
            existing->setName(QStringLiteral("OLD"));
        const int existing = int(Charakter::find(&controller.revision()).size());
        // Tops the book up to the row's number: with 2 characters present and 9 wanted, C1 to C7
        // are added. When the book already has more than the row wants, the count is negative and
        // nothing is added, hence the maximum in the next check.
        addCharacters(controller, characters - existing);
        QCOMPARE(int(Charakter::find(&controller.revision()).size()), std::max(characters, existing));
        for (Location *location : Location::find(controller.revision()))
            location->setName(QStringLiteral("L"));
        BaseItem *item = heading ? firstOf(controller, ItemType::intExt) : firstOf(controller, ItemType::general, 10);
        QVERIFY(item);
        controller.selecting().select(*item, heading ? 0 : 2, false);
        QString names;
        // Follows the order in which the revision returns its characters, so the menu has to list
        // them in that order too. The last space is cut off so that the names fit both before a
        // closing bracket and before a separator.
        for (Charakter *charakter : Charakter::find(&controller.revision()))
            names += charakter->fullname() + QStringLiteral("+ ");
        names.chop(1);
        const std::vector<BindMenu::Entry> entries = BindMenu::entries(controller);
        const QString described = describeEntries(entries);
        const int all = int(Charakter::find(&controller.revision()).size());
        QString expectedStart;
        // The branch goes by the characters really present, not by the row's number, because the
        // book may bring some of its own.
        if (all > 9) {
            expectedStart = QStringLiteral("| ")
                            + t(heading ? LocalizedString::WRITE_ADD_CHARAKTER_TO_SECTION
                                        : LocalizedString::WRITE_ADD_CHARAKTER_TO_PARAGRAPH)
                            + QStringLiteral("+[") + names + QStringLiteral("] ");
        } else if (all == 0) {
            // With nobody to bind, a disabled entry says so in place of the names.
            expectedStart = t(LocalizedString::NO_CHARACTERS_TO_BIND) + QStringLiteral("- | ");
        } else {
            expectedStart = t(LocalizedString::CONTEXTUAL_ADD_CHARACTER) + QStringLiteral("- ") + names + QStringLiteral(" | ");
        }
        QVERIFY2(described.startsWith(expectedStart), qPrintable(described + QStringLiteral("\n") + expectedStart));
        // The labels for adding depend on whether a section or a paragraph is selected. The
        // removal heading checked below does not: it is the paragraph's label in both cases.
        const QString props = t(heading ? LocalizedString::WRITE_ADD_PROPS_TO_SECTION : LocalizedString::WRITE_ADD_PROPS_TO_PARAGRAPH);
        const QString locations =
            t(heading ? LocalizedString::WRITE_ADD_LOCATION_TO_SECTION : LocalizedString::WRITE_ADD_LOCATION_TO_PARAGRAPH);
        QVERIFY2(described.contains(props) && described.contains(locations), qPrintable(described));
        // The removal heading is there even when nothing is bound.
        QVERIFY2(described.endsWith(QStringLiteral("| ") + t(LocalizedString::WRITE_REMOVE_FROM_PARAGRAPH) + u'-'),
                 qPrintable(described));
        // The menu shows the same entries.
        std::unique_ptr<QMenu> menu = BindMenu::menu(entries);
        // Only the top level is counted: a separator is an action too, and a submenu is a single
        // one however many entries it holds.
        QCOMPARE(menu->actions().size(), qsizetype(entries.size()));
    }

    void boundObjectsMoveToTheRemovalEntries()
    {
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        addCharacters(controller, 2);
        Props *unnamed = Props::create(controller.revision());
        unnamed->setName(QString());
        Props *lamp = Props::create(controller.revision());
        lamp->setName(QStringLiteral("Lamp"));
        Location *zoo = Location::create(controller.revision());
        zoo->setName(QStringLiteral("Zoo"));
        Location *nameless = Location::create(controller.revision());
        nameless->setName(QString());
        Location *attic = Location::create(controller.revision());
        attic->setName(QStringLiteral("Attic"));
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 2, false);

        std::vector<BindMenu::Entry> entries = BindMenu::entries(controller);
        // A prop without a name shows as "_"; locations sorted by name, a missing one as empty.
        const BindMenu::Entry *locations = nullptr;
        const BindMenu::Entry *props = nullptr;
        // The two pointers lead into "entries" and are good only until that vector is replaced
        // further down.
        for (const BindMenu::Entry &entry : entries) {
            if (entry.title == t(LocalizedString::WRITE_ADD_LOCATION_TO_PARAGRAPH))
                locations = &entry;
            if (entry.title == t(LocalizedString::WRITE_ADD_PROPS_TO_PARAGRAPH))
                props = &entry;
        }
        QVERIFY(locations && props);
        QCOMPARE(locations->submenuTitle, t(LocalizedString::EDITOR_ADD_LOCATIONS));
        QCOMPARE(props->submenuTitle, t(LocalizedString::EDITOR_ADD_PROPS));
        QStringList titles;
        for (const BindMenu::Entry &entry : locations->entries)
            titles << entry.title;
        // The empty name sorts before "Attic" and "Zoo", so it has to come first. The names are
        // looked for singly, not compared as a full list, so locations the book already has do no
        // harm.
        QVERIFY2(std::is_sorted(titles.begin(), titles.end()), qPrintable(titles.join(u',')));
        QVERIFY2(!titles.isEmpty() && titles.first().isEmpty() && titles.contains(QStringLiteral("Attic")) && titles.contains(QStringLiteral("Zoo")),
                 qPrintable(titles.join(u',')));
        QVERIFY2(describeEntries(props->entries).contains(QStringLiteral("_+")) && describeEntries(props->entries).contains(QStringLiteral("Lamp+")),
                 qPrintable(describeEntries(props->entries)));

        // All three actions come from the same snapshot, taken before anything was bound, so
        // running one must not spoil the others. The search descends into the submenus to find the
        // lamp and the zoo.
        findEntry(entries, QStringLiteral("C1"))->action();
        findEntry(entries, QStringLiteral("Lamp"))->action();
        findEntry(entries, QStringLiteral("Zoo"))->action();
        world.settle();
        QVERIFY(controller.storyBible().linked(*lamp) && controller.storyBible().linked(*zoo));
        // The old entries still describe the menu from before the bindings. From here on
        // "locations" and "props" must not be used.
        entries = BindMenu::entries(controller);
        const QString described = describeEntries(entries);
        // Ending the line with these three shows that nothing else is offered for removal after
        // them. C1, Lamp, Zoo is the alphabetical order as well as the order of binding, so this
        // check does not tell which of the two the menu follows.
        QVERIFY2(described.endsWith(t(LocalizedString::WRITE_REMOVE_FROM_PARAGRAPH) + QStringLiteral("- C1+ Lamp+ Zoo+")),
                 qPrintable(described));
        // C1 is no longer offered for adding.
        QVERIFY2(!described.contains(t(LocalizedString::CONTEXTUAL_ADD_CHARACTER) + QStringLiteral("- C1+")), qPrintable(described));
        Q_UNUSED(unnamed)
        Q_UNUSED(nameless)
    }

    void everyBindingIsUndoneAlone()
    {
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        // No character the book brings along can then answer to C1 or C2, which matters because
        // findEntry takes the first match.
        for (Charakter *existing : Charakter::find(&controller.revision()))
            existing->setName(QStringLiteral("OLD"));
        addCharacters(controller, 2);
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 2, false);
        world.settle();
        // Typing first: the binding after it is undone without taking the typing back.
        controller.typing().insert(QStringLiteral("xy"));
        world.settle();
        const QString typed = textOf(*item);
        std::vector<BindMenu::Entry> entries = BindMenu::entries(controller);
        findEntry(entries, QStringLiteral("C1"))->action();
        world.settle();
        // The list is built again, as the first binding has changed it. The temporary vector lives
        // until the end of this statement, so the entry is still valid while its action runs.
        findEntry(BindMenu::entries(controller), QStringLiteral("C2"))->action();
        world.settle();
        QCOMPARE(boundNames(*item), QStringLiteral("C1,C2"));
        // Each undo must take back one binding: first C2, then C1. Had the first binding been
        // joined to the typing before it, the second undo would also remove "xy" and the text
        // comparison at the end would fail.
        controller.undo();
        world.settle();
        QCOMPARE(boundNames(*item), QStringLiteral("C1"));
        controller.undo();
        world.settle();
        QCOMPARE(boundNames(*item), QString());
        QCOMPARE(textOf(*item), typed);
    }

    void theIconFollowsPaperAndPageColour()
    {
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        ParagraphBinderLayer &binder = *world.view->binderLayer();
        QCOMPARE(binder.imageName(), QStringLiteral("WriteLink"));
        // The name and the dark flag are separate inputs: the name follows the paper, while the
        // flag passed here is whether the application is dark.
        QCOMPARE(binder.image(), EditorImages::named(QStringLiteral("WriteLink"), DarkMode::shared().dark()));
        {
            // Lives to the end of this block. A failing check returns from the test early, and the
            // destructor then still puts the appearance back for the tests that follow.
            const DarkAppearance dark;
            QVERIFY(DarkMode::shared().darkRespectingPreferences());
            QCOMPARE(binder.imageName(), QStringLiteral("WriteLinkDark"));
            QCOMPARE(binder.image(), EditorImages::named(QStringLiteral("WriteLinkDark"), true));
            // A page of its own colour: the light picture tinted with the inverse colour, also when dark.
            const QColor paper(200, 230, 120);
            controller.appearance().setBackgroundColor(paper);
            QCOMPARE(binder.imageName(), QStringLiteral("WriteLink"));
            const QImage tinted = binder.image();
            QCOMPARE(tinted, ImageAdapter::tinted(EditorImages::named(QStringLiteral("WriteLink"), false), inverted(paper)));
            // An opaque pixel of the link takes the inverse colour.
            bool found = false;
            // Stops at the first fully opaque pixel; partly transparent ones at the edges are
            // passed over, as their stored colour need not be exact.
            for (int y = 0; y < tinted.height() && !found; ++y) {
                for (int x = 0; x < tinted.width() && !found; ++x) {
                    const QColor pixel = tinted.pixelColor(x, y);
                    if (pixel.alpha() == 255) {
                        QCOMPARE(pixel.rgb(), inverted(paper).rgb());
                        found = true;
                    }
                }
            }
            // Without this, a picture with no opaque pixel would pass with its colour never
            // compared.
            QVERIFY(found);
            controller.appearance().setBackgroundColor(std::nullopt);
        }
    }

    void aClosedEditorsBinderHearsNoAppearanceChange()
    {
        // Held by pointer so that the editor can be destroyed in the middle of the test. The
        // QPointer turns null when the layer is deleted, which shows that the layer goes together
        // with its view.
        auto world = std::make_unique<EditorViewWorld>(binderBook(), QSize(900, 600), 5);
        QPointer<ParagraphBinderLayer> binder = world->view->binderLayer();
        QVERIFY(binder);
        world.reset();
        QVERIFY(!binder);
        // Its action would reach a deleted widget.
        NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
        // No check follows: the test passes if neither notification reaches the deleted layer.
        // Events are processed afterwards so that a reaction put off to the event loop would come
        // out here as well.
        NotificationCenter::defaultCenter().post(darkModeByUserNotification);
        QApplication::processEvents();
    }

    void aClickOnTheBinderOpensTheMenuOnceShown()
    {
        EditorViewWorld world(binderBook(), QSize(900, 600), 5);
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        addCharacters(controller, 3);
        BaseItem *item = firstOf(controller, ItemType::general, 10);
        controller.selecting().select(*item, 2, false);
        world.settle();
        // The binder stands on the caret's line, so this also brings the binder into sight for the
        // saved picture.
        world.view->centerCaretIfNotVisible();
        world.settle();
        ParagraphBinderLayer &binder = *world.view->binderLayer();
        binder.updateOpacity();
        QVERIFY(binder.hitArea());
        PageView *page = binder.pageView();
        const QPointF inPage = binder.hitArea()->center();
        // The hit area is in the page view's pixels, while a page point is unscaled, hence the
        // division: at 200 % a pixel position of 100 would be 50 on the page. The mouse event
        // below keeps the pixel position.
        const PagePoint point{inPage / world.view->zoomFactor(), &page->page()};
        QMouseEvent release(QEvent::MouseButtonRelease, inPage, page->mapToGlobal(inPage), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QVERIFY(world.view->leftClick(point, release, *page));
        // The click is accepted at once, but the menu opens only when the event loop runs, so it
        // must not be there yet.
        QVERIFY(!binder.shownMenu());
        world.settle();
        QMenu *menu = binder.shownMenu();
        QVERIFY(menu);
        // The heading comes first only while the characters are listed directly, so the three
        // added here and the book's own must stay within nine.
        QCOMPARE(menu->actions().first()->text(), t(LocalizedString::CONTEXTUAL_ADD_CHARACTER));
        QVERIFY(!saveScreen(*world.window, QStringLiteral("BinderBookPage")).isEmpty());
        QVERIFY(!saveScreen(*menu, QStringLiteral("BinderBookMenu")).isEmpty());
        // Closed before the last check, which would otherwise find this menu still shown.
        menu->close();
        // Hidden, it opens nothing.
        binder.shouldShow = false;
        binder.updateOpacity();
        binder.showBindDialog(QPoint(10, 10));
        QVERIFY(!binder.shownMenu());
    }
};

// The .moc file is included after this because the class with Q_OBJECT is declared in a source
// file, not in a header.
STORVANE_QTEST(ParagraphBinderTest)

#include "ParagraphBinderTest.moc"
