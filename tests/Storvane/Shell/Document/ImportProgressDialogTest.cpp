#include "Shell/Document/ImportProgressDialog.h"

#include "support/QtTestRegistry.h"

#include "Foundation/MainQueue.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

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
        queue.advance(ImportProgressDialog::showAfterMs - 1);
        progress.report(0.2);
        QVERIFY(!progress.dialog());
        queue.advance(1);
        progress.report(0.4);
        QVERIFY(progress.dialog());
        QVERIFY(progress.dialog()->isVisible());
        QCOMPARE(progress.dialog()->windowModality(), Qt::ApplicationModal);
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
        progress.report(0.9);
        QVERIFY2(progress.isCancelled(), "stays cancelled while the import winds down");
        QVERIFY(progress.dialog()->isVisible());
    }
};

STORVANE_QTEST(ImportProgressDialogTest)

#include "ImportProgressDialogTest.moc"
