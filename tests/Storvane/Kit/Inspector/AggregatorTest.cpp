/*
 * Checks how an Aggregator carries one attribute between a set of selected characters and a Qt
 * control. Form and SceneForm build a container over real model objects and record what leaves it:
 * the edits passed to runEdit and the objects passed to afterAnyChange. A test binds a control,
 * calls objectsPossiblyUpdatedElsewhere to push the stored values into it, acts on the control and
 * compares the stored values with the two records. The tests make that refresh call themselves,
 * again after a write when the new agreement is to be shown.
 */
#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/ManyLines.h"
#include "Kit/Inspector/Validators.h"

#include "Kit/Controls/SVTextField.h"
#include "Kit/Lists/ColorPicker.h"
#include "Kit/Lists/ScenePopover.h"

#include "InspectorTestSupport.h"

#include "../BindingTestSupport.h"
#include "../Lists/SceneChooserTestSupport.h"

#include "Model/Charakter.h"
#include "Text/AttributedString.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/Localization.h"

#include "support/QtTestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Answers the file rows with a scripted path, or none for a cancelled panel.
class ScriptedChooser final : public InspectorFileChooser
{
public:
    // The answer is delivered before choose returns, so a test can check the outcome right after
    // the click without running an event loop.
    void choose(QWidget *, std::function<void(std::optional<QString>)> done) override
    {
        ++asked;
        done(answer);
    }
    std::optional<QString> answer;
    // Counts the calls, so a cancelled panel can be told from one that was not opened.
    int asked = 0;
};

// The attribute `key` of each character, "<none>" for a missing value.
QStringList storedValues(const std::vector<Charakter *> &characters, const QString &key)
{
    QStringList result;
    for (Charakter *c : characters) {
        const QVariant v = c->value(key);
        // An empty string stays distinct from a missing value here, although an aggregator may
        // treat the two as equal when it writes.
        result << (v.isNull() ? QStringLiteral("<none>") : v.toString());
    }
    return result;
}

// Characters of a real document context, a container over them with recorded edits (the names as
// each edit left them) and after-change calls, and the name attribute read and written by key.
struct Form
{
    // Declared before the container and so destroyed after it: the container's objects point at
    // characters made by this store.
    BindingStore store;
    AggregatorContainer container;
    // One entry for each runEdit call: the size tells how many edits were made, an entry what the
    // characters held right after.
    QList<QStringList> edits;
    QStringList stepNames;
    std::vector<const ManagedObject *> afterChange;
    std::vector<Charakter *> characters;
    std::shared_ptr<ScriptedChooser> chooser = std::make_shared<ScriptedChooser>();
    QString key = QStringLiteral("name");

    // The lambdas set here capture this, so a Form has to stay at the address where it was built;
    // a copy would leave its container calling the old object. A nullopt name is not set at all.
    explicit Form(const std::vector<std::optional<QString>> &names)
    {
        container.runEdit = [this](const QString &name, const std::function<void()> &change) {
            // The change must run before the names are read: the snapshot then shows what the edit
            // left, and a write made after the edit would be absent from it.
            change();
            edits << this->names();
            stepNames << name;
        };
        container.afterAnyChange = [this](const SelectedObject &object) {
            afterChange.push_back(std::get<ManagedObject *>(object));
        };
        container.fileChooser = chooser;
        for (const std::optional<QString> &name : names) {
            Charakter *c = store.make<Charakter>();
            if (name)
                store.edit([&] { c->setValue(*name, key); });
            characters.push_back(c);
            container.objects.push_back(static_cast<ManagedObject *>(c));
        }
    }
    // Passes no InterestingField, so the aggregator answers isInterested with true whatever
    // changed. The returned reference must not be used after clearAggregators.
    Aggregator &bind(QWidget *control, std::shared_ptr<const Validator> validator = {},
                     std::shared_ptr<const SVFormatter> formatter = {},
                     std::function<void(const AttributedString &)> slightest = {})
    {
        return container.add(std::nullopt, control, getterByKey(key), setterByKey(key), std::move(validator),
                             std::move(formatter), std::move(slightest));
    }
    QStringList names() const { return storedValues(characters, key); }
};

