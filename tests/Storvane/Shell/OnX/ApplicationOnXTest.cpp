#include "support/QtTestRegistry.h"
#include "StorvaneTestPaths.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Shell/Document/Launch.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/StartWindow.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/Writer.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// What the X server shows of the window, as the screen holds it, saved as <name>.png in the build's
// screens folder. Answers the picture.
QImage grabFromTheScreen(QWidget &window, const QString &name)
{
    QScreen *screen = window.screen();
    const QImage picture = screen ? screen->grabWindow(window.winId()).toImage() : QImage();
    const QDir folder(STORVANE_SCREENS_DIR);
    if (!picture.isNull() && folder.mkpath(QStringLiteral(".")))
        picture.save(folder.filePath(name + QStringLiteral(".png")), "PNG");
    return picture;
}

int distinctColours(const QImage &picture, const QRect &area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); y += 4)
        for (int x = area.left(); x <= area.right(); x += 4)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

} // namespace

// The application as a person starts it, on a real X server (xvfb-run, the xcb platform): the start
// window and the window that its "Screenplay" tile opens, as the screen shows them.
class ApplicationOnXTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theStartWindowAndAFirstPageOnTheScreen()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        DocumentController application;
        launchApplication(application, {});
        ChooserMainView *chooser = application.chooserWindow();
        QVERIFY(chooser);
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        const QImage start = grabFromTheScreen(*chooser, QStringLiteral("ApplicationOnXStartWindow"));
        QCOMPARE(start.size(), chooser->size() * chooser->devicePixelRatio());
        QVERIFY(distinctColours(start, start.rect()) > 10);

        ChooserPageContainer &templates = *chooser->templatesPageChooser();
        ChooserPage *tile = nullptr;
        for (std::size_t i = 0; i < templates.lastStore().size() && i < templates.pages().size(); ++i)
            if (templates.lastStore()[i].label == u"Screenplay")
                tile = templates.pages()[i];
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QTRY_VERIFY_WITH_TIMEOUT(Document::documents().size() == 1, 10000);
        Document *document = Document::documents().front();
        SVWindow *window = document->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *writer = dynamic_cast<Writer *>(document->shownPane());
        QVERIFY(writer);
        QVERIFY(!writer->editorViews().empty());
        EditorView *editor = writer->editorViews().front();
        // The first page is laid out and its editor shown once the set-up's passes have run.
        QTRY_VERIFY_WITH_TIMEOUT(!editor->pageViews().empty() && editor->isVisible(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!document->mainEditorController()->dispatcher().inExecution(), 5000);
        QTest::qWait(500); // the X server shows what was painted

        const QImage shown = grabFromTheScreen(*window, QStringLiteral("ApplicationOnXDocumentWindow"));
        QCOMPARE(shown.size(), window->size() * window->devicePixelRatio());
        QVERIFY(distinctColours(shown, shown.rect()) > 2);
        // The edits are dropped.
        document->close();
        if (QMessageBox *question = document->closeQuestion())
            question->button(QMessageBox::Discard)->click();
        QTRY_VERIFY_WITH_TIMEOUT(Document::documents().empty(), 5000);
    }

    // The start window's Close ends the application although the window itself refuses to close (it
    // hides). It ends the event loops, so it runs in a process of its own (tests/Storvane/CMakeLists.txt).
    void theStartWindowsCloseEndsTheApplication()
    {
        DocumentController application;
        launchApplication(application, {});
        ChooserMainView *chooser = application.chooserWindow();
        QVERIFY(chooser);
        QVERIFY(QTest::qWaitForWindowExposed(chooser));
        QEventLoop loop;
        QTimer::singleShot(0, chooser, [chooser] { chooser->close(); });
        QTimer::singleShot(5000, &loop, [&loop] { loop.exit(1); });
        QCOMPARE(loop.exec(), 0);
    }
};

STORVANE_QTEST(ApplicationOnXTest)

#include "ApplicationOnXTest.moc"
