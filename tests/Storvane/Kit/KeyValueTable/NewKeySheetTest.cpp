/*
 * Tests the sheet that lists the keys of a table's category and lets the user add and delete them.
 * SheetWorld opens it through the editor's pull-down; the tests then type, click or call its
 * methods, and compare the stored keys with what the sheet's list and the editor's pull-down show.
 * Stored keys can be read at once, while the lists are read after settle() has run the queued
 * passes. The sheet pointer stays null when opening fails, so the tests check it before they use
 * it.
 */
#include "KeyValueTableTestSupport.h"

#include "../ScreenGrab.h"

#include "Kit/KeyValueTable/TableNewElementViewController.h"

#include "support/QtTestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Keeps the order of the rows, so comparing the result checks the sorting too.
QStringList listed(const TableNewElementViewController &sheet)
{
    QStringList names;
    for (int row = 0; row < sheet.tableV->count(); ++row)
        names << sheet.tableV->item(row)->text();
    return names;
}

// Also false when the name is listed twice or not at all, so a negated check says something only
// if the name is known to be listed.
bool shownAsUsed(const TableNewElementViewController &sheet, const QString &name)
{
    const QList<QListWidgetItem *> found = sheet.tableV->findItems(name, Qt::MatchExactly);
    return found.size() == 1
           && found.front()->foreground().color() == TableNewElementViewController::usedKeyColor();
}

// QVERIFY returns from this helper alone: a name that is not found marks the test as failed, but
// the calling test goes on.
void select(TableNewElementViewController &sheet, const QString &name)
{
    const QList<QListWidgetItem *> found = sheet.tableV->findItems(name, Qt::MatchExactly);
    QVERIFY(found.size() == 1);
    sheet.tableV->setCurrentItem(found.front());
}

// Counts the keys of the "facts" category only; a key with another category, or with none, does
// not show here.
std::size_t factKeys(const TableWorld &t)
{
    return GenericKey::keysFor(t.revision(), QStringLiteral("facts")).size();
}

// The facts editor with a value for "Pet", and its sheet opened through the pull-down's last item.
struct SheetWorld
{
    TableWorld t;
    // Not owned here: the sheet is a child of the window. Null if the item was not found or no
    // sheet came up.
    TableNewElementViewController *sheet = nullptr;

    // The value has to exist before the sheet opens, because it is what makes "Pet" a used key;
    // the other four keys stay unused.
    SheetWorld()
    {
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.show();
        if (!choose(*t.editor, QStringLiteral("Manage Facts")))
            return;
        t.settle();
        sheet = t.window.findChild<TableNewElementViewController *>();
    }
    // Types key by key after clearing, so the sheet reacts to each change as it does for a user.
    void typeName(const QString &name)
    {
        sheet->customTF->clear();
        QTest::keyClicks(sheet->customTF, name);
    }
};

} // namespace

class NewKeySheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSheetOpensOnTheWindowWithTheKeysOfTheCategory()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        QVERIFY(s.sheet->isVisible());
        QCOMPARE(s.sheet->windowModality(), Qt::WindowModal);
        QCOMPARE(s.sheet->parentWidget(), &s.t.window);
        QCOMPARE(s.sheet->table, s.t.facts());
        QCOMPARE(s.sheet->editorController, &s.t.world.mainController());
        // The keys were made in the order born, died, nationality, Pet, Motto; the list is
        // alphabetical by the text shown instead.
        QCOMPARE(listed(*s.sheet), (QStringList{QStringLiteral("Born"), QStringLiteral("Died"), QStringLiteral("Motto"),
                                                QStringLiteral("Nationality"), QStringLiteral("Pet")}));
        QVERIFY(shownAsUsed(*s.sheet, QStringLiteral("Pet")));
        QVERIFY(!shownAsUsed(*s.sheet, QStringLiteral("Motto")));
        QCOMPARE(s.sheet->labelTitle->text(), QStringLiteral("Facts of all characters"));
        QCOMPARE(s.sheet->labelDescription->text(), QStringLiteral("Keys that every character can use."));
        // Nothing is typed and nothing is selected yet, so neither button has anything to act on.
        QVERIFY(!s.sheet->addButton->isEnabled());
        QVERIFY(!s.sheet->delButton->isEnabled());
        QVERIFY(s.t.world.mainController().delegates().contains(*s.sheet));

        // Closing it takes it off the controller and away.
        QPointer<TableNewElementViewController> sheet = s.sheet;
        // Counted while the sheet is still registered, so closing must lower the number by exactly
        // one.
        const std::size_t delegates = s.t.world.mainController().delegates().allDelegates().size();
        s.sheet->closeButton->click();
        // An object given to deleteLater() goes only when its DeferredDelete event is delivered;
        // this delivers the posted ones now, and the QPointer then reads null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet.isNull());
        QCOMPARE(s.t.world.mainController().delegates().allDelegates().size(), delegates - 1);
    }

    void theSheetLeavesTheControllerWhenDestroyedWhileShown()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        EditorController &controller = s.t.world.mainController();
        const std::size_t delegates = controller.delegates().allDelegates().size();
        // Deleted without being closed first, so the destructor has to take the sheet off the
        // controller. The pointer dangles from here on and is not used again.
        delete s.sheet;
        QCOMPARE(controller.delegates().allDelegates().size(), delegates - 1);
        // A key made afterwards reaches the editor alone.
        newGenericKey(s.t.context(), &s.t.revision(), GenericCategory::facts, QStringLiteral("Scar"), true);
        // The new key is announced during this pass; a delegate left behind by the sheet would be
        // called here after its destruction.
        s.t.settle();
        QVERIFY(pullDownItems(*s.t.editor).contains(QStringLiteral("Scar")));
    }

    void aNewNameBecomesAUserKeyButNoRow()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        s.typeName(QStringLiteral("Scar"));
        QVERIFY(s.sheet->addButton->isEnabled());
        s.sheet->addButton->click();
        // Looked up before settle(): the key is in the model as soon as the click returns.
        GenericKey *scar = GenericKey::forString(s.t.revision(), QStringLiteral("Scar"), QStringLiteral("facts"));
        QVERIFY(scar != nullptr);
        QVERIFY(scar->userDefined());
        QCOMPARE(scar->revision(), &s.t.revision());
        QCOMPARE(s.sheet->customTF->text(), QString());
        QVERIFY(!s.sheet->addButton->isEnabled());
        s.t.settle();
        QVERIFY(listed(*s.sheet).contains(QStringLiteral("Scar")));
        QVERIFY(pullDownItems(*s.t.editor).contains(QStringLiteral("Scar")));
        // Rows stand for values, not keys, so the only row is still the one for "Pet".
        QCOMPARE(s.t.editor->fields().size(), std::size_t(1));
        QCOMPARE(s.t.facts()->valuesAsArray().size(), std::size_t(1));
    }

    void aDuplicateOrAnEmptyNameDoesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("added");
        QTest::newRow("a user key's name") << QStringLiteral("Pet") << false;
        // The stored name counts, not the text shown: the list has "Born", but the key is named
        // "born".
        QTest::newRow("a document key's name") << QStringLiteral("born") << false;
        QTest::newRow("another case is another name") << QStringLiteral("pet") << true;
        // The name is not trimmed, so a single space differs from an empty name and is accepted.
        QTest::newRow("a blank is a name") << QStringLiteral(" ") << true;
    }
    void aDuplicateOrAnEmptyNameDoesNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, added);
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        const std::size_t before = factKeys(s.t);
        s.typeName(name);
        s.sheet->addButton->click();
        // The category starts with five keys: "pet" makes them six, while "Pet" leaves them at
        // five.
        QCOMPARE(factKeys(s.t), before + (added ? 1 : 0));
        // An accepted name clears the field; a refused one stays there for the user to change.
        QCOMPARE(s.sheet->customTF->text(), added ? QString() : name);
    }

    void anEmptyNameCannotBeAdded()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        const std::size_t before = factKeys(s.t);
        s.typeName(QStringLiteral("S"));
        QVERIFY(s.sheet->addButton->isEnabled());
        QTest::keyClick(s.sheet->customTF, Qt::Key_Backspace);
        QVERIFY(!s.sheet->addButton->isEnabled());
        // Calling add() goes past the disabled button, and Return in the field is a third way in;
        // both have to refuse the empty name.
        s.sheet->add();
        QTest::keyClick(s.sheet->customTF, Qt::Key_Return);
        QCOMPARE(factKeys(s.t), before);
    }

    void anUnusedKeyIsDeletedAndAUsedOneStays()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        GenericKey *motto = s.t.keys.at(QStringLiteral("Motto"));
        select(*s.sheet, QStringLiteral("Motto"));
        QVERIFY(s.sheet->delButton->isEnabled());
        s.sheet->delButton->click();
        // The key leaves the context within the click; only the lists wait for settle().
        QVERIFY(motto->removedFromContext());
        QVERIFY(s.t.alerts->notices.isEmpty());
        s.t.settle();
        QVERIFY(!listed(*s.sheet).contains(QStringLiteral("Motto")));
        QVERIFY(!pullDownItems(*s.t.editor).contains(QStringLiteral("Motto")));
        // The selected row went with its key, so there is nothing left to delete until another row
        // is selected.
        QVERIFY(!s.sheet->delButton->isEnabled());

        GenericKey *pet = s.t.keys.at(QStringLiteral("Pet"));
        select(*s.sheet, QStringLiteral("Pet"));
        s.sheet->delButton->click();
        // ScriptedAlerts joins the message, the informative text and the button's text with bars.
        QCOMPARE(s.t.alerts->notices,
                 QStringList{QStringLiteral("This entry cannot be deleted|The selected element is being currently used "
                                            "and can't be deleted|OK")});
        // The notice belongs to the sheet, not to the editor's window beneath it.
        QCOMPARE(s.t.alerts->windows.back(), s.sheet);
        QVERIFY(!pet->removedFromContext());
        QVERIFY(listed(*s.sheet).contains(QStringLiteral("Pet")));
    }

    // After a typed value, a key added or deleted in the sheet is one step named for it: one Undo takes
    // back the key alone and leaves the value; Redo makes the change again.
    void addingOrDeletingAKeyIsAStepOfItsOwn()
    {
        // Each direction gets a fresh world, so the undo steps of the first cannot reach into the
        // second.
        for (const bool adding : {true, false}) {
            SheetWorld s;
            QVERIFY(s.sheet != nullptr);
            ChunkUndoManager &undo = s.t.world.chunkUndo();
            GenericValue *pet = s.t.facts()->valuesAsArray().front();
            // The notch and the typed value put an earlier step before the key's own; without it,
            // Undo taking back too much would go unnoticed.
            undo.addNotch(NotchKind::insert);
            BoundTextField *field = s.t.editor->fields().front()->textField;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("A dog"));
            QTest::keyClick(field, Qt::Key_Return);
            s.t.settle();
            // Sorted, so that a key that returns in another place after Undo or Redo does not
            // count as a difference.
            const auto keys = [&] {
                QStringList names;
                for (GenericKey *key : GenericKey::keysFor(s.t.revision(), QStringLiteral("facts")))
                    names << key->name();
                names.sort();
                return names;
            };
            const QStringList before = keys();
            if (adding) {
                s.typeName(QStringLiteral("Scar"));
                s.sheet->addButton->click();
            } else {
                select(*s.sheet, QStringLiteral("Motto"));
                s.sheet->delButton->click();
            }
            s.t.settle();
            const QStringList after = keys();
            // Were nothing changed, the comparisons after Undo and Redo would pass without testing
            // anything.
            QVERIFY(after != before);
            QCOMPARE(undo.undoActionName(), adding ? QStringLiteral("Add Key") : QStringLiteral("Delete Key"));
            s.t.world.undo();
            s.t.settle();
            QCOMPARE(keys(), before);
            // If the key had joined the chunk of the typing, this would read "A cat" again.
            QCOMPARE(pet->value(), QStringLiteral("A dog"));
            undo.redo();
            // Redo is called on the manager itself, not through the world as Undo is, so the test
            // moves the queue on before it reads the keys.
            s.t.world.queue.advance(100);
            s.t.settle();
            QCOMPARE(keys(), after);
        }
    }

    void deleteWithoutASelectionDoesNothing()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        select(*s.sheet, QStringLiteral("Motto"));
        // Qt keeps the current item when the selection is cleared, so "Motto" is still current
        // here; deleting must go by the selection alone.
        s.sheet->tableV->clearSelection();
        const std::size_t before = factKeys(s.t);
        // Called directly, so that the state of the button cannot be what prevents the deletion.
        s.sheet->deleteSelectedKey();
        QCOMPARE(factKeys(s.t), before);
        QVERIFY(s.t.alerts->notices.isEmpty());
    }

    void aTableWithoutCategoryGetsNoKey()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        GenericTable *loose = newGenericTable(s.t.context(), &s.t.revision(), GenericCategory::facts);
        loose->setCategory(QString());
        // The table is exchanged under the open sheet; add() has to look at the category of the
        // table it holds now.
        s.sheet->table = loose;
        // Counts the keys of the whole context, since factKeys() would miss one made with an empty
        // category.
        const std::size_t before = s.t.context().fetch(GenericKey::fetchRequest()).size();
        s.typeName(QStringLiteral("Scar"));
        s.sheet->addButton->click();
        QCOMPARE(s.t.context().fetch(GenericKey::fetchRequest()).size(), before);
        QCOMPARE(s.sheet->customTF->text(), QStringLiteral("Scar"));
    }

    void missingCaptionsShowTheirPlaceholders()
    {
        TableWorld t;
        t.show();
        // Cleared before the sheet is opened, so the sheet finds neither a title nor a
        // description.
        t.editor->translations.clear();
        QVERIFY(choose(*t.editor, QStringLiteral("Manage Facts")));
        t.settle();
        auto *sheet = t.window.findChild<TableNewElementViewController *>();
        QVERIFY(sheet != nullptr);
        // The two labels fall back to different codes, which tells them apart on the screen.
        QCOMPARE(sheet->labelDescription->text(), QStringLiteral("E3185"));
        QCOMPARE(sheet->labelTitle->text(), QStringLiteral("E3186"));
    }

    void screen()
    {
        SheetWorld s;
        QVERIFY(s.sheet != nullptr);
        select(*s.sheet, QStringLiteral("Motto"));
        QVERIFY(shownAsUsed(*s.sheet, QStringLiteral("Pet")));
        // An empty result counts as a picture that was not saved.
        QVERIFY(!saveScreen(*s.sheet, QStringLiteral("KeyValueNewKeySheet")).isEmpty());
    }
};

STORVANE_QTEST(NewKeySheetTest)

#include "NewKeySheetTest.moc"
