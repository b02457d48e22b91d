/*
 * Checks with real widgets how an option list and a popover size themselves, open and close. The
 * list cases follow one path: ask for a list for a window, add rows with a size and an action,
 * show it, then close it by a choice, by leaving it or by destroying the window. A request answers
 * null while a list is shown, so a list left open by one case would spoil the next case's request.
 * PopOverMutex likewise keeps the shown popover across calls. The placement cases compare global
 * rectangles against the primary screen's available area.
 */
#include "Kit/OptionPopUp/Popover.h"
#include "Kit/OptionPopUp/SVOptionPopUp.h"

#include "Foundation/UserDefaults.h"

#include "ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

class OptionPopUpTest : public QObject
{
    Q_OBJECT

private:
    // The static local is built by the lambda on the first call, so a window exists only once a
    // case asks for one, after the application object is there. Later calls give the same shown
    // widget.
    static QWidget *window()
    {
        static QWidget *w = [] {
            auto *made = new QWidget;
            made->resize(300, 200);
            made->show();
            return made;
        }();
        return w;
    }

private Q_SLOTS:
    void cleanup()
    {
        if (SVOptionPopUp *list = SVOptionPopUp::createFor(window()))
            list->close();
    }

    void rowsStackUpwardsAndTheListTakesTheWidestWidth()
    {
        SVOptionPopUp *list = SVOptionPopUp::createFor(window());
        QVERIFY(list != nullptr);
        // The widths 200, 120 and 250 are chosen so that the list's width stays at the second row
        // and grows at the third.
        list->addItem(QStringLiteral("Remove page break"), QSizeF(200, 28), Qt::black, [] {});
        list->addItem(QStringLiteral("Keep"), QSizeF(120, 28), Qt::black, [] {});
        list->addItem(QStringLiteral("Widen"), QSizeF(250, 28), Qt::black, [] {});
        QCOMPARE(list->width(), 250.0);
        QCOMPARE(list->items().at(0)->frame, QRectF(0, 0, 200, 28));
        // A row is as wide as the list is when the row is added: the second asks for 120 and gets
        // 200. The third raises the list to 250, and the frames made before it keep their 200.
        QCOMPARE(list->items().at(1)->frame, QRectF(0, 28, 200, 28));
        QCOMPARE(list->items().at(2)->frame, QRectF(0, 56, 250, 28));
        list->show();
        // Three rows of 28 give the height of 84.
        QCOMPARE(list->optionView()->size(), QSize(250, 84));
        QCOMPARE(list->sideIconsWindow()->size(), QSize(250, 84));
        // The first row is the lowest in Qt's coordinates too.
        QCOMPARE(list->items().at(0)->geometry(), QRect(0, 56, 200, 28));
        // Frames count upwards from the bottom and geometry downwards from the top, so y becomes
        // list height - frame y - row height: 84 - 56 - 28 = 0 here, and 84 - 0 - 28 = 56 for the
        // first row.
        QCOMPARE(list->items().at(2)->geometry(), QRect(0, 0, 250, 28));
        QVERIFY(!saveScreen(*list->sideIconsWindow(), QStringLiteral("option-list")).isEmpty());
        list->close();
    }

    void aRequestIsRefusedWhileAListIsShown()
    {
        SVOptionPopUp *list = SVOptionPopUp::createFor(window());
        QVERIFY(list != nullptr);
        list->addItem(QStringLiteral("One"), QSizeF(120, 28), Qt::black, [] {});
        // A list that is filled but never shown blocks nothing.
        QVERIFY(SVOptionPopUp::createFor(window()) != nullptr);
        SVOptionPopUp *again = SVOptionPopUp::createFor(window());
        QVERIFY(again != nullptr);
        // The row added through the earlier request is gone: a new request starts with an empty
        // list.
        QVERIFY(again->items().empty());
        again->addItem(QStringLiteral("One"), QSizeF(120, 28), Qt::black, [] {});
        again->show();
        QCOMPARE(SVOptionPopUp::createFor(window()), nullptr);
        // Closing lifts the refusal, so the request below succeeds again.
        again->close();
        QVERIFY(SVOptionPopUp::createFor(window()) != nullptr);
    }

