// The Write pane fills its document window at every size: at the first showing, after a resize, and in a
// window that opens at a remembered frame; and Two Pages lays two pages side by side where they fit.
#include "WriterTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "EditorView/EditorView.h"
#include "EditorView/PageView.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"
#include "Panes/Write/PaneView.h"
#include "Panes/Write/WhatToShowPopUp.h"
#include "Panes/Write/Writer.h"

#include "Foundation/UserDefaults.h"
#include "Services/Constants.h"
#include "Model/Page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The widget's frame in the coordinates of `in`.
QRect frameIn(const QWidget &widget, const QWidget &in)
{
    return QRect(widget.mapTo(&in, QPoint(0, 0)), widget.size());
}

QString text(const QRect &r)
{
    return u"(%1,%2 %3x%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What keeps the pane from filling the window's content below the toolbar band, one line each; empty
// when the pane, its splitter and its three columns fill it: the outline from the left edge, the editor
// column between, the inspector to the right edge, each as high as the pane, the inspector pane down
// to the column's foot.
QStringList fillProblems(SVWindow &window, Writer &writer)
{
    QStringList problems;
    const auto expect = [&problems](const QString &what, const QRect &actual, const QRect &wanted) {
        if (actual != wanted)
            problems << what + u" is "_s + text(actual) + u", wanted "_s + text(wanted);
    };
    QWidget &content = window.contentView();
    const int band = int(ToolbarBackgroundView::height);
    const QRect below(0, band, content.width(), content.height() - band);
    QWidget &root = writer.rootView();
    QWidget *container = root.parentWidget();
    if (!container)
        return {u"the pane's root view lies in no container"_s};
    expect(u"the container"_s, frameIn(*container, content), below);
    expect(u"the pane"_s, frameIn(root, content), below);
    expect(u"the splitter"_s, frameIn(*writer.paneView()->splitView, content), below);
    const QRect left = frameIn(*writer.leftView(), content);
    const QRect middle = frameIn(*writer.middleView(), content);
    const QRect right = frameIn(*writer.inspectorParentView(), content);
    const int handle = writer.paneView()->splitView->handleWidth();
    expect(u"the outline column"_s, left, QRect(0, band, left.width(), below.height()));
    expect(u"the editor column"_s, middle,
           QRect(left.right() + 1 + handle, band, right.left() - handle - left.right() - 1 - handle, below.height()));
    expect(u"the inspector column"_s, right,
           QRect(below.right() + 1 - right.width(), band, right.width(), below.height()));
    const QRect inspector = frameIn(*writer.inspectorPaneView(), content);
    if (inspector.bottom() != below.bottom() || inspector.left() != right.left() || inspector.right() != right.right())
        problems << u"the inspector pane is "_s + text(inspector) + u" in the column "_s + text(right);
    return problems;
}

// What of the editor toolbar is hidden: an item outside the bar, two items over each other, an Insert
// button not wholly in its item. Empty when every control shows whole.
QStringList toolbarProblems(Writer &writer)
{
    QStringList problems;
    SimpleToolbar &bar = *writer.mainSimpleToolbar();
    const QList<SimpleToolbarItem *> &items = bar.items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QRect frame = items[i]->geometry();
        if (frame.width() > 0 && !bar.rect().contains(frame))
            problems << u"item %1 at %2 is outside the bar %3"_s.arg(i).arg(text(frame), text(bar.rect()));
        for (qsizetype j = i + 1; j < items.size(); ++j)
            if (frame.intersects(items[j]->geometry()))
                problems << u"items %1 and %2 overlap: %3 %4"_s.arg(i).arg(j).arg(text(frame), text(items[j]->geometry()));
    }
    QWidget &insert = *writer.insertButton();
    const QRect insertFrame = frameIn(insert, bar);
    if (!bar.rect().contains(insertFrame) || insert.visibleRegion().boundingRect() != insert.rect())
        problems << u"the Insert button shows "_s + text(insert.visibleRegion().boundingRect()) + u" of "_s
                        + text(insert.rect()) + u" at "_s + text(insertFrame);
    return problems;
}

} // namespace

class WritePaneGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { UserDefaults::standard().remove(u"MainWindow"_s); }

    // The window opens at 1024 × 768; maximising it (here: a resize to 1600 × 1000) and back must take the
    // pane along at once, not after another pane has been shown.
    void thePaneFollowsTheWindowFrom1024x768To1600x1000AndBack()
    {
        WriteWorld::Options options;
        options.windowSize = QSize(1024, 768);
        WriteWorld world(options);
        SVWindow &window = *world.window;
        Writer &writer = *world.writer();
        QCOMPARE(window.size(), QSize(1024, 768));
        QCOMPARE(fillProblems(window, writer), QStringList());
        QCOMPARE(toolbarProblems(writer), QStringList());
        QCOMPARE(writer.insertButton()->text(), u"Insert"_s);
        const int inspectorWidth = writer.inspectorParentView()->width();

        for (const QSize size : {QSize(1600, 1000), QSize(1024, 768), QSize(1600, 1000)}) {
            window.resize(size);
            world.settle();
            QCOMPARE(window.size(), size);
            QCOMPARE(fillProblems(window, writer), QStringList());
            QCOMPARE(toolbarProblems(writer), QStringList());
            // The inspector keeps its width; the editor column takes the rest, as much as its toolbar
            // needs at least (at 1024 the outline gives up room for it), and the outline has its own
            // width again where there is room.
            QCOMPARE(writer.inspectorParentView()->width(), inspectorWidth);
            QVERIFY(writer.middleView()->width() >= writer.mainSimpleToolbar()->minimumSizeHint().width());
            QVERIFY(writer.leftView()->width() >= int(leftMinSplitViewSize));
            if (size.width() == 1600)
                QCOMPARE(writer.leftView()->width(), defaultLeftSplitView);
        }
        QVERIFY(writer.editorViews().front()->scrollArea()->width() >= writer.middleView()->width() - 1);
    }

    // Shown first at a large size (the window is resized before it is first exposed), and after a trip to
    // another pane and back.
    void thePaneFillsAWindowFirstShownLarge()
    {
        WriteWorld::Options options;
        options.windowSize = QSize(1600, 1000);
        WriteWorld world(options);
        QCOMPARE(world.window->size(), QSize(1600, 1000));
        QCOMPARE(fillProblems(*world.window, *world.writer()), QStringList());
        QVERIFY(world.show(1));
        world.window->resize(1300, 900);
        world.settle();
        QVERIFY(world.show(0));
        QCOMPARE(fillProblems(*world.window, *world.writer()), QStringList());
    }

    // A document that reopens into the frame its window had when it closed: the pane fills that frame.
    void thePaneFillsARestoredFrame()
    {
        QWidget remembered;
        remembered.resize(760, 560);
        remembered.move(10, 10);
        UserDefaults::standard().setData(u"MainWindow"_s, remembered.saveGeometry());
        WriteWorld::Options options;
        options.windowSize = QSize();
        WriteWorld world(options);
        QVERIFY2(world.window->size() != QSize(1024, 768), qPrintable(text(world.window->geometry())));
        QCOMPARE(fillProblems(*world.window, *world.writer()), QStringList());
    }

    // The outline's filter pop-up has the room its picture and arrow need, lies wholly in the outline
    // column beside the search field, and shows the picture of its choice, not a cut title.
    void theOutlineFilterPopUpIsNotCut()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        QComboBox &popUp = *writer.whatToShow();
        QVERIFY(popUp.isVisible());
        QVERIFY2(popUp.width() >= popUp.minimumSizeHint().width() && popUp.height() >= popUp.minimumSizeHint().height(),
                 qPrintable(u"%1x%2 for %3x%4"_s.arg(popUp.width()).arg(popUp.height())
                                .arg(popUp.minimumSizeHint().width()).arg(popUp.minimumSizeHint().height())));
        QWidget &column = *writer.leftView();
        const QRect frame = frameIn(popUp, column);
        QVERIFY2(column.rect().contains(frame), qPrintable(text(frame) + u" in "_s + text(column.rect())));
        QVERIFY(frameIn(*writer.searchField(), column).right() < frame.left());
        for (int index = 0; index < popUp.count(); ++index) {
            QVERIFY(!popUp.itemIcon(index).isNull());
            QVERIFY(!popUp.itemText(index).isEmpty());
        }
        // Ink in the picture's place and in the arrow's, none in the outer columns.
        const QImage image = popUp.grab().toImage();
        const QRgb background = image.pixel(0, 0);
        const auto inked = [&image, background](int from, int to) {
            for (int x = from; x < to; ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixel(x, y) != background)
                        return true;
            return false;
        };
        const int pictureEnd = WhatToShowPopUp::inset + WhatToShowPopUp::pictureSide;
        QVERIFY(inked(WhatToShowPopUp::inset, pictureEnd));
        QVERIFY(inked(pictureEnd + WhatToShowPopUp::inset, pictureEnd + WhatToShowPopUp::inset + WhatToShowPopUp::arrowWidth));
        QVERIFY(!inked(image.width() - 1, image.width()));
    }

    // View ▸ Two Pages in a window wide enough for two pages shows the first two side by side, both inside
    // the editor's visible width.
    void twoPagesShowTwoPagesSideBySideWhereTheyFit()
    {
        WriteWorld::Options options;
        options.windowSize = QSize(1024, 768);
        WriteWorld world(options);
        SVWindow &window = *world.window;
        window.resize(1600, 1000);
        world.settle();
        QVERIFY(window.validateMenuItem(MenuItemId::menuTwoPageView));
        window.genericAction(MenuItemId::menuTwoPageView);
        world.settle();
        EditorView &editor = world.editor();
        QVERIFY(editor.twoPages());
        std::vector<PageView *> pages = editor.pageViews();
        QVERIFY(pages.size() >= 2);
        std::sort(pages.begin(), pages.end(),
                  [](PageView *a, PageView *b) { return a->page().managedNumber() < b->page().managedNumber(); });
        QWidget &clip = *editor.clipView();
        const QRect first = frameIn(*pages[0], clip);
        const QRect second = frameIn(*pages[1], clip);
        const QString frames = text(first) + u" "_s + text(second) + u" in "_s + text(clip.rect());
        QVERIFY2(first.y() == second.y() && second.left() > first.right(), qPrintable(frames));
        QVERIFY2(first.left() >= 0 && second.right() < clip.width(), qPrintable(frames));
        QVERIFY2(first.width() > 300, qPrintable(frames));
    }
};

STORVANE_QTEST(WritePaneGeometryTest)

#include "WritePaneGeometryTest.moc"
