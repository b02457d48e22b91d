/*
 * Drives the revision sheet of a writer pane with clicks, key presses and committed text, and
 * compares its controls with the values the controller holds. Each test builds its own WriteWorld
 * and opens the sheet through the writer; what a test sets on the controller before that is what
 * the sheet must show. Edits reach the controller while the sheet is still open, so Cancel and
 * Escape have to put old values back, while OK just has to leave the new ones. The cancelling and
 * confirming tests follow this with RevisionValues snapshots taken before opening, after the edits
 * and after closing. The chunk test also mixes sheet edits with typing to see where one Undo
 * stops.
 */
#include "PageSheetsTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVPopUpButton.h"
#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/EditRevisionDialog.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Services/Localization.h"

#include <QInputMethodEvent>
#include <QTest>

using namespace PageSheetsTestSupport;
using namespace Qt::StringLiterals;

namespace {

EditRevisionDialog &openEditRevision(WriteWorld &world)
{
    world.writer()->setEditRevision();
    EditRevisionDialog *sheet = world.writer()->editRevisionDialog();
    // The process ends here instead of failing the test: QVERIFY returns without a value, which a
    // function returning a reference cannot do.
    if (!sheet || !sheet->window)
        qFatal("The revision sheet did not open");
    return *sheet;
}

void choose(SVPopUpButton &popUp, int index)
{
    // In a Qt combo box an index set from code does not emit activated, so the signal a user's
    // choice would send is emitted by hand. The index goes first so that a slot reading the
    // current index sees the new one.
    popUp.setCurrentIndex(index);
    Q_EMIT popUp.activated(index);
}

// The text arrives as a committed input-method string, the way an emoji or an accented letter is typed.
// An empty text is the field's text deleted.
void typeCommitted(SVTextField &field, const QString &text)
{
    // With the whole text selected, what follows replaces the old value instead of being inserted
    // into it.
    field.selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(&field, Qt::Key_Backspace);
        return;
    }
    // The commit string delivers the text in one piece, whereas keyClicks would send it unit by
    // unit and split an emoji. sendEvent returns after the event is handled, so the event may live
    // on the stack and the caller can check the result at once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&field, &event);
}

// A snapshot of the four values the sheet edits. It holds copies, so later edits to the controller
// do not alter it.
struct RevisionValues
{
    qint64 pageColor;
    bool shown;
    QString mark;
    QString label;

    bool operator==(const RevisionValues &) const = default;
};

RevisionValues valuesOf(const EditorController &controller)
{
    return {controller.revisions().revisionPageColor(), controller.revisions().showingRevisionPageColor(), controller.revisions().revisionMark(),
            controller.revisions().revisionLabel()};
}

// QCOMPARE finds this overload through the argument's type and prints the text when two snapshots
// differ. The mark and the label go into one arg call, because a label or mark containing a
// percent sign and a digit could otherwise be taken for a placeholder.
char *toString(const RevisionValues &values)
{
    return QTest::toString(u"color %1, shown %2, mark \"%3\", label \"%4\""_s.arg(values.pageColor)
                               .arg(values.shown)
                               .arg(values.mark, values.label));
}