// Over the characters of a generated screenplay, a container whose attribute ("details", by key) holds
// a scene's uniqueId, with a scene chooser bound to it.
struct SceneForm
{
    // The container's objects and the chooser both depend on this document, so it is declared
    // first and destroyed last.
    ChooserDocument document;
    AggregatorContainer container;
    ScenePopover popover;
    std::vector<Charakter *> characters;
    std::vector<const ManagedObject *> afterChange;
    // Counts runEdit calls. The constructor's own setValue calls bypass runEdit, so a test starts
    // at 0.
    int edits = 0;

    // "#n": the uniqueId of scene n; "-": missing; any other text is stored as it stands.
    explicit SceneForm(const QStringList &stored)
        : popover(&document.packageManager(), document.controller, nullptr, {}, [] { return nullptr; }, {}, {})
    {
        container.runEdit = [this](const QString &, const std::function<void()> &change) {
            change();
            ++edits;
        };
        container.afterAnyChange = [this](const SelectedObject &object) {
            afterChange.push_back(std::get<ManagedObject *>(object));
        };
        const std::vector<Charakter *> cast = document.characters();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            Charakter *c = cast.at(size_t(i));
            const QString &value = stored[i];
            if (value == QStringLiteral("-"))
                c->setValue(QVariant(), QStringLiteral("details"));
            else if (value.startsWith(u'#'))
                c->setValue(scene(value.mid(1).toInt())->uniqueId(), QStringLiteral("details"));
            else
                c->setValue(value, QStringLiteral("details"));
            characters.push_back(c);
            container.objects.push_back(static_cast<ManagedObject *>(c));
        }
        document.settle();
    }
    // The index counts from 0 in the order of document.scenes(); at throws when the script has too
    // few scenes.
    Scene *scene(int index) const { return document.scenes().at(size_t(index)); }
    Aggregator &bind()
    {
        return container.add(std::nullopt, &popover, getterByKey(QStringLiteral("details")),
                             setterByKey(QStringLiteral("details")), {}, {});
    }
    QStringList stored() const { return storedValues(characters, QStringLiteral("details")); }
};

// Table values, "-" standing for a missing value.
std::vector<std::optional<QString>> withMissing(const QStringList &stored)
{
    // The dash is taken by the missing value, so a table row cannot store a literal "-". {"-",
    // "0"} becomes a nullopt followed by "0", and Form then leaves the first name unset.
    std::vector<std::optional<QString>> values;
    for (const QString &s : stored)
        values.push_back(s == QStringLiteral("-") ? std::nullopt : std::optional<QString>(s));
    return values;
}

// setText alone does not emit editingFinished, the signal on which the aggregator takes the text
// over, so it is emitted by hand. That spares the tests a shown window and keyboard focus.
void typeInto(QLineEdit &field, const QString &text)
{
    field.setText(text);
    Q_EMIT field.editingFinished();
}

