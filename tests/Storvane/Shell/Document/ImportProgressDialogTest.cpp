/*
 * Runs an ImportProgressDialog on a main queue whose clock moves by advance(), and checks when its
 * QProgressDialog appears, how the bar follows report() and how a click on Cancel is remembered.
 * The tests make the MainQueueTestDriver before the dialog and then alternate advance() with
 * report(), because the outcome of a report depends on the time that has passed. dialog() stays
 * null until a report comes late enough.
 */
#include "Shell/Document/ImportProgressDialog.h"

#include "support/QtTestRegistry.h"

#include "Foundation/MainQueue.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ImportProgressDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsOnlyOnceTheImportHasRunHalfASecond()
    {
        MainQueueTestDriver queue;
        QWidget parent;
        ImportProgressDialog progress(&parent, QStringLiteral("Importing"));
        progress.report(0);
        // One millisecond short of the threshold, so the report of 0.2 must not bring up a dialog.
        // The further 1 ms lands exactly on showAfterMs, and the report of 0.4 then does: the
        // limit itself counts as late enough.
        queue.advance(ImportProgressDialog::showAfterMs - 1);
        progress.report(0.2);
        QVERIFY(!progress.dialog());
        queue.advance(1);
        progress.report(0.4);
        QVERIFY(progress.dialog());
        QVERIFY(progress.dialog()->isVisible());
        QCOMPARE(progress.dialog()->windowModality(), Qt::ApplicationModal);
        // The bar counts in thousandths of the whole import: 0.4 of 1000 is 400.
        QCOMPARE(progress.dialog()->value(), 400);
        QCOMPARE(progress.dialog()->maximum(), 1000);
        progress.report(1);
        QVERIFY2(progress.dialog()->isVisible(), "kept until the import ends");
        QVERIFY(!progress.isCancelled());
    }

    void aShortImportShowsNothing()
    {
        MainQueueTestDriver queue;
        ImportProgressDialog progress(nullptr, QStringLiteral("Importing"));
        // Eleven reports 40 ms apart: the last one, the finished import, comes at 400 ms, still
        // within the half second.
        for (int step = 0; step <= 10; ++step) {
            progress.report(step / 10.0);
            queue.advance(40);
        }
        QVERIFY(!progress.dialog());
        QVERIFY(!progress.isCancelled());
    }

    void itsCancelButtonCancelsTheImport()
    {
        MainQueueTestDriver queue;
        ImportProgressDialog progress(nullptr, QStringLiteral("Importing"));
        queue.advance(ImportProgressDialog::showAfterMs);
        progress.report(0.1);
        QVERIFY(progress.dialog());
        QPushButton *cancel = progress.dialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QVERIFY(!progress.isCancelled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(progress.isCancelled());
        // A QProgressDialog by default resets and hides itself when cancelled. This one has to
        // stay on screen and keep its cancelled state while further reports come in.
        progress.report(0.9);
        QVERIFY2(progress.isCancelled(), "stays cancelled while the import winds down");
        QVERIFY(progress.dialog()->isVisible());
    }

    // Reports come with every paragraph and every page: the bar moves, and the event loop runs, a few
    // times a second; the end of a stage shows at once.
    void theBarMovesAFewTimesASecondAndAtTheEndOfAStage()
    {
        MainQueueTestDriver queue;
        ImportProgressDialog progress(nullptr, QStringLiteral("Importing"));
        queue.advance(ImportProgressDialog::showAfterMs);
        progress.report(0.1);
        QVERIFY(progress.dialog());
        QCOMPARE(progress.dialog()->value(), 100);
        // Only 10 ms after the bar moved to 100, the report of 0.2 is passed over; 200 ms later
        // the report of 0.3 gets through as 300.
        queue.advance(10);
        progress.report(0.2);
        QCOMPARE(progress.dialog()->value(), 100);
        queue.advance(200);
        progress.report(0.3);
        QCOMPARE(progress.dialog()->value(), 300);
        queue.advance(1);
        // A stage maps its own 0 to 1 onto the given span: report(1) is 0.3 + 1 * 0.2 = 0.5, thus
        // 500. It comes 1 ms after the last move and shows all the same, as it ends the stage.
        progress.setStage(0.3, 0.5);
        progress.report(1);
        QCOMPARE(progress.dialog()->value(), 500);
        queue.advance(1);
        // Half of this stage is 0.3 + 0.5 * 0.2 = 0.4, or 400, which is less than the 500 already
        // shown.
        progress.report(0.5);
        QVERIFY2(progress.dialog()->value() == 500, "the bar never goes back");
    }

    // While a held stage runs (the window's first layout), no report runs a timer that is due, though
    // the bar moves and the Cancel button is heard.
    void aHeldStageRunsNoTimer()
    {
        MainQueueTestDriver queue;
        ImportProgressDialog progress(nullptr, QStringLiteral("Importing"));
        queue.advance(ImportProgressDialog::showAfterMs);
        progress.report(0.1);
        QVERIFY(progress.dialog());
        progress.setStage(0.3, 1);
        progress.holdTimersDuringStage();
        bool fired = false;
        QTimer due;
        due.setSingleShot(true);
        QObject::connect(&due, &QTimer::timeout, [&fired] { fired = true; });
        due.start(1);
        // QTimer runs on real time, not on the test queue. Sleeping without an event loop leaves
        // the 1 ms timer overdue, so it would fire as soon as a report let timers run.
        QTest::qSleep(20);
        for (int step = 1; step <= 5; ++step) {
            queue.advance(150);
            progress.report(step / 10.0);
        }
        // The last report, 0.5 of the stage from 0.3 to 1, gives 0.3 + 0.5 * 0.7 = 0.65, hence the
        // 650 below.
        QVERIFY2(!fired, "a timer ran inside the held stage");
        QCOMPARE(progress.dialog()->value(), 650);
        QVERIFY(progress.dialog()->isVisible());
    }
};

STORVANE_QTEST(ImportProgressDialogTest)

#include "ImportProgressDialogTest.moc"
