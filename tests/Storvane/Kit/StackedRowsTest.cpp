/*
 * Drives a controller that shows a stack of rows supplied by its delegate. A reload asks the
 * delegate for fresh rows, puts them into the stack one by one with a notice after each, and asks
 * again whether the add button may show. The tests plant a delegate that logs those calls, then
 * compare the log with the widgets really in the stack. Work that the controller queues waits
 * until the test runs the queue driver, and rows taken out die only when deferred deletions are
 * delivered, so several tests check the state both before and after such a step.
 */
#include "Kit/StackedRows/StackedRowChildView.h"
#include "Kit/StackedRows/StackedRowsDelegate.h"
#include "Kit/StackedRows/StackedRowsViewController.h"

#include "Foundation/MainQueue.h"
#include "Services/DarkMode.h"

#include "ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A growing field that records each request to measure itself again.
class RecordingLineField : public QLineEdit, public AutogrowingField
{
public:
    using QLineEdit::QLineEdit;
    // Counts instead of measuring, so a test can tell no request, one request and a doubled
    // request apart.
    void invalidateIntrinsicContentSize() override { ++invalidations; }
    int invalidations = 0;
};

// A row as the pages build them: a title on the left and a field placed to the row's right edge.
std::unique_ptr<QWidget> titledRow(const QString &title, const QString &text)
{
    // The row is 24 high; a field at y 1 with height 22 leaves one pixel free above and below.
    auto row = std::make_unique<StackedRowChildView>(24);
    auto *label = new QLabel(title, row.get());
    label->setGeometry(0, 2, 70, 20);
    auto *field = new RecordingLineField(text, row.get());
    // The title doubles as the object name, which lets the tab order test find a field by its
    // row's title.
    field->setObjectName(title);
    field->move(0, 1);
    // The label ends at 70 and the field starts at 76, a gap of 6. The delegate here is a
    // temporary that dies with this statement, so whatever keeps the field at the right edge must
    // not depend on it.
    StackedRowsDelegate().respectTrailing(row.get(), field, 76, 22);
    return row;
}

// A delegate that makes the rows it is given and writes down what it is asked.
class RecordingRowsDelegate : public StackedRowsDelegate
{
public:
    // Replaced by tests that want rows. It runs anew for each request and must build new widgets
    // each time, since ownership passes to the caller; the default gives an empty stack.
    std::function<std::vector<std::unique_ptr<QWidget>>()> makeRows = [] {
        return std::vector<std::unique_ptr<QWidget>>{};
    };
    bool offersAdd = true;
    QStringList log;
    // Plain pointers to the rows of the latest request only. They own nothing and dangle once the
    // controller has deleted those rows, so a test that wants to watch old rows must wrap them in
    // QPointer first.
    QList<QWidget *> made;
    QList<QAbstractButton *> clicked;
    // Set by the test: checks that each added row is already in the stack, at its place.
    std::function<void(QWidget *)> checkAddition = [](QWidget *) {};

    // Notes the addresses before the owning pointers leave for the controller, because afterwards
    // the delegate has no other hold on the rows. Clearing the list first makes the numbers in the
    // "added" entries count from 0 in each new set.
    std::vector<std::unique_ptr<QWidget>> views() override
    {
        log << QStringLiteral("views");
        std::vector<std::unique_ptr<QWidget>> rows = makeRows();
        made.clear();
        for (const auto &row : rows)
            made << row.get();
        return rows;
    }
    // Logs the row's place in the latest set. A row that is not from that set would be logged as
    // "added -1" and so fail the comparison of the log.
    void afterAdditionOfView(QWidget *view) override
    {
        log << QStringLiteral("added %1").arg(made.indexOf(view));
        checkAddition(view);
    }
    void addClicked(QAbstractButton *button) override { clicked << button; }
    bool showAdd() override { return offersAdd; }
    void update() override { log << QStringLiteral("update"); }
};

std::vector<std::unique_ptr<QWidget>> rowsTitled(const QStringList &titles)
{
    std::vector<std::unique_ptr<QWidget>> rows;
    for (const QString &title : titles)
        rows.push_back(titledRow(title, QString()));
    return rows;
}

// Looks at direct children only, so the labels and fields inside a row are not counted. A removed
// row that still had the stack as its parent while waiting for deletion would be counted, which is
// how the tests notice leftovers.
QList<QWidget *> rowsOf(const StackedRowsViewController &controller)
{
    return controller.rows()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

// The controller takes ownership. The returned pointer is for the test's use and stays valid only
// while the controller lives and keeps this delegate.
RecordingRowsDelegate *installRecordingDelegate(StackedRowsViewController &controller)
{
    auto delegate = std::make_unique<RecordingRowsDelegate>();
    RecordingRowsDelegate *raw = delegate.get();
    controller.delegate = std::move(delegate);
    return raw;
}

} // namespace

