/*
 * Checks how controls are bound to attributes of stored objects: which table row serves an entity
 * and key, when a change in the store reaches a control, and when a control's text is written
 * back. A test makes objects in a BindingStore, binds a control by object and key, then changes
 * one side and reads the other. Changes inside store.edit() have been delivered when it returns,
 * while changes made outside wait for the queue to run. RecordingBindable counts displays and
 * updates; BoundTextField is used where edited text and main actions matter.
 */
#include "BindingTestSupport.h"

#include "Kit/Binding/BindingTable.h"
#include "Kit/Binding/BoundTextField.h"

#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/LocationMedia.h"
#include "Model/Media.h"
#include "Model/Note.h"
#include "ObjectStore/ObjectModel.h"

#include "support/QtTestRegistry.h"

#include <QTest>

namespace {

// A value of the attribute's type that differs from what a new object holds; for a to-one relationship,
// a new object of its destination.
QVariant anotherValue(BindingStore &store, const ManagedObject &object, const QString &key)
{
    // Attributes are tried first; a key that is none must name a relationship, which is used below
    // without a further check.
    if (const AttributeDescription *attribute = object.entity().attribute(key)) {
        switch (attribute->type()) {
        case AttributeType::String: return QStringLiteral("changed elsewhere");
        case AttributeType::Integer64: return qint64(2);
        case AttributeType::Boolean: return true;
        // Other attribute types end in an invalid QVariant, which the caller reports as a failure
        // with the row's label. A table row with a new attribute type therefore needs a case here.
        default: break;
        }
        return {};
    }
    const RelationshipDescription *relationship = object.entity().relationship(key);
    ManagedObject *target = nullptr;
    // The destination object is inserted in an edit of its own, ahead of the one that assigns it,
    // so the caller's single undo takes back the assignment and not the new object.
    store.edit([&] { target = store.context->insertObject(relationship->destination()); });
    return QVariant::fromValue(target);
}

} // namespace

class BindingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRowOfTheTableFollowsItsAttribute()
    {
        BindingStore store;
        const std::vector<BindingTableRow> &table = bindingTable();
        // Adding or removing a row of the application's table means changing this count as well.
        QCOMPARE(table.size(), std::size_t(33));
        for (std::size_t i = 0; i < table.size(); ++i) {
            const BindingTableRow &row = table[i];
            const QString label = QStringLiteral("row %1 (%2, %3)").arg(i + 1).arg(row.entity().name(), row.key);
            ManagedObject *object = nullptr;
            store.edit([&] {
                object = store.context->insertObject(*store.context->model().entity(row.entity()));
            });
            RecordingBindable control;
            // Computed rows are bound one-way, the last argument, because there is nothing to
            // write them to.
            control.bind(object, row.key, nullptr, nullptr, row.isComputed());
            QVERIFY2(control.current.isActive(), qPrintable(label));
            // Binding shows the value once as a display. It does not count as an update, so the
            // update counts below start from zero.
            QCOMPARE(control.displays, 1);
            const QVariant before = control.shown;

            // A change elsewhere: the row's observed attribute, by key.
            const QVariant value = anotherValue(store, *object, row.observedKey);
            QVERIFY2(value.isValid(), qPrintable(label));
            // A computed row is changed through the attribute it observes, not through its own
            // key.
            store.edit([&] { object->setValue(value, row.observedKey); });
            QVERIFY2(control.updates == 1, qPrintable(label + QStringLiteral(": change")));
            // For a computed row the value set and the value shown can differ, so the expectation
            // comes from the row's own reading.
            if (row.isComputed())
                QCOMPARE(control.shown, row.read(*object));
            else
                QCOMPARE(control.shown, value);
            // Guards the test itself: if the new value equalled the initial one, the comparisons
            // after undo and redo would prove nothing.
            QVERIFY2(control.shown != before, qPrintable(label));

            // Undo and redo reach the control as one update each, taking the count from 1 to 2 and
            // then to 3.
            store.undoOnce();
            QVERIFY2(control.updates == 2, qPrintable(label + QStringLiteral(": undo")));
            QCOMPARE(control.shown, before);

            store.redoOnce();
            QVERIFY2(control.updates == 3, qPrintable(label + QStringLiteral(": redo")));
            QVERIFY2(control.shown != before, qPrintable(label + QStringLiteral(": redo")));

            // A refresh shows what the object holds, by the row's own reading.
            control.objectStateToControl();
            QCOMPARE(control.shown, row.isComputed() ? row.read(*object) : object->value(row.key));
        }
    }

    void theCharactersDescriptionFollowsItsNameAndIsNeverWritten()
    {
        BindingStore store;
        Charakter *charakter = store.make<Charakter>();
        BoundTextField field;
        int mainActions = 0;
        // The binding is one-way and computed. Its key is "description", yet the change that
        // refreshes it below is made to the name.
        field.bind(charakter, QStringLiteral("description"), nullptr, [&] { ++mainActions; }, true);
        QCOMPARE(field.stringValue(), charakter->description());
        store.edit([&] { charakter->setName(QStringLiteral("Ada")); });
        QCOMPARE(field.stringValue(), QStringLiteral("Ada"));
        // Even a two-way binding cannot write a computed value.
        field.bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
        field.bind(charakter, QStringLiteral("description"), nullptr, [&] { ++mainActions; }, false);
        field.setPlainText(QStringLiteral("typed"));
        // The expected warning has to be announced before the call that logs it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("computed and never written")));
        field.controlToObjectState();
        QCOMPARE(charakter->name(), QStringLiteral("Ada"));
        // A refused write runs no main action either, in neither of the two bindings.
        QCOMPARE(mainActions, 0);
    }

    void rowsMatchSubentitiesAndExactKeys_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("row"); // in the small table below; -1: none
        QTest::newRow("the row's own entity") << "Media" << "label" << 0;
        QTest::newRow("a subentity") << "CharakterMedia" << "label" << 0;
        // Both the LocationMedia row and the later Media row fit this object and key. The search
        // takes the first fit, so a subentity's own row has to stand before the more general one.
        QTest::newRow("a subentity's own row first") << "LocationMedia" << "path" << 1;
        // Row 1 has the same key but asks for a LocationMedia, which a plain Media is not, so the
        // search goes on to row 2.
        QTest::newRow("a superentity does not match a subentity's row") << "Media" << "path" << 2;
        QTest::newRow("a sibling does not match") << "PropsMedia" << "order" << -1;
        QTest::newRow("letter case counts") << "CharakterMedia" << "Label" << -1;
        QTest::newRow("an entity outside the table") << "Charakter" << "label" << -1;
    }
    void rowsMatchSubentitiesAndExactKeys()
    {
        QFETCH(QString, entity);
        QFETCH(QString, key);
        QFETCH(int, row);
        // The order of these rows is part of the test, as the data above refer to them by index
        // from 0 to 3.
        const std::vector<BindingTableRow> table = {
            {&Media::staticDeclaration, QStringLiteral("label"), QStringLiteral("label")},
            {&LocationMedia::staticDeclaration, QStringLiteral("path"), QStringLiteral("path")},
            {&Media::staticDeclaration, QStringLiteral("path"), QStringLiteral("path")},
            {&CharakterMedia::staticDeclaration, QStringLiteral("order"), QStringLiteral("order")},
        };
        BindingStore store;
        ManagedObject *object = nullptr;
        store.edit([&] { object = store.context->insertObject(entity); });
        const BindingTableRow *found = findBindingRow(table, *object, key);
        // The result points into the table that was passed in, so the distance from its first
        // element is the row's index. The table has to live as long as the pointer is used.
        QCOMPARE(found ? int(found - table.data()) : -1, row);
    }

    void theApplicationsTableIsCaseSensitive()
    {
        BindingStore store;
        Charakter *charakter = store.make<Charakter>();
        QVERIFY(findBindingRow(bindingTable(), *charakter, QStringLiteral("name")));
        QVERIFY(!findBindingRow(bindingTable(), *charakter, QStringLiteral("Name")));
        // An attribute name that belongs to another entity is no match, just like a name in the
        // wrong case.
        QVERIFY(!findBindingRow(bindingTable(), *charakter, QStringLiteral("order")));
        CharakterMedia *picture = store.make<CharakterMedia>();
        QVERIFY(findBindingRow(bindingTable(), *picture, QStringLiteral("label")));
        QVERIFY(!findBindingRow(bindingTable(), *picture, QStringLiteral("path")));
    }

    void aPairMissingFromTheTableLeavesTheControlUnbound()
    {
#ifndef QT_NO_DEBUG
        // The skip has to come before the failing bind, since an assertion would end the whole
        // test program and not just this function.
        QSKIP("the assertion stops a debug build");
#endif
        BindingStore store;
        Charakter *charakter = store.make<Charakter>();
        BoundTextField field;
        // A working binding comes first, so that the checks at the end show the failed bind
        // letting go of an object, key and observation that were really there.
        field.bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
        QVERIFY(field.current.isActive());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no binding for \"Name\" of Charakter")));
        field.bind(charakter, QStringLiteral("Name"), nullptr, nullptr, false);
        QVERIFY(field.object == nullptr);
        QVERIFY(!field.key.has_value());
        QVERIFY(!field.current.isActive());
    }

    // The order of what happens around a rebind, as one log: writes into the store (from its change
    // notifications), main actions and displays.
    void bindRebindAndUnbindSequences()
    {
        BindingStore store;
        Charakter *a = nullptr;
        Charakter *b = nullptr;
        store.edit([&] {
            a = store.context->insert<Charakter>();
            b = store.context->insert<Charakter>();
            a->setName(QStringLiteral("A"));
            a->setActor(QStringLiteral("actor A"));
            b->setName(QStringLiteral("B"));
        });
        QStringList log;
        BoundTextField field;
        // Runs at each display of the field, so the log shows where displays fall among the main
        // actions.
        field.decorateString = [&] { log << QStringLiteral("show ") + field.stringValue(); };
        // The text is captured by value because the returned callback outlives this call; the log
        // is captured by reference so that all callbacks append to the same list.
        const auto action = [&log](const QString &text) { return [&log, text] { log << text; }; };

        // Old object under the old key first, with the old main action, then the new object is shown.
        field.bind(a, QStringLiteral("name"), nullptr, action(QStringLiteral("main 1")), false);
        // Setting the text leaves the store alone. The edit stays pending in the field until it is
        // written back, here by the next bind.
        field.setPlainText(QStringLiteral("A edited"));
        field.bind(b, QStringLiteral("name"), nullptr, action(QStringLiteral("main 2")), false);
        QCOMPARE(a->name(), QStringLiteral("A edited"));
        QCOMPARE(log, (QStringList{QStringLiteral("show A"), QStringLiteral("main 1"), QStringLiteral("show B")}));

        // The same object with the same key: nothing at all, not even a new flag or action.
        log.clear();
        field.bind(b, QStringLiteral("name"), nullptr, action(QStringLiteral("main 3")), true);
        // The call asked for one-way and the flag is still two-way, so the whole call was ignored.
        QVERIFY(!field.oneWay.value());
        QVERIFY(log.isEmpty());

        // The same object with another key rebinds, and writes the pending edit under the old key.
        field.setPlainText(QStringLiteral("B edited"));
        field.bind(b, QStringLiteral("actor"), nullptr, action(QStringLiteral("main 4")), false);
        QCOMPARE(b->name(), QStringLiteral("B edited"));
        QVERIFY(b->actor().isNull());
        // The write runs "main 2", the action from before the ignored call, and then the new key's
        // empty value is displayed, hence "show " with nothing after it.
        QCOMPARE(log, (QStringList{QStringLiteral("main 2"), QStringLiteral("show ")}));
        QCOMPARE(field.key.value(), QStringLiteral("actor"));

        // A one-way rebind keeps the edit: it is written under the old two-way binding.
        log.clear();
        field.setPlainText(QStringLiteral("actor B"));
        // The new one-way flag must not apply to the flush, which belongs to the binding being
        // replaced.
        field.bind(a, QStringLiteral("actor"), nullptr, action(QStringLiteral("main 5")), true);
        QCOMPARE(b->actor(), QStringLiteral("actor B"));
        QCOMPARE(log, (QStringList{QStringLiteral("main 4"), QStringLiteral("show actor A")}));
        // ...and the one-way binding writes nothing of its own.
        log.clear();
        field.setPlainText(QStringLiteral("dropped"));
        field.bind(b, QStringLiteral("actor"), nullptr, action(QStringLiteral("main 6")), false);
        QCOMPARE(a->actor(), QStringLiteral("actor A"));
        // "main 5" is missing because the one-way binding it belonged to had nothing to write.
        QCOMPARE(log, (QStringList{QStringLiteral("show actor B")}));

        // Unbinding writes the pending edit, then forgets the object; the old observation still
        // refreshes the control, which, having no object, keeps its text.
        log.clear();
        field.setPlainText(QStringLiteral("actor B2"));
        field.unbind();
        QCOMPARE(b->actor(), QStringLiteral("actor B2"));
        QCOMPARE(log, QStringList{QStringLiteral("main 6")});
        QVERIFY(field.object == nullptr && !field.key);
        // Unbinding clears object and key but leaves the observation running, the reverse of
        // binding to null below, which ends the observation and keeps the key.
        QVERIFY(field.current.isActive());
        store.edit([&] { b->setActor(QStringLiteral("elsewhere")); });
        QCOMPARE(field.stringValue(), QStringLiteral("actor B2"));

        // Bound to none: the observation ends, the key is kept, the field keeps its text.
        RecordingBindable recorder;
        recorder.bind(a, QStringLiteral("name"), nullptr, nullptr, false);
        recorder.bind(nullptr, QStringLiteral("name"), nullptr, nullptr, false);
        QVERIFY(!recorder.current.isActive());
        QCOMPARE(recorder.key.value(), QStringLiteral("name"));
        // The count is taken after the binding to null, so any update from the following change
        // would show as a difference.
        const int updates = recorder.updates;
        store.edit([&] { a->setName(QStringLiteral("later")); });
        QCOMPARE(recorder.updates, updates);
    }

    void deletedAndContextlessObjectsAreNeverWritten()
    {
        BindingStore store;
        Charakter *charakter = nullptr;
        store.edit([&] {
            charakter = store.context->insert<Charakter>();
            charakter->setName(QStringLiteral("kept"));
        });
        BoundTextField field;
        int mainActions = 0;
        int displays = 0;
        field.decorateString = [&] { ++displays; };
        field.bind(charakter, QStringLiteral("name"), nullptr, [&] { ++mainActions; }, false);
        field.setPlainText(QStringLiteral("typed"));
        store.edit([&] { store.context->deleteObject(charakter); });
        // The one display is the one made by the bind.
        QCOMPARE(displays, 1); // a deletion is no change to show
        QCOMPARE(field.stringValue(), QStringLiteral("typed"));
        field.controlToObjectState();
        field.bind(nullptr, QStringLiteral("name"), nullptr, nullptr, false); // flushes into the deleted object
        // Undoing the deletion brings the object back with the values it had. "kept" shows that
        // neither the explicit write nor the flush put "typed" into it.
        store.undoOnce();
        QCOMPARE(charakter->name(), QStringLiteral("kept"));
        QCOMPARE(mainActions, 0);

        Charakter loose; // never inserted into a context
        field.bind(&loose, QStringLiteral("name"), nullptr, [&] { ++mainActions; }, false);
        // Without a context there are no change notifications to observe, so the binding has an
        // object but no live connection.
        QVERIFY(!field.current.isActive());
        QCOMPARE(field.stringValue(), QString());
        field.setPlainText(QStringLiteral("typed"));
        field.controlToObjectState();
        QCOMPARE(mainActions, 0);
        // The loose object is declared after the field and so destroyed before it; binding to null
        // lets go of it while it still exists.
        field.bind(nullptr, QStringLiteral("name"), nullptr, nullptr, false);
    }

    void theControlsOwnWriteIsObservedOnce()
    {
        BindingStore store;
        Charakter *charakter = store.make<Charakter>();
        BoundTextField field;
        int displays = 0;
        field.decorateString = [&] { ++displays; };
        field.bind(charakter, QStringLiteral("name"), nullptr, nullptr, false);
        field.setPlainText(QStringLiteral("written"));
        store.edit([&] { field.controlToObjectState(); });
        QCOMPARE(charakter->name(), QStringLiteral("written"));
        // One display comes from the bind and one from the field's own write, which returns to it
        // as an ordinary change.
        QCOMPARE(displays, 2);
        QCOMPARE(field.stringValue(), QStringLiteral("written"));
        // The edit has already delivered its changes, so another round finds nothing and the count
        // stays at 2.
        store.context->processPendingChanges();
        QCOMPARE(displays, 2);
    }

    void observationFollowsPassesUndoRedoAndDropsMidDelivery()
    {
        BindingStore store;
        Note *note = store.make<Note>();
        Note *other = store.make<Note>();
        RecordingBindable first;
        RecordingBindable second;
        first.bind(note, QStringLiteral("title"), nullptr, nullptr, false);
        second.bind(note, QStringLiteral("title"), nullptr, nullptr, false);

        // Many changes in one pass: one update each, at the end of the pass.
        note->setTitle(QStringLiteral("1"));
        // The two calls set the same attribute in different ways, through the setter and by key.
        // Neither is in an edit, so both wait for the queue and the last value wins.
        note->setValue(QStringLiteral("2"), QStringLiteral("title"));
        QCOMPARE(first.updates, 0);
        store.queue.runPending();
        QCOMPARE(first.updates, 1);
        QCOMPARE(first.shown, QVariant(QStringLiteral("2")));

        store.edit([&] { note->setTitle(QStringLiteral("3")); });
        store.undoOnce();
        QCOMPARE(first.shown, QVariant(QStringLiteral("2")));
        store.redoOnce();
        QCOMPARE(first.shown, QVariant(QStringLiteral("3")));
        // One update for the merged pass, then one each for the edit, the undo and the redo.
        QCOMPARE(first.updates, 4);
        QCOMPARE(second.updates, 4);

        // The first control's refresh rebinds the second elsewhere: the second, due in the same
        // delivery, is not called for the old object any more.
        struct Rebinding : RecordingBindable
        {
            std::function<void()> onUpdate;
            void update() override
            {
                RecordingBindable::update();
                onUpdate();
            }
        } rebinding;
        // Set before the binding is made, because update() calls it without checking and an empty
        // std::function throws.
        rebinding.onUpdate = [&] { second.bind(other, QStringLiteral("title"), nullptr, nullptr, false); };
        // Both old observations are dropped and made again so that the rebinding control observes
        // the note ahead of the second one. In the opposite order the second would be updated
        // before it could be moved away.
        first.bind(nullptr, QStringLiteral("title"), nullptr, nullptr, false);
        second.bind(nullptr, QStringLiteral("title"), nullptr, nullptr, false);
        rebinding.bind(note, QStringLiteral("title"), nullptr, nullptr, false);
        second.bind(note, QStringLiteral("title"), nullptr, nullptr, false);
        const int secondUpdates = second.updates;
        store.edit([&] { note->setTitle(QStringLiteral("4")); });
        QCOMPARE(rebinding.updates, 1);
        // The bind to the other note inside the callback displays its title but counts as no
        // update, so the counter must not move at all.
        QCOMPARE(second.updates, secondUpdates);
        QVERIFY(second.object == other);

        // Deletion: no update; the control keeps what it showed.
        const QVariant shown = rebinding.shown;
        // A deletion reaches neither update() nor the callback in it, so the count stays at 1 and
        // the last title remains on show.
        store.edit([&] { store.context->deleteObject(note); });
        QCOMPARE(rebinding.updates, 1);
        QCOMPARE(rebinding.shown, shown);
    }
};

STORVANE_QTEST(BindingTest)
#include "BindingTest.moc"
