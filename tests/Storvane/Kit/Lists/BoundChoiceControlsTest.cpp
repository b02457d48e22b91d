/*
 * Checks controls that show one property of a model object and write the user's choice back, and a
 * colour picker that reports clicks by index. A bound control reads the object on bind and after
 * changes or undo, and writes on a user's action or when it moves on to another object. Much of
 * this is about when nothing may be written: an unchanged choice, a deleted object, or a stored
 * value that has no item. The tests build a fresh store through PropsFixture, edit the model or
 * drive the control, and compare both sides.
 */
#include "../BindingTestSupport.h"
#include "../ScreenGrab.h"

#include "Kit/Lists/BoundCheckbox.h"
#include "Kit/Lists/BoundObjectPopUpButton.h"
#include "Kit/Lists/BoundPopUpButton.h"
#include "Kit/Lists/ColorPicker.h"

#include "Model/Charakter.h"
#include "Model/Props.h"
#include "Services/ColorExtensions.h"
#include "Services/DarkMode.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Keys under which bind(), value() and observe() address the properties, so they must match the
// model's own names.
const QString provided = QStringLiteral("provided");
const QString state = QStringLiteral("state");
const QString charakterKey = QStringLiteral("charakter");

// Three props with a state each and two characters, the first prop owned by the first character.
struct PropsFixture
{
    // The store is declared before the pointers into it, and the fixture does not delete those
    // objects itself. Tests declare the fixture ahead of their controls, so the controls are
    // destroyed while the store still exists.
    BindingStore store;
    Props *first = nullptr;
    Props *second = nullptr;
    Charakter *ada = nullptr;
    Charakter *bob = nullptr;

    PropsFixture()
    {
        // The two states differ, 1 and 2, so moving a control from one object to the other shows
        // in its index. The second prop gets no character and serves as the case of a stored none.
        store.edit([this] {
            first = store.context->insert<Props>();
            second = store.context->insert<Props>();
            ada = store.context->insert<Charakter>();
            bob = store.context->insert<Charakter>();
            ada->setName(QStringLiteral("ADA"));
            bob->setName(QStringLiteral("BOB"));
            first->setState(1);
            second->setState(2);
            first->setCharakter(ada);
        });
    }
};

// Acts like a user's choice. setCurrentIndex() alone does not emit activated, which QComboBox
// sends for user choices even when the index stays the same, so the signal is emitted by hand.
void choose(QComboBox &popUp, int index)
{
    popUp.setCurrentIndex(index);
    Q_EMIT popUp.activated(index);
}

void fillStates(BoundPopUpButton &popUp)
{
    // The stored state is the item's index: 0, 1 and 2 are valid, and the first prop's state of 1
    // shows the second item.
    popUp.addItems({QStringLiteral("New"), QStringLiteral("Old"), QStringLiteral("Broken")});
}

} // namespace

class BoundChoiceControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checkboxWritesOneAndZero()
    {
        PropsFixture f;
        BoundCheckbox box;
        box.bind(f.first, provided, nullptr, nullptr, false);
        QVERIFY(!box.isChecked());
        box.click();
        QCOMPARE(f.first->value(provided), QVariant(true));
        QVERIFY(f.first->provided());
        box.click();
        QVERIFY(!f.first->provided());
        // An outside change shows at the next posting.
        f.store.edit([&] { f.first->setProvided(true); });
        QVERIFY(box.isChecked());
        // Undo takes back the outside edit, and the box has to follow it without a new bind.
        f.store.undoOnce();
        QVERIFY(!box.isChecked());
    }

    void checkboxShowsANoneOrNonNumberAsOff()
    {
        PropsFixture f;
        f.store.edit([&] { f.first->setValue(QVariant(), provided); });
        BoundCheckbox box;
        // Checked beforehand, so that the test shows bind() clearing the box and not just its
        // initial state.
        box.setChecked(true);
        box.bind(f.first, provided, nullptr, nullptr, false);
        QVERIFY(!box.isChecked());
        int changes = 0;
        AttributeObservation watch = f.store.context->observe(*f.first, provided, [&] { ++changes; });
        box.controlToObjectState(); // off against a stored none: nothing to write
        // Posts whatever is pending, so that a write would have reached the counter before it is
        // compared with 0.
        f.store.context->processPendingChanges();
        QCOMPARE(changes, 0);
        box.click();
        QCOMPARE(f.first->value(provided), QVariant(true));
    }

    // Without an object there is nothing to read, so the box stays as it is. setChecked() is not a
    // click and writes nothing at once; the next bind() first moves the state into the old object,
    // then turns to the new one.
    void checkboxBoundToNoObjectKeepsItsState()
    {
        PropsFixture f;
        BoundCheckbox box;
        box.setChecked(true);
        box.bind(nullptr, provided, nullptr, nullptr, false);
        QVERIFY(box.isChecked());
        box.bind(f.first, provided, nullptr, nullptr, false);
        QVERIFY(!box.isChecked());
        box.setChecked(true); // a pending edit moves into the old object on the next bind
        box.bind(nullptr, provided, nullptr, nullptr, false);
        QVERIFY(f.first->provided());
        QVERIFY(box.isChecked());
    }

    void checkboxLeavesADeletedObjectAlone()
    {
        PropsFixture f;
        BoundCheckbox box;
        box.bind(f.second, provided, nullptr, nullptr, false);
        f.store.edit([&] { f.store.context->deleteObject(f.second); });
        // The deleted prop can still be read through its pointer, which lets the test see that the
        // click did not reach it.
        QVERIFY(f.second->removedFromContext());
        box.click();
        QVERIFY(!f.second->provided());
    }

    // Items carry objects, and the index on show is the one whose object is stored. Choosing the
    // shown item again or the item without an object writes nothing, so the one real change is
    // index 1, and a single undo leads back to index 0.
    void objectPopUpChoosesAndSkipsTheSameItem()
    {
        PropsFixture f;
        BoundObjectPopUpButton popUp;
        popUp.addObjectItem(QStringLiteral("ADA"), f.ada);
        popUp.addObjectItem(QStringLiteral("BOB"), f.bob);
        popUp.addObjectItem(QStringLiteral("-"), nullptr);
        popUp.bind(f.first, charakterKey, nullptr, nullptr, false);
        QCOMPARE(popUp.currentIndex(), 0);

        int changes = 0;
        AttributeObservation watch = f.store.context->observe(*f.first, charakterKey, [&] { ++changes; });
        choose(popUp, 0); // the item on show: nothing is written
        f.store.context->processPendingChanges();
        QCOMPARE(changes, 0);

        choose(popUp, 1);
        QCOMPARE(f.first->charakter(), f.bob);
        choose(popUp, 2); // an item without an object writes nothing
        QCOMPARE(f.first->charakter(), f.bob);
        f.store.context->processPendingChanges();
        f.store.undoOnce();
        QCOMPARE(f.first->charakter(), f.ada);
        QCOMPARE(popUp.currentIndex(), 0);
    }

    // The stored character has no item here, so the index is -1. That must not be taken for a
    // choice of none: on moving to the other prop the first one keeps its character.
    void objectPopUpWithAMissingObjectShowsAndWritesNothing()
    {
        PropsFixture f;
        BoundObjectPopUpButton popUp;
        popUp.addObjectItem(QStringLiteral("BOB"), f.bob);
        popUp.bind(f.first, charakterKey, nullptr, nullptr, false);
        QCOMPARE(popUp.currentIndex(), -1);
        // Moving on to another object flushes into the first: its relation stays.
        popUp.bind(f.second, charakterKey, nullptr, nullptr, false);
        QCOMPARE(f.first->charakter(), f.ada);
        QCOMPARE(popUp.currentIndex(), -1); // a stored none has no item either
        QCOMPARE(f.second->charakter(), nullptr);
        // With an item that stands for no object, a stored none shows it.
        popUp.addObjectItem(QStringLiteral("Nobody"), nullptr);
        popUp.objectStateToControl();
        QCOMPARE(popUp.currentIndex(), 1);
        popUp.bind(nullptr, charakterKey, nullptr, nullptr, false);
        QCOMPARE(f.second->charakter(), nullptr);
    }

    // The callback given to bind() runs on every choice, whereas the value is written on a real
    // change only. Choosing the stored index 1 raises mainActions to 1 and changes stays 0;
    // choosing 2 raises them to 2 and 1.
    void popUpSameIndexWritesNothingButRunsTheMainAction()
    {
        PropsFixture f;
        BoundPopUpButton popUp;
        fillStates(popUp);
        int mainActions = 0;
        popUp.bind(f.first, state, nullptr, [&] { ++mainActions; }, false);
        QCOMPARE(popUp.currentIndex(), 1);
        int changes = 0;
        AttributeObservation watch = f.store.context->observe(*f.first, state, [&] { ++changes; });
        choose(popUp, 1);
        QCOMPARE(mainActions, 1);
        f.store.context->processPendingChanges();
        QCOMPARE(changes, 0);

        choose(popUp, 2);
        QCOMPARE(mainActions, 2);
        QCOMPARE(f.first->value(state), QVariant(qint64(2)));
        f.store.context->processPendingChanges();
        QCOMPARE(changes, 1);
    }

    void popUpFollowsUndo()
    {
        PropsFixture f;
        BoundPopUpButton popUp;
        fillStates(popUp);
        popUp.bind(f.first, state, nullptr, nullptr, false);
        // What was queued before is run first, and the choice then gets a group of its own, so
        // that undoOnce() takes back this choice alone: state 0 returns to 1, and redo brings 0
        // again.
        f.store.queue.runPending();
        f.store.undo.beginUndoGrouping();
        choose(popUp, 0);
        f.store.undo.endUndoGrouping();
        f.store.context->processPendingChanges();
        QCOMPARE(f.first->state(), 0);
        f.store.undoOnce();
        QCOMPARE(f.first->state(), 1);
        QCOMPARE(popUp.currentIndex(), 1);
        f.store.redoOnce();
        QCOMPARE(popUp.currentIndex(), 0);
    }

    void popUpRebindingTheSameObjectRefreshesNothing()
    {
        PropsFixture f;
        BoundPopUpButton popUp;
        fillStates(popUp);
        popUp.bind(f.first, state, nullptr, nullptr, false);
        // The display now says 0 while the object still says 1. Binding the same object and key
        // again must neither read, which would show 1, nor write, which would store 0.
        popUp.setCurrentIndex(0); // a display the rebind must not overwrite
        popUp.bind(f.first, state, nullptr, nullptr, false);
        QCOMPARE(popUp.currentIndex(), 0);
        QCOMPARE(f.first->state(), 1);
    }

    // Neither a choice nor the write on moving to another object may reach the deleted prop: its
    // state stays 2. The control itself remains usable and shows index 1 for the next object.
    void popUpLeavesDeletedObjectsAlone()
    {
        PropsFixture f;
        BoundPopUpButton popUp;
        fillStates(popUp);
        popUp.bind(f.second, state, nullptr, nullptr, false);
        f.store.edit([&] { f.store.context->deleteObject(f.second); });
        choose(popUp, 0);
        QCOMPARE(f.second->state(), 2);
        popUp.bind(f.first, state, nullptr, nullptr, false);
        QCOMPARE(f.second->state(), 2);
        QCOMPARE(popUp.currentIndex(), 1);
    }

    // With three items the valid indexes are 0 to 2, so 3 is the first value past the end. Such a
    // value shows as -1 and must survive both the bind and the move away from it.
    void popUpOutOfRangeValuesShowNoSelectionAndWriteNothing_data()
    {
        QTest::addColumn<qint64>("stored");
        QTest::newRow("past the last item") << qint64(3);
        QTest::newRow("far past") << qint64(40);
        QTest::newRow("negative") << qint64(-1);
    }
    void popUpOutOfRangeValuesShowNoSelectionAndWriteNothing()
    {
        QFETCH(qint64, stored);
        PropsFixture f;
        f.store.edit([&] { f.second->setState(stored); });
        BoundPopUpButton popUp;
        fillStates(popUp);
        popUp.bind(f.first, state, nullptr, nullptr, false);
        // The valid index shown first makes sure that the -1 below comes from the second bind and
        // is not left from the start.
        QCOMPARE(popUp.currentIndex(), 1);
        popUp.bind(f.second, state, nullptr, nullptr, false);
        QCOMPARE(popUp.currentIndex(), -1);
        // Moving on writes nothing: neither the first object's index nor anything else.
        popUp.bind(f.first, state, nullptr, nullptr, false);
        QCOMPARE(f.second->state(), stored);
        QCOMPARE(f.first->state(), 1);
    }

    void colorPickerHitsAndReports()
    {
        QWidget window;
        ColorPicker *picker = new ColorPicker(CGColorSet::backgroundColors, &window);
        QLineEdit *field = new QLineEdit(&window);
        picker->setGeometry(0, 0, 150, 20);
        field->setGeometry(0, 30, 100, 22);
        window.show();
        // The field can hold the focus only in an active window, and the test needs it there to
        // see the click on the picker take it away.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        QVector<int> reported;
        picker->action = [&](int index) { reported.push_back(index); };
        // A precondition of the clicks below, which aim at index 3.
        QVERIFY(colors(CGColorSet::backgroundColors).size() > 3);

        // Dots lie 16 apart, so the one with index 3 starts at x = 48, and this click at 54 is
        // inside it.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(3 * 16 + 6, 7));
        QCOMPARE(picker->selected, 3);
        QVERIFY(!field->hasFocus());
        // Between dots 3 and 4 (x 61 to 63): the previous index again.
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(3 * 16 + 14, 7));
        QCOMPARE(picker->selected, 3);
        // This is the picker's own flag and not the widget's enabled state. The next click, at x =
        // 18 on dot 1, is still delivered and reported.
        picker->enabled = false;
        QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(1 * 16 + 2, 2));
        QCOMPARE(reported, (QVector<int>{3, 3, 1}));
        QCOMPARE(picker->dotAt(QPointF(0, 0.5)), -1); // above the dots
        QCOMPARE(picker->sizeHint(), QSize(150, 20));
    }

    // Index 0 has a column of its own because the background set needs a different marker there,
    // black against white at index 2. The other three sets use one colour for both.
    void colorPickerMarkerColours_data()
    {
        QTest::addColumn<CGColorSet>("set");
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("later");
        QTest::newRow("background") << CGColorSet::backgroundColors << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("text") << CGColorSet::textColors << QColor(Qt::white) << QColor(Qt::white);
        QTest::newRow("canvas") << CGColorSet::canvasColors << QColor(Qt::black) << QColor(Qt::black);
        QTest::newRow("pastel") << CGColorSet::pastelColors << QColor(Qt::black) << QColor(Qt::black);
    }
    void colorPickerMarkerColours()
    {
        QFETCH(CGColorSet, set);
        QFETCH(QColor, first);
        QFETCH(QColor, later);
        ColorPicker picker(set);
        QCOMPARE(picker.markerColor(0), first);
        QCOMPARE(picker.markerColor(2), later);
        picker.resize(picker.sizeHint());
        picker.selected = 2;
        const QString name = QStringLiteral("ColorPicker-%1").arg(int(set));
        // The set's number is part of the name, so the rows of the table do not overwrite each
        // other's picture.
        QVERIFY(!saveScreen(picker, name).isEmpty());
    }

    void colorPickerFirstRingIsWhiteWhenDark()
    {
        ColorPicker picker;
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        picker.setPalette(dark);
        QColor white = Qt::white;
        // The expected colours get their alpha through setAlphaF(), so they compare equal to
        // colours built the same way.
        white.setAlphaF(0.5f);
        QColor black = Qt::black;
        black.setAlphaF(0.2f);
        // Index 1 keeps the black ring in the dark palette too; the white one is for index 0
        // alone.
        QCOMPARE(picker.ringColor(1), black);
        // Makes sure that this palette counts as dark, without which the white ring below would
        // prove nothing.
        QVERIFY(DarkMode::shared().dark(&dark));
        QCOMPARE(picker.ringColor(0), white);
        picker.setPalette(QPalette(Qt::white));
        QCOMPARE(picker.ringColor(0), black);
    }

    void screens()
    {
        PropsFixture f;
        QWidget window;
        window.resize(260, 110);
        BoundCheckbox *box = new BoundCheckbox(&window);
        box->setText(QStringLiteral("Provided"));
        box->setGeometry(10, 10, 200, 22);
        BoundPopUpButton *popUp = new BoundPopUpButton(&window);
        fillStates(*popUp);
        popUp->setGeometry(10, 40, 200, 24);
        BoundObjectPopUpButton *owner = new BoundObjectPopUpButton(&window);
        owner->addObjectItem(QStringLiteral("ADA"), f.ada);
        owner->addObjectItem(QStringLiteral("BOB"), f.bob);
        owner->setGeometry(10, 72, 200, 24);
        // Edited before the bind, so that the box has to read the stored value to come out
        // checked.
        f.store.edit([&] { f.first->setProvided(true); });
        box->bind(f.first, provided, nullptr, nullptr, false);
        popUp->bind(f.first, state, nullptr, nullptr, false);
        owner->bind(f.first, charakterKey, nullptr, nullptr, false);
        QVERIFY(box->isChecked());
        QCOMPARE(popUp->currentText(), QStringLiteral("Old"));
        QCOMPARE(owner->currentText(), QStringLiteral("ADA"));
        QVERIFY(!saveScreen(window, QStringLiteral("BoundChoiceControls")).isEmpty());
    }
};

STORVANE_QTEST(BoundChoiceControlsTest)
#include "BoundChoiceControlsTest.moc"
