/*
 * Checks the start window's tile grid, first alone and then inside a running controller. The grid
 * tests add tiles to a container, commit it, and only then read its pages, captions and last
 * store. Clicks and first-page pictures go through a main queue that the tests move on by hand, so
 * each stage can be looked at before the next one begins. A template's picture takes two steps: a
 * grab paints the tile with the empty page, and the pending queue work then supplies the drawn
 * page. The tests with a whole window create the document world before the controller world, so
 * the queue outlives the controller that uses it.
 */
#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "../../Kit/ScreenGrab.h"

#include "Shell/Document/StartWindow.h"
#include "Shell/Document/TemplateFirstPage.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/DocumentSession.h"
#include "Package/PackageEnvironment.h"

#include "support/QtTestRegistry.h"

#include "Foundation/MainQueue.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A new QImage has uninitialised pixels, so the fill is what makes the picture the same in every
// run.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// A grid as the start window holds it: 600 wide, 252 high, four columns.
struct Grid
{
    // The container keeps a pointer to the mutex, so the mutex has to be declared first: members
    // are built in that order and destroyed in reverse.
    Grid() : container(4, &mutex)
    {
        container.resize(600, 252);
        // Comes after the resize because it reads the new height: 252 - 60 = 192, the row height
        // that the placement test expects.
        container.rowHeight = container.height() - 60;
    }
    ClickMutex mutex;
    ChooserPageContainer container;
};

// Looks through all menus below the tile, since a closed menu may still be a child of it. Null
// means that no menu is open, which is what the tests without a menu check for.
QMenu *openMenu(QWidget &tile)
{
    const auto menus = tile.findChildren<QMenu *>();
    for (QMenu *menu : menus)
        if (menu->isVisible())
            return menu;
    return nullptr;
}

} // namespace