    void choosingARowRunsItsActionOnceAndCloses()
    {
        SVOptionPopUp *list = SVOptionPopUp::createFor(window());
        int runs = 0;
        // The action holds a reference to the local counter, so it must not run after this case
        // has returned.
        list->addItem(QStringLiteral("Remove"), QSizeF(150, 28), Qt::black, [&runs] { ++runs; });
        list->show();
        // A release without a press before it is enough to choose a row.
        QTest::mouseRelease(list->items().at(0), Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(!list->showing());
    }

    void leavingTheListClosesItWithoutAction()
    {
        SVOptionPopUp *list = SVOptionPopUp::createFor(window());
        int runs = 0;
        list->addItem(QStringLiteral("Remove"), QSizeF(150, 28), Qt::black, [&runs] { ++runs; });
        list->show();
        // The event is sent straight to the view, so the result does not depend on where the real
        // pointer is.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(list->optionView(), &leave);
        QVERIFY(!list->showing());
        QCOMPARE(runs, 0);
    }

    void theListClosesWithItsWindow()
    {
        // This case destroys its window, so it makes its own and leaves the shared one alone.
        auto other = std::make_unique<QWidget>();
        other->show();
        SVOptionPopUp *list = SVOptionPopUp::createFor(other.get());
        list->addItem(QStringLiteral("Remove"), QSizeF(150, 28), Qt::black, [] {});
        list->show();
        QVERIFY(list->showing());
        other.reset();
        // The list is still read after its window is gone, so the list object has to outlive the
        // window it was shown for.
        QVERIFY(!list->showing());
        QVERIFY(list->items().empty());
        QVERIFY(SVOptionPopUp::createFor(window()) != nullptr);
    }

    void showingASecondPopoverClosesTheFirst_data()
    {
        // The body runs once for each row, with the setting stored as "0" and then as "1".
        QTest::addColumn<bool>("animate");
        QTest::newRow("animatePopup off") << false;
        QTest::newRow("animatePopup on") << true;
    }
    void showingASecondPopoverClosesTheFirst()
    {
        QFETCH(bool, animate);
        // The setting is stored before the popovers are made and shown, so that it is in place
        // whenever they read it.
        UserDefaults::standard().setString(QStringLiteral("animatePopup"), animate ? QStringLiteral("1")
                                                                                     : QStringLiteral("0"));
        auto *first = new Popover(new QLabel(QStringLiteral("first")), window());
        auto *second = new Popover(new QLabel(QStringLiteral("second")), window());
        second->setContentSize(QSize(80, 30));
        PopOverMutex::show(first, 140, QRect(10, 10, 20, 20), window(), Popover::Edge::Bottom);
        QVERIFY(first->isVisible());
        QCOMPARE(first->contentSize().width(), 140);
        QCOMPARE(first->animates, animate);
        // The anchor starts at y 10 and is 20 high, so the popover's top lies at 30 in the window,
        // the first pixel row below the anchor. QRect::bottom() would give 29.
        QCOMPARE(first->pos().y(), window()->mapToGlobal(QPoint(10, 30)).y());
        // Without a width the popover keeps the 80 by 30 content set above, where the first one
        // was given a width of 140.
        PopOverMutex::show(second, std::nullopt, QRect(10, 10, 20, 20), window(), Popover::Edge::Bottom);
        QVERIFY(!first->isVisible());
        QVERIFY(second->isVisible());
        QCOMPARE(second->contentSize(), QSize(80, 30));
        QCOMPARE(PopOverMutex::shown(), second);
        // A null popover is passed over and the one on show stays recorded.
        PopOverMutex::show(nullptr, 10, QRect(), window(), Popover::Edge::Top);
        QCOMPARE(PopOverMutex::shown(), second);
        // Deleting the shown popover also clears the record, so shown() does not hand out a
        // dangling pointer.
        delete second;
        QCOMPARE(PopOverMutex::shown(), nullptr);
        delete first;
        // The setting outlives the case, so it is removed before the next row or case runs.
        UserDefaults::standard().remove(QStringLiteral("animatePopup"));
    }

    // A popover opens wholly on the screen: on the anchor's other side when the preferred one has no
    // room, slid along the edge otherwise, and where it was asked for when it fits.
    void aPopoverOpensWhollyOnTheScreen_data()
    {
        QTest::addColumn<QString>("where"); // the anchor's place on the screen
        QTest::addColumn<int>("edge");
        QTest::addColumn<QString>("side"); // where the popover must lie against the anchor
        const auto row = [](const char *name, const char *where, Popover::Edge edge, const char *side) {
            QTest::newRow(name) << QString::fromLatin1(where) << int(edge) << QString::fromLatin1(side);
        };
        // The button ends 16 pixels before the right edge, too little for a popover 320 wide, so
        // it flips to the left.
        row("right of a button at the right edge", "right", Popover::Edge::Right, "left");
        // Below the button there is height enough but not width, so the popover slides sideways
        // and stays below.
        row("below a button at the right edge", "right", Popover::Edge::Bottom, "below");
        row("below a button at the bottom", "bottom", Popover::Edge::Bottom, "above");
        row("above a button at the top", "top", Popover::Edge::Top, "below");
        row("left of a button at the left edge", "left", Popover::Edge::Left, "right");
        row("right of a button in the middle", "middle", Popover::Edge::Right, "right");
    }
    void aPopoverOpensWhollyOnTheScreen()
    {
        QFETCH(QString, where);
        QFETCH(int, edge);
        QFETCH(QString, side);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget screenWide;
        screenWide.setGeometry(area);
        screenWide.show();
        // The global positions used below need the window to be placed on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&screenWide));
        const QSize button(24, 22);
        const QPoint middle = screenWide.rect().center();
        QPoint corner;
        if (where == u"right")
            corner = QPoint(screenWide.width() - button.width() - 16, 40);
        else if (where == u"left")
            corner = QPoint(2, middle.y());
        else if (where == u"bottom")
            corner = QPoint(middle.x(), screenWide.height() - button.height() - 2);
        else if (where == u"top")
            corner = QPoint(middle.x(), 2);
        else
            corner = middle;
        const QRect anchorInView(corner, button);
        auto *popover = new Popover(new QLabel(QStringLiteral("chooser")), &screenWide);
        // The close() at the end of the case thereby also frees the popover.
        popover->setAttribute(Qt::WA_DeleteOnClose);
        popover->setContentSize(QSize(320, 400));
        popover->show(anchorInView, &screenWide, Popover::Edge(edge));
        QVERIFY(popover->isVisible());
        const QRect shown = popover->frameGeometry();
        QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4 off %5x%6")
                                                      .arg(shown.x()).arg(shown.y()).arg(shown.width())
                                                      .arg(shown.height()).arg(area.width()).arg(area.height())));
        // The larger value wins in each dimension: a size hint of 100 by 420 would give 320 by
        // 420.
        QCOMPARE(shown.size(), QSize(320, 400).expandedTo(popover->sizeHint()));
        // The popover's frame is in global coordinates, so the anchor is mapped to them before the
        // two are compared.
        const QRect anchor(screenWide.mapToGlobal(corner), button);
        // QRect::right() is left + width - 1, so the strict comparison lets the two touch but not
        // share a pixel: a popover from 0 with width 320 ends at 319 and passes against an anchor
        // at 320.
        if (side == u"left")
            QVERIFY(shown.right() < anchor.left());
        else if (side == u"right")
            QVERIFY(shown.left() > anchor.right());
        else if (side == u"above")
            QVERIFY(shown.bottom() < anchor.top());
        else
            QVERIFY(shown.top() > anchor.bottom());
        popover->close();
    }
};

STORVANE_QTEST(OptionPopUpTest)

#include "OptionPopUpTest.moc"
