/*
 * Tests a text field with a delete button at its right edge: the size it asks for, where both
 * children lie, the click that runs the assigned action, and the fade of the button. The fade is
 * started by enter and leave events sent straight to the view, so the real pointer need not move.
 * Its end is awaited by polling buttonAlpha() for at most three seconds.
 */
#include "Kit/Binding/BoundTextField.h"
#include "Kit/KeyValueTable/DeleteableTextField.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QEnterEvent>
#include <QAbstractButton>
#include <QTest>

namespace {

void enter(DeleteableTextField &view)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&view, &event);
}

void leave(DeleteableTextField &view)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&view, &event);
}

} // namespace

class DeleteableTextFieldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isTwentyOnePointsHighWithoutAWidthOfItsOwn()
    {
        DeleteableTextField view;
        QCOMPARE(view.sizeHint().height(), 21);
        QCOMPARE(view.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(view.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(view.textField->parentWidget(), &view);
        QCOMPARE(view.button->parentWidget(), &view);
        // The field first, the button above it.
        QCOMPARE(view.children().indexOf(view.textField) < view.children().indexOf(view.button), true);
    }

    void placesTheFieldAndTheButton_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("field");
        QTest::addColumn<QRect>("button");
        // y-up frames (1, 0, w − 23, h) and (w − 20, 1, 20, 18), in Qt's y-down terms.
        QTest::newRow("a row's field") << QSize(200, 21) << QRect(1, 0, 177, 21) << QRect(180, 2, 20, 18);
        // With h = 40 the y-up bottom of 1 and the height of 18 give a y-down top of 40 − 1 − 18 =
        // 21; h = 21 gives 2.
        QTest::newRow("a taller view") << QSize(300, 40) << QRect(1, 0, 277, 40) << QRect(280, 21, 20, 18);
    }
    void placesTheFieldAndTheButton()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, field);
        QFETCH(QRect, button);
        DeleteableTextField view;
        view.resize(size);
        // Qt holds back the resize event of a hidden widget until it is shown, so the geometry can
        // be read only after this.
        view.show();
        QCOMPARE(view.textField->geometry(), field);
        QCOMPARE(view.button->geometry(), button);
    }

    void theButtonRunsTheAction()
    {
        DeleteableTextField view;
        view.button->click(); // does nothing before an action is set
        int runs = 0;
        view.action = [&runs] { ++runs; };
        view.button->click();
        QCOMPARE(runs, 1);
        // Without focus of its own, the button cannot take the keyboard from the field when it is
        // clicked.
        QCOMPARE(view.button->focusPolicy(), Qt::NoFocus);
    }

    void theButtonFadesInUnderThePointerAndOutAfter()
    {
        QWidget window;
        window.resize(240, 40);
        auto *view = new DeleteableTextField(&window);
        view->setGeometry(10, 10, 200, 21);
        window.show();
        QCOMPARE(view->buttonAlpha(), DeleteableTextField::restingAlpha);

        enter(*view);
        QVERIFY(view->buttonAlpha() < DeleteableTextField::hoverAlpha); // a fade, not a jump
        QVERIFY(QTest::qWaitFor([view] { return view->buttonAlpha() == DeleteableTextField::hoverAlpha; }, 3000));

        leave(*view);
        // Right after leaving, the button is still above its resting value, so the way out is a
        // fade as well.
        QVERIFY(view->buttonAlpha() > DeleteableTextField::restingAlpha);
        QVERIFY(QTest::qWaitFor([view] { return qFuzzyCompare(view->buttonAlpha(), DeleteableTextField::restingAlpha); }, 3000));

        // Leaving half-way through the fade in turns back from where the button is.
        enter(*view);
        // The wait only has to yield some value on the way; the checks below hold for whichever
        // value is reached.
        QTest::qWait(100);
        const qreal halfWay = view->buttonAlpha();
        leave(*view);
        // Equal is allowed, since no time need have passed, but a jump up to the full value is
        // not.
        QVERIFY(view->buttonAlpha() <= halfWay);
        QVERIFY(QTest::qWaitFor([view] { return qFuzzyCompare(view->buttonAlpha(), DeleteableTextField::restingAlpha); }, 3000));
    }
};

STORVANE_QTEST(DeleteableTextFieldTest)

#include "DeleteableTextFieldTest.moc"