// Each test builds its grid or its worlds as locals, so no tile, click lock or queued step passes
// from one test to the next. A slot ending in _data supplies rows, and QtTest runs the slot of the
// same name once for each row.
class StartWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The cell is 110 by 140, and the smaller of the two ratios scales both sides. For 220 x 200
    // these are 0.5 and 0.7, giving 110 x 100; for 100 x 400 the height decides with 0.35, giving
    // 35 x 140. A picture of 55 x 70 would have a ratio of 2 and keeps its size.
    void tilesAreReducedToTheCellButNeverEnlarged_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<QSizeF>("tile");
        QTest::newRow("small") << QSizeF(55, 70) << QSizeF(55, 70);
        QTest::newRow("wide") << QSizeF(220, 200) << QSizeF(110, 100);
        QTest::newRow("tall") << QSizeF(100, 400) << QSizeF(35, 140);
    }
    void tilesAreReducedToTheCellButNeverEnlarged()
    {
        QFETCH(QSizeF, picture);
        QFETCH(QSizeF, tile);
        QCOMPARE(ChooserPageContainer::tileSize(picture), tile);
    }

    // Four tiles fill one row, whose 192 is less than the minimum height of 222, and there the row
    // is lifted. Six tiles need two rows, 384 high, and get no lift.
    void gridPlacesTilesInRowsFromTheTop_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lift");
        QTest::newRow("four tiles stand 26 higher") << 4 << 26;
        QTest::newRow("six tiles") << 6 << 0;
    }
    void gridPlacesTilesInRowsFromTheTop()
    {
        QFETCH(int, count);
        QFETCH(int, lift);
        Grid grid;
        // This label keeps the tile out of the grid: the page count below is that of the loop
        // alone, and the last store begins with the loop's first tile.
        grid.container.add(std::nullopt, u"New Debug - hidden"_s, false, TilePicture(picture(110, 140)), [] {});
        for (int i = 0; i < count; ++i)
            grid.container.add(std::nullopt, u"Tile %1.storvane"_s.arg(i), false, TilePicture(picture(110, 140)), [] {});
        grid.container.commit();
        QCOMPARE(int(grid.container.pages().size()), count);
        // Rounds up to whole rows of four: 4 tiles give 1 + 3 / 4 = 1, and 6 tiles give 1 + 5 / 4
        // = 2. It holds for a count of one or more.
        const int rows = 1 + (count - 1) / 4;
        const int rowHeight = 192;
        const int height = std::max(rowHeight * rows, 222);
        QCOMPARE(grid.container.documentView()->height(), height);
        // What remains of the width after 40 at either side and four tiles of 110, shared by the
        // three gaps: 80 / 3, about 26.67.
        const qreal gap = (600 - 80 - 440) / 3.0;
        for (int k = 0; k < count; ++k) {
            // Heights count upwards from the bottom, so the first row has the largest base. With
            // six tiles, tile 0 has base 192 and stands at 232, while tile 4 has base 0 and stands
            // at 40.
            const int base = (rows - 1 - k / 4) * rowHeight + lift;
            const QRect expected =
                QRectF(40 + (k % 4) * (110 + gap), base + 40, 110, 140).toAlignedRect();
            QCOMPARE(grid.container.yUpFrame(*grid.container.pages()[k]), expected);
        }
        // Captions drop the extension.
        const auto captions = grid.container.documentView()->findChildren<QLabel *>(u"caption"_s);
        QCOMPARE(captions.front()->text(), u"Tile 0"_s);
        // The store keeps the label as it was given, extension included; only the caption is
        // shortened.
        QCOMPARE(grid.container.lastStore().front().label, u"Tile 0.storvane"_s);
    }

    // Long labels stay in their own cells: no two captions overlap, and each shows what fits of its label
    // (cut in the middle, the whole label as the tool tip); a short label is shown whole.
    void captionsKeepToTheirCells()
    {
        Grid grid;
        const QStringList labels = {u"The Longest Title Anyone Ever Gave A Screenplay.storvane"_s, u"Short.storvane"_s,
                                    u"Another Rather Long Name For A Script.storvane"_s,
                                    u"Screenplay with Acts"_s, u"Novel"_s};
        for (const QString &label : labels)
            grid.container.add(std::nullopt, label, false, TilePicture(picture(110, 140)), [] {});
        grid.container.commit();
        auto captions = grid.container.documentView()->findChildren<QLabel *>(u"caption"_s);
        QCOMPARE(captions.size(), labels.size());
        // Reading order: by row first, then from left to right within a row.
        std::sort(captions.begin(), captions.end(), [](QLabel *a, QLabel *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        for (qsizetype i = 0; i < captions.size(); ++i) {
            QLabel &caption = *captions[i];
            // Measures the text with the caption's own font, because a label that is too narrow
            // clips its text without changing what text() returns.
            const int used = caption.fontMetrics().horizontalAdvance(caption.text());
            QVERIFY2(used <= caption.width(), qPrintable(caption.text()));
            for (qsizetype j = i + 1; j < captions.size(); ++j)
                QVERIFY2(!caption.geometry().intersects(captions[j]->geometry()),
                         qPrintable(caption.text() + u" / "_s + captions[j]->text()));
        }
        // Searches the tool tip as well as the text, since the beginning of a cut label may no
        // longer stand whole in the caption.
        const auto shown = [&captions](const QString &start) {
            for (QLabel *caption : std::as_const(captions))
                if (caption->text().startsWith(start) || caption->toolTip().startsWith(start))
                    return caption;
            return static_cast<QLabel *>(nullptr);
        };
        QCOMPARE(shown(u"Short"_s)->text(), u"Short"_s);
        QCOMPARE(shown(u"Short"_s)->toolTip(), QString());
        QLabel *longest = shown(u"The Longest"_s);
        // Being different from the tool tip shows that the caption was cut; the tool tip has the
        // whole title, though without the extension.
        QVERIFY(longest->text() != longest->toolTip());
        QCOMPARE(longest->toolTip(), u"The Longest Title Anyone Ever Gave A Screenplay"_s);
        QVERIFY(longest->text().contains(QChar(0x2026)));
    }

    // Committing no tiles still gives the document view its minimum height. Cleaning removes the
    // page widgets but not the record of what was last shown, so the two sizes differ afterwards:
    // no pages, one stored entry.
    void anEmptyGridKeepsItsMinimumHeightAndCleaningKeepsTheLastStore()
    {
        Grid grid;
        grid.container.commit();
        QCOMPARE(grid.container.documentView()->height(), 222);
        grid.container.add(u"/a/One.storvane"_s, u"One.storvane"_s, false, TilePicture(), [] {});
        grid.container.commit();
        // An invalid picture stands in as the empty page.
        QCOMPARE(grid.container.pages().front()->size(), QSize(110, 140));
        grid.container.clean();
        QVERIFY(grid.container.pages().empty());
        QCOMPARE(grid.container.lastStore().size(), std::size_t(1));
    }

    // Follows one click through its stages: the tile shrinks, grows back, shows its progress
    // indicator, runs the action and hides the indicator. The queue moves on by exactly one stage
    // at a time, so the checks between the steps fix the order as well as the result.
    void aClickRunsOnceAfterThePressAnimation()
    {
        MainQueueTestDriver queue;
        Grid grid;
        int runs = 0;
        grid.container.add(std::nullopt, u"A"_s, false, TilePicture(picture(110, 140)), [&runs] { ++runs; });
        // Adds ten rather than one, so that the final count also tells which tile ran: 1 means the
        // first alone, 11 would mean both.
        grid.container.add(std::nullopt, u"B"_s, false, TilePicture(picture(110, 140)), [&runs] { runs += 10; });
        grid.container.commit();
        grid.container.show();
        ChooserPage &first = *grid.container.pages()[0];
        ChooserPage &second = *grid.container.pages()[1];
        const QRect resting = first.geometry();
        QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(10, 10));
        // The lock is taken during the click itself, before the queue moves; this is what makes
        // the later click on the other tile come to nothing.
        QVERIFY(grid.mutex.locked);
        queue.advance(ChooserPage::shrinkMs);
        // Five pixels go from every side, so the tile of 110 x 140 is 100 x 130 at its smallest.
        QCOMPARE(first.geometry(), resting.adjusted(5, 5, -5, -5));
        // A second click while the first is handled does nothing.
        QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(10, 10));
        queue.advance(ChooserPage::growMs);
        QCOMPARE(first.geometry(), resting);
        QVERIFY(first.progressIndicator()->isVisible());
        // The indicator is already visible while the action has not run: the action waits for a
        // further delay after the tile is back at its size.
        QCOMPARE(runs, 0);
        queue.advance(ChooserPage::actionDelayMs);
        QCOMPARE(runs, 1);
        queue.advance(ChooserPage::spinnerMs);
        QVERIFY(!first.progressIndicator()->isVisible());
    }

    void releasingOutsideTheTileDoesNothing()
    {
        MainQueueTestDriver queue;
        Grid grid;
        int runs = 0;
        grid.container.add(std::nullopt, u"A"_s, false, TilePicture(picture(110, 140)), [&runs] { ++runs; });
        grid.container.commit();
        grid.container.show();
        ChooserPage &tile = *grid.container.pages()[0];
        QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(10, 10));
        // The release is sent to the tile that took the press, but with a position 20 pixels
        // beyond its right edge.
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(tile.width() + 20, 10));
        // An accepted click runs its action late, so a count of zero would prove nothing before
        // the queue has moved on.
        queue.advance(1000);
        QVERIFY(!grid.mutex.locked);
        QCOMPARE(runs, 0);
    }

    // A menu needs both a path and a false third argument. The example has a path but passes true,
    // and the template has no path, so neither opens one.
    void onlyRecentDocumentsHaveAContextMenu()
    {
        Grid grid;
        QStringList revealed;
        // Replaces the call to the file manager, so that triggering the action only records the
        // path it was given.
        grid.container.showInFileManager = [&revealed](const QString &url) { revealed << url; };
        grid.container.add(u"/a/Recent.storvane"_s, u"Recent.storvane"_s, false, TilePicture(picture(110, 140)), [] {});
        grid.container.add(u"/a/Example.storvane"_s, u"Example"_s, true, TilePicture(picture(110, 140)), [] {});
        grid.container.add(std::nullopt, u"Template"_s, false, TilePicture(picture(110, 140)), [] {});
        grid.container.commit();
        grid.container.show();
        for (std::size_t k : {1u, 2u}) {
            QTest::mouseClick(grid.container.pages()[k], Qt::RightButton, {}, QPoint(10, 10));
            QVERIFY(!openMenu(*grid.container.pages()[k]));
        }
        ChooserPage &recent = *grid.container.pages()[0];
        // Not while a sheet is attached to the window.
        QMessageBox sheet(&grid.container);
        // Has to be set before show(): Qt does not apply a new modality to a window that is
        // already visible.
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        QTest::mouseClick(&recent, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(!openMenu(recent));
        sheet.hide();
        QTest::mouseClick(&recent, Qt::RightButton, {}, QPoint(10, 10));
        QMenu *menu = openMenu(recent);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), u"Show in File Manager"_s);
        menu->actions().front()->trigger();
        QCOMPARE(revealed, QStringList{u"/a/Recent.storvane"_s});
        menu->close();
    }

    // A template without a cover picture shows the first page of a new document of it: ink inside the
    // page, not the empty white page. The page is drawn once, after the frame that first shows its tile,
    // so that the window does not wait for it; that frame shows the empty page.
    void templateTilesShowTheTemplatesFirstPage()
    {
        // Declared before the controller world, and therefore destroyed after it.
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        ChooserPageContainer &templates = *world.controller->chooserWindow()->templatesPageChooser();
        QVERIFY(!templates.pages().empty());
        // Counts dark pixels, leaving out a margin of 3 on each side so that the tile's border
        // does not count as ink. Pixels with a grey value of 160 or more are taken as paper.
        const auto inkInside = [](QWidget &tile) {
            const QImage image = tile.grab().toImage();
            int ink = 0;
            for (int y = 3; y < image.height() - 3; ++y)
                for (int x = 3; x < image.width() - 3; ++x)
                    if (qGray(image.pixel(x, y)) < 160)
                        ++ink;
            return ink;
        };
        // These grabs do two things: they show that the tiles start without ink, and they are the
        // first frames, without which the queue would have no pages to draw.
        for (std::size_t i = 0; i < templates.pages().size(); ++i) {
            const QString label = templates.lastStore()[i].label;
            QVERIFY2(inkInside(*templates.pages()[i]) == 0, qPrintable(label));
        }
        // Draws the pages that the grabs above asked for; the same count must now find ink in
        // every tile.
        documents.queue.runPending();
        for (std::size_t i = 0; i < templates.pages().size(); ++i) {
            const QString label = templates.lastStore()[i].label;
            QVERIFY2(inkInside(*templates.pages()[i]) > 0, qPrintable(label));
        }
        // The empty page has none: the count tells the two apart.
        ClickMutex mutex;
        ChooserPage empty(std::nullopt, QRect(0, 0, 110, 140), false, TilePicture(coverEmptyPage()), [] {}, &mutex,
                          nullptr);
        QCOMPARE(inkInside(empty), 0);
    }

    // A template's first page is drawn without the background tasks (the spelling): they start a thread
    // that reads the dictionary, and the start window waited for it. Other documents keep them.
    void aTemplatesFirstPageStartsNoBackgroundTasks()
    {
        DocumentWorld documents;
        const PackageEnvironment kept = PackageEnvironment::current();
        PackageEnvironment counting = kept;
        int started = 0;
        // Counts the call and then passes it on to the free function of the same name, so a
        // session made under this environment still gets a working manager.
        counting.editorServices.makeBackgroundTaskManager = [&started](PackageManager &manager) {
            ++started;
            return makeBackgroundTaskManager(manager);
        };
        PackageEnvironment::setCurrent(counting);
        QVERIFY(!templateFirstPage(u"Screenplay"_s).isNull());
        QCOMPARE(started, 0);
        DocumentSession::Options options;
        options.chosenTemplate = u"Screenplay"_s;
        auto opened = DocumentSession::openNew(std::move(options));
        QVERIFY(opened.ok());
        // The counterpart to the zero above: an ordinary new document of the same template does go
        // through the counting factory, so the zero was not due to a factory that nobody calls.
        QCOMPARE(started, 1);
        const std::unique_ptr<DocumentSession> session = std::move(opened).value();
        (void)session->close();
        PackageEnvironment::setCurrent(kept);
    }

    void screens()
    {
        DocumentWorld documents;
        ControllerWorld world;
        world.controller->showChooser(true);
        ChooserMainView &window = *world.controller->chooserWindow();
        // The tiles' pictures, rendered after the frame that first shows them.
        const auto withPictures = [&documents](QWidget &shown) -> QWidget & {
            // The order matters: the grab is the frame that asks for the pictures, and the pending
            // work then draws them. Without it the saved screen would show empty pages.
            shown.grab();
            documents.queue.runPending();
            return shown;
        };
        QVERIFY(!saveScreen(withPictures(window), u"StartWindow-empty"_s).isEmpty());
        for (int i = 0; i < 6; ++i)
            world.controller->noteNewRecentDocumentURL(world.path(u"Script %1.storvane"_s.arg(i)));
        // Shows the chooser again so that its grid takes in the six documents just noted. The
        // reference to the window stays in use, so this relies on the controller keeping the same
        // window.
        world.controller->showChooser(true);
        QCOMPARE(window.recentDocumentsPageChooser()->pages().size(), std::size_t(6));
        QVERIFY(!saveScreen(withPictures(window), u"StartWindow-filled"_s).isEmpty());
        const QPalette saved = QApplication::palette();
        QPalette dark = saved;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        QVERIFY(!saveScreen(withPictures(window), u"StartWindow-dark"_s).isEmpty());
        QApplication::setPalette(saved);
        // The window as a person may size it: the grids and the buttons follow.
        for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
            window.resize(size);
            // Lets the posted layout and resize events arrive before any width is read.
            QApplication::processEvents();
            QCOMPARE(window.recentDocumentsPageChooser()->width(), size.width());
            // QRect::right() is the last column inside the rectangle, so 11 stands for a margin of
            // 10: at a width of 1024 the button ends in column 1013, and columns 1014 to 1023 stay
            // free.
            QCOMPARE(window.buttonImport()->geometry().right(), size.width() - 11);
            QVERIFY(!saveScreen(withPictures(window), u"StartWindow-%1x%2"_s.arg(size.width()).arg(size.height())).isEmpty());
        }
    }
};

STORVANE_QTEST(StartWindowTest)

#include "StartWindowTest.moc"