// Changes every value the sheet edits, as a user does.
void changeEverything(EditRevisionDialog &sheet, const RevisionValues &from)
{
    // The remainder keeps the index inside the list: with nine entries, colour 3 becomes 5 and
    // colour 8 becomes 10 % 9 = 1. The result differs from the start as long as the list has more
    // than two entries.
    choose(*sheet.revisionPageColor, int(from.pageColor + 2) % sheet.revisionPageColor->count());
    // A click toggles the checkbox, so the value changes whichever state the sheet opened with.
    sheet.showRevisionPageColor->click();
    typeCommitted(*sheet.revisionMark, u"Q"_s);
    // The label is not selected first: the text is added to the old label, and the cancel test
    // expects exactly the old label followed by " changed".
    QTest::keyClicks(sheet.revisionLabel, u" changed"_s);
}

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data is no test itself; it
// fills the rows for the test named before the suffix.
class EditRevisionDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSheetShowsTheRevisionsValues()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        // These calls come before the sheet opens, so its controls can have the values from
        // nowhere but the controller.
        controller.revisions().togglePageColor(3);
        controller.revisions().toggleShowRevisionPageColor(true);
        controller.revisions().toggleRevisionMark(u"#"_s);
        controller.revisions().toggleRevisionLabel(u"Yellow Revision"_s);
        EditRevisionDialog &sheet = openEditRevision(world);
        checkSheet(*sheet.window, *world.window, u"EditRevision"_s);
        QVERIFY(sheet.showRevisionPageColor->isChecked());
        // The stored page colour is the index of its entry in the pop-up.
        QCOMPARE(sheet.revisionPageColor->currentIndex(), 3);
        QCOMPARE(sheet.revisionMark->text(), u"#"_s);
        QCOMPARE(sheet.revisionLabel->text(), u"Yellow Revision"_s);
        saveSheet(*sheet.window, u"EditRevisionDialog"_s);
    }

    void theColourEntriesAreTheLocalizedListInOrder()
    {
        WriteWorld world;
        EditRevisionDialog &sheet = openEditRevision(world);
        // The order matters as much as the names: the index is what gets stored, so a moved entry
        // would give an existing document's number another colour.
        const QStringList names = loc(LocalizedString::REVISION_COLORS).split(u',');
        QCOMPARE(names.size(), 9);
        QStringList entries;
        for (int index = 0; index < sheet.revisionPageColor->count(); ++index)
            entries << sheet.revisionPageColor->itemText(index);
        QCOMPARE(entries, names);
        // A fixed list tests the splitting apart from the current localization, including a name
        // with a letter outside ASCII.
        QCOMPARE(EditRevisionDialog::colorEntries(u"Rot,Grün,Blau"_s), (QStringList{u"Rot"_s, u"Grün"_s, u"Blau"_s}));
    }

    // The page colour and the mark each begin a chunk of their own: one Undo takes back only them.
    void aColourOrMarkChangeBeginsAStructuralChunk()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        ChunkUndoManager &chunks = DocumentWorld::chunkUndo(*world.document);
        // Typing needs a paragraph to go into; the first general item serves, and the test stops
        // here if the script has none.
        const std::vector<BaseItem *> paragraphs = items(controller, [](BaseItem &item) { return item.type() == ItemType::general; });
        QVERIFY(!paragraphs.empty());
        BaseItem &paragraph = *paragraphs.front();
        const RevisionValues opened = valuesOf(controller);

        // The sheet stays open for the whole test while text is typed through the controller, so
        // both kinds of edit alternate on one undo history.
        EditRevisionDialog &sheet = openEditRevision(world);
        controller.selecting().select(paragraph, 0, false);
        // The pass between the click and the key: the heading the caret left gets its locations.
        world.settle();
        controller.typing().insertTextConsideringQuotes(u"x"_s);
        world.settle();
        const QString typedFirst = textOf(paragraph);
        // The latest chunk has to be the typing one before the colour changes; otherwise the
        // structural kind found below could be left from an earlier step.
        QVERIFY2(chunks.lastKind() == NotchKind::insert, qPrintable(toString(chunks.lastKind())));
        // There is no wrap-around here, so the opened colour must not be the last entry.
        choose(*sheet.revisionPageColor, int(opened.pageColor + 1));
        QVERIFY2(chunks.lastKind() == NotchKind::structural, qPrintable(toString(chunks.lastKind())));
        QCOMPARE(controller.revisions().revisionPageColor(), opened.pageColor + 1);
        world.settle();
        // One Undo brings the colour back and leaves the typed "x" in place; had the colour joined
        // the typing chunk, both would be gone.
        world.documents->undo(*world.document);
        QCOMPARE(controller.revisions().revisionPageColor(), opened.pageColor);
        QCOMPARE(textOf(paragraph), typedFirst);

        // Typing again makes the latest chunk an insert once more, so the structural chunk after
        // it must come from the mark.
        controller.typing().insertTextConsideringQuotes(u"y"_s);
        world.settle();
        const QString typedSecond = textOf(paragraph);
        // Makes sure the second letter arrived; without it the last comparison would say nothing
        // about the typing surviving the Undo.
        QVERIFY(typedSecond != typedFirst);
        QVERIFY2(chunks.lastKind() == NotchKind::insert, qPrintable(toString(chunks.lastKind())));
        typeCommitted(*sheet.revisionMark, u"M"_s);
        QVERIFY2(chunks.lastKind() == NotchKind::structural, qPrintable(toString(chunks.lastKind())));
        QCOMPARE(controller.revisions().revisionMark(), u"M"_s);
        world.settle();
        world.documents->undo(*world.document);
        QCOMPARE(controller.revisions().revisionMark(), opened.mark);
        QCOMPARE(textOf(paragraph), typedSecond);
    }

    void theMarkKeepsItsFirstCharacter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mark");
        QTest::newRow("two letters") << u"AB"_s << u"A"_s;
        // The emoji and its skin tone are two code points in four UTF-16 units but one character
        // to the reader, so cutting after one unit or one code point would break it.
        QTest::newRow("an emoji with a skin tone") << u"\U0001F44D\U0001F3FDx"_s << u"\U0001F44D\U0001F3FD"_s;
        // The accent is a code point of its own that belongs to the "e"; the cut has to fall after
        // both and drop the "t".
        QTest::newRow("a letter with a combining accent") << u"e\u0301t"_s << u"e\u0301"_s;
        QTest::newRow("one character") << u"*"_s << u"*"_s;
        QTest::newRow("nothing") << QString() << QString();
    }

    void theMarkKeepsItsFirstCharacter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, mark);
        WriteWorld world;
        // No row expects "#", so every row has to change the mark, and the row with nothing has a
        // text to delete.
        world.controller->revisions().toggleRevisionMark(u"#"_s);
        EditRevisionDialog &sheet = openEditRevision(world);
        typeCommitted(*sheet.revisionMark, typed);
        QCOMPARE(sheet.revisionMark->text(), mark);
        QCOMPARE(world.controller->revisions().revisionMark(), mark);
        // The cutting rule is also checked by itself, which tells a wrong cut from a field that
        // fails to apply it.
        QCOMPARE(EditRevisionDialog::firstCharacter(typed), mark);
    }

    void typingTheMarkKeyByKeyKeepsTheFirst()
    {
        WriteWorld world;
        EditRevisionDialog &sheet = openEditRevision(world);
        sheet.revisionMark->selectAll();
        // After "A" the second key makes the text "AB", which is cut back to "A". The cut
        // therefore runs during typing and drops the newer letter, not the older.
        QTest::keyClicks(sheet.revisionMark, u"AB"_s);
        QCOMPARE(sheet.revisionMark->text(), u"A"_s);
        QCOMPARE(world.controller->revisions().revisionMark(), u"A"_s);
    }

    void cancelPutsBackAllFourValues()
    {
        WriteWorld world;
        EditorController &controller = *world.controller;
        const RevisionValues opened = valuesOf(controller);
        EditRevisionDialog &sheet = openEditRevision(world);
        changeEverything(sheet, opened);
        const RevisionValues changed = valuesOf(controller);
        // The four values are checked one by one, since a comparison of whole snapshots would
        // already differ with a single change.
        QVERIFY(changed.pageColor != opened.pageColor);
        QVERIFY(changed.shown != opened.shown);
        QCOMPARE(changed.mark, u"Q"_s);
        QCOMPARE(changed.label, opened.label + u" changed"_s);
        sheet.cancel->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(valuesOf(controller), opened);
    }

    void escapeCancels()
    {
        WriteWorld world;
        const RevisionValues opened = valuesOf(*world.controller);
        EditRevisionDialog &sheet = openEditRevision(world);
        changeEverything(sheet, opened);
        QTest::keyClick(sheet.window, Qt::Key_Escape);
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(valuesOf(*world.controller), opened);
    }

    void okKeepsTheChanges()
    {
        WriteWorld world;
        const RevisionValues opened = valuesOf(*world.controller);
        EditRevisionDialog &sheet = openEditRevision(world);
        changeEverything(sheet, opened);
        const RevisionValues changed = valuesOf(*world.controller);
        sheet.ok->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(valuesOf(*world.controller), changed);
        // If the edits had changed nothing, the comparison above would pass even when OK put the
        // old values back.
        QVERIFY(!(changed == opened));
    }
};

STORVANE_QTEST(EditRevisionDialogTest)
#include "EditRevisionDialogTest.moc"
