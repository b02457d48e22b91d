/*
 * Drives a table editor that was given no alerts of its own and checks the message boxes that then
 * appear. Both tests put a value into a TableWorld, swap in such an editor, show the window and
 * click a real button. The open box is then found among a widget's children and answered by the
 * text of one of its buttons. The outcome is read from removedFromContext on the model objects,
 * and settle runs before the state of the table or sheet is looked at.
 */
#include "KeyValueTableTestSupport.h"

#include "Kit/KeyValueTable/TableNewElementViewController.h"
#include "Kit/KeyValueTable/WindowTableAlerts.h"

#include "support/QtTestRegistry.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

// The shown alert box on the widget, or null.
QMessageBox *shownBox(QWidget &on)
{
    // findChildren searches the whole subtree, so a box parented to a nested widget is found too.
    // The visibility test skips a box that has been answered but still exists as a child.
    for (QMessageBox *box : on.findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

QStringList buttonTexts(const QMessageBox &box)
{
    QStringList texts;
    for (const QAbstractButton *button : box.buttons())
        texts << button->text();
    // Sorted so that the expected lists don't depend on the order in which the box hands out its
    // buttons.
    texts.sort();
    return texts;
}

void press(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text) {
            button->click();
            // The click can close the box, so neither the box nor its buttons are touched
            // afterwards.
            return;
        }
    }
    // QFAIL returns from this helper only: the failure is recorded, but the calling test runs on.
    QFAIL(qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
}

// The editor as its owner makes it without alerts of its own: the window's alerts answer.
void useWindowAlerts(TableWorld &t)
{
    // Pointers taken from the old editor, such as its fields, dangle after this, so tests read
    // fields() only after the swap.
    delete t.editor;
    t.editor = new TableViewController(&t.window);
    t.editor->setGeometry(10, 10, 460, 300);
    t.editor->setup(t.world.package(), t.world.mainController(), QStringLiteral("Facts"), TableWorld::leading,
                    TableWorld::trailing, {}, QStringLiteral("Manage Facts"));
}

} // namespace

class WindowAlertsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aValueWithTextIsDeletedAfterTheWindowsQuestion()
    {
        TableWorld t;
        GenericValue *motto = t.value(QStringLiteral("Motto"), QStringLiteral("Carpe diem"));
        useWindowAlerts(t);
        QVERIFY(dynamic_cast<WindowTableAlerts *>(t.editor->alerts.get()) != nullptr);
        t.show();

        t.editor->fields().front()->button->click();
        // Found right after the click, so asking doesn't block: the click returns while the box is
        // still open.
        QMessageBox *box = shownBox(t.window);
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QStringLiteral("Delete this field?"));
        QCOMPARE(box->informativeText(), QStringLiteral("The field and what it holds will be deleted."));
        QCOMPARE(buttonTexts(*box), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
        QVERIFY(box->checkBox() == nullptr); // no do-not-ask-again box
        QVERIFY(!motto->removedFromContext());
        press(*box, QStringLiteral("Cancel"));
        t.settle();
        QVERIFY(!motto->removedFromContext());

        t.editor->fields().front()->button->click();
        // Looked up anew, because the first box was closed by its answer.
        box = shownBox(t.window);
        QVERIFY(box != nullptr);
        press(*box, QStringLiteral("Delete"));
        // The value is already marked when the press returns; the row's disappearance is checked
        // only after settle.
        QVERIFY(motto->removedFromContext());
        t.settle();
        QVERIFY(t.editor->fields().empty());
    }

    void aKeyInUseIsExplainedOnTheSheet()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        useWindowAlerts(t);
        t.show();
        QVERIFY(choose(*t.editor, QStringLiteral("Manage Facts")));
        t.settle();
        auto *sheet = t.window.findChild<TableNewElementViewController *>();
        QVERIFY(sheet != nullptr);
        const QList<QListWidgetItem *> pet = sheet->tableV->findItems(QStringLiteral("Pet"), Qt::MatchExactly);
        QCOMPARE(pet.size(), 1);
        sheet->tableV->setCurrentItem(pet.front());
        sheet->delButton->click();
        // Searched from the sheet, not the window, so a box parented elsewhere in the window would
        // not pass.
        QMessageBox *box = shownBox(*sheet);
        QVERIFY(box != nullptr);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QStringLiteral("This entry cannot be deleted"));
        QCOMPARE(box->informativeText(), QStringLiteral("The selected element is being currently used and can't be deleted"));
        QCOMPARE(buttonTexts(*box), QStringList{QStringLiteral("OK")});
        QVERIFY(box->checkBox() == nullptr);
        press(*box, QStringLiteral("OK"));
        t.settle();
        QVERIFY(!t.keys.at(QStringLiteral("Pet"))->removedFromContext());
    }
};

STORVANE_QTEST(WindowAlertsTest)

#include "WindowAlertsTest.moc"
