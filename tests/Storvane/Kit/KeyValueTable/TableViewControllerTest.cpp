/*
 * Tests the editor of a key and value table, which shows a labelled row with a text field and a
 * delete button for each value, and a pull-down of the keys that no value uses. The tests put
 * values into a TableWorld, show its window and then act as the user does, by typing, choosing
 * items and clicking buttons. Changes travel from the model to the rows and the pull-down in
 * queued passes, so settle() comes between an action and a look at the widgets. Other tests cover
 * undo steps, a second window on the same table and the editor's registration with its controller.
 */
#include "KeyValueTableTestSupport.h"
#include "StorvaneTestPaths.h"

#include "../ScreenGrab.h"

#include "Kit/KeyValueTable/TableNewElementViewController.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/NotchKind.h"

#include "support/QtTestRegistry.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTest>

namespace {

// The field's parent is its row, and the label is found there by its object name, so every row
// must hold a QLabel named keyLabel.
QStringList rowLabels(const TableViewController &editor)
{
    QStringList labels;
    for (const DeleteableTextField *field : editor.fields())
        labels << field->parentWidget()->findChild<QLabel *>(QStringLiteral("keyLabel"))->text();
    return labels;
}

// Ends the field's period of editing as the user does: new text, then Return.
void retype(BoundTextField *field, const QString &text)
{
    // Focus needs an active window, so the field's window must have been activated before. With
    // all the text selected, the first key typed replaces the old text.
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

class TableViewControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pullDownOffersTheKeysNoValueUses()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.value(QStringLiteral("died"), QStringLiteral("1901"));
        t.show();
        // "Pet" and "died" have values and are left out; the other three keys come in alphabetical
        // order of their shown texts.
        QCOMPARE(pullDownItems(*t.editor), (QStringList{QStringLiteral("Add Field"), QStringLiteral("Born"),
                                                        QStringLiteral("Motto"), QStringLiteral("Nationality"),
                                                        QStringLiteral("---"), QStringLiteral("Manage Facts")}));
        // Runs parallel to the first menu items: index 0 is the title and has no key, 1 is "born",
        // 2 "Motto" and 3 "nationality". The separator and the last item have no entry.
        QCOMPARE(t.editor->addItems, (std::vector<GenericKey *>{nullptr, t.keys.at(QStringLiteral("born")),
                                                                t.keys.at(QStringLiteral("Motto")),
                                                                t.keys.at(QStringLiteral("nationality"))}));
        // The button shows the title; the open menu leaves it out.
        QCOMPARE(t.editor->add->text(), QStringLiteral("Add Field"));
        // Rows follow the creation times: value() stamps "Pet" first and "died" a second later.
        QCOMPARE(rowLabels(*t.editor), (QStringList{QStringLiteral("Pet:"), QStringLiteral("Died:")}));
        QCOMPARE(fieldTexts(*t.editor), (QStringList{QStringLiteral("A cat"), QStringLiteral("1901")}));
        QCOMPARE(t.editor->tableTitle->text(), QStringLiteral("Facts"));
    }

