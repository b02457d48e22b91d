#include "PlanningPaneTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Components/Locations/LocationOutlineViewController.h"
#include "Kit/Binding/BoundTextField.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Lists/DefaultListViewRow.h"
#include "Kit/Lists/ListView.h"
#include "Kit/ViewExtensions/EmptyStatePlaceholder.h"
#include "Panes/Write/Inspector/WriteCharaktersPaneController.h"
#include "Panes/Write/Inspector/WriteLocationsViewController.h"
#include "Panes/Write/Inspector/WritePropsViewController.h"

#include "Model/Charakter.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"
#include "support/ObjectSnapshot.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace InspectorTestSupport;
using namespace Qt::StringLiterals;
using namespace PlanningPaneTestSupport;

namespace {

enum class NamedKind { props, character, location };

} // namespace

Q_DECLARE_METATYPE(NamedKind)

namespace {

// The parts of one inspector pane that making, naming and deleting an element go through.
struct NamingPane
{
    InspectorPaneController *pane = nullptr;
    BoundTextField *name = nullptr;
    // The "+" and the "-" under the list.
    QAbstractButton *createButton = nullptr;
    QAbstractButton *deleteButton = nullptr;
    // The list above, for the panes that have one (the locations pane has a tree).
    ListViewBase *list = nullptr;
};

// The text the list shows for the element, as its row draws it.
QString shownLabel(ListViewBase &list, ManagedObject *element)
{
    const auto found = std::find(list.filteredData.begin(), list.filteredData.end(), element);
    if (found == list.filteredData.end())
        return QStringLiteral("(not listed)");
    const std::shared_ptr<ListRowView> row = list.rowViewForRow(int(found - list.filteredData.begin()));
    const auto *standard = dynamic_cast<const DefaultListViewRowBase *>(row.get());
    return standard ? standard->label.shownText : QStringLiteral("(no row)");
}

std::vector<ManagedObject *> namedElementsOf(WriteWorld &world, NamedKind kind)
{
    Revision &revision = world.controller->revision();
    std::vector<ManagedObject *> found;
    const auto add = [&found](const auto &list) { found.insert(found.end(), list.begin(), list.end()); };
    switch (kind) {
    case NamedKind::props:
        add(Props::find(revision));
        break;
    case NamedKind::character:
        add(Charakter::find(&revision));
        break;
    case NamedKind::location:
        add(Location::find(revision));
        break;
    }
    return found;
}

// Deletes every character, location or prop of the shown revision, for a pane that starts empty.
void deleteNamedElements(WriteWorld &world, NamedKind kind)
{
    ObjectContext &context = *world.controller->revision().context();
    for (ManagedObject *element : namedElementsOf(world, kind))
        context.deleteObject(element);
}

ManagedObject *makeNamedElement(WriteWorld &world, NamedKind kind, const QString &name)
{
    Revision &revision = world.controller->revision();
    switch (kind) {
    case NamedKind::props:
        return Props::create(revision);
    case NamedKind::character: {
        Charakter *made = Charakter::create(&revision);
        made->setName(name);
        return made;
    }
    case NamedKind::location: {
        Location *made = Location::create(revision);
        made->setName(name);
        return made;
    }
    }
    return nullptr;
}

NamingPane showNamingPane(WriteWorld &world, NamedKind kind)
{
    switch (kind) {
    case NamedKind::props: {
        auto &pane = show<WritePropsViewController>(world, propsTab);
        return {&pane, pane.propsName(), pane.listView()->createButton, pane.listView()->destroyButton,
                pane.listView()};
    }
    case NamedKind::character: {
        auto &pane = show<WriteCharaktersPaneController>(world, charactersTab);
        return {&pane, pane.characterName(), pane.listView()->createButton, pane.listView()->destroyButton,
                pane.listView()};
    }
    case NamedKind::location: {
        auto &pane = show<WriteLocationsViewController>(world, locationsTab);
        auto &tree = dynamic_cast<LocationOutlineViewController &>(*pane.outline());
        return {&pane, pane.locationName(), tree.createButton(), tree.deleteButton()};
    }
    }
    return {};
}

QString storedName(ManagedObject *element)
{
    return element->value(QStringLiteral("name")).toString();
}

SelectionObjectsKind selectionKindOf(NamedKind kind)
{
    switch (kind) {
    case NamedKind::props:
        return SelectionObjectsKind::props;
    case NamedKind::character:
        return SelectionObjectsKind::character;
    case NamedKind::location:
        break;
    }
    return SelectionObjectsKind::location;
}

// The test data of a test run once for each kind of named element, in the column "kind".
void addRowPerKind()
{
    QTest::addColumn<NamedKind>("kind");
    QTest::newRow("prop") << NamedKind::props;
    QTest::newRow("character") << NamedKind::character;
    QTest::newRow("location") << NamedKind::location;
}

void selectElement(WriteWorld &world, NamedKind kind, ManagedObject *element)
{
    selectionOf(world).select(SelectionObjectsCategory::select, selectionKindOf(kind), SelectedObject(element), true);
    world.settle();
}

// The whole document: every object of every entity.
QString wholeDocument(WriteWorld &world)
{
    return objectSnapshot(*world.controller->revision().context()).join(u'\n');
}

// The "+" under the list; with a location selected the tree asks where the new one goes: inside it.
void clickCreate(WriteWorld &world, const NamingPane &parts)
{
    QTest::mouseClick(parts.createButton, Qt::LeftButton);
    auto *where = parts.pane->view()->findChild<QMenu *>(QStringLiteral("locationCreateMenu"));
    if (!where || !where->isVisible())
        return;
    where->actions().at(0)->trigger();
    where->close();
    // The window is the active one again once the menu has gone, as on a desktop.
    world.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(world.window));
}

