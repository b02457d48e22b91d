/*
 * Checks the outline that lists where a character, prop or location is bound in a book, together
 * with the split view that keeps a list column at its width. NavigatorBook builds one small book
 * from its notation; bind() ties paragraphs or scenes, found by their texts, to the character,
 * reloads the navigator and expands it. The tests compare the rows as indented text, or select a
 * row, click the button and look at which item the jump delivered. Row numbers count shown rows,
 * so they hold after the expansion only.
 */
#include "Panes/Organize/BoundNavigator.h"
#include "Panes/Organize/SplitBehaviour.h"

#include "Kit/Controls/SVButton.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/QtTestRegistry.h"

#include <QSplitter>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A book whose acts, scenes and paragraphs the cases bind by their texts.
const QString navigatorBook = u"A(AI:One S(H:KITCHEN G:a G:b) S(H:HALL G:c G)) A(AI:Two S(H:YARD G:d))"_s;

// The item of the book whose own text is `text` (a paragraph, an act line, a heading); for an act
// line or a heading the act or scene above it. "empty" names the paragraph without text.
BaseItem *navigatorItem(BaseItem &root, const QString &text)
{
    BaseItem *found = nullptr;
    // The walk cannot be stopped from inside, so once something is found the remaining calls
    // return at once and the first match stands. Without a match the result is null, which the
    // callers here dereference; the texts they pass have to occur in the book.
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (found || !item.text())
            return;
        const QString own = item.text()->string().value_or(QString());
        // For example "KITCHEN" matches a heading and gives the scene above it, "One" matches an
        // act line and gives the act, and "a" gives the paragraph itself. The word "empty" is
        // accepted for general items without text, so a textless heading cannot be taken for it.
        if (own == text || (text == u"empty"_s && own.isEmpty() && item.type() == ItemType::general))
            found = (own == text && (item.type() == ItemType::actInfo || item.type() == ItemType::intExt)) ? item.parent()
                                                                                                         : &item;
    });
    return found;
}

// The rows as indented lines: the row's text, "+" when it can be expanded.
QString navigatorDump(BoundNavigator &navigator, OutlineRowObject *parent = nullptr, int depth = 0)
{
    QString dump;
    // Asks for the children of each row instead of reading the rows on display, so the dump does
    // not depend on what is expanded. A null parent gives the top level, and each level down adds
    // two spaces.
    const std::vector<OutlineRow> rows = navigator.childrenOf(parent);
    for (const OutlineRow &row : rows) {
        BaseItem *item = BoundNavigatorRows::itemOfRow(row.get());
        dump += QString(depth * 2, u' ') + (item ? BoundNavigatorRows::rowText(*item) : u"(placeholder)"_s)
            + (static_cast<BoundNavigatorRows &>(navigator).isExpandable(*row) ? u" +"_s : QString()) + u'\n';
        dump += navigatorDump(navigator, row.get(), depth + 1);
    }
    return dump;
}

struct NavigatorBook
{
    TestDocument document{u"Novel"_s};
    Charakter *character = nullptr;
    BoundNavigator navigator;
    SVButton go{SVButton::Options{.label = u"Go"_s}};
    // Stays null until a jump happens, which is how the tests prove that a click did nothing.
    BaseItem *jumped = nullptr;

    NavigatorBook()
    {
        TreeNotation::build(document, document.root(), navigatorBook);
        character = newCharakter(document.context(), document.revision());
        navigator.root = document.root();
        navigator.setButton(&go);
        navigator.jumpToWriter = [this](BaseItem &item) { jumped = &item; };
    }
    BaseItem *item(const QString &text) { return navigatorItem(*document.root(), text); }
    // The cast holds for headings only, since item() answers those with their scene.
    QString sceneText(const QString &heading) { return static_cast<Scene *>(item(heading))->outlineText(); }
    // Bindings add up over several calls. The expansion has to follow the reload, because the
    // reload brings the rows that are to be opened.
    void bind(const QStringList &texts)
    {
        for (const QString &text : texts)
            item(text)->addToBookCharacters(character);
        navigator.reloadData(character);
        navigator.expandAll();
    }
};

} // namespace

class BoundNavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBoundPlacesAreListedWithEverythingAbove_data()
    {
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a paragraph deep in an act") << QStringList{u"c"_s} << u"One +\n  {HALL} +\n    c\n"_s;
        QTest::newRow("two paragraphs of one scene")
            << QStringList{u"b"_s, u"a"_s} << u"One +\n  {KITCHEN} +\n    a\n    b\n"_s;
        // Bound in the order d, a, yet expected in the order of the book.
        QTest::newRow("two acts") << QStringList{u"d"_s, u"a"_s}
                                  << u"One +\n  {KITCHEN} +\n    a\nTwo +\n  {YARD} +\n    d\n"_s;
        QTest::newRow("a scene and a paragraph in it")
            << QStringList{u"HALL"_s, u"c"_s} << u"One +\n  {HALL} +\n    c\n"_s;
        QTest::newRow("a paragraph without text") << QStringList{u"empty"_s} << u"One +\n  {HALL} +\n    -\n"_s;
    }

    void theBoundPlacesAreListedWithEverythingAbove()
    {
        QFETCH(QStringList, bound);
        QFETCH(QString, expected);
        NavigatorBook book;
        book.bind(bound);
        // The scene rows show the scene's own outline text, so the table holds {HALL} and the
        // like, filled in here from the built book.
        for (const QString &heading : {u"KITCHEN"_s, u"HALL"_s, u"YARD"_s})
            expected.replace(u'{' + heading + u'}', book.sceneText(heading));
        QCOMPARE(navigatorDump(book.navigator), expected);
        QVERIFY(book.navigator.isEnabled());
        QCOMPARE(book.navigator.height(), BoundNavigator::filledHeight);
        QCOMPARE(book.navigator.indentation(), 13);
        // Every row is shown once expanded, and the button waits for a selected row.
        QCOMPARE(book.navigator.numberOfRows(), int(expected.count(u'\n')));
        QVERIFY(book.go.isEnabled());
    }

    void nothingBoundShowsTheDisabledPlaceholder()
    {
        NavigatorBook book;
        // The first binding fills the list, so the reload below has to take rows away and not
        // merely find none.
        book.bind({u"a"_s});
        // Another character, bound nowhere.
        Charakter *other = newCharakter(book.document.context(), book.document.revision());
        book.navigator.reloadData(other);
        QCOMPARE(navigatorDump(book.navigator), u"(placeholder)\n"_s);
        QVERIFY(!book.navigator.isEnabled());
        QCOMPARE(book.navigator.height(), BoundNavigator::emptyHeight);
        QCOMPARE(book.navigator.indentation(), 0);
        QVERIFY(!book.go.isEnabled());
        QVERIFY(!book.navigator.shouldSelect(*book.navigator.childrenOf(nullptr).front(), {}));
        // No entity at all lists nothing either.
        book.navigator.reloadData(static_cast<Charakter *>(nullptr));
        QCOMPARE(navigatorDump(book.navigator), u"(placeholder)\n"_s);
        book.go.click();
        QVERIFY(!book.jumped);
    }

    void propsAndLocationsUseTheirOwnBindings()
    {
        NavigatorBook book;
        Props *props = newProps(book.document.context(), book.document.revision(), u"Knife"_s);
        Location *location = newLocation(book.document.context(), book.document.revision(), u"Kitchen"_s, true, nullptr);
        // Three entities are bound to three different paragraphs at once. Each reload may show its
        // own place alone; "c", bound to the character, must appear in neither list.
        book.item(u"a"_s)->addToBookProps(props);
        book.item(u"d"_s)->addToBookLocations(location);
        book.item(u"c"_s)->addToBookCharacters(book.character);
        book.navigator.reloadData(props);
        book.navigator.expandAll();
        QCOMPARE(navigatorDump(book.navigator), u"One +\n  "_s + book.sceneText(u"KITCHEN"_s) + u" +\n    a\n"_s);
        book.navigator.reloadData(location);
        QCOMPARE(navigatorDump(book.navigator), u"Two +\n  "_s + book.sceneText(u"YARD"_s) + u" +\n    d\n"_s);
    }

    void theJumpGoesToTheFirstBoundItemOfTheChosenRow_data()
    {
        QTest::addColumn<QStringList>("bound");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("target");
        // "a" comes earlier in the kitchen but is not bound, so the jump has to pass over it to
        // "b".
        QTest::newRow("a scene: its first bound paragraph") << QStringList{u"b"_s, u"c"_s} << u"KITCHEN"_s << u"b"_s;
        QTest::newRow("an act: through its scenes") << QStringList{u"c"_s, u"d"_s} << u"Two"_s << u"d"_s;
        QTest::newRow("a paragraph: itself") << QStringList{u"a"_s, u"b"_s} << u"b"_s << u"b"_s;
        QTest::newRow("a bound scene: the scene") << QStringList{u"HALL"_s, u"c"_s} << u"HALL"_s << u"HALL"_s;
    }

    void theJumpGoesToTheFirstBoundItemOfTheChosenRow()
    {
        QFETCH(QStringList, bound);
        QFETCH(QString, row);
        QFETCH(QString, target);
        NavigatorBook book;
        book.bind(bound);
        book.navigator.selectRowIndexes({}, false);
        QVERIFY(!book.go.isEnabled() || book.navigator.selectedRowObjects().empty());
        int number = -1;
        // The row is found by its item, since its number depends on what is bound; −1 remains when
        // the row is not shown.
        for (int index = 0; index < book.navigator.numberOfRows() && number < 0; ++index) {
            if (BoundNavigatorRows::itemOfRow(book.navigator.itemAtRow(index)) == book.item(row))
                number = index;
        }
        QVERIFY(number >= 0);
        book.navigator.selectRowIndexes({number}, false);
        QVERIFY(book.go.isEnabled());
        book.go.click();
        QCOMPARE(book.jumped, book.item(target));
    }

    void theButtonFollowsTheSelection()
    {
        NavigatorBook book;
        book.bind({u"a"_s});
        // With "a" bound the rows are 0 the act, 1 the kitchen scene and 2 the paragraph.
        book.navigator.selectRowIndexes({2}, false);
        QVERIFY(book.go.isEnabled());
        book.navigator.selectRowIndexes({}, false);
        book.navigator.clearSelection();
        QVERIFY(!book.go.isEnabled());
        book.go.click();
        QVERIFY(!book.jumped);
    }

    void theListColumnKeepsItsWidthInAWindow()
    {
        QWidget window;
        auto *page = new QWidget(&window);
        auto *windowLayout = new QVBoxLayout(&window);
        windowLayout->setContentsMargins(0, 0, 0, 0);
        windowLayout->addWidget(page);
        auto *splitter = new QSplitter(page);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(splitter);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->setHandleWidth(1);
        new SplitBehaviour(*splitter, *page);
        window.resize(1000, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(splitter->width(), 1000);
        // The list takes 250 and the handle 1, so 1000 − 250 − 1 = 749 is left for the other
        // column; at 1300 it is 1049.
        QCOMPARE(splitter->sizes(), QList<int>({250, 749}));
        QVERIFY(!splitter->handle(1)->isEnabled());
        window.resize(1300, 600);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(splitter->width(), 1300);
        QCOMPARE(splitter->sizes(), QList<int>({250, 1049}));
    }

    void outsideAWindowTheColumnsStayAsTheyAre()
    {
        QWidget page;
        auto *splitter = new QSplitter(&page);
        splitter->addWidget(new QWidget);
        splitter->addWidget(new QWidget);
        splitter->setHandleWidth(1);
        splitter->resize(1000, 400);
        splitter->setSizes({400, 599});
        // Read back instead of assumed, because the splitter may adjust the sizes it is given.
        const QList<int> before = splitter->sizes();
        auto *behaviour = new SplitBehaviour(*splitter, page);
        behaviour->resizeSubviews();
        QCOMPARE(splitter->sizes(), before);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
STORVANE_QTEST(BoundNavigatorTest)
#include "BoundNavigatorTest.moc"
