#include "Storvane/Kit/Panes/SavedScreenplay.h"

#include "StorvaneTestPaths.h"
#include "support/QtTestRegistry.h"

#include "Model/BaseItem.h"
#include "Package/PackageEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The libraries a process has mapped, one path a line, from its memory map.
QStringList mappedLibraries(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QStringList libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash < 0 || !line.contains(".so"))
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (!libraries.contains(path))
            libraries << path;
    }
    return libraries;
}

} // namespace

// The program as a user starts it, in a process of its own with a private home: once its first window
// has been drawn, nothing of the web engine is mapped. The engine comes with the first report or campaign
// (the web module); a library of the launch that links it again would bring Chromium, Qt Quick and their
// dozens of libraries into every start.
class LaunchLibrariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWebEngineWaitsForItsFirstPage_data()
    {
        QTest::addColumn<bool>("withScreenplay");
        QTest::addColumn<QString>("window");
        QTest::newRow("start window") << false << QStringLiteral("ChooserMainView");
        QTest::newRow("a screenplay's window") << true << QStringLiteral("SVWindow");
    }
    void theWebEngineWaitsForItsFirstPage()
    {
        QFETCH(bool, withScreenplay);
        QFETCH(QString, window);
        QTemporaryDir home;
        QStringList arguments;
        if (withScreenplay) {
            const QString package = home.filePath(QStringLiteral("Script.storvane"));
            SavedScreenplay::installIdleEditingEnvironment();
            const QString failure = SavedScreenplay::save(package);
            PackageEnvironment::setCurrent({});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            arguments << package;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TMPDIR"), home.path());
        environment.insert(QStringLiteral("STORVANE_REPORT_FIRST_FRAME"), QStringLiteral("1"));
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardErrorFile(QProcess::nullDevice());
        program.start(STORVANE_PROGRAM, arguments);
        QVERIFY(program.waitForStarted(30000));
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        // The program may write other lines first.
        const auto frameLine = [&output] {
            const qsizetype at = output.indexOf("first frame ");
            const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
            return end < 0 ? QByteArray() : output.mid(at, end - at);
        };
        while (frameLine().isEmpty() && waited.elapsed() < 60000 && program.state() == QProcess::Running) {
            program.waitForReadyRead(1000);
            output += program.readAllStandardOutput();
        }
        const QStringList libraries = mappedLibraries(program.processId());
        program.kill();
        program.waitForFinished(30000);

        QVERIFY2(frameLine().startsWith("first frame " + window.toLatin1() + ' '), output.constData());
        // The map was read: the program's own libraries are in it.
        QVERIFY2(libraries.filter(QStringLiteral("libStorvaneShell.so")).size() == 1, qPrintable(libraries.join(u'\n')));
        // Nor are the modules that come with the first marked revision report (Qt Qml), the first
        // request for speech (Qt TextToSpeech) and the first showing of the manual (Qt PdfWidgets).
        const QStringList later{QStringLiteral("libQt6WebEngine"), QStringLiteral("libQt6Quick"),
                                QStringLiteral("libStorvaneWebView"), QStringLiteral("libQt6Qml"),
                                QStringLiteral("libStorvaneCoreDiffEngine"), QStringLiteral("libQt6TextToSpeech"),
                                QStringLiteral("libStorvaneSpeech"), QStringLiteral("libQt6PdfWidgets"),
                                QStringLiteral("libCorlanHelpPdfView")};
        for (const QString &library : libraries) {
            for (const QString &name : later)
                QVERIFY2(!library.contains(name), qPrintable(library));
        }
    }
};

STORVANE_QTEST(LaunchLibrariesTest)

#include "LaunchLibrariesTest.moc"
