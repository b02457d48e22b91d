#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "Kit/Window/SVWindow.h"
#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"

#include "support/QtTestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void makeHelpMenuFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
}

} // namespace

class HelpMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Help ▸ Storvane Help asks the services for the manual from every document window.
    void theHelpMenuOpensTheManual()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        SVWindow &window = *Document::documents().front()->mainWindow();
        QVERIFY(world.services->log.filter(u"manual"_s).isEmpty());
        window.menuAction(MenuItemId::showManual).trigger();
        QCOMPARE(world.services->log.filter(u"manual"_s), QStringList{u"manual"_s});
    }

    // Help ▸ Newsletter offers the sign-up sheet on request, also after the writer has been asked (and
    // declined) at launch; the Help menu carries no developer entry.
    void theHelpMenuOffersTheNewsletterAndNoDeveloperEntry()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        world.controller->newDocument();
        documents.settle();
        SVWindow &window = *Document::documents().front()->mainWindow();
        QAction &newsletter = window.menuAction(MenuItemId::showNewsletter);
        QVERIFY(newsletter.isEnabled());
        newsletter.trigger();
        newsletter.trigger();
        QCOMPARE(world.services->log.filter(u"newsletterSheet"_s).size(), 2);
        const auto menus = newsletter.associatedObjects();
        bool inAMenu = false;
        for (QObject *object : menus)
            if (auto *menu = qobject_cast<QMenu *>(object)) {
                inAMenu = true;
                for (const QAction *each : menu->actions())
                    QVERIFY2(!each->text().contains(u"Monkey"_s), qPrintable(each->text()));
            }
        QVERIFY(inAMenu);
    }

    // The bundled manual is the first folder holding a "manual.pdf": beside the program before the
    // installed copy; a folder without the PDF (or a file named like the folder) does not count.
    void theBundledManualIsTheFirstFolderWithItsPdf_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("expected"); // index into the two folders asked, -1 for none
        QTest::newRow("beside the program") << QStringList{u"build/manual/manual.pdf"_s} << 0;
        QTest::newRow("installed only") << QStringList{u"share/manual/manual.pdf"_s} << 1;
        QTest::newRow("both: the build's") << QStringList{u"build/manual/manual.pdf"_s, u"share/manual/manual.pdf"_s} << 0;
        QTest::newRow("info.json without the PDF")
            << QStringList{u"build/manual/info.json"_s, u"share/manual/manual.pdf"_s} << 1;
        QTest::newRow("a folder named manual.pdf") << QStringList{u"build/manual/manual.pdf/x"_s} << -1;
        QTest::newRow("nothing") << QStringList{} << -1;
    }

    void theBundledManualIsTheFirstFolderWithItsPdf()
    {
        QFETCH(QStringList, files);
        QFETCH(int, expected);
        QTemporaryDir root;
        for (const QString &file : files)
            makeHelpMenuFile(root.filePath(file));
        const QStringList folders{root.filePath(u"build/manual"_s), root.filePath(u"share/manual"_s)};
        const std::optional<QString> found = LaunchServices::manualIn(folders);
        if (expected < 0) {
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(QDir(*found).canonicalPath(), QDir(folders[expected]).canonicalPath());
    }
};

STORVANE_QTEST(HelpMenuTest)

#include "HelpMenuTest.moc"
