/*
 * Checks how the Write pane looks and wires itself up when it appears, and what it leaves behind
 * when its window closes. Each test builds its own WriteWorld, which supplies the document, its
 * window, the controller and the pane's Writer, so nothing carries over between tests. The tests
 * then compare the controller's delegate lists, the widgets' geometry and the values in the pane
 * description with what is expected. Where the pane finishes its work from the event queue, a test
 * has to call settle() before it looks at the result.
 */
#include "WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Panes/PaneContainer.h"
#include "Panes/Write/PaneView.h"
#include "Panes/Write/WriteBackgroundView.h"
#include "Panes/Write/WriteInspectorColumn.h"
#include "Panes/Write/WriteOutlineColumn.h"
#include "Panes/Write/Writer.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorObserver.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorSpelling.h"
#include "Editor/EditorTyping.h"
#include "Model/Page.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"

#include "Foundation/NotificationCenter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace {

// The delegates of the controller that the pane registered, named, in the controller's order.
QStringList paneRegistrations(EditorController &controller, Writer &writer)
{
    // A delegate that matches no branch is skipped, so the list covers the controller's observer
    // and the parts of the given writer; a delegate belonging to another pane adds no name. A
    // delegate registered twice adds its name twice, which is how the callers notice duplicates.
    QStringList names;
    for (EditorDelegate *delegate : controller.delegates().allDelegates()) {
        // The editor and the writer are recognised by this untyped id, the observer and the two
        // columns by the delegate object itself. The id has to be the very address of the
        // EditorView or the Writer, because the comparison is between plain pointers.
        const void *id = delegate->editorDelegateId();
        if (delegate == controller.coreDataObserver())
            names << QStringLiteral("observer");
        else if (std::any_of(writer.editorViews().begin(), writer.editorViews().end(),
                             [id](EditorView *view) { return view == id; }))
            names << QStringLiteral("editor");
        else if (delegate == &writer.outlineColumn()->editorDelegate())
            names << QStringLiteral("outline");
        else if (delegate == &writer.inspectorColumn()->editorDelegate())
            names << QStringLiteral("inspector");
        else if (id == &writer)
            names << QStringLiteral("writer");
    }
    return names;
}

int backgroundDelegates(EditorController &controller)
{
    auto *tasks = dynamic_cast<BackgroundTaskManager *>(&controller.backgroundTaskManager());
    // With a manager of another type the result is -1, which can equal no real count, so the
    // caller's comparison fails instead of a null pointer being followed.
    return tasks ? int(tasks->delegates().size()) : -1;
}

std::vector<PageView *> byTop(const EditorView &view)
{
    // Sorts a local vector by vertical position, so that a page's place in the result can be used
    // as its zero-based number. Pages at the same height keep the order the view gave them.
    std::vector<PageView *> pages = view.pageViews();
    std::stable_sort(pages.begin(), pages.end(), [](PageView *a, PageView *b) { return a->y() < b->y(); });
    return pages;
}

} // namespace

class WriterAppearanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstAppearanceRegistersInStepOrder()
    {
        WriteWorld world;
        Writer *writer = world.writer();
        QVERIFY(writer);
        // Comparing the whole list checks the order as well as the presence of each registration.
        QCOMPARE(paneRegistrations(*world.controller, *writer),
                 QStringList({"observer", "editor", "outline", "inspector", "writer"}));
        QCOMPARE(backgroundDelegates(*world.controller), 1);
        // Two addresses are compared: the controller must hold the description's own selection
        // objects, not an equal copy.
        QCOMPARE(world.controller->selectionObjects(), &writer->paneDescription()->selectionObjects());
        QVERIFY(writer->paneDescription()->selectionObjects().active());
        QCOMPARE(writer->editorViews().size(), std::size_t(1));
        QCOMPARE(writer->editorViewValve().activeView.data(), writer->editorViews().front());
        // The columns are the splitter's children in the order outline, editor, inspector.
        QCOMPARE(writer->splitView()->widget(0), writer->leftView());
        QCOMPARE(writer->splitView()->widget(1), writer->middleView());
        QCOMPARE(writer->splitView()->widget(2), writer->inspectorParentView());

        // Showing the pane again registers nothing twice.
        QVERIFY(world.show(1));
        QVERIFY(world.show(0));
        QCOMPARE(paneRegistrations(*world.controller, *writer),
                 QStringList({"observer", "editor", "outline", "inspector", "writer"}));
        QCOMPARE(backgroundDelegates(*world.controller), 1);
    }

    void aBookHidesWhatToShowAndWidensTheSearchField()
    {
        int screenplayField = 0;
        {
            // The inner block destroys the screenplay's world before the book's is built; just the
            // measured width outlives it.
            WriteWorld world;
            Writer &writer = *world.writer();
            QVERIFY(!writer.whatToShow()->isHidden());
            screenplayField = writer.searchField()->width();
            QCOMPARE(writer.whatToShow()->width(), 30);
        }
        WriteWorld::Options book;
        book.templateName = QStringLiteral("Novel");
        WriteWorld world(book);
        Writer &writer = *world.writer();
        QVERIFY(world.controller->pageQueries().bookBased());
        QVERIFY(writer.whatToShow()->isHidden());
        // The field gains exactly the 30 pixels of the hidden control, the width checked above: a
        // field 150 wide in the screenplay would be 180 in the book.
        QCOMPARE(writer.searchField()->width(), screenplayField + 30);
        QVERIFY(!saveScreen(*world.window, QStringLiteral("WriteBook")).isEmpty());
    }

    void aNewDescriptionZoomsByTheStoredIndex_data()
    {
        // Each row gives the index in the package's metadata and the one the editor must end up
        // with. A usable index is taken as it is; the separator's position, a negative number, a
        // number past the list and a missing entry all give fit width.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<qint64>("zoomIndex");
        QTest::addColumn<int>("expected");
        QTest::newRow("a step") << true << qint64(6) << 6;
        QTest::newRow("fit page") << true << qint64(fitPageIndex()) << fitPageIndex();
        QTest::newRow("fit width") << true << qint64(fitWidthIndex()) << fitWidthIndex();
        QTest::newRow("the separator") << true << qint64(9) << fitWidthIndex();
        QTest::newRow("negative") << true << qint64(-3) << fitWidthIndex();
        QTest::newRow("past the list") << true << qint64(40) << fitWidthIndex();
        // The 0 in this row is never stored, since the test leaves the key out when "stored" is
        // false.
        QTest::newRow("none stored") << false << qint64(0) << fitWidthIndex();
    }
    void aNewDescriptionZoomsByTheStoredIndex()
    {
        QFETCH(bool, stored);
        QFETCH(qint64, zoomIndex);
        QFETCH(int, expected);
        WriteWorld::Options options;
        if (stored)
            options.metadata.insert(QStringLiteral("zoom-index"), ArchiveValue(zoomIndex));
        WriteWorld world(options);
        // The description holds no index of its own here, so what the editor shows must come from
        // the metadata or the fallback.
        QVERIFY(!world.writer()->paneDescription()->zoomIndex);
        QCOMPARE(world.editor().zoomIndex(), expected);
        // Both flags are checked in each row, so an ordinary step must leave both off and a fit
        // index must turn on its own alone.
        QCOMPARE(world.editor().fitToWidth(), expected == fitWidthIndex());
        QCOMPARE(world.editor().fitToPage(), expected == fitPageIndex());
        QCOMPARE(world.writer()->zoomButton()->currentIndex(), expected);
    }

    void aNewDescriptionShowsTheFirstPageWithoutTitle_data()
    {
        QTest::addColumn<bool>("newUntitled");
        QTest::addColumn<bool>("firstIsPageOne");
        // The generated screenplay opens with its title page; the new document of "Plain" has none.
        QTest::newRow("after a title page") << false << false;
        QTest::newRow("no title page") << true << true;
    }
    void aNewDescriptionShowsTheFirstPageWithoutTitle()
    {
        QFETCH(bool, newUntitled);
        QFETCH(bool, firstIsPageOne);
        WriteWorld::Options options;
        options.newDocument = newUntitled;
        if (newUntitled)
            options.templateName = QStringLiteral("Plain");
        // Leaves the pane's queued work pending, so that the state before it can be checked;
        // settle() below then lets it run.
        options.settled = false;
        WriteWorld world(options);
        Writer &writer = *world.writer();
        // Hidden until "Locate Cursor" has scrolled them into place.
        QVERIFY(world.editor().isHidden());
        world.settle();
        QVERIFY(!world.editor().isHidden());
        QCOMPARE(world.window->focusWidget(), &world.editor());
        QCOMPARE(world.window->defaultFirstResponder(), &world.editor());
        QVERIFY(writer.listenTo());

        // The number is zero-based: 0 means that the document opens with a page of text, a higher
        // one that title matter comes before it.
        const qint64 first = world.controller->pageQueries().firstPageWithoutTitle();
        // Confirms that the template produced the case the row is meant for before the scroll
        // position is judged by it.
        QCOMPARE(first == 0, firstIsPageOne);
        const std::vector<PageView *> pages = byTop(world.editor());
        QVERIFY(first < qint64(pages.size()));
        const int top = pages[std::size_t(first)]->y();
        // The view stops one pixel below the top edge of a first page, but 64 above a later one: a
        // page at 900 gives 836. The comparison below raises a negative result to 0, as a page at
        // 50 would give -14.
        const int expected = firstIsPageOne ? top + 1 : top - 64;
        QCOMPARE(world.editor().visibleRect().top(), std::max(0, expected));
        QVERIFY(world.controller->selection().page());
        QCOMPARE(world.controller->selection().page()->managedNumber(), first);

        // The ruler is hidden and the editor takes the whole background.
        QVERIFY(writer.paneDescription()->rulerHidden);
        QVERIFY(writer.rulerView()->isHidden());
        QCOMPARE(world.editor().scrollArea()->geometry(), writer.backgroundView()->rect());
        QVERIFY(world.controller->docShown);
        QVERIFY(world.controller->spelling().currentlySpellChecking());
    }

    void theRulerTakesItsPlaceAboveTheEditor()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        // False makes this a lasting change, recorded in rulerHidden; the calls with true further
        // down move the ruler without touching that value.
        writer.showRuler(false);
        QVERIFY(!writer.paneDescription()->rulerHidden);
        const int ruler = writer.rulerView()->height();
        QVERIFY(ruler > 0);
        const QRect area = writer.backgroundView()->rect();
        QCOMPARE(writer.rulerView()->geometry(), QRect(0, 0, writer.paneView()->width(), ruler));
        // The ruler's height is taken off the top of the editor's area: with a ruler of 24 in a
        // background of 800 by 600, the scroll area is 800 by 576 and starts at 24.
        QCOMPARE(world.editor().scrollArea()->geometry(), QRect(0, ruler, area.width(), area.height() - ruler));
        // A soft hide keeps the choice and the text in place.
        world.editor().scrollArea()->verticalScrollBar()->setValue(400);
        writer.hideRuler(true);
        QVERIFY(!writer.paneDescription()->rulerHidden);
        // Without the ruler the editor's area begins higher up, so the scroll value must drop by
        // the ruler's height for the text to stay where it is on the screen: 400 becomes 376 with
        // a ruler of 24. Showing the ruler again must restore 400.
        QCOMPARE(world.editor().scrollArea()->verticalScrollBar()->value(), 400 - ruler);
        writer.showRuler(true);
        QVERIFY(!writer.paneDescription()->rulerHidden);
        QCOMPARE(world.editor().scrollArea()->verticalScrollBar()->value(), 400);
        writer.hideRuler(false);
        QVERIFY(writer.paneDescription()->rulerHidden);
        QCOMPARE(world.editor().scrollArea()->geometry(), area);
    }

    void theWatermarkFollowsTheMetadata_data()
    {
        QTest::addColumn<int>("value"); // 0 none, 1 true, 2 false, 3 a string
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << 0 << false;
        QTest::newRow("true") << 1 << true;
        QTest::newRow("false") << 2 << false;
        // The test stores the string "1" for this row, so text that could be read as true must
        // still not turn the watermark on.
        QTest::newRow("not a Boolean") << 3 << false;
    }
    void theWatermarkFollowsTheMetadata()
    {
        QFETCH(int, value);
        QFETCH(bool, shown);
        WriteWorld world;
        // Starts from the opposite of the expected value, so the check cannot pass unless the
        // change of the metadata reached the appearance.
        world.controller->appearance().setShowWatermark(!shown);
        const QString key = QStringLiteral("watermark-enabled");
        if (value == 0)
            world.controller->packageManager().metadata()->remove(key);
        else
            world.controller->setMetadata(value == 1   ? ArchiveValue(true)
                                          : value == 2 ? ArchiveValue(false)
                                                       : ArchiveValue(QStringLiteral("1")),
                                          key);
        QCOMPARE(world.controller->appearance().showWatermark(), shown);
    }

    void aClosedWindowsPaneHearsNothingMore()
    {
        WriteWorld world;
        world.document->secondaryWindow();
        world.settle();
        const std::vector<SVWindow *> further = world.document->secondaryWindows();
        QCOMPARE(further.size(), std::size_t(1));
        // One background delegate for each of the two open panes; the count has to fall back to 1
        // after the close.
        QCOMPARE(backgroundDelegates(*world.controller), 2);
        // A QPointer turns null when its widget is destroyed, which lets the test see the deletion
        // without touching freed memory.
        QPointer<QWidget> furtherPane = further.front()->findChild<PaneView *>();
        QVERIFY(furtherPane);
        further.front()->close();
        // Qt holds deferred deletions back until control returns to the event loop, so they are
        // carried out here by hand; otherwise the pane could still exist at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!furtherPane);
        QCOMPARE(backgroundDelegates(*world.controller), 1);
        // Changes of the package, the appearance and the text after the close reach only the main pane.
        world.controller->setMetadata(ArchiveValue(true), QStringLiteral("watermark-enabled"));
        NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
        // Typing needs a place in the text, so the selection is set first.
        world.controller->selecting().selectFirstEditable();
        world.controller->typing().insertTextConsideringQuotes(QStringLiteral("x"));
        world.settle();
        QVERIFY(world.controller->appearance().showWatermark());
        QCOMPARE(paneRegistrations(*world.controller, *world.writer()),
                 QStringList({"observer", "editor", "outline", "inspector", "writer"}));
    }

    void aPaneClosedBeforeLocateCursorLeavesNothingQueued()
    {
        WriteWorld world;
        // No settle() may come between opening this window and closing it, or the queued work
        // would have run and the test would check nothing.
        world.document->secondaryWindow();
        const std::vector<SVWindow *> further = world.document->secondaryWindows();
        QCOMPARE(further.size(), std::size_t(1));
        // The further pane's "Locate Cursor" is queued but not run yet.
        further.front()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Runs what is still queued after the pane's deletion; a call left over for the closed
        // pane would be reached here.
        world.settle();
        QCOMPARE(world.document->secondaryWindows().size(), std::size_t(0));
        QVERIFY(world.writer());
    }
};

STORVANE_QTEST(WriterAppearanceTest)

#include "WriterAppearanceTest.moc"
