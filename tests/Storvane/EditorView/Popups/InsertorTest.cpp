/*
 * Drives the insertor popover through a real editor view and reads the outcome back from the model
 * as "kind:text" strings. A test usually presses Return at the end of a paragraph, lets the
 * dispatcher run its queued post-actions until the popover shows, sends keys or clicks to the
 * popover's own view, and then compares the caret's paragraph, item counts or the whole script.
 * Showing, closing and typing partly run as queued steps, so results are read after settling,
 * except where a test looks at the queue in between. The "fast" default is shared by the whole
 * process and is therefore cleared before each test.
 */
#include "PopupTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "EditorView/EditorView.h"
#include "EditorView/Popups/InsertorPopup.h"
#include "EditorView/Popups/InsertorView.h"
#include "Kit/OptionPopUp/Popover.h"

#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Selection/Selection.h"

#include "Foundation/UserDefaults.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// H becomes an intExt item and G a general one, so the script starts with exactly one general
// paragraph, and Return at its end brings the count to 2.
const QString twoParagraphs = QStringLiteral(R"x(
S
  H "INT. HALL - DAY"
  G "Anna waits."
)x");

// Sets the "fast" default for its lifetime.
class FastDefault
{
public:
    // Off is stored as an explicit "0", which is a different state from the missing key that
    // init() leaves.
    explicit FastDefault(bool on) { UserDefaults::standard().setString(QStringLiteral("fast"), on ? "1" : "0"); }
    // Removing the key is enough to restore the state, because init() has already removed it
    // before the test began.
    ~FastDefault() { UserDefaults::standard().remove(QStringLiteral("fast")); }
};

// An editor with its popovers and short ways to the insertor's parts. Building it opens nothing: a
// test has to call returnAtTheEnd(), or press Return itself, before it sends keys to view().
struct Opened
{
    explicit Opened(const QString &outline = twoParagraphs) : popup(outline) {}

    InsertorPopup &insertor() const { return popup.popups->insertor(); }
    InsertorView &view() const { return *insertor().insertorView; }
    EditorController &controller() const { return popup.controller(); }
    // Return at the end of the general paragraph, and the passes that show the popover.
    bool returnAtTheEnd()
    {
        // Without an active window and the focus the test can't go on, so false is returned and
        // the caller's QVERIFY ends it.
        if (!popup.focusEditor())
            return false;
        popup.caretAtEnd(*popup.world.item(ItemType::general));
        QTest::keyClick(popup.world.view, Qt::Key_Return);
        // The popover is shown by post-actions queued on Return, so open() would still be false
        // without this.
        popup.world.settle();
        return insertor().open();
    }
    // Sends the key to the popover's view, not to the editor's, and settles, so callers can read
    // the result at once. Tests that must see the state before the queued steps run call
    // QTest::keyClick themselves.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&view(), key, modifiers);
        popup.world.settle();
    }

    PopupWorld popup;
};

} // namespace

