/*
 * Drives the list controllers for props, characters and revisions through real widgets and small
 * test documents. Each test puts a delegate into its controller and then shows it; the list view
 * takes its rows, order and labels from that delegate and follows the document while it is
 * visible. Selection goes through the document's shared selection object, and elements() reports
 * it back as managed objects. Changes to a document are settled before a list is checked against
 * them. The three controllers differ in what reload(revision) does to rows and selection, which is
 * what several tests compare.
 */
#include "SceneChooserTestSupport.h"
#include "../ScreenGrab.h"

#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/OrganizePropsListDelegate.h"
#include "Kit/Lists/PropsListViewController.h"
#include "Kit/Lists/RevisionListViewController.h"
#include "Kit/Lists/SVTableView.h"

#include "Kit/Window/SVWindow.h"
#include "Model/ContextFactories.h"
#include "Model/Props.h"
#include "Services/Localization.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// A props page's list in a controller: the props of the current revision.
struct PropsPage
{
    explicit PropsPage(ChooserDocument &document)
    {
        // The controller takes ownership of the delegate, so the plain pointer is fetched before
        // the move. It stays valid while the controller keeps this delegate.
        auto made = std::make_unique<OrganizePropsListDelegate>(*document.controller, &document.selection, nullptr,
                                                                document.packageManager());
        delegate = made.get();
        // The action captures this, so a page must stay where it was built: a copied or moved page
        // would still record into the old one.
        delegate->action = [this](Props *props) { doubleClicked.push_back(props); };
        controller.listViewDelegate = std::move(made);
        controller.resize(300, 400);
    }
    Props *add(ChooserDocument &document, const QString &name)
    {
        Props *props = newProps(document.context(), &document.revision(), name);
        // Settling here lets callers rely on the new prop being processed by the document as soon
        // as add returns.
        document.settle();
        return props;
    }

    PropsListViewController controller;
    OrganizePropsListDelegate *delegate = nullptr;
    std::vector<Props *> doubleClicked;
};

// The revisions of the document by version, as a revision report lists them.
class TestRevisionDelegate final : public ListViewDelegate<Revision>
{
public:
    explicit TestRevisionDelegate(ListDocument &document)
        : ListViewDelegate<Revision>(*document.controller, document.packageManager(), &document.selection)
    {
    }
    std::shared_ptr<ListRowView> view(ListView<Revision> &, Revision *element, QSizeF, int) override
    {
        return std::make_shared<DefaultListViewRow<Revision>>(*this, element, false);
    }
    void reuse(ListRowView &rowView, Revision *element, int) override
    {
        // The cast holds because view() above makes rows of this one type and no other.
        static_cast<DefaultListViewRow<Revision> &>(rowView).reuse(element);
    }
    SelectionObjectsKind selectionObjectsKind() override { return SelectionObjectsKind::revision; }
    // A strict comparison, as sorting needs: two revisions of equal version are not smaller than
    // each other.
    bool isSmaller(Revision *element, Revision *than) override { return element->version() < than->version(); }
    QString labelValue(Revision *element) override { return QString::number(element->version()); }
};

// The labels come in row order and through the delegate, so they are the texts the list shows and
// not the stored names.
QStringList labels(ListView<Props> &list)
{
    QStringList shown;
    for (Props *props : list.rows())
        shown << list.delegate().anyLabelValue(props);
    return shown;
}

} // namespace

class ListControllersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names compare as if capitalised, so "chair", "Chair" and "CHAIR" are equal and their
    // creation stamps decide. By plain character order the capitals would come before "apple".
    void propsSortByCapitalisedNameThenByCreation()
    {
        ChooserDocument document;
        PropsPage page(document);
        Props *chair = page.add(document, QStringLiteral("chair"));
        document.packages.advance(1000);
        Props *banana = page.add(document, QStringLiteral("Banana"));
        document.packages.advance(1000);
        Props *chairAgain = page.add(document, QStringLiteral("Chair"));
        Props *apple = page.add(document, QStringLiteral("apple"));
        Props *unnamed = page.add(document, QString());
        // Creation stamps decide among equal names.
        chair->setCreatedAt(QDateTime::fromSecsSinceEpoch(100));
        chairAgain->setCreatedAt(QDateTime::fromSecsSinceEpoch(200));
        // Added last but stamped 150, between the 100 and 200 of the other two. It must land
        // between them, which shows that the stamp counts and not the order of adding.
        Props *shouted = page.add(document, QStringLiteral("CHAIR"));
        shouted->setCreatedAt(QDateTime::fromSecsSinceEpoch(150));
        document.settle();
        page.controller.show();
        QVERIFY(page.controller.listView);
        QCOMPARE(page.controller.listView->rows(),
                 (std::vector<Props *>{unnamed, apple, banana, chair, shouted, chairAgain}));
        // The prop without a name shows a label of its own, yet comes first. "E1112" would sort
        // after "CHAIR", so the order must rest on the empty name and not on the label.
        QCOMPARE(labels(*page.controller.listView).front(), QStringLiteral("E1112"));
        QVERIFY(page.delegate->isSmaller(apple, banana));
        QVERIFY(!page.delegate->isSmaller(banana, apple));
        QVERIFY(!saveScreen(page.controller, QStringLiteral("PropsList")).isEmpty());
    }

    void newPropsGetDistinctCapitalisedNames()
    {
        ChooserDocument document;
        PropsPage page(document);
        page.controller.show();
        Props *first = page.delegate->create();
        // The first prop is settled before the second is made, so that its name is already taken
        // when the next one is chosen.
        document.settle();
        Props *second = page.delegate->create();
        document.settle();
        QVERIFY(first && second);
        QVERIFY(first->name() != second->name());
        QCOMPARE(first->name(), first->name().toUpper());
        QCOMPARE(second->name(), second->name().toUpper());
        // The expected start is taken from the localized text, so the test doesn't depend on the
        // language it runs in.
        QVERIFY(first->name().startsWith(loc(LocalizedString::DOCUMENT_PROPS_UNNAMED).toUpper()));
        QCOMPARE(first->revision(), &document.revision());
        page.delegate->destroy(*page.controller.listView, first);
        // No settling comes between, so destroy must mark the prop as removed by the time it
        // returns.
        QVERIFY(first->removedFromContext());
    }

    void aDoubleClickRunsThePagesAction()
    {
        ChooserDocument document;
        PropsPage page(document);
        Props *lamp = page.add(document, QStringLiteral("LAMP"));
        page.add(document, QStringLiteral("ROPE"));
        page.controller.show();
        // The row's rectangle is needed for the clicks, and it is dependable once the window is
        // really on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&page.controller));
        SVTableView *table = page.controller.listView->tableView;
        const QPoint row = table->visualRect(table->model()->index(0, 0)).center();
        // Clicks go to the viewport, since visualRect gives its coordinates and it is the widget
        // that receives a view's mouse events. Row 0 is LAMP, which sorts before ROPE. A single
        // click selects it without running the action.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QCOMPARE(document.selection.selected(SelectionObjectsKind::organizeProps).size(), size_t(1));
        QVERIFY(page.doubleClicked.empty());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        QCOMPARE(page.doubleClicked, std::vector<Props *>{lamp});
        // A double click that hits no element must not reach the action, so the record keeps its
        // one entry.
        page.delegate->doubleClicked(nullptr, nullptr);
        QCOMPARE(page.doubleClicked.size(), size_t(1));
    }

    void theListFollowsChangesOnlyWhileShown()
    {
        ChooserDocument document;
        PropsPage page(document);
        page.controller.show();
        QVERIFY(page.controller.listView->enabled);
        page.controller.hide();
        QVERIFY(!page.controller.listView->enabled);
        page.add(document, QStringLiteral("KITE"));
        // The prop is in the document by now, but the hidden list has not taken it up.
        QCOMPARE(page.controller.listView->numberOfElements(), 0);
        page.controller.show();
        QVERIFY(page.controller.listView->enabled);
    }

    void reloadSelectsTheFirstPropOrNothing()
    {
        ChooserDocument document(QStringLiteral("Screenplay"), ScriptOptions{3, 10, 12}, 1);
        PropsPage page(document);
        Revision *current = &document.revision();
        Props *b = page.add(document, QStringLiteral("BELL"));
        page.add(document, QStringLiteral("CUP"));
        page.controller.show();
        page.controller.reload(current);
        // BELL sorts before CUP, so it is the first row and becomes the selection. The next check
        // shows that this controller has no state to save even while something is selected.
        QCOMPARE(page.controller.elements(), std::vector<ManagedObject *>{b});
        QVERIFY(page.controller.listSerialisation().empty());

        // A revision without props: empty, nothing selected.
        Revision *other = nullptr;
        // The loop keeps the last revision that isn't the current one. Which one it finds doesn't
        // matter, as props were added to the current revision alone.
        for (Revision *revision : document.context().fetch(Revision::fetchRequest()))
            if (revision != current)
                other = revision;
        QVERIFY(other);
        page.controller.reload(other);
        QCOMPARE(page.controller.listView->numberOfElements(), 0);
        // The selection must go along with the rows; BELL would otherwise still be reported for a
        // revision that doesn't have it. The character list below does the opposite.
        QVERIFY(page.controller.elements().empty());
    }

    void characterReloadSelectsTheFirstOrKeepsTheSelection()
    {
        ListDocument document;
        CharacterListViewController controller;
        controller.listViewDelegate = std::make_unique<TestCharacterDelegate>(document);
        controller.resize(300, 400);
        controller.show();
        QVERIFY(controller.visible);
        QVERIFY(controller.listView->enabled);
        controller.reload(&document.revision());
        ListView<Charakter> &list = *controller.listView;
        // With a single row, selecting the first could not be told from selecting any other, so
        // more than one is required.
        QVERIFY(list.numberOfElements() > 1);
        QCOMPARE(list.firstSelectedElement(), list.elementAt(0));
        QVERIFY(!saveScreen(controller, QStringLiteral("CharacterList")).isEmpty());

        // A revision without characters: the list empties, the selection stays.
        Charakter *selected = list.firstSelectedElement();
        Revision *empty = document.context().insert<Revision>();
        document.settle();
        controller.reload(empty);
        QCOMPARE(list.numberOfElements(), 0);
        QCOMPARE(document.selection.selected(SelectionObjectsKind::character).size(), size_t(1));
        // The selected character is no longer among the rows, yet the list still returns it: the
        // answer comes from the document's selection and not from the rows. Code that uses it
        // can't assume that it has a row.
        QCOMPARE(list.firstSelectedElement(), selected);

        controller.hide();
        QVERIFY(!controller.visible);
        QVERIFY(!list.enabled);
    }

    void revisionListShowsEveryRevisionInItsColumn()
    {
        ChooserDocument document(QStringLiteral("Screenplay"), ScriptOptions{3, 3, 12}, 2);
        RevisionListViewController controller;
        controller.delegate = std::make_unique<TestRevisionDelegate>(document);
        QVERIFY(controller.listViewDelegate); // one delegate under the report's name
        controller.resize(400, 300);
        controller.show();
        QVERIFY(controller.listView);
        ListView<Revision> &list = *controller.listView;
        QVERIFY(list.enabled);
        // The list keeps a fixed width at the left edge and takes the controller's full height.
        // Resizing to 500 × 350 therefore changes its height from 300 to 350 and nothing else.
        QCOMPARE(list.geometry(), QRect(0, 0, RevisionListViewController::listWidth, 300));
        controller.resize(500, 350);
        QCOMPARE(list.geometry(), QRect(0, 0, RevisionListViewController::listWidth, 350));
        // Every revision of the document, not only the controller's.
        QCOMPARE(list.numberOfElements(), 3);

        // Showing the list selects nothing by itself, unlike a reload of the props or character
        // list.
        QVERIFY(controller.elements().empty());
        QVERIFY(controller.listSerialisation().empty());
        Revision *second = list.elementAt(1);
        list.select(second);
        QCOMPARE(controller.elements(), std::vector<ManagedObject *>{second});
        const std::vector<QVariant> state = controller.listSerialisation();
        QCOMPARE(state.size(), size_t(1));
        // The saved state holds the pointer as the base type ManagedObject, and value() has to ask
        // for that same type. The cast on the other side gives the comparison two equal types.
        QCOMPARE(state[0].value<ManagedObject *>(), static_cast<ManagedObject *>(second));
        // Reloading for a revision leaves the list as it is.
        controller.reload(list.elementAt(0));
        QCOMPARE(list.numberOfElements(), 3);
        QCOMPARE(controller.elements(), std::vector<ManagedObject *>{second});

        controller.hide();
        QVERIFY(!list.enabled);
    }

    void makeFirstResponderOnlyInADocumentWindow()
    {
        ChooserDocument document;
        {
            QWidget plain;
            PropsPage page(document);
            page.controller.setParent(&plain);
            auto *field = new QLineEdit(&plain);
            // Placed below the controller, which is 400 high, so the two don't overlap.
            field->setGeometry(0, 410, 100, 22);
            plain.resize(300, 440);
            plain.show();
            QVERIFY(QTest::qWaitForWindowExposed(&plain));
            // A widget has the focus only in the active window, so the window is activated before
            // the field asks for it.
            QApplication::setActiveWindow(&plain);
            field->setFocus();
            page.controller.makeFirstResponder();
            // The call must leave the focus where it was, because a plain widget is not the kind
            // of window the controller looks for.
            QVERIFY(field->hasFocus());
            QVERIFY(!page.controller.listView->tableView->hasFocus());
            // The controller is a member of the page, while a Qt parent deletes the children it
            // still has. It is taken out of the window before both are torn down.
            page.controller.setParent(nullptr);
        }
        SVWindow window;
        PropsPage page(document);
        page.controller.setParent(&window.contentView());
        page.controller.setGeometry(0, 0, 300, 300);
        window.resize(320, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        page.controller.makeFirstResponder();
        // The table must become the window's default as well as its current focus. focusWidget()
        // names the child that holds the focus within this window, even if the window isn't
        // active.
        QCOMPARE(window.defaultFirstResponder(), static_cast<QWidget *>(page.controller.listView->tableView));
        QCOMPARE(window.focusWidget(), static_cast<QWidget *>(page.controller.listView->tableView));
        page.controller.setParent(nullptr);
    }
};

STORVANE_QTEST(ListControllersTest)
#include "ListControllersTest.moc"