// Undo or Redo from the keyboard, as the writer gives it: to whatever holds the keyboard after the action.
void undoOrRedo(WriteWorld &world, QKeySequence::StandardKey key)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keySequence(focused ? focused : world.window, QKeySequence(key));
    world.settle();
}

} // namespace

// The characters, locations and props that a writer makes, names and deletes in the Write inspector: a
// new one is named by typing (its name field takes the keyboard with the placeholder name selected, so
// the typed name replaces it), and each of those actions is one step of the document's undo.
class PlanningElementsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTypedNameReplacesThePlaceholder_data()
    {
        QTest::addColumn<NamedKind>("kind");
        QTest::addColumn<bool>("fromEmptyState");
        QTest::newRow("prop, list button") << NamedKind::props << false;
        QTest::newRow("prop, empty list") << NamedKind::props << true;
        QTest::newRow("character, list button") << NamedKind::character << false;
        QTest::newRow("character, empty list") << NamedKind::character << true;
        QTest::newRow("location, list button") << NamedKind::location << false;
        QTest::newRow("location, empty tree") << NamedKind::location << true;
    }
    void theTypedNameReplacesThePlaceholder()
    {
        QFETCH(NamedKind, kind);
        QFETCH(bool, fromEmptyState);
        WriteWorld::Options options;
        options.pages = 0;
        WriteWorld world(options);
        deleteNamedElements(world, kind);
        // Beside the empty state, an element that is selected when the new one is made keeps its name.
        ManagedObject *old = fromEmptyState ? nullptr : makeNamedElement(world, kind, QStringLiteral("ANCHOR"));
        const QString oldName = old ? storedName(old) : QString();
        world.settle();
        NamingPane parts = showNamingPane(world, kind);
        QVERIFY(parts.name && parts.createButton);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        if (old) {
            selectElement(world, kind, old);
            QCOMPARE(parts.name->stringValue(), oldName);
        }
        const std::vector<ManagedObject *> before = namedElementsOf(world, kind);

        if (fromEmptyState) {
            auto *placeholder = parts.pane->view()->findChild<NothingToSeeHereView *>();
            QVERIFY(placeholder && placeholder->isVisible() && placeholder->actionButton());
            QTest::mouseClick(placeholder->actionButton(), Qt::LeftButton);
        } else {
            clickCreate(world, parts);
        }
        world.settle();

        std::vector<ManagedObject *> made;
        for (ManagedObject *element : namedElementsOf(world, kind))
            if (std::find(before.begin(), before.end(), element) == before.end())
                made.push_back(element);
        QCOMPARE(int(made.size()), 1);
        const QString placeholderName = storedName(made.front());
        QVERIFY(!placeholderName.isEmpty());
        QCOMPARE(parts.name->stringValue(), placeholderName);
        QWidget *focused = world.window->focusWidget();
        QCOMPARE(focused, static_cast<QWidget *>(parts.name));

        QTest::keyClicks(focused, QStringLiteral("harbour"));
        QTest::keyClick(focused, Qt::Key_Return);
        world.settle();
        QCOMPARE(storedName(made.front()), QStringLiteral("HARBOUR"));
        if (old)
            QCOMPARE(storedName(old), oldName);
    }

    // "-" is enabled exactly while there is something to delete, from an empty list on, and then looks as
    // enabled as "+".
    void theDeleteButtonFollowsTheRows_data()
    {
        addRowPerKind();
    }
    void theDeleteButtonFollowsTheRows()
    {
        QFETCH(NamedKind, kind);
        WriteWorld::Options options;
        options.pages = 0;
        WriteWorld world(options);
        deleteNamedElements(world, kind);
        world.settle();
        NamingPane parts = showNamingPane(world, kind);
        QVERIFY(parts.createButton && parts.deleteButton);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        QVERIFY(parts.createButton->isEnabled());
        QVERIFY2(!parts.deleteButton->isEnabled(), "nothing to delete");

        auto *placeholder = parts.pane->view()->findChild<NothingToSeeHereView *>();
        QVERIFY(placeholder && placeholder->isVisible() && placeholder->actionButton());
        QTest::mouseClick(placeholder->actionButton(), Qt::LeftButton);
        world.settle();
        QTest::keyClicks(world.window->focusWidget(), QStringLiteral("harbour"));
        QTest::keyClick(world.window->focusWidget(), Qt::Key_Return);
        world.settle();
        QCOMPARE(int(namedElementsOf(world, kind).size()), 1);
        QVERIFY(parts.createButton->isEnabled());
        QVERIFY2(parts.deleteButton->isEnabled(), "the new one can be deleted");
        // A picture button draws its picture as dark as the other's; a text button draws its text.
        const auto darkest = [](const QAbstractButton &button) {
            const QImage image = button.icon().pixmap(button.iconSize(), QIcon::Normal).toImage();
            int found = 255;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 128)
                        found = std::min(found, qGray(image.pixel(x, y)));
            return found;
        };
        QCOMPARE(darkest(*parts.deleteButton), darkest(*parts.createButton));

        QTest::mouseClick(parts.deleteButton, Qt::LeftButton);
        world.settle();
        QCOMPARE(int(namedElementsOf(world, kind).size()), 0);
        QVERIFY(parts.createButton->isEnabled());
        QVERIFY2(!parts.deleteButton->isEnabled(), "the list is empty again");
    }

    // Making an element with "+", naming it in its name field (Return ends the naming) and deleting it
    // with "-": one Undo from the keyboard takes back each whole, the document compared in full, and
    // Redo brings it back.
    void makeNameAndDeleteAreOneUndoStepEach_data()
    {
        addRowPerKind();
    }
    void makeNameAndDeleteAreOneUndoStepEach()
    {
        QFETCH(NamedKind, kind);
        WriteWorld::Options options;
        options.pages = 2;
        WriteWorld world(options);
        ManagedObject *anchor = makeNamedElement(world, kind, QStringLiteral("ANCHOR"));
        world.settle();
        NamingPane parts = showNamingPane(world, kind);
        QVERIFY(parts.name && parts.createButton && parts.deleteButton);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        selectElement(world, kind, anchor);
        const std::vector<ManagedObject *> before = namedElementsOf(world, kind);

        const auto step = [&world](const QString &what, const QString &was, const QString &is) {
            undoOrRedo(world, QKeySequence::Undo);
            QVERIFY2(wholeDocument(world) == was, qPrintable(what + u": one Undo does not give back the document before"_s));
            undoOrRedo(world, QKeySequence::Redo);
            QVERIFY2(wholeDocument(world) == is, qPrintable(what + u": Redo does not give back the document after"_s));
        };

        const QString start = wholeDocument(world);
        clickCreate(world, parts);
        world.settle();
        std::vector<ManagedObject *> made;
        for (ManagedObject *element : namedElementsOf(world, kind))
            if (std::find(before.begin(), before.end(), element) == before.end())
                made.push_back(element);
        QCOMPARE(int(made.size()), 1);
        ManagedObject *element = made.front();
        const QString withElement = wholeDocument(world);
        step(u"making"_s, start, withElement);
        if (QTest::currentTestFailed())
            return;

        // Named as a writer names it: a click into its name field, everything selected, typed, Return.
        selectElement(world, kind, element);
        QCOMPARE(parts.name->stringValue(), storedName(element));
        QTest::mouseClick(parts.name->viewport(), Qt::LeftButton);
        QTest::keyClick(parts.name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(parts.name, QStringLiteral("harbour"));
        QTest::keyClick(parts.name, Qt::Key_Return);
        world.settle();
        QCOMPARE(storedName(element), QStringLiteral("HARBOUR"));
        if (parts.list)
            QCOMPARE(shownLabel(*parts.list, element), QStringLiteral("HARBOUR"));
        const QString named = wholeDocument(world);
        step(u"naming"_s, withElement, named);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(parts.name->stringValue(), QStringLiteral("HARBOUR"));
        if (parts.list)
            QCOMPARE(shownLabel(*parts.list, element), QStringLiteral("HARBOUR"));

        selectElement(world, kind, element);
        QTest::mouseClick(parts.deleteButton, Qt::LeftButton);
        world.settle();
        QVERIFY(element->removedFromContext());
        step(u"deleting"_s, named, wholeDocument(world));
    }
};

STORVANE_QTEST(PlanningElementsTest)

#include "PlanningElementsTest.moc"