    void withoutATableThereAreNoRowsAndNoKeys()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.show();
        // The editor lets go of the table, but the character keeps it with its value, which the
        // count at the end relies on.
        t.editor->set(nullptr, {});
        t.settle();
        QCOMPARE(pullDownItems(*t.editor),
                 (QStringList{QStringLiteral("Add Field"), QStringLiteral("---"), QStringLiteral("Manage Facts")}));
        QVERIFY(t.editor->fields().empty());
        QCOMPARE(t.editor->addItems, std::vector<GenericKey *>{nullptr});
        // Neither a key item (there is none) nor the custom item does anything without a table.
        t.editor->addNewRow(0);
        // The item is still there and can be triggered, so choose() returns true; what must not
        // happen is that a sheet opens.
        QVERIFY(choose(*t.editor, QStringLiteral("Manage Facts")));
        t.settle();
        QVERIFY(t.window.findChild<TableNewElementViewController *>() == nullptr);
        QCOMPARE(t.facts()->valuesAsArray().size(), std::size_t(1));
    }

    void choosingAKeyAddsAFocusedEmptyRow()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.show();
        QVERIFY(choose(*t.editor, QStringLiteral("Born")));
        t.settle();
        const std::vector<GenericValue *> values = t.facts()->valuesAsArray();
        QCOMPARE(values.size(), std::size_t(2));
        // The new value comes last because it is created now, while those made by value() are
        // dated about an hour back.
        QCOMPARE(values.back()->key(), t.keys.at(QStringLiteral("born")));
        QCOMPARE(values.back()->value(), QStringLiteral(""));
        QCOMPARE(values.back()->revision(), &t.revision());
        QCOMPARE(rowLabels(*t.editor), (QStringList{QStringLiteral("Pet:"), QStringLiteral("Born:")}));
        QCOMPARE(fieldTexts(*t.editor), (QStringList{QStringLiteral("A cat"), QString()}));
        // The new row takes the focus during the queued passes, so the user can type the value
        // straight away.
        QCOMPARE(QApplication::focusWidget(), t.editor->fields().back()->textField);
        QCOMPARE(pullDownItems(*t.editor), (QStringList{QStringLiteral("Add Field"), QStringLiteral("Died"),
                                                        QStringLiteral("Motto"), QStringLiteral("Nationality"),
                                                        QStringLiteral("---"), QStringLiteral("Manage Facts")}));
    }

    void anotherCharactersTableReplacesTheRows()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        Charakter *other = newCharakter(t.context(), &t.revision());
        t.value(QStringLiteral("Motto"), QStringLiteral("Veni, vidi"), other->facts());
        t.value(QStringLiteral("born"), QStringLiteral("1850"), other->facts());
        t.show();
        // Watches a field of the first table, to see below that replacing the table really
        // destroys it.
        QPointer<DeleteableTextField> cat = t.editor->fields().front();
        t.editor->set(other->facts(), {});
        t.settle();
        QCOMPARE(rowLabels(*t.editor), (QStringList{QStringLiteral("Motto:"), QStringLiteral("Born:")}));
        QCOMPARE(fieldTexts(*t.editor), (QStringList{QStringLiteral("Veni, vidi"), QStringLiteral("1850")}));
        // The new field is bound to the other table's first value, not merely filled with its
        // text.
        QCOMPARE(t.editor->fields().front()->textField->object, t.editor->table->valuesAsArray().front());
        // Whether a key is used is decided for each table: "Pet" has a value in the first one but
        // none here.
        QVERIFY(pullDownItems(*t.editor).contains(QStringLiteral("Pet")));
        // The old row is let go with a deferred deletion, which has to be delivered before the
        // pointer can read null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(cat.isNull());
    }

    void everyEditOfARowSetsAStructuralNotch()
    {
        TableWorld t;
        GenericValue *pet = t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.show();
        ChunkUndoManager &undo = t.world.chunkUndo();
        BoundTextField *field = t.editor->fields().front()->textField;
        for (const QString &text : {QStringLiteral("A dog"), QStringLiteral("A horse")}) {
            // Sets another kind first, so a structural kind afterwards can come only from this
            // edit and not from the one before.
            undo.addNotch(NotchKind::insert);
            retype(field, text);
            // Return writes the value at once; no queued pass is needed for it.
            QCOMPARE(pet->value(), text);
            QCOMPARE(toString(undo.lastKind()), toString(NotchKind::structural));
            t.settle();
        }
        // Each edit is a chunk of its own: one Undo takes back the last only.
        t.world.undo();
        // One Undo goes from "A horse" to "A dog"; had both edits shared a chunk, it would be "A
        // cat".
        QCOMPARE(pet->value(), QStringLiteral("A dog"));
        QCOMPARE(field->stringValue(), QStringLiteral("A dog"));
        // Focus leaving without a change writes nothing and sets no notch.
        undo.addNotch(NotchKind::insert);
        // Losing the focus ends the editing too, but with the text unchanged, so the kind set just
        // before must still be the last.
        field->clearFocus();
        QCOMPARE(toString(undo.lastKind()), toString(NotchKind::insert));
    }

    void addingOrDeletingAFieldIsAStepOfItsOwn_data()
    {
        // The first column tells the test which action to take, the second is the name the undo
        // step must carry.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("step");
        QTest::newRow("a field added") << QStringLiteral("add") << QStringLiteral("Add Field");
        QTest::newRow("a blank field deleted") << QStringLiteral("delete blank") << QStringLiteral("Delete Field");
        QTest::newRow("a field deleted after yes") << QStringLiteral("delete asked") << QStringLiteral("Delete Field");
    }

    // After a typed value, a field added or deleted is one step named for it: one Undo takes back that
    // alone and leaves the value typed before; Redo makes it again.
    void addingOrDeletingAFieldIsAStepOfItsOwn()
    {
        QFETCH(QString, edit);
        QFETCH(QString, step);
        TableWorld t;
        GenericValue *pet = t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        // A value of blanks is deleted without a question, so this text decides which of the two
        // ways of deleting is tested.
        t.value(QStringLiteral("Motto"), edit == QStringLiteral("delete blank") ? QStringLiteral(" ") : QStringLiteral("Carpe diem"));
        t.show();
        ChunkUndoManager &undo = t.world.chunkUndo();
        // Begins an earlier step with the typed value, so that the Undo below has something it
        // must leave alone.
        undo.addNotch(NotchKind::insert);
        retype(t.editor->fields().front()->textField, QStringLiteral("A dog"));
        t.settle();
        // A snapshot of the model such as "Motto=Carpe diem, Pet=A dog", sorted so that the order
        // of the values plays no part.
        const auto rows = [&] {
            QStringList shown;
            for (GenericValue *value : t.facts()->valuesAsArray())
                shown << value->key()->name() + QStringLiteral("=") + value->value();
            shown.sort();
            return shown.join(QStringLiteral(", "));
        };
        const QString before = rows();
        if (edit == QStringLiteral("add")) {
            QVERIFY(choose(*t.editor, QStringLiteral("Born")));
        } else {
            // The last row is "Motto", which was created after "Pet".
            t.editor->fields().back()->button->click();
            // Only the value with text waits for an answer; the blank one is gone after the click.
            if (edit == QStringLiteral("delete asked"))
                t.alerts->answer(true);
        }
        t.settle();
        const QString after = rows();
        // Makes sure the action did something, as the comparisons after Undo and Redo would
        // otherwise prove nothing.
        QVERIFY(after != before);
        QCOMPARE(undo.undoActionName(), step);

        t.world.undo();
        t.settle();
        QCOMPARE(rows(), before);
        // The typed text survives the Undo; in a shared chunk it would have gone back to "A cat".
        QCOMPARE(pet->value(), QStringLiteral("A dog"));
        undo.redo();
        // Redo is called on the manager directly, so the queue is moved on here before the rows
        // are compared.
        t.world.queue.advance(100);
        t.settle();
        QCOMPARE(rows(), after);
    }

    void rowsAreLabelledAndTheirFieldsShareOneColumn()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.value(QStringLiteral("nationality"), QStringLiteral("Welsh"));
        // The attributes table of the same page, below, with the same edges.
        GenericKey *eyes = newGenericKey(t.context(), &t.revision(), GenericCategory::attributes,
                                         QStringLiteral("eyeColor"), false);
        newGenericValue(t.context(), &t.revision(), QStringLiteral("green"), eyes, t.charakter->attributes());
        TableViewController *attributes = t.makeEditor(t.window, t.world.mainController(), QStringLiteral("Attributes"));
        // The left edge of 10 and the width of 460 are those of the facts editor; only then can
        // the fields of both line up.
        attributes->setGeometry(10, 200, 460, 110);
        attributes->set(t.charakter->attributes(), {});
        t.show();

        std::vector<DeleteableTextField *> fields = t.editor->fields();
        fields.push_back(attributes->fields().front());
        QCOMPARE(fields.size(), std::size_t(3));
        // Lies above any place in the window, so the first field passes even with its top at 0.
        int lastTop = -1;
        for (DeleteableTextField *field : fields) {
            // Three steps up: from the field to its row, to the widget that holds the rows, to the
            // editor. With another nesting the cast yields null and the next check fails.
            auto *owner = qobject_cast<TableViewController *>(field->parentWidget()->parentWidget()->parentWidget());
            QVERIFY(owner != nullptr);
            const QRect inOwner(field->mapTo(owner, QPoint(0, 0)), field->size());
            QCOMPARE(inOwner.left(), TableWorld::leading);
            // QRect::right() is left + width − 1, hence the + 1. In an editor 460 wide the field
            // runs from 120 to 450.
            QCOMPARE(inOwner.right() + 1, owner->width() - TableWorld::trailing);
            QCOMPARE(field->height(), DeleteableTextField::intrinsicHeight);
            QCOMPARE(field->parentWidget()->height(), TableViewController::rowHeight);
            const int top = field->mapTo(&t.window, QPoint(0, 0)).y();
            // Strictly greater across both editors, so no two fields share a line and the
            // attributes lie below the facts.
            QVERIFY(top > lastTop);
            lastTop = top;
        }
        // The two editors' fields line up on the page.
        QCOMPARE(fields.front()->mapTo(&t.window, QPoint(0, 0)).x(), fields.back()->mapTo(&t.window, QPoint(0, 0)).x());
        QCOMPARE(fields.front()->width(), fields.back()->width());
        QCOMPARE(rowLabels(*attributes), QStringList{QStringLiteral("Eye Color:")});

        // The tab key walks the fields by where they are shown.
        fields.front()->textField->setFocus();
        QTest::keyClick(fields.front()->textField, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fields.at(1)->textField);
        QTest::keyClick(fields.at(1)->textField, Qt::Key_Tab);
        // After the last facts field it is left open which widget comes next; it only has to lie
        // further down the window.
        QVERIFY(QApplication::focusWidget() != fields.at(1)->textField);
        QVERIFY(QApplication::focusWidget()->mapTo(&t.window, QPoint(0, 0)).y() > fields.at(1)->mapTo(&t.window, QPoint(0, 0)).y());
    }

    void aRowOfBlanksIsDeletedWithoutAsking()
    {
        TableWorld t;
        // Spaces, a tab and a line break together still count as blank.
        GenericValue *blank = t.value(QStringLiteral("Pet"), QStringLiteral(" \t\n "));
        t.value(QStringLiteral("Motto"), QStringLiteral("Carpe diem"));
        t.show();
        t.editor->fields().front()->button->click();
        // Gone within the click itself, without an answer from the user or a queued pass.
        QVERIFY(blank->removedFromContext());
        QVERIFY(t.alerts->questions.isEmpty());
        t.settle();
        QCOMPARE(fieldTexts(*t.editor), QStringList{QStringLiteral("Carpe diem")});
        // With its only value deleted, the key is free again and returns to the pull-down.
        QVERIFY(pullDownItems(*t.editor).contains(QStringLiteral("Pet")));
    }

    void aRowWithTextIsDeletedOnlyAfterYes()
    {
        TableWorld t;
        // The blanks around the text do not make the value blank, so the user has to be asked.
        GenericValue *motto = t.value(QStringLiteral("Motto"), QStringLiteral(" Carpe diem "));
        t.show();
        t.editor->fields().front()->button->click();
        // The message, the informative text and the two answers, joined with bars by
        // ScriptedAlerts.
        QCOMPARE(t.alerts->questions,
                 QStringList{QStringLiteral("Delete this field?|The field and what it holds will be deleted.|Delete|Cancel")});
        // The question is put to the window that holds the editor, not to the editor itself.
        QCOMPARE(t.alerts->windows.back(), &t.window);
        // While the question is open, nothing has been deleted; the deletion is in the code that
        // runs only on yes.
        QVERIFY(!motto->removedFromContext());
        t.alerts->answer(false);
        t.settle();
        QVERIFY(!motto->removedFromContext());
        QCOMPARE(t.editor->fields().size(), std::size_t(1));

        t.editor->fields().front()->button->click();
        // The earlier no is not remembered: each click asks anew.
        QCOMPARE(t.alerts->questions.size(), 2);
        t.alerts->answer(true);
        QVERIFY(motto->removedFromContext());
        t.settle();
        QVERIFY(t.editor->fields().empty());
    }

    void anEditInASecondWindowRefreshesTheSameField()
    {
        TableWorld t;
        GenericValue *pet = t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        t.value(QStringLiteral("Motto"), QStringLiteral("Carpe diem"));
        t.show();
        QWidget second;
        second.resize(480, 320);
        // Shows the same table through the second controller, so a change has to reach the first
        // editor by way of the model.
        TableViewController *there = t.makeEditor(second, t.world.secondController());
        there->setGeometry(10, 10, 460, 300);
        there->set(t.facts(), {});
        second.show();
        // From here on the second window is the active one, which decides below which editor's new
        // field gets the focus.
        QApplication::setActiveWindow(&second);
        t.settle();

        // Keeps the field pointers, so the comparison after the edit can tell refreshed fields
        // from rebuilt ones.
        const std::vector<DeleteableTextField *> before = t.editor->fields();
        QPointer<DeleteableTextField> first = before.front();
        retype(there->fields().front()->textField, QStringLiteral("A dog"));
        QCOMPARE(pet->value(), QStringLiteral("A dog"));
        t.settle();
        // A changed text is put into the fields already there; the widgets stay the same.
        QCOMPARE(t.editor->fields(), before);
        QCOMPARE(fieldTexts(*t.editor), (QStringList{QStringLiteral("A dog"), QStringLiteral("Carpe diem")}));

        // An insertion there rebuilds the rows here: a row for the new value, the others kept.
        QVERIFY(choose(*there, QStringLiteral("Born")));
        t.settle();
        QCOMPARE(fieldTexts(*t.editor), (QStringList{QStringLiteral("A dog"), QStringLiteral("Carpe diem"), QString()}));
        QCOMPARE(rowLabels(*t.editor), (QStringList{QStringLiteral("Pet:"), QStringLiteral("Motto:"), QStringLiteral("Born:")}));
        // Even when rows are rebuilt, a value that stays keeps its field, so the pointer must
        // still match.
        QCOMPARE(t.editor->fields().front(), first.data());
        QVERIFY(!pullDownItems(*t.editor).contains(QStringLiteral("Born")));
        // The focus goes to the new field of the window that is active.
        QCOMPARE(QApplication::focusWidget(), there->fields().back()->textField);

        // A deletion there takes the row away here.
        t.context().deleteObject(pet);
        t.settle();
        QCOMPARE(rowLabels(*t.editor), (QStringList{QStringLiteral("Motto:"), QStringLiteral("Born:")}));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        // The editor goes before its window and the world do; as a deleted child it leaves its
        // parent's list, so the window does not delete it again.
        delete there;
    }

    void placeholdersShowWhatIsMissing()
    {
        TableWorld t;
        // The key has an empty name, so it has no entry in t.keys and the value is made directly
        // instead of with value().
        GenericKey *nameless = newGenericKey(t.context(), &t.revision(), GenericCategory::facts, QString(), true);
        GenericValue *empty = newGenericValue(t.context(), &t.revision(), QString(), nameless, t.facts());
        // Confirms that the stored value is null and not just empty, which is the case this row is
        // meant to show.
        QVERIFY(empty->value().isNull());
        t.editor->tableTitleValue.reset();
        t.show();
        QCOMPARE(t.editor->tableTitle->text(), QStringLiteral("Title not set E3498"));
        // A dash stands in for the absent name, followed by the colon that every label has.
        QCOMPARE(rowLabels(*t.editor), QStringList{QStringLiteral("-:")});
        BoundTextField *field = t.editor->fields().front()->textField;
        QCOMPARE(field->placeholderText(), QStringLiteral("E1113"));
        // The code is only the field's placeholder text; the string itself stays empty, so the
        // code is not taken for a value.
        QCOMPARE(field->stringValue(), QString());

        // The nameless key's item, once no value uses it.
        t.context().deleteObject(empty);
        t.settle();
        QVERIFY(pullDownItems(*t.editor).contains(QStringLiteral("E1165")));
    }

    void theEditorLeavesTheControllerWhenHiddenOrDestroyed()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat"));
        EditorController &controller = t.world.mainController();
        // Counted before the window is shown, since the editor joins the controller's delegates
        // only when it becomes visible.
        const std::size_t delegates = controller.delegates().allDelegates().size();
        t.show();
        QCOMPARE(controller.delegates().allDelegates().size(), delegates + 1);
        QVERIFY(controller.delegates().contains(*t.editor));
        t.editor->hide();
        QCOMPARE(controller.delegates().allDelegates().size(), delegates);
        t.editor->show();
        QCOMPARE(controller.delegates().allDelegates().size(), delegates + 1);

        // Destroyed while shown, with its focus and tab-order pass still queued.
        t.editor->set(t.facts(), t.facts()->valuesAsArray());
        // The exchange leaves null behind, so the destructor of TableWorld does not delete the
        // editor a second time.
        delete std::exchange(t.editor, nullptr);
        QCOMPARE(controller.delegates().allDelegates().size(), delegates);
        // Runs the passes queued before the destruction; they must no longer reach the editor.
        t.settle();
        // The focus may be nowhere, but if a widget has it, it must be a live one in this window.
        QVERIFY(QApplication::focusWidget() == nullptr || QApplication::focusWidget()->window() == &t.window);
    }

    void screens()
    {
        TableWorld t;
        t.value(QStringLiteral("Pet"), QStringLiteral("A cat called Tom"));
        t.value(QStringLiteral("died"), QStringLiteral("1901, in Cardiff"));
        t.value(QStringLiteral("nationality"), QStringLiteral("Welsh"));
        t.value(QStringLiteral("Motto"), QStringLiteral("Carpe diem"));
        t.show();
        QCOMPARE(t.editor->fields().size(), std::size_t(4));

        // The open menu is a window of its own: it is drawn onto the window's picture where it opens.
        QMenu *menu = t.editor->add->pullDownMenu();
        // The same corner is needed twice: in the window's coordinates for drawing, and in global
        // ones for opening the menu.
        const QPoint below = t.editor->add->mapTo(&t.window, QPoint(0, t.editor->add->height()));
        menu->popup(t.editor->add->mapToGlobal(QPoint(0, t.editor->add->height())));
        QApplication::processEvents();
        QVERIFY(menu->isVisible());
        // Taller than the window by the menu's height, so a menu that reaches past the lower edge
        // is still drawn whole.
        QImage picture(t.window.size() + QSize(0, menu->height()), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        {
            // The block ends the painter before the picture is saved.
            QPainter painter(&picture);
            painter.drawPixmap(0, 0, t.window.grab());
            // Moves the menu left if it would stick out: in a window 480 wide, a menu of 150
            // starts at 330 at the latest.
            painter.drawPixmap(std::min(below.x(), t.window.width() - menu->width()), below.y(), menu->grab());
        }
        menu->hide();
        const QDir folder(STORVANE_SCREENS_DIR);
        // Makes the folder itself, with any parents it needs; it also succeeds if the folder is
        // already there.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        QVERIFY(picture.save(folder.filePath(QStringLiteral("KeyValueTableWithPullDown.png")), "PNG"));

        // A row under the pointer: its delete button faded in.
        DeleteableTextField *hovered = t.editor->fields().at(1);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), hovered->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(hovered, &enter);
        // Waits for the end of the fade, so the picture shows the button at its full strength and
        // not somewhere on the way.
        QVERIFY(QTest::qWaitFor([hovered] { return hovered->buttonAlpha() == DeleteableTextField::hoverAlpha; }, 3000));
        QVERIFY(!saveScreen(t.window, QStringLiteral("KeyValueTableRowUnderPointer")).isEmpty());
    }
};

STORVANE_QTEST(TableViewControllerTest)

#include "TableViewControllerTest.moc"
