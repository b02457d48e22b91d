/*
 * Drives the bound text field and text view with real key presses and focus changes, and checks
 * what reaches the model object behind them. Most tests bind a control to a key of an object in a
 * BindingStore, type into it, end the editing by Return, by a focus change or by a direct
 * controlToObjectState(), and then compare the stored value, the shown text and the count of main
 * actions. Others look at the upper-casing, the undo history, the growth in height and the caret
 * of the controls. Work deferred to the main queue runs when a test calls runPending(), so a test
 * can check the state before and after it.
 */
#include "BindingTestSupport.h"
#include "ScreenGrab.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/Binding/BoundTextView.h"
#include "Kit/Controls/AutogrowFriendlyNSViewController.h"

#include "Model/Charakter.h"
#include "Model/Note.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Constants.h"
#include "Text/AttributedString.h"
#include "Text/Font.h"
#include "Text/TextAttributes.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The height a growing field of this width needs for the text, as the field is to measure it.
int expectedGrownHeight(const Font &font, const QString &text, int width)
{
    // Measures with the font the caller passes, which must be the field's own. The text gets the
    // width less 8, and 5 is added to its height, with 21 as the least: a text 10 high gives 21,
    // one 30.2 high gives 35.2 and so 36.
    TextAttributes attributes;
    attributes.font = font;
    const double textHeight = AttributedStringUtilities::heightForString(AttributedString(text, attributes), width - 8.0);
    return int(std::ceil(std::max(21.0, textHeight + 5.0)));
}

// A window with one control under test and a line edit that can take the focus from it.
template<class Control>
struct ControlWindow
{
    // Must stay the first member: the initializers below pass its address as the parent. As their
    // parent it also owns both controls and deletes them, so the raw pointers need no cleanup.
    QWidget window;
    Control *control = new Control(&window);
    QLineEdit *other = new QLineEdit(&window);

    ControlWindow()
    {
        window.resize(300, 200);
        // At a height of 22 a field that does not grow takes Return as the end of editing. A test
        // that wants the line break has to set another height or make the field grow.
        control->setGeometry(10, 10, 200, 22);
        other->setGeometry(10, 150, 200, 22);
        window.show();
        // Only asks for activation. Each test still waits for the active window before it moves
        // the focus, because the controls get their focus events only in an active window.
        QApplication::setActiveWindow(&window);
    }
};

// A store with one named Charakter and a counter for the main action. Tests declare it ahead of
// their controls, so that the controls are destroyed first and the bound object and its context
// are still there at that time.
struct CharakterFixture
{
    BindingStore store;
    Charakter *charakter = nullptr;
    int mainActions = 0;

