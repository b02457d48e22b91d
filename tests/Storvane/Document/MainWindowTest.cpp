/*
 * Shows a real main window, checks its title, then runs the event loop until it quits with exit
 * code zero.
 */
#include "Document/MainWindow.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensTitledStorvaneAndQuitsCleanly()
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Storvane"));
        // Queued before exec, because quit has no effect until a loop runs.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(window.close());
    }
};

STORVANE_QTEST(MainWindowTest)

#include "MainWindowTest.moc"
