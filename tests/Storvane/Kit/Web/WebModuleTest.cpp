#include "Kit/Web/WebModule.h"

#include "support/QtTestRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The loader's failures, which the report area and the campaign window show or log: no module where it is
// looked for, and a file of that name that is no module. (Its success is in the report and campaign tests,
// which load the build's module and would bring the web engine into this process.)
class WebModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aMissingModuleIsNamedInTheError()
    {
        QTemporaryDir empty;
        const Result<WebModule *, Failure> loaded = loadWebModule({empty.path()});
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().message().contains(QStringLiteral("libStorvaneWebView.so")),
                 qPrintable(loaded.error().message()));
        QVERIFY2(loaded.error().message().contains(QStringLiteral("not installed")), qPrintable(loaded.error().message()));
    }

    void aFileThatIsNoModuleIsRefusedWithItsPath()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("libStorvaneWebView.so"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
        file.close();
        QTemporaryDir empty;
        // The first folder that holds the file decides; an empty one before it is passed over.
        const Result<WebModule *, Failure> loaded = loadWebModule({empty.path(), folder.path()});
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().message().contains(QStringLiteral("could not be loaded")),
                 qPrintable(loaded.error().message()));
        QVERIFY2(loaded.error().message().contains(path), qPrintable(loaded.error().message()));
    }

    // Without contexts shared from the application's start the engine would end the process with its
    // first page: the module is not loaded, and the error says why, before any folder is looked at.
    void anApplicationThatDidNotPrepareTheEngineGetsAnError()
    {
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        // Qt warns of each change of the attribute once the application exists.
        const char *late = "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.";
        QTest::ignoreMessage(QtWarningMsg, late);
        QTest::ignoreMessage(QtWarningMsg, late);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, false);
        QTemporaryDir empty;
        const Result<WebModule *, Failure> loaded = loadWebModule({empty.path()});
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
        QVERIFY(!loaded.ok());
        QVERIFY2(loaded.error().message().contains(QStringLiteral("did not prepare the web engine")),
                 qPrintable(loaded.error().message()));
    }
};

STORVANE_QTEST(WebModuleTest)

#include "WebModuleTest.moc"
