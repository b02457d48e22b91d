#include "Kit/Web/WebModule.h"

#include "support/QtTestRegistry.h"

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
};

STORVANE_QTEST(WebModuleTest)

#include "WebModuleTest.moc"
