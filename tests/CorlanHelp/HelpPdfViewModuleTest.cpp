#include "HelpManagerTestSupport.h"
#include "HelpTestSupport.h"

#include "CQHelp.h"
#include "CQHelpPdfView.h"
#include "CQMacHelpViewerController.h"

#include "Kit/ScreenGrab.h"
#include "StorvaneTestPaths.h"
#include "support/QtTestRegistry.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

const QString helpPdfViewModuleName = u"libCorlanHelpPdfView.so"_s;

QString builtHelpPdfViewModuleFolder()
{
    return QFileInfo(CORLAN_HELP_PDF_VIEW_MODULE).path();
}

// Puts a file named as the module into `folder`: `bytes` as they are, or a copy of `original`.
QString plantHelpPdfViewModule(const QString &folder, const QByteArray &bytes, const QString &original = {})
{
    const QString path = QDir(folder).filePath(helpPdfViewModuleName);
    if (!original.isEmpty())
        return QFile::copy(original, path) ? path : QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

// The manual's pages come from a module that no library links, loaded when the viewer is made. A module
// that cannot serve leaves a window that says why where the pages would be, and everything else of the
// manual working: never a crash.
class HelpPdfViewModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Found beside the framework's library, loaded once, and its view shows every page below the one
    // before, fitted to the width of the window.
    void theModuleIsFoundAndLoadedOnce()
    {
        const Result<CQHelpPdfViewModule *, Failure> first = loadHelpPdfViewModule();
        QVERIFY2(first.ok(), first.ok() ? "" : qPrintable(first.error().message()));
        const Result<CQHelpPdfViewModule *, Failure> second = loadHelpPdfViewModule();
        QVERIFY(second.ok());
        QCOMPARE(first.value(), second.value());

        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        QVERIFY(viewer.pdfView());
        QCOMPARE(viewer.pagesProblem(), QString());
        QVERIFY(!viewer.findChild<QLabel *>(u"helpPagesProblem"_s));
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        QAbstractScrollArea &pages = viewer.pdfView()->scrollArea();
        QVERIFY(viewer.splitter().isAncestorOf(&pages));
        QVERIFY(pages.isVisible());
        QCOMPARE(viewer.pdfView()->document(), viewer.pdfDocument());
        QVERIFY(HelpTestSupport::viewerPagesRendered(viewer));

        // Every page in one scroll, and no page wider than the view.
        const int pageCount = viewer.pdfDocument()->pageCount();
        QVERIFY(pageCount > 2);
        QCOMPARE(pages.horizontalScrollBar()->maximum(), 0);
        const int narrow = pages.verticalScrollBar()->maximum();
        QVERIFY2(narrow > (pageCount - 1) * pages.viewport()->height(), qPrintable(QString::number(narrow)));
        // Fitted to the width: a wider window shows larger pages.
        viewer.resize(1300, 720);
        QTRY_VERIFY(pages.verticalScrollBar()->maximum() > narrow);
        QCOMPARE(pages.horizontalScrollBar()->maximum(), 0);
    }

    // The folders are searched in their order: one without the module is passed over.
    void aLaterFolderServes()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        CQMacHelpViewerController viewer({empty.path(), builtHelpPdfViewModuleFolder()});
        QVERIFY2(viewer.pdfView(), qPrintable(viewer.pagesProblem()));
    }

    // Missing, empty, not a library, or a library of something else: the window names the file and why
    // where the pages would be; the outline, the search and the jumps to a section or a hit still work.
    void aModuleThatCannotServeLeavesTheManualWithoutPages()
    {
        QTemporaryDir empty, zeroBytes, garbage, foreign;
        QVERIFY(empty.isValid() && zeroBytes.isValid() && garbage.isValid() && foreign.isValid());
        const QString zeroBytesPath = plantHelpPdfViewModule(zeroBytes.path(), {});
        const QString garbagePath = plantHelpPdfViewModule(garbage.path(), "not a library");
        QVERIFY(!zeroBytesPath.isEmpty() && !garbagePath.isEmpty());
        // A Qt plugin that loads but provides another interface.
        const QString imagePlugin = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).filePath(u"imageformats/libqgif.so"_s);
        const QString foreignPath = plantHelpPdfViewModule(foreign.path(), {}, imagePlugin);

        struct Case
        {
            const char *name;
            QStringList folders;
            QStringList named; // what the message must hold
        };
        QList<Case> cases{
            {"no folder", {}, {helpPdfViewModuleName, u"not installed"_s}},
            {"missing", {empty.path()}, {helpPdfViewModuleName, u"not installed"_s}},
            {"empty file", {zeroBytes.path()}, {zeroBytesPath}},
            // A broken module stops the search: a working one further on is not taken in its place.
            {"not a library", {garbage.path(), builtHelpPdfViewModuleFolder()}, {garbagePath}},
        };
        if (!foreignPath.isEmpty())
            cases.append({"another plugin", {foreign.path()}, {foreignPath, u"not the manual's page viewer"_s}});

        for (const Case &failing : cases) {
            const QByteArray name(failing.name);
            CQMacHelpViewerController viewer(failing.folders);
            viewer.resize(1000, 720);
            QVERIFY2(!viewer.pdfView(), name);
            for (const QString &part : failing.named)
                QVERIFY2(viewer.pagesProblem().contains(part), qPrintable(name + ": " + viewer.pagesProblem()));
            auto *shown = viewer.findChild<QLabel *>(u"helpPagesProblem"_s);
            QVERIFY2(shown, name);
            QCOMPARE(shown->text(), viewer.pagesProblem());
            QVERIFY2(viewer.splitter().isAncestorOf(shown), name);

            viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder(), u"AnalyzeCast"_s);
            QVERIFY2(viewer.isVisible() && shown->isVisible(), name);
            QVERIFY2(viewer.pdfDocument(), name);
            QVERIFY2(viewer.tableOfContentsModel().rowCount() > 0, name);
            QVERIFY2(viewer.pageRectInViewport(0).isEmpty(), name);
            viewer.revealSectionIdentifier(u"OrganizeProps"_s);
            viewer.searchField().setText(u"scene"_s);
            QVERIFY2(viewer.currentSelectionsForSearchStrings() && !viewer.currentSelectionsForSearchStrings()->isEmpty(),
                     name);
            viewer.tableOfContents().selectionModel()->select(viewer.tableOfContentsModel().index(0, 0),
                                                              QItemSelectionModel::ClearAndSelect);
            QCOMPARE(viewer.currentHitIndex(), 0);
            QVERIFY2(viewer.currentHitRectsInViewport().isEmpty(), name);
            if (failing.folders.isEmpty())
                QVERIFY(!saveScreen(viewer, u"HelpViewer-without-pages"_s).isEmpty());
        }
        if (foreignPath.isEmpty())
            QSKIP("Qt's GIF plugin is not installed: the case of another plugin was not run");
    }

    // The help manager writes what the window shows to the application's log, naming the file; a viewer
    // with its pages writes nothing.
    void theLogNamesTheModuleThatCannotServe()
    {
        HelpManagerTestSupport::TestHelpDelegate delegate;
        CQHelp help{std::make_unique<CQFixedReachability>(true)};
        help.startWithDelegate(&delegate);
        QTemporaryDir empty;
        QVERIFY(empty.isValid());

        CQMacHelpViewerController working;
        help.openManualInViewer(working, HelpTestSupport::bundledManualFolder(), std::nullopt);
        QCOMPARE(delegate.logged, QStringList());

        CQMacHelpViewerController withoutPages({empty.path()});
        help.openManualInViewer(withoutPages, HelpTestSupport::bundledManualFolder(), u"AnalyzeCast"_s);
        QVERIFY(withoutPages.pdfDocument());
        QCOMPARE(delegate.logged, QStringList{withoutPages.pagesProblem()});
        QVERIFY2(delegate.logged.constFirst().contains(helpPdfViewModuleName), qPrintable(delegate.logged.constFirst()));
        help.startWithDelegate(nullptr);
    }
};

STORVANE_QTEST(HelpPdfViewModuleTest)

#include "HelpPdfViewModuleTest.moc"
