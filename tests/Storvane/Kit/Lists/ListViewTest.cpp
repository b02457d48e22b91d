/*
 * Checks the character list from end to end: fetching, sorting, searching, selecting, creating,
 * deleting, menus, layout and drawing. Most tests configure a TestCharacterDelegate, build the
 * list over a ListDocument, change the model or press a control, and then compare the list's rows,
 * the window's selection and the delegate's records. Some effects come at once, such as new rows
 * after a predicate or a search text; others, such as the empty-state message and the scroll to a
 * new row, wait until the test advances the virtual time. The number of recorded searches serves
 * as a probe for rebuilds, because a rebuild asks the delegate about each fetched element.
 */
#include "ListTestSupport.h"

#include "../ScreenGrab.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Lists/ImageCache.h"
#include "Kit/Lists/ListImages.h"
#include "Kit/Lists/SVTableView.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Model/CharakterMedia.h"
#include "Model/Props.h"
#include "Services/Localization.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <type_traits>

namespace {

// A delegate that lacks one of the two mandatory hooks (its selection kind and its order) is abstract:
// the compiler refuses it.
class WithoutOrder : public ListViewDelegate<Charakter>
{
public:
    using ListViewDelegate<Charakter>::ListViewDelegate;
    // view() and reuse() are filled in so that the order is the one hook left open, and nothing
    // else can be what makes the class abstract.
    std::shared_ptr<ListRowView> view(ListView<Charakter> &, Charakter *, QSizeF, int) override { return nullptr; }
    void reuse(ListRowView &, Charakter *, int) override { }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
};
static_assert(std::is_abstract_v<WithoutOrder>);
static_assert(std::is_abstract_v<ListViewDelegate<Charakter>>);
static_assert(!std::is_abstract_v<TestCharacterDelegate>);

// States only the two mandatory hooks: its rows are the standard row.
class KindAndOrderOnly final : public ListViewDelegate<Charakter>
{
public:
    explicit KindAndOrderOnly(ListDocument &document)
        : ListViewDelegate<Charakter>(*document.controller, document.packageManager(), &document.selection)
    {
    }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::character; }
    // Orders by full name, where TestCharacterDelegate orders by name, so its rows cannot be
    // compared with sortedNames().
    bool isSmaller(Charakter *element, Charakter *than) override { return element->fullname() < than->fullname(); }
};
static_assert(!std::is_abstract_v<KindAndOrderOnly>);

// Every picture key the lists ask the cache to forget.
class RecordingImageCache final : public ImageCache
{
public:
    std::optional<QImage> cache(const Key &, CacheVersion, const Process &process) override
    {
        // Nothing is stored: each request runs its maker again, and a request without a maker
        // yields no picture.
        return process ? process() : std::nullopt;
    }
    // Only clearing a single key is recorded; clearing everything or forgetting a context leaves
    // no trace here.
    void clear(const Key &hashable) override { cleared.push_back(hashable); }
    void clearAll() override {}
    void forget(const ObjectContext *) override {}
    std::vector<Key> cleared;
};

QStringList sortedNames(const std::vector<Charakter *> &characters)
{
    // Sorts a copy of the names, not the characters. Two characters of the same name may therefore
    // stand in either order in a list without failing a comparison.
    QStringList list = names(characters);
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<Charakter *> ofRevision(const std::vector<Charakter *> &characters, const Revision &revision)
{
    // Revisions are compared by address, and the characters found keep the order in which they
    // came.
    std::vector<Charakter *> found;
    for (Charakter *charakter : characters)
        if (charakter->revision() == &revision)
            found.push_back(charakter);
    return found;
}

NothingToSeeHereView *placeholder(QWidget &list)
{
    // The search goes through all levels below the list. Null means none or more than one, so a
    // message that was added twice does not pass for one.
    const QList<NothingToSeeHereView *> found = list.findChildren<NothingToSeeHereView *>();
    return found.size() == 1 ? found.front() : nullptr;
}

QString listPlaceholderText(QWidget &list)
{
    NothingToSeeHereView *shown = placeholder(list);
    // No message, or one without a text field, reads as an empty string, so callers can search the
    // text without a check of their own.
    return shown != nullptr && shown->textField() != nullptr ? shown->textField()->text() : QString();
}

Charakter *selectedCharacter(ListDocument &document)
{
    const SelectedObjects &objects = document.selection.selected(SelectionObjectsKind::character);
    // Null unless exactly one character is selected. std::get would throw if the selected entry
    // held something other than a managed object.
    if (objects.size() != 1)
        return nullptr;
    return dynamic_cast<Charakter *>(std::get<ManagedObject *>(objects.front()));
}

} // namespace

class ListViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesTheControllersRevisionSorted()
    {
        // The 1 adds a second revision with a cast of the same size, so a list that ignored the
        // revision would show twice the expected rows.
        ListDocument document(ScriptOptions{3, 3, 12}, 1);
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        const std::vector<Charakter *> all = document.characters();
        const std::vector<Charakter *> shown = ofRevision(all, document.revision());
        QCOMPARE(int(shown.size()) * 2, int(all.size()));
        QCOMPARE(names(list->rows()), sortedNames(shown));
        QVERIFY(list->description().startsWith(QStringLiteral("ListView<Charakter>0x")));

        // Another revision re-fetches at once; without a predicate every revision's characters show.
        Revision *other = document.revision().previousOrNext();
        QVERIFY(other != nullptr && other != &document.revision());
        // Compared right after the call, without settle(): setting a predicate fetches on the
        // spot.
        list->setPredicate(Predicate(QStringLiteral("revision == %@"), {other}));
        QCOMPARE(list->rows().front()->revision(), other);
        QCOMPARE(names(list->rows()), sortedNames(ofRevision(all, *other)));
        // The last argument leaves out the predicate on the controller's revision, which the first
        // list was given by default.
        auto everything = makeList(std::make_unique<TestCharacterDelegate>(document), false, QSizeF(300, 400), true);
        QCOMPARE(names(everything->rows()), sortedNames(all));
    }

    // Without a view() of its own a delegate's rows are standard rows showing their element, and reuse()
    // binds such a row to another element.
    void rowsAreStandardUnlessTheDelegateMakesItsOwn()
    {
        ListDocument document;
        auto owned = std::make_unique<KindAndOrderOnly>(document);
        // Taken before the pointer is moved into the list. The object itself stays where it is, so
        // the reference is valid as long as the list lives.
        KindAndOrderOnly &delegate = *owned;
        ListView<Charakter> list(false, false, QSizeF(300, 400), std::move(owned));
        const std::vector<Charakter *> rows = list.rows();
        QVERIFY(rows.size() >= 2);

        // Calls the hooks directly, so the test needs neither a shown window nor a painted row.
        const std::shared_ptr<ListRowView> row = delegate.view(list, rows[0], QSizeF(300, 28), 0);
        auto *standard = dynamic_cast<DefaultListViewRow<Charakter> *>(row.get());
        QVERIFY(standard != nullptr);
        QCOMPARE(standard->element(), rows[0]);
        delegate.reuse(*row, rows[1], 1);
        QCOMPARE(standard->element(), rows[1]);
    }

    void filtersWithTheTextAsTyped()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->attributes = {ListViewDelegateAttribute::filter};
        auto list = makeList(std::move(delegate));
        TestCharacterDelegate &d = testDelegate(*list);
        // The delegate hears an empty string when there is no search.
        QCOMPARE(d.searches.last(), QString());
        const QString first = list->rows().front()->name();
        // Differs from the name by blanks and case: "ANNA" would give " ann ". The list must pass
        // this on untouched, as trimming and ignoring case are the delegate's affair.
        const QString typed = QStringLiteral(" ") + first.left(3).toLower() + QStringLiteral(" ");
        d.searches.clear();
        list->filter->setText(typed);
        QCOMPARE(list->filterStringValue, typed);
        // One question for each fetched element, hidden or not: rawData holds the rows before the
        // search, rows() those that passed it.
        QCOMPARE(d.searches.size(), int(list->rawData.size()));
        QVERIFY(std::all_of(d.searches.begin(), d.searches.end(), [&](const QString &s) { return s == typed; }));
        QVERIFY(list->numberOfElements() >= 1);
        for (Charakter *charakter : list->rows())
            QVERIFY(charakter->name().contains(first.left(3), Qt::CaseInsensitive));
        // The search survives a re-fetch.
        document.addCharacter(first.left(3) + QStringLiteral(" TWIN"));
        document.settle();
        QVERIFY(names(list->rows()).contains(first.left(3) + QStringLiteral(" TWIN")));
        QCOMPARE(d.searches.last(), typed);
    }

    void rebuildsOnChangesOfItsClassOnly()
    {
        ListDocument document;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        TestCharacterDelegate &d = testDelegate(*list);
        // The two names are meant to sort to the outer ends, so the same object is seen to move
        // from the first row to the last when only its name changes.
        Charakter *added = document.addCharacter(QStringLiteral("AAA FIRST"));
        document.settle();
        QCOMPARE(list->rows().front(), added);
        added->setName(QStringLiteral("ZZZ LAST"));
        document.settle();
        QCOMPARE(list->rows().back(), added);
        // A rebuild would ask the delegate about each character again and raise this number. The
        // prop is an object of another class, so it has to stay the same.
        const int asked = d.searches.size();
        Props::create(document.revision())->setName(QStringLiteral("LAMP"));
        document.settle();
        QCOMPARE(d.searches.size(), asked);
    }

    void emptyStateAndNothingFound()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->attributes = {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
        delegate->emptyMessageTitle = QStringLiteral("No Characters");
        delegate->emptyMessageText = QStringLiteral("Add one with the plus button");
        int pressed = 0;
        // Gives the empty-state message its button; the counter shows that pressing it reaches
        // this function.
        delegate->setAction(QStringLiteral("Add"), [&pressed](QWidget *) { ++pressed; });
        auto list = makeList(std::move(delegate));
        list->show();
        document.packages.advance(1);
        QVERIFY(placeholder(*list) == nullptr);

        // An empty list: destroy disabled, create enabled, the delegate's message with its button.
        list->setPredicate(Predicate(QStringLiteral("name == %@"), {QStringLiteral("NOBODY")}));
        QCOMPARE(list->numberOfElements(), 0);
        QVERIFY(!list->destroyButton->isEnabled());
        QVERIFY(list->createButton->isEnabled());
        QVERIFY(placeholder(*list) == nullptr); // not before the main queue has run
        document.packages.advance(1);
        QVERIFY(listPlaceholderText(*list).contains(QStringLiteral("No Characters")));
        QVERIFY(listPlaceholderText(*list).contains(QStringLiteral("Add one with the plus button")));
        QVERIFY(placeholder(*list)->actionButton() != nullptr);
        placeholder(*list)->actionButton()->click();
        QCOMPARE(pressed, 1);

        // Blanks only are no search: still the delegate's message.
        list->filter->setText(QStringLiteral("   "));
        document.packages.advance(1);
        QVERIFY(listPlaceholderText(*list).contains(QStringLiteral("No Characters")));

        // A search without hits over rows shows the nothing-found message, without text or button.
        list->setPredicate(std::nullopt);
        list->filter->setText(QStringLiteral("xq"));
        document.packages.advance(1);
        QCOMPARE(list->numberOfElements(), 0);
        QVERIFY(listPlaceholderText(*list).contains(loc(LocalizedString::LISTVIEW_NOTHING_FOUND_TITLE)));
        QVERIFY(!listPlaceholderText(*list).contains(QStringLiteral("No Characters")));
        QVERIFY(placeholder(*list)->actionButton() == nullptr);

        // Clearing it shows the rows again and removes the message.
        list->filter->clear();
        document.packages.advance(1);
        QVERIFY(list->numberOfElements() > 0);
        QVERIFY(placeholder(*list) == nullptr);
        QVERIFY(list->destroyButton->isEnabled());
    }

    void createsUnderAHidingSearch()
    {
        ListDocument document(ScriptOptions{3, 3, 12});
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->attributes = {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy};
        // A height of 160 is meant to be too small for the cast. The search strip and its line
        // take 34, which leaves 126, or four and a half rows of 28, so the new last row starts out
        // of sight.
        auto list = makeList(std::move(delegate), false, QSizeF(300, 160));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // Searching for an existing name hides the character about to be created, which is the
        // case the list has to resolve.
        list->filter->setText(list->rows().front()->name());
        QVERIFY(!names(list->rows()).contains(QStringLiteral("ZED NEW")));

        // The click alone creates the character, empties the search and selects the new row. All
        // of this is checked before the time is advanced.
        list->createButton->click();
        Charakter *made = document.character(QStringLiteral("ZED NEW"));
        QVERIFY(made != nullptr);
        QCOMPARE(selectedCharacter(document), made);
        QCOMPARE(list->filter->text(), QString());
        QCOMPARE(list->filterStringValue, QString());
        const int row = list->selectedIndex();
        QCOMPARE(list->elementAt(row), made);
        QCOMPARE(row, list->numberOfElements() - 1);
        const QRect viewport = list->tableView->viewport()->rect();
        const QModelIndex index = list->tableView->model()->index(row, 0);
        // The row is selected but not yet visible. This makes the check after the advance prove
        // that the deferred step did the scrolling.
        QVERIFY(!viewport.contains(list->tableView->visualRect(index)));
        document.packages.advance(1); // the deferred scroll
        QVERIFY(viewport.contains(list->tableView->visualRect(index)));
    }

    void reselectsAfterDeletion()
    {
        ListDocument document;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        // A copy of the rows before the deletion. It keeps the old positions: with row 2 deleted,
        // the element at old index 3 is the one now expected at index 2.
        std::vector<Charakter *> rows = list->rows();
        list->select(rows[2]);
        QCOMPARE(selectedCharacter(document), rows[2]);

        // The element that moves into the deleted row takes its place.
        document.context().deleteObject(rows[2]);
        document.settle();
        QCOMPARE(selectedCharacter(document), rows[3]);
        QCOMPARE(list->selectedIndex(), 2);

        // The last one: the new last row.
        rows = list->rows();
        list->select(rows.back());
        document.context().deleteObject(rows.back());
        document.settle();
        // The copy still contains the deleted last element, so the new last one is at size - 2.
        QCOMPARE(selectedCharacter(document), rows[rows.size() - 2]);

        // The only one: nothing.
        list->setPredicate(Predicate(QStringLiteral("name == %@"), {rows.front()->name()}));
        list->select(rows.front());
        document.context().deleteObject(rows.front());
        document.settle();
        QCOMPARE(list->numberOfElements(), 0);
        QVERIFY(document.selection.selected(SelectionObjectsKind::character).empty());
    }

    void keepsAnEmptySelectionWhenAllowed()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        // This setting is the only difference from the deletion test above; with it no neighbour
        // is selected in place of the deleted element.
        delegate->emptySelectionAllowed = true;
        auto list = makeList(std::move(delegate));
        std::vector<Charakter *> rows = list->rows();
        list->select(rows[1]);
        document.context().deleteObject(rows[1]);
        document.settle();
        QVERIFY(document.selection.selected(SelectionObjectsKind::character).empty());
        QCOMPARE(list->selectedIndex(), -1);
    }

    void mediaDeletionClearsTheUpdatedObjectsPictures()
    {
        ListDocument document;
        auto recording = std::make_shared<RecordingImageCache>();
        // Installed before the list is built, so that the list works with the recording cache from
        // the start. The test shares ownership, which keeps the record readable to the end.
        ImageCache::use(document.packageManager(), recording);
        const RecordingImageCache &cache = *recording;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        Charakter *charakter = list->rows().front();
        auto *media = document.context().insert<CharakterMedia>();
        media->setRevision(&document.revision());
        media->setCharakter(charakter);
        document.settle();
        // Attaching the media clears nothing. Without this check a key recorded at that point
        // could pass for the effect of the deletion below.
        QVERIFY(cache.cleared.empty());
        document.context().deleteObject(media);
        document.settle();
        // Looks for the character's key among those recorded and does not compare the whole
        // record, so further cleared keys do no harm.
        QVERIFY(std::find(cache.cleared.begin(), cache.cleared.end(),
                          ImageCache::keyOf(*charakter)) != cache.cleared.end());
    }

    void layoutPerAttributeCombination_data()
    {
        // The values in each row below follow the order of these nine columns, and the test
        // fetches them by these names. Adding a column means adding a value to every row. Qt runs
        // the test once per row.
        QTest::addColumn<bool>("filter");
        QTest::addColumn<bool>("createAndDestroy");
        QTest::addColumn<bool>("bottomLine");
        QTest::addColumn<bool>("gear");
        QTest::addColumn<bool>("trash");
        QTest::addColumn<bool>("topLine");
        QTest::addColumn<bool>("middleLine");
        QTest::addColumn<bool>("restrictors");
        QTest::addColumn<bool>("transparent");
        QTest::newRow("nothing but the table") << false << false << false << false << false << false << false << false << false;
        QTest::newRow("search only") << true << false << false << false << false << false << true << false << false;
        QTest::newRow("the full strip") << true << true << true << true << false << true << true << true << false;
        QTest::newRow("trash instead of gear, transparent") << true << true << false << false << true << false << false << true << true;
        // The buttons exist in this case, but without a search field no strip is reserved: the
        // table goes from 1, above the bottom line, to 419, below the top line.
        QTest::newRow("create and destroy without search") << false << true << true << false << false << true << true << false << false;
    }

    void layoutPerAttributeCombination()
    {
        QFETCH(bool, filter);
        QFETCH(bool, createAndDestroy);
        QFETCH(bool, bottomLine);
        QFETCH(bool, gear);
        QFETCH(bool, trash);
        QFETCH(bool, topLine);
        QFETCH(bool, middleLine);
        QFETCH(bool, restrictors);
        QFETCH(bool, transparent);
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        if (filter)
            delegate->attributes.push_back(ListViewDelegateAttribute::filter);
        if (createAndDestroy)
            delegate->attributes.push_back(ListViewDelegateAttribute::createAndDestroy);
        if (bottomLine)
            delegate->attributes.push_back(ListViewDelegateAttribute::bottomLine);
        delegate->gear = gear;
        delegate->trash = trash;
        delegate->topLine = topLine;
        delegate->middleLine = middleLine;
        if (restrictors)
            delegate->restrictions = {QStringLiteral("Main"), QStringLiteral("Minor")};
        // Both sizes are free choices; the expected frames are worked out from them.
        const qreal W = 320;
        const qreal H = 420;
        auto list = makeList(std::move(delegate), transparent, QSizeF(W, H));

        // The expected frames, y-up as the list places them, turned into Qt rectangles.
        auto qt = [H](qreal x, qreal y, qreal w, qreal h) { return YUp::toQt(QRectF(x, y, w, h), H).toRect(); };
        // The lower edge of the room still free. It moves up with each part placed at the bottom,
        // just as t further down moves down from the top.
        qreal b = 0;
        if (bottomLine) {
            QCOMPARE(list->separatorOnBottom->geometry(), qt(0, 0, W, 1));
            b = 1;
        }
        QCOMPARE(list->separatorOnBottom->isVisibleTo(list.get()), bottomLine);
        QCOMPARE(list->separatorOnTop->isVisibleTo(list.get()), topLine);
        QCOMPARE(list->separatorOnMiddle->isVisibleTo(list.get()), middleLine);
        QCOMPARE(list->filter != nullptr, filter);
        QCOMPARE(list->createButton != nullptr, createAndDestroy);
        // When both are asked for, the trash wins and no gear is made.
        QCOMPARE(list->gear != nullptr, gear && !trash);
        QCOMPARE(list->trash != nullptr, trash);
        QCOMPARE(list->effectView != nullptr, filter && transparent);
        QCOMPARE(list->restrictPopup != nullptr, restrictors);
        if (filter) {
            // Where the search field begins. Buttons push it to the right, with gaps of 9: for two
            // pictures 10 wide the second button stands at 28 and the field at 47.
            qreal left = 9;
            if (createAndDestroy) {
                const qreal aw = ListImages::picture(ListImages::Picture::add).width();
                const qreal rw = ListImages::picture(ListImages::Picture::remove).width();
                QCOMPARE(list->createButton->geometry(), qt(9, b + 6, aw, 20));
                QCOMPARE(list->destroyButton->geometry(), qt(aw + 18, b + 6, rw, 20));
                left = aw + 18 + rw + 9;
            }
            // What is left between that point and the right margin of 9. A gear or trash takes 29
            // more, its width of 20 and a gap of 9. With the search alone this gives 320 - 9 - 9 =
            // 302.
            const qreal F = W - 9 - left - (gear || trash ? 29 : 0);
            const int fieldHeight = list->filter->height();
            const QRect field = list->filter->geometry();
            if (transparent) {
                // The field is a child of the effect view here, so its frame is turned over within
                // that view's height of 35 and not within the height of the list.
                QCOMPARE(list->filter->parentWidget(), list->effectView);
                QCOMPARE(list->effectView->geometry(), qt(0, 0, W, 35));
                QCOMPARE(field, YUp::toQt(QRectF(left, b + 6, F, fieldHeight), 35).toRect());
            } else {
                QCOMPARE(field, qt(left, b + 6, F, fieldHeight));
            }
            if (gear)
                QCOMPARE(list->gear->geometry(), qt(left + F + 9, b + 1, 20, 30));
            if (trash)
                QCOMPARE(list->trash->geometry(), qt(left + F + 9, b + 7, 20, 20));
            b += 33;
            if (middleLine) {
                QCOMPARE(list->separatorOnMiddle->geometry(), qt(0, b, W, 1));
                b += 1;
            }
        }
        qreal t = H;
        if (topLine) {
            t = H - 1;
            QCOMPARE(list->separatorOnTop->geometry(), qt(0, t, W, 1));
        }
        if (restrictors) {
            // The popup is 22 high in a band of 36, with 7 above and below. In the full strip case
            // t is 419, so the popup reaches from 390 to 412 and the band ends at 383.
            QCOMPARE(list->restrictPopup->geometry(), qt(18, t - 29, W - 36, 22));
            if (transparent)
                QCOMPARE(list->effectView2->geometry(), qt(0, t - 36, W, 36));
            t -= 36;
        }
        // The table fills exactly what is left. In the full strip case that is from 35 to 383, a
        // height of 348; with no extras it is the whole 420.
        QCOMPARE(list->tableView->geometry(), qt(0, b, W, t - b));
    }

    void restrictorsCountFromZero()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->restrictions = {QStringLiteral("Main"), QStringLiteral("Minor"), QStringLiteral("Extras")};
        auto list = makeList(std::move(delegate));
        // The popup shows a prompt, not a restrictor. The prompt is no entry of the menu either,
        // since the three names give three entries.
        QCOMPARE(list->restrictPopup->text(), loc(LocalizedString::GENERIC_LIST_CONTEXTUAL_SELECT));
        const QList<QAction *> items = list->restrictPopup->menu()->actions();
        QCOMPARE(items.size(), 3);
        items[0]->trigger();
        // Skips the middle entry, so the recorded 0 and 2 show that the position in the menu is
        // passed on, not a running count.
        items[2]->trigger();
        QCOMPARE(testDelegate(*list).restricted, (std::vector<int>{0, 2}));
    }

    void goesUpAndDown()
    {
        ListDocument document;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        const std::vector<Charakter *> rows = list->rows();
        QCOMPARE(list->selectedIndex(), -1);
        list->goDown(); // without a selection: the first row
        QCOMPARE(selectedCharacter(document), rows[0]);
        list->goUp();   // on the first row: nothing
        QCOMPARE(list->selectedIndex(), 0);
        list->goDown();
        list->goDown();
        QCOMPARE(selectedCharacter(document), rows[2]);
        list->goUp();
        QCOMPARE(selectedCharacter(document), rows[1]);
        list->select(rows.back());
        list->goDown(); // on the last row: nothing
        QCOMPARE(selectedCharacter(document), rows.back());
    }

    void menuFromActions()
    {
        ListDocument document;
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        QStringList ran;
        // The name is copied into the action, so running it later does not need the element. The
        // list of runs is held by reference and has to outlive the menu.
        delegate->actionsOf = [&ran](Charakter *element) {
            const QString name = element->name();
            std::vector<Action> actions;
            // The leading colon does not appear in the menu, where the entry reads "Rename". Of
            // the four actions this is the only one whose third argument is true, and the only one
            // followed by a separator.
            actions.emplace_back(QStringLiteral(":Rename"), true, true, [&ran, name] { ran << QStringLiteral("rename ") + name; });
            actions.emplace_back(QStringLiteral("Delete"), false, false, [] {});
            actions.emplace_back(QStringLiteral("Move to"), false, false, [] {},
                                 std::vector<Action>{Action(QStringLiteral("Scene 1"), true, false, [&ran] { ran << QStringLiteral("scene 1"); })});
            // Passes a list of children that is empty, unlike "Delete", which passes none. The
            // menu treats the two differently: this one becomes a submenu and is disabled although
            // its own flag is true.
            actions.emplace_back(QStringLiteral("Nowhere"), true, false, [] {}, std::vector<Action>{});
            return actions;
        };
        auto list = makeList(std::move(delegate));
        Charakter *first = list->rows().front();
        std::unique_ptr<QMenu> menu = list->menuFor(first);
        QVERIFY(menu != nullptr);
        const QList<QAction *> items = menu->actions();
        QCOMPARE(items.size(), 5); // four entries and the separator after the first
        QCOMPARE(items[0]->text(), QStringLiteral("Rename"));
        QVERIFY(items[0]->isEnabled());
        QVERIFY(items[1]->isSeparator());
        QVERIFY(!items[2]->isEnabled());
        QVERIFY(items[3]->isEnabled()); // enabled by its one child, whatever its own flag
        QCOMPARE(items[3]->menu()->actions().size(), 1);
        QVERIFY(!items[4]->isEnabled()); // an empty submenu
        QCOMPARE(items[4]->menu()->actions().size(), 0);
        items[0]->trigger();
        items[3]->menu()->actions().front()->trigger();
        QCOMPARE(ran, (QStringList{QStringLiteral("rename ") + first->name(), QStringLiteral("scene 1")}));

        // The touch bar offers the actions without children, and the empty-children one.
        list->select(first);
        const std::shared_ptr<TouchBarBuilder> bar = list->makeTouchBar();
        // Go up and go down make 2; "Rename", "Delete" and "Nowhere" make 3. "Move to" is left out
        // because it has a child.
        QCOMPARE(bar->touchbar().defaultItemIdentifiers.size(), 2 + 3);
        QCOMPARE(testDelegate(*list).extraItemsAsked, 1);
        // Dropped by the next selection change.
        list->select(list->rows().back());
        QVERIFY(list->touchbarBuilder == nullptr);

        // No menu for no element, and none while the window shows a sheet.
        QVERIFY(list->menuFor(nullptr) == nullptr);
        list->show();
        QDialog sheet(list.get());
        // A window-modal dialog with the list as its parent is what counts as a sheet here. It is
        // shown without exec(), so the test goes on while it is open.
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        list->showMenu(first);
        // Counts visible menus among the top-level widgets, since an open popup menu is a window
        // of its own. This also works because showMenu() returns while its menu is still open.
        auto openMenus = [] {
            int open = 0;
            for (QWidget *top : QApplication::topLevelWidgets())
                if (qobject_cast<QMenu *>(top) != nullptr && top->isVisible())
                    ++open;
            return open;
        };
        QCOMPARE(openMenus(), 0);
        sheet.hide();
        list->showMenu(first);
        QCOMPARE(openMenus(), 1);
        // Closes the menu by hand, so that it does not stay open and disturb the count or the
        // focus in later tests.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu *>(top) != nullptr)
                top->close();
    }

    void enableAndDisable()
    {
        ListDocument document;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        // Counted with the list already registered, so disabling it must lower the number by one
        // and enabling it must restore exactly this number.
        const int delegates = document.selection.delegateCount();
        const int rows = list->numberOfElements();

        list->disable();
        QVERIFY(!list->enabled);
        QCOMPARE(document.selection.delegateCount(), delegates - 1);
        document.addCharacter(QStringLiteral("UNSEEN"));
        document.settle();
        QCOMPARE(list->numberOfElements(), rows); // follows no change

        list->enable();
        list->enable(); // on an enabled list: nothing
        QCOMPARE(document.selection.delegateCount(), delegates);
        TestCharacterDelegate &d = testDelegate(*list);
        // Cleared after enabling, so that only the fetch caused by the next character is counted.
        d.searches.clear();
        document.addCharacter(QStringLiteral("SEEN"));
        document.settle();
        // Two more than before: the character added while the list was disabled was missed then,
        // but is found by the next fetch.
        QCOMPARE(list->numberOfElements(), rows + 2);
        // If the second enable() had registered the list again, each element would have been asked
        // about twice and this number would be doubled.
        QCOMPARE(d.searches.size(), rows + 2); // fetched once, not twice

        // A list that goes unregisters itself; its deferred steps pass it over.
        list->filterChanged();
        list->create();
        list.reset();
        QCOMPARE(document.selection.delegateCount(), delegates - 1);
        document.addCharacter(QStringLiteral("AFTER"));
        document.settle();
    }

    void rowsAreMadeForTheRowsInSightOnly()
    {
        ListDocument document;
        for (int i = 0; i < 150; ++i)
            document.addCharacter(QStringLiteral("EXTRA %1").arg(i, 3, 10, QLatin1Char('0')));
        document.settle();
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document), false, QSizeF(300, 200));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // repaint() draws at once, whereas update() would wait for the event loop, so the rows in
        // sight have been made when they are counted.
        list->tableView->viewport()->repaint();
        // Whole division gives 7 full rows, 196 high, and the remaining 4 show part of an eighth.
        // The check allows one row more than these 8.
        const int inSight = 200 / 28 + 1;
        QVERIFY(list->numberOfElements() > 150);
        QVERIFY(testDelegate(*list).rowsMade >= inSight);
        QVERIFY(testDelegate(*list).rowsMade <= inSight + 1);
        QVERIFY(list->realizedRow(0) != nullptr);
        list->tableView->scrollToBottom();
        list->tableView->viewport()->repaint();
        QVERIFY(list->realizedRow(0) == nullptr); // scrolled out of sight: let go
        QVERIFY(list->realizedRow(list->numberOfElements() - 1) != nullptr);
    }

    void anAppearanceChangeReloads()
    {
        ListDocument document;
        auto list = makeList(std::make_unique<TestCharacterDelegate>(document));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        TestCharacterDelegate &d = testDelegate(*list);
        const int asked = d.searches.size();
        {
            ApplicationAppearance dark(Appearance::Dark);
            // The reload comes through Qt's event loop, not through the virtual time that settle()
            // advances.
            QCoreApplication::processEvents();
            QCOMPARE(d.searches.size(), asked + list->numberOfElements());
        }
        QCoreApplication::processEvents();
        // Leaving the block restores the old appearance, which is a second change and so a second
        // reload: two questions per element in all.
        QCOMPARE(d.searches.size(), asked + 2 * list->numberOfElements());
    }

    void screens()
    {
        ListDocument document(ScriptOptions{3, 3, 12});
        auto delegate = std::make_unique<TestCharacterDelegate>(document);
        delegate->attributes = {ListViewDelegateAttribute::filter, ListViewDelegateAttribute::createAndDestroy,
                                ListViewDelegateAttribute::bottomLine};
        delegate->gear = true;
        delegate->topLine = true;
        delegate->restrictions = {QStringLiteral("Main"), QStringLiteral("Minor")};
        delegate->emptyMessageTitle = QStringLiteral("No Characters");
        delegate->emptyMessageText = QStringLiteral("Characters appear here as soon as they speak.");
        delegate->secondary = [](Charakter *) { return QStringLiteral("speaks in 3 scenes"); };
        delegate->height = 38;
        // The colour depends on whether the name's length is odd or even, so a picture shows both
        // colours if both occur and looks the same on each run.
        delegate->circle = [](Charakter *c) { return c->name().size() % 2 ? QColor(0xe0, 0x60, 0x40) : QColor(0x40, 0x90, 0xe0); };
        delegate->actionsOf = [](Charakter *) { return std::vector<Action>{Action(QStringLiteral("Rename"), true, false, [] {})}; };
        auto list = makeList(std::move(delegate), false, QSizeF(280, 420));
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
        // Selects the second row so that the picture shows a selected row between others; the
        // deferred steps then run before it is taken.
        list->select(list->rows()[1]);
        document.packages.advance(1);
        // Only checks that a picture was saved, as an empty result means failure. What it shows is
        // not compared with anything.
        QVERIFY(!saveScreen(*list, QStringLiteral("list-full")).isEmpty());

        list->filter->setText(QStringLiteral("xq"));
        document.packages.advance(1);
        QVERIFY(placeholder(*list) != nullptr);
        QVERIFY(!saveScreen(*list, QStringLiteral("list-nothing-found")).isEmpty());

        // The search goes before the predicate is set. Otherwise the text would still be in force,
        // and the picture is meant to show the delegate's own empty message.
        list->filter->clear();
        list->setPredicate(Predicate(QStringLiteral("name == %@"), {QStringLiteral("NOBODY")}));
        document.packages.advance(1);
        QVERIFY(placeholder(*list) != nullptr);
        QVERIFY(!saveScreen(*list, QStringLiteral("list-empty-state")).isEmpty());
    }
};

STORVANE_QTEST(ListViewTest)

#include "ListViewTest.moc"