// The private slots are the test functions; a slot ending in _data fills the table for the slot it
// is named after, which then runs once per row. Test functions build their own form, so records
// and stored values do not carry over.
class AggregatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The typed text matches what the three characters hold, so no edit is opened, yet the
    // after-change call still comes once per object.
    void equalValueWritesNothingButCallsAfterAnyChange()
    {
        Form form({QStringLiteral("Anna"), QStringLiteral("Anna"), QStringLiteral("Anna")});
        QLineEdit field;
        form.bind(&field);
        typeInto(field, QStringLiteral("Anna"));
        QCOMPARE(form.edits.size(), 0);
        QCOMPARE(form.afterChange.size(), size_t(3));
        QCOMPARE(form.names(), QStringList({"Anna", "Anna", "Anna"}));
    }

    // The single snapshot already holds the final names of both changed characters, so the two
    // writes happened inside one runEdit call. afterChange has to list the objects in container
    // order, including the middle one, which held "Anna" before.
    void onlyDifferingObjectsAreWrittenAllInOneEdit()
    {
        Form form({QStringLiteral("Bo"), QStringLiteral("Anna"), std::nullopt});
        QLineEdit field;
        form.bind(&field);
        typeInto(field, QStringLiteral("Anna"));
        QCOMPARE(form.names(), QStringList({"Anna", "Anna", "Anna"}));
        QCOMPARE(form.edits, QList<QStringList>({QStringList({"Anna", "Anna", "Anna"})}));
        const std::vector<const ManagedObject *> inOrder(form.characters.begin(), form.characters.end());
        QCOMPARE(form.afterChange, inOrder);
    }

    // The Edit menu names the step after the control's attribute, or after the name the form gave it.
    void anEditIsOneStepNamedForItsControl_data()
    {
        // The attribute goes into the InterestingField, the given name into setActionName, and the
        // last column is the step name expected. An empty attribute means that no InterestingField
        // is passed at all.
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("name");
        QTest::newRow("one word") << QStringLiteral("name") << QString() << QStringLiteral("Change Name");
        // The key is split at its inner capital and both words are capitalised: shootingLocation
        // gives "Shooting Location".
        QTest::newRow("words in one key") << QStringLiteral("shootingLocation") << QString() << QStringLiteral("Change Shooting Location");
        QTest::newRow("key with a name of its own") << QStringLiteral("freezed") << QString() << QStringLiteral("Change Lock");
        QTest::newRow("no attribute") << QString() << QString() << QStringLiteral("Change");
        QTest::newRow("given name wins") << QStringLiteral("charakter") << QStringLiteral("Change Provider") << QStringLiteral("Change Provider");
    }
    void anEditIsOneStepNamedForItsControl()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, given);
        QFETCH(QString, name);
        // The control reads and writes form.key, which is "name" in each row. The attribute of the
        // table serves the step name alone.
        Form form({QStringLiteral("Bo"), QStringLiteral("Anna")});
        QLineEdit field;
        std::optional<InterestingField> interest;
        if (!attribute.isEmpty())
            interest = InterestingField{[](const SelectedObject &object) -> const ManagedObject * {
                                            return std::get<ManagedObject *>(object);
                                        },
                                        attribute};
        Aggregator &control =
            form.container.add(interest, &field, getterByKey(form.key), setterByKey(form.key), {}, {});
        if (!given.isEmpty())
            control.setActionName(given);
        typeInto(field, QStringLiteral("Cleo"));
        QCOMPARE(form.names(), QStringList({"Cleo", "Cleo"}));
        QCOMPARE(form.stepNames, QStringList({name}));
    }

    // Empty text over a missing value counts as no change, so the missing value survives instead
    // of turning into an empty string. Without this rule, leaving an untouched empty field would
    // create an edit.
    void missingAndEmptyCompareEqual()
    {
        Form form({std::nullopt});
        QLineEdit field;
        form.bind(&field);
        typeInto(field, QString());
        QCOMPARE(form.edits.size(), 0);
        QCOMPARE(form.names(), QStringList({"<none>"}));
    }

    void deletedObjectsAreSkipped()
    {
        Form form({QStringLiteral("A"), QStringLiteral("B")});
        // Deleted after Form put it in the container, so container.objects still holds it when the
        // click arrives.
        form.store.edit([&] { form.store.context->deleteObject(form.characters[1]); });
        QCheckBox box;
        form.bind(&box);
        box.setChecked(true);
        // setChecked does not emit clicked, so the signal is sent by hand once the box is in the
        // state a real click would have left.
        Q_EMIT box.clicked(true);
        QCOMPARE(form.characters[0]->value(form.key).toString(), QStringLiteral("1"));
        // The deleted character keeps "B" while the other gets "1", the text stored for a checked
        // box. Both are still reported to afterAnyChange below: the skipping concerns the write
        // alone.
        QCOMPARE(form.characters[1]->value(form.key).toString(), QStringLiteral("B"));
        QCOMPARE(form.edits.size(), 1);
        QCOMPARE(form.afterChange.size(), size_t(2));
    }

    void textFieldShowsValidatedAndFormattedValues()
    {
        Form form({QStringLiteral("12.9"), QStringLiteral("12.9")});
        QLineEdit field;
        // The validator keeps numbers within 1 to 100 and the formatter shows whole numbers. So
        // 12.9 is displayed as 12, while value() still gives the stored "12.9".
        Aggregator &aggregator = form.bind(&field, std::make_shared<DimensionValidator>(1, 100),
                                           std::make_shared<IntFormatter>());
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(field.text(), QStringLiteral("12"));
        QCOMPARE(aggregator.value(), std::optional<QString>(QStringLiteral("12.9")));
        // Typed text is corrected in the field before it is written.
        typeInto(field, QStringLiteral("250.7"));
        // 250.7 lies above the upper bound, so 100 replaces it in the field and goes to both
        // objects.
        QCOMPARE(field.text(), QStringLiteral("100"));
        QCOMPARE(form.names(), QStringList({"100", "100"}));
    }

    // Differing values leave the text empty and put the notice into the placeholder, so the notice
    // cannot be taken for typed text and written back. value() is absent in this state. Typing "c"
    // makes the characters agree, which the next refresh shows.
    void textFieldOverDifferingObjects()
    {
        Form form({QStringLiteral("a"), QStringLiteral("b")});
        QLineEdit field;
        Aggregator &aggregator = form.bind(&field);
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(field.text(), QString());
        QCOMPARE(field.placeholderText(), loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_CHOSE_IMAGE));
        QVERIFY(!aggregator.value().has_value());
        typeInto(field, QStringLiteral("c"));
        QCOMPARE(form.names(), QStringList({"c", "c"}));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(field.text(), QStringLiteral("c"));
    }

    void checkBoxStates_data()
    {
        QTest::addColumn<QStringList>("stored"); // "-" is a missing value
        QTest::addColumn<int>("state");
        // What value() returns for a check box: an empty string when the objects agree, even on
        // "1", and "0" when they differ. The state shown has to be read from checkState().
        QTest::addColumn<QString>("value");
        QTest::newRow("agreeing on") << QStringList{"1", "1"} << int(Qt::Checked) << "";
        QTest::newRow("agreeing off") << QStringList{"0", "0"} << int(Qt::Unchecked) << "";
        QTest::newRow("missing counts as off") << QStringList{"-", "-"} << int(Qt::Unchecked) << "";
        QTest::newRow("mixed") << QStringList{"1", "0"} << int(Qt::PartiallyChecked) << "0";
        // A missing value is shown as off when the objects agree on it, but the objects are
        // compared with each other by what they store, so "-" beside "0" still makes a mixed box.
        QTest::newRow("missing and off differ") << QStringList{"-", "0"} << int(Qt::PartiallyChecked) << "0";
    }
    void checkBoxStates()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, state);
        QFETCH(QString, value);
        Form form(withMissing(stored));
        QCheckBox box;
        box.setChecked(state == int(Qt::Unchecked)); // the opposite, so the display must change it
        Aggregator &aggregator = form.bind(&box);
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(int(box.checkState()), state);
        QCOMPARE(aggregator.value().value_or(QStringLiteral("<none>")), value);
    }

    // A partially checked box turns checked on a click, so "1" and "0" become "1" and "1". The
    // next click goes from checked to unchecked and writes "0" to both.
    void mixedCheckBoxClickWritesOnToAll()
    {
        Form form({QStringLiteral("1"), QStringLiteral("0")});
        QCheckBox box;
        Aggregator &aggregator = form.bind(&box);
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        box.click();
        QCOMPARE(form.names(), QStringList({"1", "1"}));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(box.checkState(), Qt::Checked);
        box.click();
        QCOMPARE(form.names(), QStringList({"0", "0"}));
    }

    void popUpSelection_data()
    {
        QTest::addColumn<QStringList>("items"); // "-" represents no object
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("a represented value") << QStringList{"-", "x", "y"} << QStringList{"y", "y"} << 2 << true;
        // The items at 1 and 2 both represent no object; the first of them must win.
        QTest::newRow("empty selects the first item of no object") << QStringList{"x", "-", "-"} << QStringList{"", ""} << 1 << true;
        // -1 is Qt's index for no current item. Selecting item 0 instead would show a value that
        // the objects do not hold.
        QTest::newRow("empty and every item represents one") << QStringList{"x", "y"} << QStringList{"", ""} << -1 << true;
        QTest::newRow("unknown value") << QStringList{"x", "y"} << QStringList{"z", "z"} << -1 << true;
        // The objects disagree, so the pop-up is disabled; the expected 0 is the index set before
        // the refresh.
        QTest::newRow("mixed") << QStringList{"x", "y"} << QStringList{"x", "y"} << 0 << false;
    }
    void popUpSelection()
    {
        QFETCH(QStringList, items);
        QFETCH(QStringList, stored);
        QFETCH(int, index);
        QFETCH(bool, enabled);
        Form form({stored[0], stored[1]});
        QComboBox popUp;
        for (const QString &item : items)
            popUp.addItem(item, item == QStringLiteral("-") ? QVariant() : QVariant(item));
        popUp.setCurrentIndex(0);
        form.bind(&popUp).objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(popUp.currentIndex(), index);
        QCOMPARE(popUp.isEnabled(), enabled);
    }

    // What is written is the item's user data, provided that it is a string: item 1 writes "y",
    // while item 2 holds the integer 7 and writes a missing value, not "7".
    void popUpWritesTheRepresentedString()
    {
        Form form({QStringLiteral("x"), QStringLiteral("x")});
        QComboBox popUp;
        popUp.addItem(QStringLiteral("none"));
        popUp.addItem(QStringLiteral("y"), QStringLiteral("y"));
        popUp.addItem(QStringLiteral("number"), 7);
        form.bind(&popUp);
        popUp.setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // it is emitted by hand.
        Q_EMIT popUp.activated(1);
        QCOMPARE(form.names(), QStringList({"y", "y"}));
        popUp.setCurrentIndex(2);
        Q_EMIT popUp.activated(2);
        QCOMPARE(form.names(), QStringList({"<none>", "<none>"}));
        QCOMPARE(form.afterChange.size(), size_t(4));
    }

    // isInterested takes the changed objects with the names of their changed attributes. An
    // aggregator without an InterestingField accepts even an empty change; one that has it needs
    // both its object, found through the selection, and its attribute name in the change.
    void isInterested()
    {
        Form form({QStringLiteral("a"), QStringLiteral("b")});
        QLineEdit field;
        Aggregator &always = form.bind(&field);
        QVERIFY(always.isInterested({}));
        const ManagedObject *second = form.characters[1];
        InterestingField interest{[](const SelectedObject &object) -> const ManagedObject * {
                                      return std::get<ManagedObject *>(object);
                                  },
                                  QStringLiteral("name")};
        // Getter and setter stay empty because this aggregator is asked but not refreshed or
        // written. The earlier reference is used again further down, so add must not move
        // aggregators that exist already.
        Aggregator &named = form.container.add(interest, &field, {}, {}, {}, {});
        QVERIFY(named.isInterested({{second, {QStringLiteral("actor"), QStringLiteral("name")}}}));
        QVERIFY(!named.isInterested({{second, {QStringLiteral("actor")}}}));
        QVERIFY(!named.isInterested({}));
        // With nothing selected there is no object to look up, so a change of "name" no longer
        // counts for this aggregator.
        form.container.objects.clear();
        QVERIFY(!named.isInterested({{second, {QStringLiteral("name")}}}));
        QVERIFY(always.isInterested({}));
    }

    void fileRow_data()
    {
        QTest::addColumn<QString>("answer"); // empty: cancelled
        QTest::addColumn<QStringList>("names");
        QTest::newRow("OK") << "/pictures/a.png" << QStringList{"/pictures/a.png", "/pictures/a.png"};
        QTest::newRow("cancelled or no URL") << "" << QStringList{"a", "b"};
    }
    void fileRow()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, names);
        Form form({QStringLiteral("a"), QStringLiteral("b")});
        if (!answer.isEmpty())
            form.chooser->answer = answer;
        FileButton button;
        form.bind(&button);
        button.click();
        // The panel opens once for both characters, not once per object, and in the cancelled row
        // too.
        QCOMPARE(form.chooser->asked, 1);
        QCOMPARE(form.names(), names);
        // A file row makes no after-change call even when it has written, unlike the text field,
        // check box and pop-up above.
        QCOMPARE(form.afterChange.size(), size_t(0));
    }

    // Typing and writing are separate here: the slightest callback hears of the text as it is
    // typed, the characters get it when the view loses focus. The window owns both widgets and is
    // declared after the form, so they are gone before the container is.
    void attributedTextIsWrittenOnEndOfEditingOnly()
    {
        Form form({QStringLiteral("a"), QStringLiteral("b")});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new AttributedPlaceholderedTextView(100);
        auto *other = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(other);
        int slightest = 0;
        QString lastSeen;
        Aggregator &aggregator = form.bind(view, {}, {}, [&](const AttributedString &text) {
            ++slightest;
            lastSeen = text.string();
        });
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(view->multiple);
        QCOMPARE(view->toPlainText(), loc(LocalizedString::ABSTRACT_EDITOR_MULTIPLE_OBJECTS_SELECTED_CHOSE_IMAGE));
        window.show();
        // The write hangs on a real change of focus, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        // The view holds the multiple-selection notice as its text, so everything is selected for
        // the keys to replace it.
        view->selectAll();
        QTest::keyClicks(view, QStringLiteral("new"));
        QVERIFY(slightest > 0);
        QCOMPARE(lastSeen, QStringLiteral("new"));
        QCOMPARE(form.names(), QStringList({"a", "b"}));
        other->setFocus();
        // The attribute holds a serialised attributed string, not the bare word, so it is parsed
        // back before its text is compared.
        const std::optional<AttributedString> stored = AttributedStringUtilities::toAttributedString(form.names()[0]);
        QVERIFY(stored.has_value());
        QCOMPARE(stored->string(), QStringLiteral("new"));
        QCOMPARE(form.names()[1], form.names()[0]);
        QCOMPARE(form.edits.size(), 1);
        QCOMPARE(form.afterChange.size(), size_t(0));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(!view->multiple);
    }

    // The view loses focus twice. The first time the text is untouched and no edit may appear; the
    // second time TextValidator strips the outer spaces, so "  two  " is stored as "two".
    void plainTextIsValidatedOnEndOfEditing()
    {
        Form form({QStringLiteral("same"), QStringLiteral("same")});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new PlaceholderedTextView(100);
        auto *other = new QLineEdit;
        layout->addWidget(view);
        layout->addWidget(other);
        Aggregator &aggregator = form.bind(view, std::make_shared<TextValidator>());
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(view->toPlainText(), QStringLiteral("same"));
        QVERIFY(!view->multiple);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        other->setFocus(); // no edit: nothing is written
        QCOMPARE(form.edits.size(), 0);
        view->setFocus();
        view->selectAll();
        QTest::keyClicks(view, QStringLiteral("  two  "));
        other->setFocus();
        QCOMPARE(form.names(), QStringList({"two", "two"}));
    }

    void colorPickerDisplay_data()
    {
        QTest::addColumn<QStringList>("stored"); // "-" is a missing value
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("selected");
        QTest::newRow("agreeing index") << QStringList{"3", "3"} << true << 3;
        QTest::newRow("agreeing letters show 0") << QStringList{"x", "x"} << true << 0;
        QTest::newRow("agreeing missing shows 0") << QStringList{"-", "-"} << true << 0;
        // 99999999999 is greater than 2147483647, the largest 32-bit int, so it cannot become an
        // index.
        QTest::newRow("a number too large for an index shows 0") << QStringList{"99999999999", "99999999999"} << true << 0;
        // 5 is the index the test sets beforehand: a mixed selection must leave it alone and clear
        // enabled, while the agreeing rows must overwrite it.
        QTest::newRow("mixed keeps the index and hides the marker") << QStringList{"1", "4"} << false << 5;
        QTest::newRow("missing and 0 differ") << QStringList{"-", "0"} << false << 5;
    }
    void colorPickerDisplay()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, enabled);
        QFETCH(int, selected);
        Form form(withMissing(stored));
        ColorPicker picker;
        picker.selected = 5;
        picker.enabled = !enabled; // the opposite, so the display must change it
        form.bind(&picker).objectsPossiblyUpdatedElsewhere(form.container.objects);
        QCOMPARE(picker.enabled, enabled);
        QCOMPARE(picker.selected, selected);
    }

    void colorPickerClickWritesTheIndexToAll()
    {
        Form form({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        ColorPicker picker;
        picker.resize(picker.sizeHint());
        Aggregator &aggregator = form.bind(&picker);
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(!picker.enabled);
        // The third dot: the object that holds "3" already is not written.
        const QPoint third(int(2 * ColorPicker::separation + ColorPicker::diameter / 2), int(1 + ColorPicker::diameter / 2));
        // Indexes count from 0, so the third dot writes "2", which the second character holds
        // already. Its centre lies two separations and half a diameter from the left. The click
        // works although enabled is false: the flag marks a mixed selection and does not block the
        // picker.
        QTest::mouseClick(&picker, Qt::LeftButton, Qt::NoModifier, third);
        QCOMPARE(form.names(), QStringList({"2", "2", "2"}));
        QCOMPARE(form.edits, QList<QStringList>({QStringList({"2", "2", "2"})}));
        QCOMPARE(form.afterChange.size(), size_t(3));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(picker.enabled);
        QCOMPARE(picker.selected, 2);
        // Once the aggregators are gone the picker writes nothing.
        form.container.clearAggregators();
        picker.action(0);
        QCOMPARE(form.names(), QStringList({"2", "2", "2"}));
    }

    void sceneChooserShowsTheFirstObjectsScene_data()
    {
        QTest::addColumn<QStringList>("stored"); // "#n" scene n, "-" missing, else stored as it stands
        QTest::addColumn<int>("shown");          // the scene shown; -1 none
        QTest::addColumn<QString>("value");
        QTest::newRow("agreeing") << QStringList{"#2", "#2"} << 2 << "#2";
        QTest::newRow("mixed is not marked: the first object's scene") << QStringList{"#1", "#0"} << 1 << "#1";
        QTest::newRow("empty shows none") << QStringList{"", "#0"} << -1 << "";
        QTest::newRow("missing shows none") << QStringList{"-", "-"} << -1 << "";
        // value() gives back the stored text even though no scene matches it, so an id that cannot
        // be resolved remains readable.
        QTest::newRow("an unknown id shows none") << QStringList{"no such scene", "#0"} << -1 << "no such scene";
    }
    void sceneChooserShowsTheFirstObjectsScene()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, shown);
        QFETCH(QString, value);
        SceneForm form(stored);
        Aggregator &aggregator = form.bind();
        // Another object's scene shown before, so that the display must change it.
        Charakter *other = form.document.characters().at(size_t(stored.size()));
        // This character comes right after those of the form: with two stored values it has index
        // 2. Scene 3 appears in none of the rows, so a chooser that ignored the second refresh
        // would be caught.
        other->setValue(form.scene(3)->uniqueId(), QStringLiteral("details"));
        aggregator.objectsPossiblyUpdatedElsewhere({static_cast<ManagedObject *>(other)});
        QCOMPARE(form.popover.selectedScene, form.scene(3));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        Scene *expected = shown >= 0 ? form.scene(shown) : nullptr;
        QCOMPARE(form.popover.selectedScene, expected);
        QCOMPARE(form.popover.sceneNameLabel->text(),
                 expected ? expected->titleWithoutIntExt().value_or(QString())
                          : loc(LocalizedString::SCENE_POPOVER_NO_SCENE));
        const QString expectedValue = value.startsWith(u'#') ? form.scene(value.mid(1).toInt())->uniqueId() : value;
        QCOMPARE(aggregator.value(), std::optional<QString>(expectedValue));
    }

    // The second character holds scene 1 already, so the pick changes the first one alone; still
    // it is one edit, and both get the after-change call in container order.
    void pickingASceneWritesItsIdToAll()
    {
        SceneForm form({QStringLiteral("#0"), QStringLiteral("#1")});
        Aggregator &aggregator = form.bind();
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        Scene *picked = form.scene(1);
        form.popover.sceneSelected(picked);
        QCOMPARE(form.stored(), QStringList({picked->uniqueId(), picked->uniqueId()}));
        QCOMPARE(form.edits, 1);
        const std::vector<const ManagedObject *> inOrder(form.characters.begin(), form.characters.end());
        QCOMPARE(form.afterChange, inOrder);
        // No scene writes a missing value.
        aggregator.scenePopOverUpdated(nullptr);
        QCOMPARE(form.stored(), QStringList({"<none>", "<none>"}));
        QCOMPARE(form.edits, 2);
        // Once the aggregators are gone a pick writes nothing.
        form.container.clearAggregators();
        form.popover.sceneSelected(picked);
        QCOMPARE(form.stored(), QStringList({"<none>", "<none>"}));
    }

    // "a\nb" would need two lines and "c" one, so the control falls back to a single empty field
    // and sets disabled. Despite that flag, a change in the field is written to both characters.
    void manyLinesOverDifferingObjectsShowsOneEmptyLine()
    {
        Form form({QStringLiteral("a\nb"), QStringLiteral("c")});
        ManyLines lines(QStringLiteral("Lines"));
        Aggregator &aggregator = form.bind(&lines);
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(lines.disabled);
        QCOMPARE(lines.textFields.size(), 1);
        QCOMPARE(lines.textFieldsToString(), QString());
        lines.textFields[0]->setText(QStringLiteral("d"));
        // setText is not typing and emits no textEdited, so the handler for a changed line is
        // called by hand.
        lines.oneTextFieldChanged();
        QCOMPARE(form.names(), QStringList({"d", "d"}));
        aggregator.objectsPossiblyUpdatedElsewhere(form.container.objects);
        QVERIFY(!lines.disabled);
        QCOMPARE(lines.textFieldsToString(), QStringLiteral("d"));
    }

    // The controls here outlive their aggregators, so clearAggregators has to detach the field,
    // the box, the lines and the text view's secondaryDelegate. Otherwise the calls below would
    // reach destroyed objects or write a new name.
    void controlsCallNoAggregatorThatIsGone()
    {
        Form form({QStringLiteral("a")});
        QLineEdit field;
        QCheckBox box;
        ManyLines lines(QStringLiteral("Lines"));
        auto *view = new PlaceholderedTextView(100);
        QWidget holder;
        view->setParent(&holder);
        form.bind(&field);
        form.bind(&box);
        form.bind(&lines);
        form.bind(view);
        QCOMPARE(view->secondaryDelegate() != nullptr, true);
        form.container.clearAggregators();
        QVERIFY(view->secondaryDelegate() == nullptr);
        typeInto(field, QStringLiteral("x"));
        box.click();
        lines.action(QStringLiteral("y"));
        QCOMPARE(form.names(), QStringList({"a"}));
        QCOMPARE(form.edits.size(), 0);
    }
};

} // namespace

// The moc file has to be included after this, because the Q_OBJECT class is defined in this source
// file, inside an unnamed namespace.
STORVANE_QTEST(AggregatorTest)
#include "AggregatorTest.moc"
