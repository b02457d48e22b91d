#include "support/QtTestRegistry.h"

#include <QCoreApplication>
#include <QTest>

#include <unistd.h>

// The test main prepares the engine as the application's main does (WebEngineStartup).
class WebEngineStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharesOpenGlContexts() { QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)); }

    void turnsTheSandboxOffUnderRootOnly()
    {
        const QStringList flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts);
        // Once, although the test environment sets it too.
        QCOMPARE(flags.count(QStringLiteral("--no-sandbox")), geteuid() == 0 ? 1 : 0);
    }
};

STORVANE_QTEST(WebEngineStartupTest)

#include "WebEngineStartupTest.moc"