    CharakterFixture()
    {
        // Insertion and name go into one edit, so they form one undo group and are posted before a
        // control is bound. Later observers therefore see only what the test itself changes.
        store.edit([this] {
            charakter = store.context->insert<Charakter>();
            charakter->setName(QStringLiteral("stored"));
        });
    }
    // The returned function holds a pointer to this fixture, so it must not be called after the
    // fixture is gone.
    std::function<void()> countingAction()
    {
        return [this] { ++mainActions; };
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own. A slot ending in _data fills the rows for
// the slot of the same name without the ending, which then runs once per row and reads them with
// QFETCH. A failed QCOMPARE or QVERIFY leaves the slot at once, so later checks may rely on
// earlier ones.
class BoundTextControlsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldWritesAtTheEndOfEditing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("oneWay");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("mainActions");
        // Typing is appended to the stored name, so "X" gives "storedX". The main action is
        // expected only in the row where a write takes place; the other three rows each block the
        // write for a different reason.
        QTest::newRow("an edit is written") << "X" << false << true << "storedX" << 1;
        QTest::newRow("no change writes nothing") << "" << false << true << "stored" << 0;
        QTest::newRow("one-way writes nothing") << "X" << true << true << "stored" << 0;
        QTest::newRow("invalid input is not written") << "X" << false << false << "stored" << 0;
    }
    void fieldWritesAtTheEndOfEditing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, oneWay);
        QFETCH(bool, valid);
        QFETCH(QString, stored);
        QFETCH(int, mainActions);
        CharakterFixture f;
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Ignores the text and gives the row's answer, so the invalid row refuses even a harmless
        // "X".
        w.control->validInput = [valid](const QString &) { return valid; };
        w.control->bind(f.charakter, QStringLiteral("name"), nullptr, f.countingAction(), oneWay);
        w.control->setFocus();
        w.control->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.control, typed);
        QTest::keyClick(w.control, Qt::Key_Return);
        QCOMPARE(f.charakter->name(), stored);
        QCOMPARE(f.mainActions, mainActions);
        // The control keeps what was typed even if nothing was written: in the one-way and invalid
        // rows it shows "storedX" while the object still has "stored".
        QCOMPARE(w.control->stringValue(), QStringLiteral("stored") + typed);
        // Leaving the field after Return ends no second period.
        w.other->setFocus();
        QCOMPARE(f.mainActions, mainActions);
    }

    // The other way to end a period of editing, with no Return before it: losing the focus alone
    // must write the text and run the main action a single time.
    void focusOutEndsEditingOnce()
    {
        CharakterFixture f;
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->bind(f.charakter, QStringLiteral("name"), nullptr, f.countingAction(), false);
        w.control->setFocus();
        w.control->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.control, QStringLiteral("!"));
        w.other->setFocus();
        QCOMPARE(f.charakter->name(), QStringLiteral("stored!"));
        QCOMPARE(f.mainActions, 1);
    }

    // While the user types, Undo takes back the typing in the field; once the period of editing has
    // ended and the text is written, the field keeps no history of it, so that the next Undo is the
    // document's (the write's step) and not a change of the shown text alone.
    void theFieldsOwnUndoEndsWithItsPeriodOfEditing_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("Return") << true;
        QTest::newRow("focus leaves") << false;
    }
    void theFieldsOwnUndoEndsWithItsPeriodOfEditing()
    {
        QFETCH(bool, byReturn);
        CharakterFixture f;
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->bind(f.charakter, QStringLiteral("name"), nullptr, {}, false);
        w.control->setFocus();
        w.control->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.control, QStringLiteral("X"));
        // Shows that typing did create a history; without this the later check for an empty one
        // would pass for a field that records nothing.
        QVERIFY(w.control->document()->isUndoAvailable());
        if (byReturn)
            QTest::keyClick(w.control, Qt::Key_Return);
        else
            w.other->setFocus();
        QCOMPARE(f.charakter->name(), QStringLiteral("storedX"));
        // The history is gone but the text stays, so it was dropped and not undone.
        QVERIFY(!w.control->document()->isUndoAvailable());
        QCOMPARE(w.control->stringValue(), QStringLiteral("storedX"));
        // Typing again begins a new history.
        w.control->setFocus();
        w.control->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.control, QStringLiteral("Y"));
        QVERIFY(w.control->document()->isUndoAvailable());
        // Takes back the "Y" alone. If the first period's history had survived, more undo steps
        // could lead back to "stored" behind the document's back.
        w.control->undo();
        QCOMPARE(w.control->stringValue(), QStringLiteral("storedX"));
    }

    // With a save action set, the text goes to that action in place of the object. The field needs
    // no window here, since controlToObjectState() is called directly.
    void saveActionReplacesTheWriteEvenForAnEqualText()
    {
        CharakterFixture f;
        BoundTextField field;
        QStringList saved;
        field.setSaveAction([&saved](const QString &text) { saved << text; });
        field.bind(f.charakter, QStringLiteral("name"), nullptr, f.countingAction(), false);
        // The text still equals the stored name, a case in which an ordinary write would be
        // skipped; the save action is called all the same.
        field.controlToObjectState();
        QCOMPARE(saved, QStringList{QStringLiteral("stored")});
        field.setStringValue(QStringLiteral("renamed"));
        field.controlToObjectState();
        QCOMPARE(saved, (QStringList{QStringLiteral("stored"), QStringLiteral("renamed")}));
        // Two saves later the object is untouched and the main action has not run: storing the
        // text is left to the save action.
        QCOMPARE(f.charakter->name(), QStringLiteral("stored"));
        QCOMPARE(f.mainActions, 0);
    }

    void aValueThatIsNotTextShowsAsEmptyAndIsNotOverwritten()
    {
        BindingStore store;
        Charakter *charakter = store.make<Charakter>(); // no name: nil
        BoundTextField field;
        int mainActions = 0;
        // Leftover text, so that the empty field after bind() proves that binding cleared it.
        field.setStringValue(QStringLiteral("left from before"));
        field.bind(charakter, QStringLiteral("name"), nullptr, [&] { ++mainActions; }, false);
        QCOMPARE(field.stringValue(), QString());
        field.controlToObjectState();
        // Tests for null and not just for empty: an empty string written over the missing name
        // would compare equal to QString() but would be a change to the object.
        QVERIFY(charakter->name().isNull());
        QCOMPARE(mainActions, 0);
    }

    void upperCasingKeepsCaretAndSelection_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        // The caret column is a position in the resulting text. With "hello", anchor 1 and
        // position 4 select "ell"; typing "y" leaves "hyo", shown as "HYO" with the caret at 2,
        // after the new letter. The backwards row selects the same letters from the other end.
        QTest::newRow("typing into an empty field") << "" << 0 << 0 << "ab" << "AB" << 2;
        QTest::newRow("typing inside the text") << "abc" << 1 << 1 << "x" << "AXBC" << 2;
        QTest::newRow("typing over a selection") << "hello" << 1 << 4 << "y" << "HYO" << 2;
        QTest::newRow("a selection made backwards") << "hello" << 4 << 1 << "y" << "HYO" << 2;
        // One typed letter becomes two capitals. The caret keeps the position it had after the
        // typing, 1, and so stands between them and not at the end of "SS".
        QTest::newRow("a letter that grows") << "" << 0 << 0 << QString(QChar(0xdf)) << "SS" << 1;
    }
    void upperCasingKeepsCaretAndSelection()
    {
        QFETCH(QString, shown);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, caret);
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->setUppercased();
        w.control->setStringValue(shown);
        QCOMPARE(w.control->stringValue(), shown); // shown as stored: only typing upper-cases
        w.control->setFocus();
        QTextCursor cursor = w.control->textCursor();
        cursor.setPosition(anchor);
        // KeepAnchor moves only the position, which gives the selection its direction; with equal
        // numbers it is a plain caret.
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        w.control->setTextCursor(cursor);
        QTest::keyClicks(w.control, typed);
        QCOMPARE(w.control->stringValue(), text);
        QCOMPARE(w.control->textCursor().position(), caret);
        QVERIFY(!w.control->textCursor().hasSelection());
    }

    void upperCasingKeepsAnUntouchedSelection()
    {
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->setUppercased();
        w.control->setFocus();
        QTest::keyClicks(w.control, QStringLiteral("abc"));
        QTextCursor cursor = w.control->textCursor();
        // Selects the "B" backwards, from 2 to 1, so that a field restoring the selection with its
        // ends swapped would fail the checks below.
        cursor.setPosition(2);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        w.control->setTextCursor(cursor);
        // An edit away from the selection that the field did not type: the selection stays as it was.
        QTextCursor elsewhere(w.control->document());
        // A second cursor on the same document inserts the "d" without moving the control's own
        // cursor. The field must still turn it into "D", and replacing the text for that could
        // easily lose the selection.
        elsewhere.movePosition(QTextCursor::End);
        elsewhere.insertText(QStringLiteral("d"));
        QCOMPARE(w.control->stringValue(), QStringLiteral("ABCD"));
        QCOMPARE(w.control->textCursor().anchor(), 2);
        QCOMPARE(w.control->textCursor().position(), 1);
    }

    void returnEndsEditingOrBreaksTheLine_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("autogrows");
        QTest::addColumn<bool>("lineBreak");
        QTest::newRow("22 points") << 22 << false << false;
        // The limit itself still ends editing; only a greater height breaks the line, hence the
        // pair at the limit and one above it. A growing field breaks the line at any of these
        // heights, shown with 22.
        QTest::newRow("50 points") << BoundTextField::lineBreakHeight << false << false;
        QTest::newRow("51 points") << BoundTextField::lineBreakHeight + 1 << false << true;
        QTest::newRow("60 points") << 60 << false << true;
        QTest::newRow("22 points, growing") << 22 << true << true;
    }
    void returnEndsEditingOrBreaksTheLine()
    {
        QFETCH(int, height);
        QFETCH(bool, autogrows);
        QFETCH(bool, lineBreak);
        CharakterFixture f;
        ControlWindow<BoundTextField> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        if (autogrows)
            w.control->setAutogrows();
        // Set after setAutogrows() and then checked, so that the row really tests the height it
        // names.
        w.control->setGeometry(10, 10, 200, height);
        QCOMPARE(w.control->height(), height);
        w.control->bind(f.charakter, QStringLiteral("name"), nullptr, f.countingAction(), false);
        w.control->setFocus();
        w.control->moveCursor(QTextCursor::End);
        QTest::keyClick(w.control, Qt::Key_Return);
        QCOMPARE(w.control->stringValue(), lineBreak ? QStringLiteral("stored\n") : QStringLiteral("stored"));
        QCOMPARE(f.mainActions, 0); // a line break is no end of editing, and nothing changed otherwise
        // Typing goes on in the focused field in both cases. After a line break it continues the
        // same period and ends as "stored\nx"; after an ending Return it starts a new period and
        // ends as "storedx".
        QTest::keyClicks(w.control, QStringLiteral("x"));
        w.other->setFocus();
        QCOMPARE(f.charakter->name(), lineBreak ? QStringLiteral("stored\nx") : QStringLiteral("storedx"));
    }

    void growingFieldsTakeTheHeightOfTheirText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one line") << "Ada";
        QTest::newRow("four lines") << "one\ntwo\nthree\nfour";
        // Has no line break of its own, so its height can come only from wrapping at the width of
        // 100.
        QTest::newRow("wrapped") << "a text long enough to wrap in a field that is only a hundred points wide";
    }
    void growingFieldsTakeTheHeightOfTheirText()
    {
        QFETCH(QString, text);
        BoundTextField field;
        field.setAutogrows();
        field.resize(100, 22);
        field.setStringValue(text);
        // Uses the same 100 as the resize above. sizeHint() has to work from the field's present
        // width, whereas heightForWidth() is handed it, and both must agree.
        const int expected = expectedGrownHeight(field.textFont(), text, 100);
        QCOMPARE(field.sizeHint().height(), expected);
        QCOMPARE(field.heightForWidth(100), expected);
        QVERIFY(field.hasHeightForWidth());
        QVERIFY(expected >= 21);
        // A field that does not grow has no height for its width.
        BoundTextField fixed;
        QVERIFY(!fixed.hasHeightForWidth());
        QCOMPARE(fixed.intrinsicContentSize().width(), -1.0);
    }

    // Checks growth through a real layout: the field is measured at whatever width the layout
    // gives it, first empty and then with three lines.
    void theResizePassGrowsTheFieldInItsLayout()
    {
        MainQueueTestDriver queue;
        AutogrowFriendlyNSViewController view;
        auto *layout = new QVBoxLayout(&view);
        auto *field = new BoundTextField;
        field->setAutogrows();
        layout->addWidget(field);
        // Takes up the spare part of the 300, so that the field's height follows its text and not
        // the room in the window.
        layout->addStretch();
        view.resize(200, 300);
        view.show();
        // Runs the queued work first and then Qt's own events, so that the layout has settled
        // before the height is read.
        queue.runPending();
        QApplication::processEvents();
        const int oneLine = field->height();
        QCOMPARE(oneLine, expectedGrownHeight(field->textFont(), QString(), field->width()));
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("first"));
        // Return breaks the line because the field grows, although it is still only one line high.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("second"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("third"));
        QApplication::processEvents();
        QCOMPARE(field->height(), expectedGrownHeight(field->textFont(), field->stringValue(), field->width()));
        QVERIFY(field->height() > oneLine);
    }

    void textViewWritesWhenItLosesTheFocus()
    {
        CharakterFixture f;
        ControlWindow<BoundTextView> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->bind(f.charakter, QStringLiteral("details"), nullptr, f.countingAction(), false);
        int writes = 0;
        // Counts posts in which the details changed, not single assignments. The registration is
        // kept in a variable because it has to last for the whole test.
        const ObserverRegistration counting = f.store.context->observeChanges([&](const ObjectChanges &changes) {
            writes += changes.changedKeysOf(f.charakter).contains(QStringLiteral("details")) ? 1 : 0;
        });
        w.control->setFocus();
        QTest::keyClicks(w.control, QStringLiteral("long text"));
        w.other->setFocus();
        // Read before the changes are posted: the write happens during the focus change itself.
        // The observer hears of it only through processPendingChanges(), so the count is checked
        // after that.
        QCOMPARE(f.charakter->details(), QStringLiteral("long text"));
        f.store.context->processPendingChanges();
        QCOMPARE(writes, 1);
        QCOMPARE(f.mainActions, 0); // a text view never runs it
        // The end of editing that follows finds nothing left to write.
        w.control->controlToObjectState();
        f.store.context->processPendingChanges();
        QCOMPARE(writes, 1);
    }

    void aOneWayTextViewNeverWrites()
    {
        CharakterFixture f;
        ControlWindow<BoundTextView> w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.control->bind(f.charakter, QStringLiteral("details"), nullptr, nullptr, true);
        w.control->setFocus();
        QTest::keyClicks(w.control, QStringLiteral("typed"));
        w.other->setFocus();
        // The details were never set, so null shows that not even an empty text was written.
        QVERIFY(f.charakter->details().isNull());
    }

    void aTextViewBoundToNoneIsEmptiedWithItsLocalUndo()
    {
        CharakterFixture f;
        f.store.edit([&] { f.charakter->setDetails(QStringLiteral("details")); });
        BoundTextView view;
        view.bind(f.charakter, QStringLiteral("details"), nullptr, nullptr, false);
        QCOMPARE(view.toPlainText(), QStringLiteral("details"));
        QVERIFY(!view.document()->isUndoAvailable()); // loading is no edit
        // No caret is placed here, so the expected "details more" also relies on the caret
        // standing at the end of the loaded text.
        QTest::keyClicks(&view, QStringLiteral(" more"));
        QVERIFY(view.document()->isUndoAvailable());
        // Binding to nothing first has to write the unsaved typing to the object being left, and
        // only then empty the view. In the other order " more" would be lost, or the emptiness
        // written to the object.
        view.bind(nullptr, QStringLiteral("details"), nullptr, nullptr, false);
        QCOMPARE(f.charakter->details(), QStringLiteral("details more"));
        QCOMPARE(view.toPlainText(), QString());
        // Neither undo nor redo may remain, or either could bring the former object's text back
        // into a view that is bound to nothing.
        QVERIFY(!view.document()->isUndoAvailable());
        QVERIFY(!view.document()->isRedoAvailable());
    }

    void afterUnbindAChangeEmptiesTheTextViewButNotTheField()
    {
        CharakterFixture f;
        BoundTextView view;
        BoundTextField field;
        view.bind(f.charakter, QStringLiteral("name"), nullptr, nullptr, false);
        field.bind(f.charakter, QStringLiteral("name"), nullptr, nullptr, false);
        view.unbind();
        field.unbind();
        // Made after both controls were unbound. The view answers the change by emptying itself,
        // while the field goes on showing the old "stored" and takes no notice of "changed".
        f.store.edit([&] { f.charakter->setName(QStringLiteral("changed")); });
        QCOMPARE(view.toPlainText(), QString());
        QCOMPARE(field.stringValue(), QStringLiteral("stored"));
    }

    void theCaretHidesWhileTheEditorHasTheFocus_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("editable") << false;
        QTest::newRow("read-only stays read-only") << true;
    }
    void theCaretHidesWhileTheEditorHasTheFocus()
    {
        QFETCH(bool, readOnly);
        MainQueueTestDriver queue;
        BoundTextView view;
        view.setReadOnly(readOnly);
        // Taken after setReadOnly(), so each row compares with its own flags; restoring a fixed
        // editable set would fail the read-only row.
        const Qt::TextInteractionFlags before = view.textInteractionFlags();
        NotificationCenter::defaultCenter().post(editorViewBecameFirstResponder);
        // Holds with no runPending() in between: the caret is hidden during the post, and only the
        // return of the flags waits for the queue.
        QCOMPARE(view.textInteractionFlags(), Qt::TextInteractionFlags(Qt::NoTextInteraction));
        // At this time the view already has no interaction flags. If the second post saved those
        // as the state to restore, the view would stay without a caret for good.
        NotificationCenter::defaultCenter().post(editorViewBecameFirstResponder); // again, same pass
        queue.runPending();
        QCOMPARE(view.textInteractionFlags(), before);
        QCOMPARE(view.isReadOnly(), readOnly);
    }

    // One-line, growing and upper-casing fields beside a bound text view, bound to one note.
    void screenBoundTextControls()
    {
        BindingStore store;
        Note *note = nullptr;
        store.edit([&] {
            note = store.context->insert<Note>();
            note->setTitle(QStringLiteral("Opening night"));
            note->setContent(QStringLiteral("The theatre is half empty.\nMara counts the seats twice, "
                                            "then once more, and finds the number unchanged."));
        });
        Charakter *charakter = nullptr;
        store.edit([&] {
            charakter = store.context->insert<Charakter>();
            charakter->setName(QStringLiteral("Mara Lind"));
            charakter->setActor(QStringLiteral("a long actor's credit that wraps over several lines of the "
                                               "growing field"));
        });

        // Declared after the store, so the view and the controls it owns are destroyed while the
        // bound objects still exist.
        AutogrowFriendlyNSViewController view;
        view.setWindowTitle(QStringLiteral("Bound text controls"));
        auto *row = new QHBoxLayout(&view);
        auto *column = new QVBoxLayout;
        auto *oneLine = new BoundTextField;
        auto *growing = new BoundTextField;
        auto *upper = new BoundTextField;
        auto *textView = new BoundTextView;
        growing->setAutogrows();
        upper->setUppercased();
        column->addWidget(oneLine);
        column->addWidget(growing);
        column->addWidget(upper);
        column->addStretch();
        // Equal stretch gives the column and the text view the same share of the width, which
        // leaves the growing field narrow enough for the actor's text to wrap.
        row->addLayout(column, 1);
        row->addWidget(textView, 1);
        // The one-line field and the text view show the note; the growing and the upper-casing
        // field show two keys of the Charakter.
        oneLine->bind(note, QStringLiteral("title"), nullptr, nullptr, false);
        growing->bind(charakter, QStringLiteral("actor"), nullptr, nullptr, false);
        upper->bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
        textView->bind(note, QStringLiteral("content"), nullptr, nullptr, false);
        view.resize(420, 180);
        view.show();
        QApplication::setActiveWindow(&view);
        QVERIFY(QTest::qWaitForWindowActive(&view));
        upper->setFocus();
        upper->moveCursor(QTextCursor::End);
        // Typing turns the whole shown text into capitals and not just the new letters: "Mara
        // Lind" and " jr" become "MARA LIND JR".
        QTest::keyClicks(upper, QStringLiteral(" jr"));
        // Lets queued work and then layout events finish, so that the geometry below and the saved
        // picture show the final sizes.
        store.queue.runPending();
        QApplication::processEvents();

        QCOMPARE(upper->stringValue(), QStringLiteral("MARA LIND JR"));
        QCOMPARE(textView->toPlainText(), note->content());
        QCOMPARE(growing->height(), expectedGrownHeight(growing->textFont(), charakter->actor(), growing->width()));
        QVERIFY(growing->height() > oneLine->height());
        // The three fields must stand below one another without overlapping, with the text view to
        // their right.
        QVERIFY(oneLine->geometry().bottom() < growing->geometry().top());
        QVERIFY(growing->geometry().bottom() < upper->geometry().top());
        QVERIFY(textView->geometry().left() > oneLine->geometry().right());
        // Comes last, so that a failed check above ends the test before a picture of a wrong
        // layout is saved.
        QVERIFY(!saveScreen(view, QStringLiteral("BoundTextControls")).isEmpty());
    }
};

STORVANE_QTEST(BoundTextControlsTest)
#include "BoundTextControlsTest.moc"