// Qt Test runs each private slot as a test; a slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row.
class StackedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addButtonFollowsTheDelegate_data()
    {
        QTest::addColumn<QString>("delegate"); // none, base, or refusing
        QTest::addColumn<bool>("shown");
        QTest::newRow("no delegate") << "none" << true;
        QTest::newRow("base delegate") << "base" << true;
        QTest::newRow("delegate without add") << "refusing" << false;
    }
    // Checks the button after appearing and again after an explicit reload, since both must reach
    // the same answer. Without a delegate the button shows, just as with the base delegate, and
    // neither case yields any rows.
    void addButtonFollowsTheDelegate()
    {
        QFETCH(QString, delegate);
        QFETCH(bool, shown);
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        if (delegate == QLatin1String("base")) {
            controller.delegate = std::make_unique<StackedRowsDelegate>();
        } else if (delegate == QLatin1String("refusing")) {
            // Must come before show(), because appearing already asks the delegate.
            installRecordingDelegate(controller)->offersAdd = false;
        }
        controller.show();
        QCOMPARE(controller.addButton()->isVisibleTo(&controller), shown);
        controller.reload();
        QCOMPARE(controller.addButton()->isVisibleTo(&controller), shown);
        QVERIFY(rowsOf(controller).isEmpty());
    }

    // Flips the delegate's answer between reloads, from shown to hidden and back, so an answer
    // remembered from the first reload would fail.
    void eachReloadAsksTheDelegateAgain()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        controller.show();
        QVERIFY(controller.addButton()->isVisible());
        delegate->offersAdd = false;
        controller.reload();
        QVERIFY(!controller.addButton()->isVisible());
        delegate->offersAdd = true;
        controller.reload();
        QVERIFY(controller.addButton()->isVisible());
    }

    void reloadedTwiceKeepsOneSetOfRows()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}); };
        controller.show();
        // Taken before the next reload, while the rows are alive: that reload refills the
        // delegate's list, and QPointer turns null when its widget is deleted.
        const QList<QPointer<QWidget>> first(delegate->made.cbegin(), delegate->made.cend());
        controller.reload();
        controller.reload();
        // Compared before deferred deletions are delivered, so the old rows must leave the stack
        // at once and not merely when they die. After three rounds of three rows the layout holds
        // 3 items, not 9.
        QCOMPARE(rowsOf(controller), delegate->made);
        QCOMPARE(controller.rows()->layout()->count(), 3);
        // No event loop runs here to deliver deferred deletions, so they are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QWidget> &gone : first)
            QVERIFY(gone.isNull());
        // The deletions must have taken only the old rows; the latest set is still complete.
        QCOMPARE(rowsOf(controller), delegate->made);
    }

    void rowsAreAddedInOrderEachBeforeItsNotice()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}); };
        QList<int> placesInStack;
        // Runs inside the reload, at the moment of each notice. A failed check leaves only this
        // lambda, but the test is still marked as failed. The controller is not shown in this
        // test, hence isVisibleTo() rather than isVisible().
        delegate->checkAddition = [&controller, &placesInStack](QWidget *view) {
            QCOMPARE(view->parentWidget(), controller.rows());
            QVERIFY(view->isVisibleTo(controller.rows()));
            placesInStack << controller.rows()->layout()->indexOf(view);
        };
        controller.reload();
        // The whole log is compared: one request for rows, then one notice per row in order, and
        // no "update", which belongs to update() and not to a plain reload.
        QCOMPARE(delegate->log, (QStringList{QStringLiteral("views"), QStringLiteral("added 0"),
                                             QStringLiteral("added 1"), QStringLiteral("added 2")}));
        QCOMPARE(placesInStack, (QList<int>{0, 1, 2}));
    }

    void appearingShowsTheTitleAndTheRows_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("named") << std::optional<QString>(QStringLiteral("Arc beats")) << "Arc beats";
        QTest::newRow("no name") << std::optional<QString>() << "";
    }
    // The name is set before the controller appears and must be in the text field afterwards; a
    // missing name gives an empty text.
    void appearingShowsTheTitleAndTheRows()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, shown);
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        controller.name = name;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a")}); };
        controller.show();
        QCOMPARE(controller.nameTextField()->text(), shown);
        QCOMPARE(rowsOf(controller).size(), 1);
        controller.hide();
        controller.show(); // appearing again rebuilds the rows
        // One request per appearance makes 2, yet there is still a single row, because the second
        // set replaces the first.
        QCOMPARE(delegate->log.count(QStringLiteral("views")), 2);
        QCOMPARE(rowsOf(controller).size(), 1);
    }

    void growingFieldsMeasureThemselvesOnTheNextTurn()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a"), QStringLiteral("b")}); };
        controller.show(); // one pass, queued by the reload; appearing queues none of its own
        const QList<RecordingLineField *> fields = controller.rows()->findChildren<RecordingLineField *>();
        QCOMPARE(fields.size(), 2);
        // Still 0 here: the pass sits in the queue, and the fields must not be asked to measure
        // while the reload is running.
        for (RecordingLineField *field : fields)
            QCOMPARE(field->invalidations, 0);
        // Running the queue gives each field exactly one request; a second queued pass would make
        // the count 2.
        driver.runPending();
        for (RecordingLineField *field : fields)
            QCOMPARE(field->invalidations, 1);
    }

    void tabWalksThroughTheNewRowsInPlace()
    {
        MainQueueTestDriver driver;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Made without a parent; adding it to the layout hands it to the window, which deletes it.
        auto *controller = new StackedRowsViewController;
        layout->addWidget(controller);
        auto *below = new QLineEdit(&window);
        layout->addWidget(below);
        RecordingRowsDelegate *delegate = installRecordingDelegate(*controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a"), QStringLiteral("b")}); };
        window.show();
        // Keyboard focus and Tab need an active window, so the test waits for activation before it
        // touches the focus.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        controller->reload(); // rows made after the field below join the focus chain after it
        driver.runPending();
        auto *first = controller->rows()->findChild<QLineEdit *>(QStringLiteral("a"));
        auto *second = controller->rows()->findChild<QLineEdit *>(QStringLiteral("b"));
        QVERIFY(first != nullptr && second != nullptr);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        // The step from the last row to the field below is the telling one: in order of creation
        // the new rows come after that field, so Tab would not lead there unless the controller
        // had moved them forward in the chain.
        QTest::keyClick(second, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), below);
    }

    void addButtonReachesTheDelegate()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        controller.show();
        controller.addButton()->click(); // without a delegate: nothing
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        controller.addButton()->click();
        QCOMPARE(delegate->clicked, (QList<QAbstractButton *>{controller.addButton()}));
        // add() takes any QObject as the sender. One that is no button, or null, must not reach
        // the delegate, so the count stays at the 1 from the real click.
        QObject notAButton;
        controller.add(&notAButton);
        controller.add(nullptr);
        QCOMPARE(delegate->clicked.size(), 1);
    }

    // The delegate hears "update" first, so it can bring its data up to date before it is asked
    // for rows. The rebuild happens even though the controller was not shown.
    void updateTellsTheDelegateBeforeRebuilding()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a")}); };
        controller.update();
        QCOMPARE(delegate->log, (QStringList{QStringLiteral("update"), QStringLiteral("views"), QStringLiteral("added 0")}));
        QCOMPARE(rowsOf(controller).size(), 1);
    }

    void removeAllEmptiesTheStack()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [] { return rowsTitled({QStringLiteral("a"), QStringLiteral("b")}); };
        controller.reload();
        // Kept from before the removal to follow one row to its end: it leaves the children and
        // the layout at once, but is deleted only with the deferred deletions below.
        QPointer<QWidget> row = rowsOf(controller).constFirst();
        controller.removeAll();
        QVERIFY(rowsOf(controller).isEmpty());
        QCOMPARE(controller.rows()->layout()->count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(row.isNull());
    }

    // The click removes the very button whose signal is still being delivered. Deleting it on the
    // spot would return into a dead object, so removed rows must be deleted later.
    void aRowMayRebuildTheStackFromItsOwnSignal()
    {
        MainQueueTestDriver driver;
        StackedRowsViewController controller;
        RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
        delegate->makeRows = [&controller] {
            std::vector<std::unique_ptr<QWidget>> rows;
            auto button = std::make_unique<QPushButton>(QStringLiteral("Delete"));
            // The controller is the context object, so the connection ends with whichever of the
            // two dies first.
            QObject::connect(button.get(), &QPushButton::clicked, &controller, [&controller] { controller.reload(); });
            rows.push_back(std::move(button));
            return rows;
        };
        controller.show();
        auto *button = controller.rows()->findChild<QPushButton *>();
        QVERIFY(button != nullptr);
        button->click();
        // One request from appearing and one from the click.
        QCOMPARE(delegate->log.count(QStringLiteral("views")), 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rowsOf(controller).size(), 1);
    }

    void childViewHasItsHeightAndNoWidthOfItsOwn()
    {
        StackedRowChildView row(22);
        QCOMPARE(row.height, 22.0);
        // Only the height is the row's own. The width is left open: the intrinsic size says so
        // with its marker value, the size hint with a negative width, and the stack decides it.
        QCOMPARE(row.intrinsicContentSize(), QSizeF(StackedRowChildView::noIntrinsicMetric, 22));
        QCOMPARE(row.sizeHint().height(), 22);
        QVERIFY(row.sizeHint().width() < 0);
        // The frame before any layout has placed the row.
        QCOMPARE(row.geometry(), QRect(0, 0, 0, 1));

        QWidget stack;
        auto *layout = new QVBoxLayout(&stack);
        layout->setContentsMargins(0, 0, 0, 0);
        // Without the alignment the layout could spread the spare height; with it, a row in a
        // stack of 200 by 100 gets the full width of 200 but only its own 22 in height.
        layout->setAlignment(Qt::AlignTop);
        auto *inStack = new StackedRowChildView(22);
        layout->addWidget(inStack);
        stack.resize(200, 100);
        stack.show();
        // Lays the row out now instead of waiting for the posted layout request.
        layout->activate();
        QCOMPARE(inStack->geometry(), QRect(0, 0, 200, 22));
    }

    void respectTrailingFollowsTheContainersWidth()
    {
        QWidget container;
        container.resize(200, 30);
        container.show(); // a hidden widget hears of its new size only when shown
        auto *field = new QLineEdit(&container);
        field->move(0, 4);
        StackedRowsDelegate delegate;
        delegate.respectTrailing(&container, field, 30, 22);
        // The margin becomes the left edge and the width is what remains: 200 - 30 = 170. The y of
        // 4 set by move() is kept.
        QCOMPARE(field->geometry(), QRect(30, 4, 170, 22));
        container.resize(300, 30);
        QCOMPARE(field->geometry(), QRect(30, 4, 270, 22));
        container.resize(20, 30); // narrower than the margin
        // 20 - 30 would give -10, so the width stops at 0 while the left edge stays at the margin.
        QCOMPARE(field->geometry(), QRect(30, 4, 0, 22));
    }

    void stackedRowsScreen()
    {
        // Driver, appearance and controller are made anew in each round, so nothing from the light
        // picture carries over into the dark one.
        for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            MainQueueTestDriver driver;
            ApplicationAppearance fixture(appearance);
            StackedRowsViewController controller;
            QPalette palette = ApplicationAppearance::paletteFor(appearance);
            // Text on buttons takes the colour of window text, so the add button suits the
            // palette's background.
            palette.setColor(QPalette::ButtonText, palette.color(QPalette::WindowText));
            controller.setPalette(palette);
            controller.setAutoFillBackground(true);
            controller.name = QStringLiteral("Arc beats");
            RecordingRowsDelegate *delegate = installRecordingDelegate(controller);
            delegate->makeRows = [] {
                std::vector<std::unique_ptr<QWidget>> rows;
                rows.push_back(titledRow(QStringLiteral("Beginning"), QStringLiteral("Leaves the village")));
                rows.push_back(titledRow(QStringLiteral("Middle"), QStringLiteral("Loses the map")));
                rows.push_back(titledRow(QStringLiteral("End"), QStringLiteral("Comes home")));
                return rows;
            };
            controller.resize(320, 160);
            controller.show();
            driver.runPending();
            // Settles the frames now, since they are read directly below.
            controller.layout()->activate();
            const QList<QWidget *> rows = rowsOf(controller);
            QCOMPARE(rows.size(), 3);
            for (int i = 0; i < rows.size(); ++i) {
                QCOMPARE(rows[i]->geometry().height(), 24);
                QCOMPARE(rows[i]->geometry().width(), controller.rows()->width());
                // bottom() is the last pixel inside a frame: a row at 0 with height 24 ends at 23,
                // so the next may start at 24 without overlapping.
                if (i > 0)
                    QVERIFY(rows[i]->geometry().top() > rows[i - 1]->geometry().bottom());
            }
            QVERIFY(controller.rows()->geometry().top() > controller.nameTextField()->geometry().bottom());
            // An empty result from saving the picture counts as a failure.
            QVERIFY(!saveScreen(controller, appearance == Appearance::Dark ? QStringLiteral("stacked-rows-dark")
                                                                           : QStringLiteral("stacked-rows-light"))
                         .isEmpty());
        }
    }
};

STORVANE_QTEST(StackedRowsTest)

#include "StackedRowsTest.moc"
