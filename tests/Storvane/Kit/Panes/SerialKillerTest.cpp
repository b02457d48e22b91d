/*
 * Checks how view state is saved into a pane description and read back. A client is registered
 * with a view and optional closures; serialize and deserialize then walk the tree below that view
 * and run the closures registered for the views they meet. The tests cover the walk's order, which
 * views it reaches, repeated and missing registrations, and the removal of entries when objects
 * die. The registry is shared by the whole process, so counts are compared with a baseline instead
 * of with zero.
 */
#include "PaneTestSupport.h"

#include "Kit/Panes/SerialKiller.h"

#include "support/QtTestRegistry.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// A view that writes its number into a description under its own key, and reads it back.
void registerCounter(QObject &client, QWidget &view, const QString &key, int &value)
{
    // The key is copied into both closures but the value is captured by reference, so the caller's
    // int must live as long as the closures can run. A key the description lacks reads back as 0,
    // the toInt of an invalid QVariant.
    SerialKiller::registerClient(
        client, view, [key, &value](PaneDescription &description) { description.dynamicValues.insert(key, value); },
        [key, &value](PaneDescription &description) { value = description.dynamicValues.value(key).toInt(); });
}

} // namespace

class SerialKillerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walkVisitsParentsBeforeChildrenInChildOrder()
    {
        // A view without children is still visited once itself.
        QWidget leaf;
        QStringList visited;
        forSelfAndEachChild(leaf, [&](QWidget &) { visited << QStringLiteral("leaf"); });
        QCOMPARE(visited, QStringList{QStringLiteral("leaf")});

        QWidget view;
        view.setObjectName(QStringLiteral("view"));
        // The children belong to their parent and are deleted with it, so the raw pointers need no
        // cleanup.
        auto *first = new QWidget(&view);
        first->setObjectName(QStringLiteral("first"));
        (new QWidget(first))->setObjectName(QStringLiteral("first child"));
        auto *second = new QWidget(&view);
        second->setObjectName(QStringLiteral("second"));
        (new QWidget(second))->setObjectName(QStringLiteral("second child"));
        new QObject(&view); // not a view: not visited
        visited.clear();
        forSelfAndEachChild(view, [&](QWidget &each) { visited << each.objectName(); });
        // The first child's whole subtree comes before the second child. A walk level by level
        // would give view, first, second and then the two grandchildren.
        QCOMPARE(visited, (QStringList{QStringLiteral("view"), QStringLiteral("first"), QStringLiteral("first child"),
                                       QStringLiteral("second"), QStringLiteral("second child")}));
    }

    // The children are read after the closure has run on their parent.
    void walkReadsChildrenAfterTheClosure()
    {
        QWidget view;
        QStringList visited;
        forSelfAndEachChild(view, [&](QWidget &each) {
            visited << (each.objectName().isEmpty() ? QStringLiteral("root") : each.objectName());
            // Only the visit to the root adds a child, so exactly one extra visit is expected. Had
            // the children been listed before the closure ran, "added" would be missing from the
            // result.
            if (&each == &view)
                (new QWidget(&view))->setObjectName(QStringLiteral("added"));
        });
        QCOMPARE(visited, (QStringList{QStringLiteral("root"), QStringLiteral("added")}));
    }

    // A registered view below an unregistered container is saved and restored; a registered view
    // outside the client's tree is not visited; default closures write and read nothing.
    void saveAndRestoreWalkTheClientsTree()
    {
        PaneWorld world;
        NamedDescription description(QStringLiteral("Test.Screen"), world, nullptr);
        QObject screen;
        QObject canvasClient;
        QObject outsider;
        QWidget root;
        // Never registered: the walk has to pass through it to reach the canvas.
        auto *plain = new QWidget(&root);
        auto *canvas = new QWidget(plain);
        QWidget elsewhere;
        int zoom = 3;
        int outside = 9;
        // Registered without closures, so the root marks where the walk starts and adds no value
        // of its own.
        SerialKiller::registerClient(screen, root);
        registerCounter(canvasClient, *canvas, QStringLiteral("IdVi-zoom"), zoom);
        registerCounter(outsider, elsewhere, QStringLiteral("elsewhere"), outside);

        SerialKiller::serialize(screen, description);
        // Compares the whole hash, so a value written by the outsider or by the root would fail it
        // as well as a missing zoom.
        QCOMPARE(description.dynamicValues, (QVariantHash{{QStringLiteral("IdVi-zoom"), 3}}));

        // Both are cleared so that a 3 in zoom can only have come from the description.
        zoom = 0;
        outside = 0;
        // Gives the outsider something to read: if its closure ran, outside would become 5, so the
        // 0 checked below proves that it did not.
        description.dynamicValues.insert(QStringLiteral("elsewhere"), 5);
        SerialKiller::deserialize(screen, description);
        QCOMPARE(zoom, 3);
        QCOMPARE(outside, 0);
    }

    void secondRegistrationOfAClientReplacesTheFirst()
    {
        PaneWorld world;
        NamedDescription description(QStringLiteral("Test.Screen"), world, nullptr);
        QObject screen;
        QWidget firstRoot;
        QWidget secondRoot;
        int first = 1;
        int second = 2;
        registerCounter(screen, firstRoot, QStringLiteral("first"), first);
        // Same client, other view and key. The walk now starts at secondRoot, so the closure on
        // firstRoot is not reached and only "second" is written.
        registerCounter(screen, secondRoot, QStringLiteral("second"), second);
        SerialKiller::serialize(screen, description);
        QCOMPARE(description.dynamicValues, (QVariantHash{{QStringLiteral("second"), 2}}));
    }

    void unregisteredClientIsLoggedAndIgnored()
    {
        PaneWorld world;
        NamedDescription description(QStringLiteral("Test.Screen"), world, nullptr);
        QObject stranger;
        // Has to come before the call that warns. Each ignoreMessage covers one message and fails
        // the test if that message never comes, so it is repeated for deserialize.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no view is registered")));
        SerialKiller::serialize(stranger, description);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no view is registered")));
        SerialKiller::deserialize(stranger, description);
        QVERIFY(description.dynamicValues.isEmpty());
    }

    // Entries go with their objects: a destroyed view's closures never run, a client whose view or
    // itself is gone is no client any more.
    void destroyedObjectsLeaveTheRegistry()
    {
        PaneWorld world;
        NamedDescription description(QStringLiteral("Test.Screen"), world, nullptr);
        // Taken once the world is up, so whatever is registered by then is already in the
        // baseline.
        const int clientsBefore = SerialKiller::clientCount();
        const int viewsBefore = SerialKiller::viewCount();
        QObject screen;
        // Held by pointer so that the test can destroy the view while its client lives on.
        auto root = std::make_unique<QWidget>();
        auto *nested = new QWidget(root.get());
        int nestedRuns = 0;
        QObject nestedClient;
        SerialKiller::registerClient(screen, *root);
        SerialKiller::registerClient(nestedClient, *nested, [&](PaneDescription &) { ++nestedRuns; });
        QCOMPARE(SerialKiller::viewCount(), viewsBefore + 2);

        // Only the view dies; nestedClient is still alive. Both counts must drop from two above
        // the baseline to one, which leaves the entries of screen and root.
        delete nested;
        QCOMPARE(SerialKiller::viewCount(), viewsBefore + 1);
        QCOMPARE(SerialKiller::clientCount(), clientsBefore + 1);
        // A new view in the tree, maybe at the dead one's address, carries no closure.
        new QWidget(root.get());
        SerialKiller::serialize(screen, description);
        QCOMPARE(nestedRuns, 0);

        // Now screen outlives its view. Both counts return to the baseline, and serializing screen
        // warns as it does for a client that was never registered.
        root.reset();
        QCOMPARE(SerialKiller::viewCount(), viewsBefore);
        QCOMPARE(SerialKiller::clientCount(), clientsBefore);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no view is registered")));
        SerialKiller::serialize(screen, description);

        // The opposite case: the client dies first while its view is still alive, and the client
        // count must fall all the same.
        auto client = std::make_unique<QObject>();
        QWidget view;
        SerialKiller::registerClient(*client, view);
        QCOMPARE(SerialKiller::clientCount(), clientsBefore + 1);
        client.reset();
        QCOMPARE(SerialKiller::clientCount(), clientsBefore);
    }
};

STORVANE_QTEST(SerialKillerTest)

#include "SerialKillerTest.moc"
