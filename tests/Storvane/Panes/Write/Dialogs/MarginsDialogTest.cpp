/*
 * Checks how the margins sheet turns text in its four fields into the controller's page-frame
 * margins. Return in a field clamps the value, shows it and stores it at once, while closing the
 * sheet stores whatever text the fields hold. The two paths treat text that is no number
 * differently: Return gives the lower end of the range, closing gives the field's default. The
 * fields table pairs each outlet with the getter for its margin, so loops can run the same check
 * on all four. The remaining tests cover which sheet the writer holds after its openers are
 * called.
 */
#include "PageSheetsTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/MarginsDialog.h"
#include "Panes/Write/Writer.h"

#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"

#include <QPushButton>
#include <QTest>

using namespace PageSheetsTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The four fields with the controller's margin each stores.
struct Field
{
    // Passed to QVERIFY2 so that a failure inside a loop tells which field it was.
    const char *name;
    // A pointer to a member of the dialog, not to a field: it is bound to an open sheet with
    // sheet.*outlet, so the table can be constant and serve every sheet.
    QPointer<SVTextField> MarginsDialog::*outlet;
    // Bound the same way to the controller's page frame. The parentheses around the .* expression
    // in the calls are required, since a call binds tighter than .*.
    double (EditorPageFrame::*margin)() const;
};

const Field fields[] = {
    {"top", &MarginsDialog::top, &EditorPageFrame::topMargin},
    {"bottom", &MarginsDialog::bottom, &EditorPageFrame::bottomMargin},
    {"header", &MarginsDialog::header, &EditorPageFrame::headerMargin},
    {"footer", &MarginsDialog::footer, &EditorPageFrame::footerMargin},
};

// The reference is good until the sheet is closed and another is opened, because the writer then
// destroys the earlier one.
MarginsDialog &openMargins(WriteWorld &world)
{
    world.writer()->setMargins();
    MarginsDialog *sheet = world.writer()->marginsDialog();
    if (!sheet || !sheet->window)
        qFatal("The margins sheet did not open");
    return *sheet;
}

// Types the text into the field as a user does and presses Return.
void typeAndReturn(SVTextField &field, const QString &text)
{
    // The old text is deleted separately because an empty text sends no keys; without the
    // Backspace the old value would stay and the empty row would test nothing.
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}

} // namespace

class MarginsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSheetShowsTheControllersMargins()
    {
        WriteWorld world;
        // A value with a fraction, set before opening, shows that the field takes the controller's
        // margin and keeps the decimal.
        world.controller->pageFrame().setMarginTop(60.5);
        MarginsDialog &sheet = openMargins(world);
        checkSheet(*sheet.window, *world.window, QStringLiteral("Margins"));
        QCOMPARE(sheet.top->text(), QStringLiteral("60.5"));
        for (const Field &field : fields) {
            QVERIFY2(!((sheet.*field.outlet)->nullifyFirstResponder), field.name);
            QCOMPARE((sheet.*field.outlet)->text(), MarginsDialog::text((world.controller->pageFrame().*field.margin)()));
        }
        // A whole number is still shown with one decimal.
        QCOMPARE(MarginsDialog::text(54), QStringLiteral("54.0"));
        saveSheet(*sheet.window, QStringLiteral("MarginsDialog"));
    }

    void aFieldClampsWhatIsTypedShowsItAndStoresIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        // The range runs from 24 to 104, ends included: 10 is raised to 24, 200 is lowered to 104,
        // and 55.5 passes unchanged.
        QTest::newRow("below the range") << u"10"_s << u"24.0"_s << 24.0;
        QTest::newRow("far below: negative") << u"-500"_s << u"24.0"_s << 24.0;
        QTest::newRow("the lower end") << u"24"_s << u"24.0"_s << 24.0;
        QTest::newRow("inside, a fraction") << u"55.5"_s << u"55.5"_s << 55.5;
        QTest::newRow("the upper end") << u"104"_s << u"104.0"_s << 104.0;
        QTest::newRow("above the range") << u"200"_s << u"104.0"_s << 104.0;
        QTest::newRow("text: the clamp of 0") << u"wide"_s << u"24.0"_s << 24.0;
        // The text must be a number as a whole. The leading 50 is not picked out; the value counts
        // as 0 and is clamped to 24.
        QTest::newRow("a number with text after it") << u"50pt"_s << u"24.0"_s << 24.0;
        QTest::newRow("empty") << QString() << u"24.0"_s << 24.0;
    }

    void aFieldClampsWhatIsTypedShowsItAndStoresIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        WriteWorld world;
        MarginsDialog &sheet = openMargins(world);
        for (const Field &field : fields) {
            SVTextField &textField = *(sheet.*field.outlet);
            typeAndReturn(textField, typed);
            QVERIFY2(textField.text() == shown, field.name);
            // Comparing doubles exactly works here because 24, 55.5 and 104 have exact binary
            // forms.
            QVERIFY2((world.controller->pageFrame().*field.margin)() == stored, field.name);
            // In a Qt dialog Return can press the default button, which would close the sheet
            // after the first field and leave the loop without one.
            QVERIFY2(sheet.window->isVisible(), "Return ends the editing, not the sheet");
        }
    }

    // Close stores the four fields in the range the fields keep; a text that is no number stores the
    // field's default.
    void closeStoresTheFieldsClampedAndDefaultsForText()
    {
        WriteWorld world;
        MarginsDialog &sheet = openMargins(world);
        // setText puts the raw text in place without Return, so no field has been clamped when
        // Close is clicked and the closing path has to do it.
        sheet.top->setText(u"-500"_s);
        sheet.bottom->setText(u"abc"_s);
        sheet.header->setText(u"500"_s);
        sheet.footer->setText(QString());
        sheet.window->findChild<QPushButton *>(u"close"_s)->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(world.controller->pageFrame().topMargin(), 24.0);
        // The default differs by field, 70 for the bottom and 54 for the footer. Return on the
        // same texts would have stored 24.
        QCOMPARE(world.controller->pageFrame().bottomMargin(), 70.0);
        QCOMPARE(world.controller->pageFrame().headerMargin(), 104.0);
        QCOMPARE(world.controller->pageFrame().footerMargin(), 54.0);

        // The next sheet shows what was stored.
        MarginsDialog &next = openMargins(world);
        QCOMPARE(next.top->text(), u"24.0"_s);
        QCOMPARE(next.header->text(), u"104.0"_s);
    }

    void restoringTheDefaultsChangesNothingUntilTheSheetCloses()
    {
        WriteWorld world;
        MarginsDialog &sheet = openMargins(world);
        // 90 is neither of the two defaults, 70 and 54, so a margin that goes back to its default
        // can be told from one left alone.
        for (const Field &field : fields)
            typeAndReturn(*(sheet.*field.outlet), u"90"_s);
        sheet.window->findChild<QPushButton *>(u"restoreDefaults"_s)->click();
        // The restored text has no decimal, unlike the "70.0" that MarginsDialog::text would give.
        QCOMPARE(sheet.top->text(), u"70"_s);
        QCOMPARE(sheet.footer->text(), u"54"_s);
        // The controller still has the 90 stored by Return; the restored texts reach it when the
        // sheet closes.
        QCOMPARE(world.controller->pageFrame().topMargin(), 90.0);
        sheet.close();
        QCOMPARE(world.controller->pageFrame().topMargin(), 70.0);
        QCOMPARE(world.controller->pageFrame().bottomMargin(), 70.0);
        QCOMPARE(world.controller->pageFrame().headerMargin(), 54.0);
        QCOMPARE(world.controller->pageFrame().footerMargin(), 54.0);
    }

    // Each opener makes a new sheet of its kind; the one before goes with its panel.
    void anOpenerReplacesTheSheetOfItsKind()
    {
        WriteWorld world;
        // A QPointer turns null when its object is destroyed, so these two can be asked about the
        // old sheet and its panel after both are gone.
        QPointer<MarginsDialog> first = &openMargins(world);
        QPointer<QDialog> firstPanel = first->window;
        first->close();
        MarginsDialog &second = openMargins(world);
        QVERIFY(!first);
        QVERIFY(!firstPanel);
        QVERIFY(second.window->isVisible());
        QCOMPARE(world.writer()->marginsDialog(), &second);
    }

    void aPaneThatHasNotAppearedOpensNoSheet()
    {
        // This writer is made without a WriteWorld around it. Every opener has to return quietly
        // and leave its accessor null.
        Writer writer;
        writer.setMargins();
        writer.setColors();
        writer.setQuotes();
        writer.setSceneNumbers();
        writer.setSectionNumbers();
        writer.setEditRevision();
        QVERIFY(!writer.marginsDialog());
        QVERIFY(!writer.colors());
        QVERIFY(!writer.quotesDialog());
        QVERIFY(!writer.sceneNumbersDialog());
        QVERIFY(!writer.sectionNumbersDialog());
        QVERIFY(!writer.editRevisionDialog());
    }

    void escapeStoresTheFieldsAsCloseDoes()
    {
        WriteWorld world;
        MarginsDialog &sheet = openMargins(world);
        // Escape throws nothing away here, unlike in the revision sheet: the unconfirmed 80 is
        // stored, unchanged because it lies within the range.
        sheet.bottom->setText(u"80"_s);
        QTest::keyClick(sheet.window, Qt::Key_Escape);
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(world.controller->pageFrame().bottomMargin(), 80.0);
    }
};

STORVANE_QTEST(MarginsDialogTest)
#include "MarginsDialogTest.moc"
