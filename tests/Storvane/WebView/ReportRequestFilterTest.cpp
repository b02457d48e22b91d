/*
 * Checks which URLs a report page may load when the filter holds a list of folders. One set-up
 * step builds a small tree of folders, empty files and symbolic links, and the data rows then pair
 * a folder and a URL with the expected answer. The rows show that a path is judged by where it
 * really leads, after links and dots are resolved, and not by its spelling. A file that does not
 * exist is refused as well, so the rows that expect true depend on the tree being complete.
 */
#include "WebView/ReportRequestFilter.h"

#include "support/QtTestRegistry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

class ReportRequestFilterTest : public QObject
{
    Q_OBJECT

private:
    QString m_root;

    QString path(const QString &relative) const { return m_root + u'/' + relative; }

    // Makes an empty file. QVERIFY leaves only this helper, so a failure is recorded but
    // initTestCase goes on.
    void touch(const QString &relative)
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_root = TestEnvironment::home() + QStringLiteral("/filter");
        for (const char *folder : {"allowed", "allowed/deeper", "allowedness", "outside"})
            QVERIFY(QDir().mkpath(path(QString::fromLatin1(folder))));
        touch(QStringLiteral("allowed/picture.png"));
        touch(QStringLiteral("allowed/deeper/picture.png"));
        touch(QStringLiteral("allowedness/picture.png"));
        touch(QStringLiteral("outside/secret.png"));
        // The first path is the target, the second the new link. QFile::link does not replace an
        // existing file, so the tree has to be new in each run.
        QVERIFY(QFile::link(path(QStringLiteral("outside/secret.png")), path(QStringLiteral("allowed/link-out.png"))));
        QVERIFY(QFile::link(path(QStringLiteral("allowed/picture.png")), path(QStringLiteral("allowed/link-in.png"))));
        QVERIFY(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("allowed/folder-out"))));
        // A folder given through a link of its own.
        QVERIFY(QFile::link(path(QStringLiteral("allowed")), path(QStringLiteral("allowed-link"))));
    }

    void allows_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        const auto file = [this](const char *relative) { return QUrl::fromLocalFile(path(QString::fromLatin1(relative))); };
        const QString allowed = path(QStringLiteral("allowed"));
        QTest::newRow("file in the folder") << allowed << file("allowed/picture.png") << true;
        QTest::newRow("file deeper in the folder") << allowed << file("allowed/deeper/picture.png") << true;
        QTest::newRow("link that stays inside") << allowed << file("allowed/link-in.png") << true;
        // The folder has to be resolved like the URL; compared as written, allowed-link is no
        // prefix of allowed/picture.png.
        QTest::newRow("folder given through a link") << path(QStringLiteral("allowed-link")) << file("allowed/picture.png")
                                                     << true;
        QTest::newRow("link that leads out") << allowed << file("allowed/link-out.png") << false;
        QTest::newRow("linked folder that leads out") << allowed << file("allowed/folder-out/secret.png") << false;
        QTest::newRow("file outside") << allowed << file("outside/secret.png") << false;
        // The path allowedness begins with the letters of allowed, so a comparison without the
        // separator would let it in.
        QTest::newRow("folder whose name starts alike") << allowed << file("allowedness/picture.png") << false;
        QTest::newRow("climbing out with ..") << allowed << file("allowed/../outside/secret.png") << false;
        // Only what lies below the folder may load, not the folder.
        QTest::newRow("the folder itself") << allowed << file("allowed") << false;
        QTest::newRow("file that does not exist") << allowed << file("allowed/missing.png") << false;
        QTest::newRow("folder that does not exist") << path(QStringLiteral("missing")) << file("allowed/picture.png")
                                                    << false;
        QTest::newRow("no folder") << QString() << file("allowed/picture.png") << false;
        // The last three rows have no file URL, so no folder can cover them.
        QTest::newRow("remote") << allowed << QUrl(QStringLiteral("https://example.com/picture.png")) << false;
        QTest::newRow("data") << allowed << QUrl(QStringLiteral("data:text/plain,hello")) << false;
        QTest::newRow("resource") << allowed << QUrl(QStringLiteral("qrc:/picture.png")) << false;
    }

    void allows()
    {
        QFETCH(QString, folder);
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        ReportRequestFilter filter;
        // The empty entry in front shows that it neither opens anything nor hides the folder after
        // it. In the row without a folder both entries are empty, and nothing is allowed.
        filter.setFolders({QString(), folder});
        QCOMPARE(filter.allows(url), allowed);
    }

    void emptyFoldersAreLeftOut()
    {
        ReportRequestFilter filter;
        filter.setFolders({QString(), QStringLiteral("/a"), QString()});
        QCOMPARE(filter.folders(), QStringList{QStringLiteral("/a")});
    }
};

STORVANE_QTEST(ReportRequestFilterTest)

#include "ReportRequestFilterTest.moc"
