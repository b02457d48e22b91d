/*
 * Puts two columns of fixed width around a free one in a splitter and checks that the free one
 * takes up each change of the screen's width. The columns are added before fix() is called,
 * because it gets the index of the growing column and the handles come into being with the
 * widgets.
 */
#include "Kit/Panes/SideColumns.h"

#include "support/QtTestRegistry.h"

#include <QLayout>
#include <QSplitter>
#include <QTest>
#include <QWidget>

namespace {

constexpr int sideColumnsTestSide = 250;

} // namespace

class SideColumnsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The screen grows and shrinks: only the middle column follows, the handles stay put and refuse a
    // drag, and no column collapses when the screen gets narrow.
    void onlyTheGrowingColumnFollowsTheWidth()
    {
        QWidget screen;
        QSplitter *splitter = SideColumns::makeSplitter(screen);
        QCOMPARE(splitter->parentWidget(), &screen);
        QCOMPARE(screen.layout()->contentsMargins(), QMargins());
        QVERIFY(!splitter->childrenCollapsible());
        QCOMPARE(splitter->handleWidth(), 1);

        auto *list = new QWidget;
        auto *board = new QWidget;
        auto *inspector = new QWidget;
        list->setFixedWidth(sideColumnsTestSide);
        inspector->setFixedWidth(sideColumnsTestSide);
        splitter->addWidget(list);
        splitter->addWidget(board);
        splitter->addWidget(inspector);
        SideColumns::fix(*splitter, 1);
        // Handle i sits before widget i and handle 0 is always hidden, so 1 and 2 are the visible
        // ones.
        QVERIFY(!splitter->handle(1)->isEnabled());
        QVERIFY(!splitter->handle(2)->isEnabled());

        for (int width : {1200, 1600, 900}) {
            screen.resize(width, 500);
            screen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&screen));
            QCOMPARE(splitter->width(), width);
            QCOMPARE(list->width(), sideColumnsTestSide);
            QCOMPARE(inspector->width(), sideColumnsTestSide);
            // Two sides and two handles of 1 come off the width: 1200 - 500 - 2 = 698, and 398 at
            // 900.
            QCOMPARE(board->width(), width - 2 * sideColumnsTestSide - 2);
        }
    }
};

STORVANE_QTEST(SideColumnsTest)

#include "SideColumnsTest.moc"