// The insertor in an editor: the keys, the mouse, the deferred showing, "fast" and the figure's file.
class InsertorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so a "fast" value left behind
    // can't make Return insert without asking.
    void init() { UserDefaults::standard().remove(QStringLiteral("fast")); }

    // Each row gives the keys sent to the open popover and the caret's paragraph expected once it
    // has closed. The rows count from the preselected General, which is option 1: intExt stands
    // above it at 0, persona below at 2 and parenthetical at 3.
    void keysDecide_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("shortcut c") << QList<int>{Qt::Key_C} << "persona:";
        QTest::newRow("Space accepts the preselection") << QList<int>{Qt::Key_Space} << "general:";
        QTest::newRow("Return accepts the next one") << QList<int>{Qt::Key_Down, Qt::Key_Return} << "persona:";
        // From option 1 two steps lead to 3, the parenthetical, which brings its brackets with it
        // as text.
        QTest::newRow("Right moves like Down") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}
                                               << "parenthetical:()";
        // The first Up goes from option 1 to 0; the second Up and Left must stay at 0 and not wrap
        // to the end, so Return accepts intExt.
        QTest::newRow("Up stops at the first") << QList<int>{Qt::Key_Up, Qt::Key_Up, Qt::Key_Left, Qt::Key_Return}
                                               << "intExt:INT. ";
        QTest::newRow("Escape cancels; the paragraph stays") << QList<int>{Qt::Key_Down, Qt::Key_Escape} << "general:";
        QTest::newRow("Backspace cancels") << QList<int>{Qt::Key_Backspace} << "general:";
        // QtTest sends a lower-case x for this key. The expected capital comes from the editor,
        // which raises the first letter of the paragraph.
        QTest::newRow("other text is typed") << QList<int>{Qt::Key_X} << "general:X";
    }
    void keysDecide()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, paragraph);
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // The empty paragraph of the preselected kind was put after the one with text.
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:"));
        // The selected row has to agree with the kind already put into the text, since the arrow
        // rows count their steps from it.
        QCOMPARE(opened.view().options[std::size_t(opened.view().selectedOption)].title, QStringLiteral("General"));
        // This is 2 here, both general. The sum after the keys also takes in parenthetical and
        // intExt, because a row may have turned the new paragraph into one of them. The heading is
        // an intExt too, so that sum can be higher: shortcut c gives 1 + 1 + 0 + 1 = 3.
        const int paragraphs = opened.popup.count(ItemType::general) + opened.popup.count(ItemType::persona);
        // An entry may hold modifiers in its high bits, so it is split into key and modifiers.
        // Special keys such as Qt::Key_Down lie below the modifier mask and pass through whole.
        for (const int key : keys)
            opened.key(Qt::Key(key & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QVERIFY(!opened.insertor().open());
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), paragraph);
        // The kind changed in place: no paragraph came or went.
        QVERIFY(opened.popup.count(ItemType::general) + opened.popup.count(ItemType::persona)
                    + opened.popup.count(ItemType::parenthetical) + opened.popup.count(ItemType::intExt)
                >= paragraphs);
        // Whatever kind was chosen, the paragraph Return was pressed in must keep its text.
        QCOMPARE(opened.popup.world.item(ItemType::general)->textString(), std::optional<QString>("Anna waits."));
    }

    // The key is sent as a character here because opened.key(Qt::Key_C) would send a lower-case c,
    // which is the shortcut.
    void shortcutsAreCaseSensitive()
    {
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // "C" is no shortcut (the character's is "c"): it is typed.
        QTest::keyClick(&opened.view(), 'C');
        opened.popup.world.settle();
        QVERIFY(!opened.insertor().open());
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:C"));
    }

    void aDoubleClickAcceptsTheRowUnderThePointer()
    {
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // The option rectangles are used as positions in the view itself, so no mapping is needed.
        // Option 2 is persona, one below the preselected General.
        const QPoint row = opened.view().options[2].rect.center().toPoint();
        QTest::mouseClick(&opened.view(), Qt::LeftButton, {}, row);
        // Checked without settling: a single click has to move the selection at once, and it must
        // leave the popover open.
        QCOMPARE(opened.view().selectedOption, 2);
        QVERIFY(opened.insertor().open());
        QTest::mouseDClick(&opened.view(), Qt::LeftButton, {}, row);
        opened.popup.world.settle();
        QVERIFY(!opened.insertor().open());
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("persona:"));
    }

    void closingOnTheOfferedKindLeavesReturnOneUndoStep_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }
    void closingOnTheOfferedKindLeavesReturnOneUndoStep()
    {
        // Closing the popover on the kind it had already put in replaced the new paragraph with its
        // twin as a step of its own: the first Undo after Return took back nothing the writer saw.
        QFETCH(int, key);
        Opened opened;
        // With this outline before is 1. Return makes it 2, closing the popover must leave it at
        // 2, and a single undo() has to bring it back to 1.
        const int before = opened.popup.count(ItemType::general);
        QVERIFY(opened.returnAtTheEnd());
        opened.key(Qt::Key(key));
        QVERIFY(!opened.insertor().open());
        QCOMPARE(opened.popup.count(ItemType::general), before + 1);
        opened.controller().undo();
        opened.popup.world.settle();
        QCOMPARE(opened.popup.count(ItemType::general), before);
        QCOMPARE(opened.popup.world.item(ItemType::general)->textString(), std::optional<QString>("Anna waits."));
    }

    void undoClosesThePopover()
    {
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // The shortcut goes to the popover's view, not to the editor, so it is the popover that
        // has to deal with Undo. When undo() is called on the controller instead, as in the next
        // test, the popover stays open.
        opened.key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!opened.insertor().open());
    }

    void aChoiceAfterTheParagraphWentReplacesNoText_data()
    {
        QTest::addColumn<int>("kind");
        // The two kinds take different paths: a cue changes the paragraph directly, while a figure
        // first asks for a file.
        QTest::newRow("a cue") << int(ItemType::persona);
        QTest::newRow("a figure") << int(ItemType::figure);
    }
    void aChoiceAfterTheParagraphWentReplacesNoText()
    {
        // An Undo that had waited for the editor to be free took back the new paragraph while the
        // popover stayed open, and the kind chosen then replaced the paragraph the caret went back to,
        // with all its words.
        QFETCH(int, kind);
        const QString kept = QStringLiteral("general:Anna waits.");
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // A reference into the view, and chosen is an iterator into the same container. The test
        // depends on the view keeping its options while the popover is open, through the undo and
        // the Down keys.
        const auto &options = opened.view().options;
        const auto chosen = std::find_if(options.begin(), options.end(),
                                         [&](const InsertorOption &option) { return int(option.type) == kind; });
        QVERIFY(chosen != options.end());
        // Called on the controller, so the new paragraph goes while the popover stays open, with
        // its choice now aimed at a paragraph that no longer exists.
        opened.controller().undo();
        opened.popup.world.settle();
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), kept);
        QVERIFY(opened.insertor().open());
        // The start is read once, before the first Down moves the selection, so the loop presses
        // exactly the distance between the two rows. For the cue that is 2 - 1 = 1 press.
        for (auto row = options.begin() + opened.view().selectedOption; row < chosen; ++row)
            opened.key(Qt::Key_Down);
        opened.key(Qt::Key_Return);
        QVERIFY(!opened.insertor().open());
        QVERIFY2(!opened.insertor().fileDialog(), "a picture was asked for in place of a paragraph with text");
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), kept);
    }

    // Return queues "insertshow2", which gives way to "pop show"; the popover is open only after
    // that one has run. Closing it queues "center".
    void theShowingRunsInThreeDeferredSteps()
    {
        Opened opened;
        QVERIFY(opened.popup.focusEditor());
        opened.popup.caretAtEnd(*opened.popup.world.item(ItemType::general));
        QTest::keyClick(opened.popup.world.view, Qt::Key_Return);
        Dispatcher &dispatcher = opened.controller().dispatcher();
        // The insertor's own steps among the post-actions queued.
        const auto queued = [&dispatcher] {
            // Other post-actions may be waiting in the same queue, so only the three names that
            // belong to the insertor are kept, in queue order.
            QStringList names;
            for (const QString &name : dispatcher.postActionNames()) {
                if (name == QStringLiteral("insertshow2") || name == QStringLiteral("pop show")
                    || name == QStringLiteral("center"))
                    names << name;
            }
            return names;
        };
        QCOMPARE(queued(), QStringList({"insertshow2"}));
        // Single passes are run, not settle(), to stop as soon as the queue changes. The limit of
        // 10 ends the test with a failed comparison instead of a hang if it never does.
        for (int pass = 0; pass < 10 && queued() == QStringList({"insertshow2"}); ++pass)
            opened.popup.world.pass();
        QCOMPARE(queued(), QStringList({"pop show"}));
        QVERIFY(!opened.insertor().open());
        opened.popup.world.settle();
        QVERIFY(opened.insertor().open());
        // Beside the caret, 100 points to its right.
        const QRectF caret = *opened.popup.world.view->absCaretRect();
        // The popover's geometry is in screen coordinates, so the caret has to be mapped from the
        // view before the two are compared.
        const QPoint caretOnScreen = opened.popup.world.view->mapToGlobal(caret.topLeft().toPoint());
        QVERIFY(opened.insertor().popover->geometry().left() > caretOnScreen.x() + 100);
        // Sent directly because key() would settle and run "center" before the queue could be
        // looked at.
        QTest::keyClick(&opened.view(), Qt::Key_Space);
        QVERIFY(!opened.insertor().open());
        QCOMPARE(queued(), QStringList({"center"}));
    }

    // A fast typist's first letters reach the page before the popover's last step: they are typed, and the
    // popover, offered only on an empty paragraph, stays away instead of taking the next key.
    void lettersTypedBeforeThePopoverShowsKeepItAway()
    {
        Opened opened;
        QVERIFY(opened.popup.focusEditor());
        opened.popup.caretAtEnd(*opened.popup.world.item(ItemType::general));
        QTest::keyClick(opened.popup.world.view, Qt::Key_Return);
        Dispatcher &dispatcher = opened.controller().dispatcher();
        const auto popShowQueued = [&dispatcher] {
            // Kept in a local because begin() and end() have to come from the same container.
            const std::vector<QString> names = dispatcher.postActionNames();
            return std::find(names.begin(), names.end(), QStringLiteral("pop show")) != names.end();
        };
        // Stops with "pop show" queued but not yet run, the last moment at which a letter can
        // still get in before the popover.
        for (int pass = 0; pass < 10 && !popShowQueued(); ++pass)
            opened.popup.world.pass();
        QVERIFY(popShowQueued());
        // Goes to the editor's view, which still has the keyboard. Settling then runs "pop show"
        // on a paragraph that is no longer empty.
        QTest::keyClick(opened.popup.world.view, 'x');
        opened.popup.world.settle();
        QVERIFY(!opened.insertor().open());
        // "c" would be the character's shortcut in the popover.
        QTest::keyClick(opened.popup.world.view, 'c');
        opened.popup.world.settle();
        QVERIFY(!opened.insertor().open());
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:Xc"));
    }

    void textTypedWhileTheDispatcherIsBusyWaitsForIt()
    {
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // The action does nothing; merely being queued, it keeps the controller in execution until
        // the next settle().
        opened.controller().addPostAction(QStringLiteral("busy"), [] {});
        QVERIFY(opened.controller().inExecution());
        // Sent directly because key() would settle and empty the queue, and the check that the
        // letter is still waiting would come too late.
        QTest::keyClick(&opened.view(), Qt::Key_Q);
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:"));
        opened.popup.world.settle();
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:Q"));
    }

    void fastInsertsWithoutAsking()
    {
        // Declared before Opened, so the default is set before the editor exists and removed only
        // after it is gone.
        FastDefault fast(true);
        Opened opened;
        QVERIFY(opened.popup.focusEditor());
        opened.popup.caretAtEnd(*opened.popup.world.item(ItemType::general));
        QTest::keyClick(opened.popup.world.view, Qt::Key_Return);
        opened.popup.world.settle();
        QVERIFY(!opened.insertor().open());
        QCOMPARE(PopupWorld::describe(opened.controller().selecting().startItem()), QStringLiteral("general:"));
        QCOMPARE(opened.popup.count(ItemType::general), 2);
        // In the empty paragraph the popover opens as usual, and nothing more is inserted.
        QTest::keyClick(opened.popup.world.view, Qt::Key_Return);
        opened.popup.world.settle();
        QVERIFY(opened.insertor().open());
        QCOMPARE(opened.popup.count(ItemType::general), 2);
    }

    void withoutFastAnEmptyParagraphOnlyOpensThePopover()
    {
        FastDefault fast(false);
        Opened opened(QStringLiteral("S\n  H \"INT. HALL - DAY\"\n  G \"\"\n"));
        QVERIFY(opened.returnAtTheEnd());
        // Return in an empty paragraph adds none: the one from the outline is offered for a change
        // of kind, and D then turns it into dialog in place.
        QCOMPARE(opened.popup.count(ItemType::general), 1);
        opened.key(Qt::Key_D);
        QCOMPARE(kindsAndTexts(opened.controller()), QStringLiteral("intExt:INT. HALL - DAY\ndialog:"));
    }

    void aCancelledFigureDialogChangesNothing()
    {
        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        // Taken after Return, so it includes the new empty paragraph, which has to survive the
        // cancelled dialog.
        const QString before = kindsAndTexts(opened.controller());
        opened.key(Qt::Key_F);
        // The dialog is shown without blocking: control comes back from the key press while it is
        // still open, which lets the test reject it.
        QFileDialog *dialog = opened.insertor().fileDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        dialog->reject();
        opened.popup.world.settle();
        QCOMPARE(kindsAndTexts(opened.controller()), before);
    }

    void theChosenFigureFileIsChecked()
    {
        // Declared before Opened, so the folder with the pictures is deleted only after the editor
        // is gone.
        QTemporaryDir folder;
        const QString notAPicture = folder.filePath(QStringLiteral("fake.png"));
        QFile fake(notAPicture);
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is no image, so the suffix alone must not be
        // enough to be accepted.
        fake.write("not a picture at all");
        fake.close();
        const QString picture = folder.filePath(QStringLiteral("real.png"));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
        {
            // The inner block matters: the painter is destroyed first, then the writer, and only
            // then is the PDF complete and ready to be read.
            QPdfWriter writer(pdf);
            QPainter painter(&writer);
            painter.fillRect(QRect(0, 0, 500, 500), Qt::red);
        }

        Opened opened;
        QVERIFY(opened.returnAtTheEnd());
        const QString before = kindsAndTexts(opened.controller());
        // Refused: shown on the window, nothing changes.
        opened.insertor().figureFileChosen(notAPicture, QStringLiteral("Figure"));
        opened.popup.world.settle();
        QCOMPARE(kindsAndTexts(opened.controller()), before);
        QMessageBox *refusal = opened.popup.world.shownAlert();
        QVERIFY(refusal);
        QVERIFY2(refusal->informativeText().contains(QStringLiteral("PNG")), qPrintable(refusal->informativeText()));
        refusal->close();

        // A picture and a PDF's first page become figures.
        for (const QString &file : {picture, pdf}) {
            // Counted afresh for each file, since the figure from the first one stays in the
            // script.
            const int figures = opened.popup.count(ItemType::figure);
            QVERIFY(opened.insertor().insertFigure(file, QStringLiteral("Figure")).ok());
            opened.popup.world.settle();
            QCOMPARE(opened.popup.count(ItemType::figure), figures + 1);
        }
    }

    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before Opened, so the editor and its popovers are created under this appearance.
            ApplicationAppearance look(appearance);
            Opened opened;
            QVERIFY(opened.returnAtTheEnd());
            // Moves off the preselected row, so the picture shows a selection the user has made.
            opened.key(Qt::Key_Down);
            InsertorView &view = opened.view();
            // The calculated height may be fractional while a widget's is whole, so it is rounded
            // up and the content isn't cut off.
            QCOMPARE(view.height(), qCeil(view.calculateHeight()));
            QVERIFY(view.width() >= 167);
            const QString name = appearance == Appearance::Dark ? QStringLiteral("insertor-dark")
                                                                : QStringLiteral("insertor-light");
            QVERIFY(!saveScreen(*opened.insertor().popover, name).isEmpty());
        }
    }
};

// The Q_OBJECT class is defined in a source file, so its generated .moc has to be included after
// it.
STORVANE_QTEST(InsertorTest)

#include "InsertorTest.moc"
