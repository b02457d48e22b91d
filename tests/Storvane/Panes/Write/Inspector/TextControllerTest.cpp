/*
 * Runs the inspector's text pane against a live document and checks it in both directions: what
 * its controls show for the paragraph at the caret, and what using a control does to that
 * paragraph, to the controller's current traits and to the package metadata. A typical test builds
 * a WriteWorld, wraps it in a TextPaneFixture, puts the caret into a paragraph of a wanted kind,
 * operates a control and reads the results. The world is declared before the fixture that refers
 * to it, so it is destroyed after it. world.settle() stands between many of these steps, so that
 * follow-up work is done before the checks.
 */
#include "InspectorTestSupport.h"
#include "TextPaneFixture.h"
#include "../../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include "EditorView/EditorView.h"
#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/ColorWell.h"
#include "Panes/Write/Dialogs/MarginsDialog.h"
#include "Panes/Write/Inspector/SegmentedControl.h"
#include "Panes/Write/Inspector/ValueStepper.h"

#include "Editor/EditorSelecting.h"
#include "Model/IntExt.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"
#include "Editor/EditorTraits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Options for a world made from the "Novel" template. Tests that want script paragraphs such as
// dialogue, cues and INT./EXT. headings use the default options instead.
WriteWorld::Options book()
{
    WriteWorld::Options options;
    options.templateName = u"Novel"_s;
    return options;
}

// Types the text into the field and ends the editing as Return does.
void enterText(SVTextField &field, const QString &text)
{
    // QLineEdit reports neither textEdited nor editingFinished for setText(), so the end of the
    // editing is announced by hand. The tests count on that second call to have the value
    // normalised and applied.
    field.setText(text);
    field.controlTextDidEndEditing();
}

// The metadata keys of stored template items.
QStringList templateItemKeys(WriteWorld &world)
{
    QStringList keys;
    for (const QString &key : world.controller->packageManager().metadata()->dictionary().keys())
        if (PackageMetadata::isTemplateItemKey(key))
            keys << key;
    // Sorted so that comparing with an expected list does not depend on the order in which the
    // dictionary hands out its keys.
    keys.sort();
    return keys;
}

// Finds a button by its exact visible text, which is why callers pass the localised string. The
// result is null when no button carries that text, and also when the one that does is not a
// QPushButton.
QPushButton *alertButton(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    return nullptr;
}

// The heading's text replaced, the caret then in it.
void retitle(TextPaneFixture &fixture, BaseItem &heading, const QString &text)
{
    heading.replace(text, std::nullopt, std::nullopt, std::nullopt);
    // The text change settles before the caret is placed, so the pane is brought up to date for
    // the new heading text and not for the old one.
    fixture.world.settle();
    fixture.caret(heading);
}

// Every outlet is shown inside the view; each stepper stands right beside its field.
void checkGeometry(TextController &pane)
{
    // A failing QVERIFY returns only from the function it stands in. A failure here marks the test
    // as failed and skips the remaining geometry checks, but the calling test carries on after the
    // call.
    QWidget *view = pane.view();
    const QList<QWidget *> outlets = {pane.fontFamily, pane.spacing, pane.fontMember, pane.fontSize, pane.spaceBefore,
                                      pane.spaceAfter, pane.biuControl, pane.color, pane.showCastList, pane.stepper,
                                      pane.headingSwitchTF, pane.spaceBeforeStepper, pane.spaceAfterStepper,
                                      pane.addAlt, pane.removeAlt, pane.alignment, pane.transform, pane.intExt};
    for (QWidget *outlet : outlets) {
        QVERIFY(outlet);
        QVERIFY2(outlet->isVisible(), qPrintable(outlet->objectName()));
        // Outlets may sit in nested containers, so their own coordinates are mapped to the pane's
        // view before they are compared. contains() asks for the whole frame: an outlet cut off at
        // an edge fails, even though isVisible() is true for it.
        const QRect frame(outlet->mapTo(view, QPoint(0, 0)), outlet->size());
        QVERIFY2(view->rect().contains(frame), qPrintable(outlet->objectName()));
    }
    const std::pair<QWidget *, QWidget *> besides[] = {
        {pane.fontSize, pane.stepper}, {pane.spaceBefore, pane.spaceBeforeStepper}, {pane.spaceAfter, pane.spaceAfterStepper}};
    for (const auto &[field, stepper] : besides) {
        // QRect::right() is left + width - 1. A field at x = 100 that is 50 wide has right() =
        // 149, so its stepper passes with a left edge from 149 to 157.
        const QRect fieldFrame(field->mapTo(view, QPoint(0, 0)), field->size());
        const QRect stepperFrame(stepper->mapTo(view, QPoint(0, 0)), stepper->size());
        QVERIFY2(stepperFrame.left() >= fieldFrame.right() && stepperFrame.left() - fieldFrame.right() <= 8,
                 qPrintable(field->objectName()));
        // The two frames only have to overlap vertically. A stepper taller than its field, or a
        // little off its centre, still passes; one that has slipped to another row does not.
        QVERIFY2(stepperFrame.top() < fieldFrame.bottom() && stepperFrame.bottom() > fieldFrame.top(),
                 qPrintable(field->objectName()));
    }
    // Other tests address these controls by bare index, for example alignment segment 2, transform
    // entry 3 or intExt entry 1. The counts catch an added or removed entry that would shift the
    // meaning of those indexes.
    QCOMPARE(pane.alignment->segmentCount(), 4);
    QCOMPARE(pane.biuControl->segmentCount(), 3);
    QCOMPARE(pane.transform->count(), 5);
    QCOMPARE(pane.intExt->count(), 3);
}

} // namespace

// Every test builds its own world, so no edit made in one test reaches another. A slot whose name
// ends in _data supplies the rows for the slot of the same name, which Qt Test then runs once for
// each row.
class TextControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected family and face names below depend on these fonts. Qt Test runs
        // initTestCase first and skips the other tests when it fails, so a missing font is
        // reported once by name instead of as many puzzling mismatches.
        for (const QString &family : {u"Liberation Mono"_s, u"Liberation Serif"_s, u"Charis SIL"_s, u"DejaVu Sans"_s})
            QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family + u" is not installed"_s));
    }

    void theInspectorShowsThePaneOfTheTextTab()
    {
        WriteWorld world;
        // The pane is reached through the inspector here, not through TextPaneFixture, and the
        // caret is moved with selecting() directly. That way the test covers the path by which a
        // selection change gets to the pane.
        TextController &pane = InspectorTestSupport::show<TextController>(world, 6);
        QVERIFY(pane.view()->isVisible());
        QCOMPARE(pane.controller(), world.controller);
        QVERIFY(world.controller->delegates().contains(pane));
        QVERIFY(pane.fontFamily->count() > 0);
        // The switcher hands the caret moves on to the pane.
        BaseItem *heading = world.controller->rootItem().findFirst([](BaseItem &item) { return item.type() == ItemType::intExt; });
        QVERIFY(heading);
        world.controller->selecting().select(*heading, 0, false);
        world.settle();
        QCOMPARE(pane.transform->currentIndex(), 3);
        QVERIFY(pane.intExt->isEnabled());
    }

    void theFieldsShowAndApplyTheNormalisedValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("inBook");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("applied");
        // Font sizes are held between 8 and 30 and shown with one decimal: 5 becomes "8.0", 45
        // becomes "30.0", and 13.5 stays as it is. Text that is not a number gives 11.0, not the
        // size that was there before.
        QTest::newRow("size below the range") << u"fontSize"_s << false << u"5"_s << u"8.0"_s << 8.0;
        QTest::newRow("size above the range") << u"fontSize"_s << false << u"45"_s << u"30.0"_s << 30.0;
        QTest::newRow("size inside, a fraction") << u"fontSize"_s << false << u"13.5"_s << u"13.5"_s << 13.5;
        QTest::newRow("size: text") << u"fontSize"_s << false << u"big"_s << u"11.0"_s << 11.0;
        // Spacing is held between 0 and 30 and shown without decimals. Text that is not a number
        // counts as 0.
        QTest::newRow("before: negative") << u"spaceBefore"_s << false << u"-3"_s << u"0"_s << 0.0;
        QTest::newRow("before: above the range") << u"spaceBefore"_s << false << u"500"_s << u"30"_s << 30.0;
        QTest::newRow("before: inside") << u"spaceBefore"_s << false << u"12"_s << u"12"_s << 12.0;
        QTest::newRow("before: text") << u"spaceBefore"_s << false << u"wide"_s << u"0"_s << 0.0;
        // In a book the lower bound for the space before this paragraph is 13 instead of 0, so
        // both 4 and -3 end up as 13, while 20 lies inside the range and is kept.
        QTest::newRow("before in a book: below 13") << u"spaceBefore"_s << true << u"4"_s << u"13"_s << 13.0;
        QTest::newRow("before in a book: negative") << u"spaceBefore"_s << true << u"-3"_s << u"13"_s << 13.0;
        QTest::newRow("before in a book: inside") << u"spaceBefore"_s << true << u"20"_s << u"20"_s << 20.0;
        QTest::newRow("after: above the range") << u"spaceAfter"_s << false << u"31"_s << u"30"_s << 30.0;
        QTest::newRow("after: negative") << u"spaceAfter"_s << false << u"-1"_s << u"0"_s << 0.0;
        QTest::newRow("after: inside") << u"spaceAfter"_s << false << u"7"_s << u"7"_s << 7.0;
    }

    void theFieldsShowAndApplyTheNormalisedValues()
    {
        QFETCH(QString, field);
        QFETCH(bool, inBook);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, applied);
        WriteWorld world(inBook ? book() : WriteWorld::Options{});
        TextPaneFixture fixture(world);
        BaseItem &paragraph = fixture.first(inBook ? ItemType::general : ItemType::dialog);
        fixture.caret(paragraph);
        // The "field" column doubles as the object name of the line edit, so a row's name has to
        // match the name set on the widget.
        SVTextField *edited = fixture.pane->view()->findChild<SVTextField *>(field);
        QVERIFY(edited);
        enterText(*edited, typed);
        world.settle();
        // The field must show the corrected text, not the typed one. The same corrected number is
        // then expected in the current traits and the matching stepper, and for the two spacings
        // in the paragraph too, so that a later step starts from the value that was applied.
        QCOMPARE(edited->text(), shown);
        const Traits &traits = world.controller->currentTraits;
        if (field == u"fontSize"_s) {
            QCOMPARE(traits.font.pointSize, applied);
            QCOMPARE(fixture.pane->stepper->value(), applied);
        } else if (field == u"spaceBefore"_s) {
            QCOMPARE(traits.spaceBefore, applied);
            QCOMPARE(paragraph.spaceBefore(), applied);
            QCOMPARE(fixture.pane->spaceBeforeStepper->value(), applied);
        } else {
            QCOMPARE(traits.spaceAfter, applied);
            QCOMPARE(paragraph.spaceAfter(), applied);
            QCOMPARE(fixture.pane->spaceAfterStepper->value(), applied);
        }
    }

    void familyAndFaceFollowTheTraits_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("shownFamily");
        QTest::addColumn<QString>("shownFace");
        QTest::newRow("Liberation Serif, bold") << u"Liberation Serif"_s << true << false << u"Liberation Serif"_s << u"Bold"_s;
        QTest::newRow("Charis SIL, italic") << u"Charis SIL"_s << false << true << u"Charis SIL"_s << u"Italic"_s;
        // Face names come from the font itself. DejaVu Sans calls its plain face "Book" and its
        // slanted one "Oblique", so a fixed table of "Regular" and "Italic" would not find them.
        QTest::newRow("DejaVu Sans, plain") << u"DejaVu Sans"_s << false << false << u"DejaVu Sans"_s << u"Book"_s;
        QTest::newRow("DejaVu Sans, bold italic") << u"DejaVu Sans"_s << true << true << u"DejaVu Sans"_s << u"Bold Oblique"_s;
        // In the last two rows the document names a family that is shown under another one:
        // Courier New appears as Liberation Mono, and Charter as Charis SIL.
        QTest::newRow("Courier New by its stand-in") << u"Courier New"_s << false << false << u"Liberation Mono"_s << u"Regular"_s;
        QTest::newRow("Charter by its stand-in") << u"Charter"_s << true << true << u"Charis SIL"_s << u"Bold Italic"_s;
    }

    void familyAndFaceFollowTheTraits()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, shownFamily);
        QFETCH(QString, shownFace);
        WriteWorld world;
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::dialog));
        Traits traits = world.controller->currentTraits;
        // Bold and italic are held twice, in the font and in the traits themselves. Both are set
        // to the same values so that the face pop-up and the segments are given matching input.
        traits.font = Font{family, 14, bold, italic};
        traits.bold = bold;
        traits.italic = italic;
        world.controller->traits().set(traits, false, false);
        world.settle();
        TextController &pane = *fixture.pane;
        QCOMPARE(pane.fontFamily->currentText(), shownFamily);
        QCOMPARE(pane.fontMember->currentText(), shownFace);
        QVERIFY(pane.fontFamily->isEnabled());
        QVERIFY(pane.fontMember->isEnabled());
        QStringList faces;
        for (int index = 0; index < pane.fontMember->count(); ++index)
            faces << pane.fontMember->itemText(index);
        QCOMPARE(faces, QFontDatabase::styles(shownFamily));
        QCOMPARE(pane.biuControl->isSelected(0), bold);
        QCOMPARE(pane.biuControl->isSelected(1), italic);
        QCOMPARE(pane.fontSize->text(), u"14.0"_s);
        // The style read back from the controls names the document's own family, not its stand-in.
        const std::optional<Traits> read = pane.traitsFromSelf();
        QVERIFY(read);
        QCOMPARE(read->font, (Font{family, 14, bold, italic}));
    }

    void theFamilyListIsTheFontDatabasesInItsOrder()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        QStringList listed;
        for (int index = 0; index < fixture.pane->fontFamily->count(); ++index)
            listed << fixture.pane->fontFamily->itemText(index);
        QCOMPARE(listed, QFontDatabase::families());
    }

    void aFamilyThatIsNotInstalledDisablesBothPopUps()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::dialog));
        Traits traits = world.controller->currentTraits;
        traits.font = Font{u"No Such Family Here"_s, 12, false, false};
        world.controller->traits().set(traits, false, false);
        world.settle();
        QVERIFY(!fixture.pane->fontFamily->isEnabled());
        QVERIFY(!fixture.pane->fontMember->isEnabled());
        QCOMPARE(fixture.pane->fontFamily->currentIndex(), -1);
        QCOMPARE(fixture.pane->fontMember->currentIndex(), -1);
    }

    void theSizeStepperWritesTwoDecimalsThenTheFieldShowsOne()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::dialog));
        TextController &pane = *fixture.pane;
        QCOMPARE(pane.fontSize->text(), u"12.0"_s);
        QStringList written;
        // The two-decimal text is replaced before click() returns, so only the signal can show
        // that it was there. The connection is made after the caret is placed, which makes the
        // stepper's own text the first one recorded: 12.0 goes up by 0.5, is written as "12.50"
        // and ends as "12.5".
        connect(pane.fontSize, &QLineEdit::textChanged, this, [&written](const QString &text) { written << text; });
        pane.stepper->upButton()->click();
        QVERIFY2(written.contains(u"12.50"_s), qPrintable(written.join(u" | "_s)));
        QCOMPARE(written.indexOf(u"12.50"_s), 0);
        QCOMPARE(pane.fontSize->text(), u"12.5"_s);
        QCOMPARE(world.controller->currentTraits.font.pointSize, 12.5);
        pane.spaceBeforeStepper->upButton()->click();
        QCOMPARE(pane.spaceBefore->text(), QString::number(int(world.controller->currentTraits.spaceBefore)));
        QCOMPARE(world.controller->currentTraits.spaceBefore, pane.spaceBeforeStepper->value());
    }

    void boldOnAFamilyWithABoldFaceSelectsItAndAppliesOnlyBold()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        BaseItem &dialogue = fixture.first(ItemType::dialog);
        fixture.caret(dialogue);
        // Alignment and spacing are noted before the click, because the check at the end is that
        // making text bold leaves the paragraph's own values alone.
        const double alignmentBefore = dialogue.alignment();
        const double spaceBefore = dialogue.spaceBefore();
        // Only the characters from offset 0 to 4 are selected. After the click, offset 0 must be
        // bold and offset 5 must not be, which shows that the change stayed within the selection.
        world.controller->selecting().select(dialogue, 0, dialogue, 4);
        world.settle();
        TextController &pane = *fixture.pane;
        QCOMPARE(pane.fontMember->currentText(), u"Regular"_s);
        pane.biuControl->segment(0)->click();
        world.settle();
        QCOMPARE(pane.fontMember->currentText(), u"Bold"_s);
        QVERIFY(pane.biuControl->isSelected(0));
        const AttributedString text = *dialogue.attributedString();
        const TextAttributes inside = text.attributesAt(0);
        QVERIFY(inside.font && inside.font->bold);
        QVERIFY(!inside.font->italic);
        // Attributes without a font also count as not bold, since text outside the selection need
        // not carry a font of its own.
        QVERIFY(!text.attributesAt(5).font || !text.attributesAt(5).font->bold);
        // The paragraph keeps its alignment and spacing: only the bold flag went to the text.
        QCOMPARE(double(dialogue.alignment()), alignmentBefore);
        QCOMPARE(dialogue.spaceBefore(), spaceBefore);
        QVERIFY(world.controller->currentTraits.bold);
    }

    void aFaceChoiceSetsTheSegments_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("bold italic") << u"Bold Italic"_s << true << true;
        QTest::newRow("italic") << u"Italic"_s << false << true;
        QTest::newRow("regular") << u"Regular"_s << false << false;
    }

    void aFaceChoiceSetsTheSegments()
    {
        QFETCH(QString, face);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        WriteWorld world;
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::dialog));
        TextController &pane = *fixture.pane;
        // Segment 0 is first put into the opposite state. Without that, a row whose expected state
        // was already showing would pass even if the handler did nothing.
        pane.biuControl->setSelected(0, !bold);
        pane.fontMember->setCurrentIndex(pane.fontMember->findText(face));
        // QComboBox does not emit activated() when its index is set from code, so the handler for
        // a user's choice is called directly.
        pane.changedFontMember();
        world.settle();
        QCOMPARE(pane.biuControl->isSelected(0), bold);
        QCOMPARE(pane.biuControl->isSelected(1), italic);
        QCOMPARE(world.controller->currentTraits.font.bold, bold);
        QCOMPARE(world.controller->currentTraits.font.italic, italic);
        QCOMPARE(world.controller->currentTraits.font.family, u"Courier New"_s);
    }

    void theTemplateAlertStoresEachMatchedItemUnderItsOwnKey_data()
    {
        QTest::addColumn<int>("answer");
        // The number is an index into the answers array of the test, so the rows and that array
        // must keep the same order.
        QTest::newRow("Update") << 0;
        QTest::newRow("Update and Apply to All") << 1;
        QTest::newRow("Cancel") << 2;
    }

    void theTemplateAlertStoresEachMatchedItemUnderItsOwnKey()
    {
        QFETCH(int, answer);
        WriteWorld world;
        TextPaneFixture fixture(world);
        // The item type alone is not enough, because paragraphs of different template items can
        // share the type general. Asking for at least two matches makes front() and back()
        // different paragraphs, so one is edited and the other shows whether the change spread.
        const std::vector<BaseItem *> actions = fixture.items([](BaseItem &item) {
            return item.type() == ItemType::general && item.templateItem() == u"General"_s;
        });
        QVERIFY(actions.size() >= 2);
        BaseItem &action = *actions.front();
        BaseItem &other = *actions.back();
        fixture.caret(action);
        TextController &pane = *fixture.pane;
        pane.alignment->segment(1)->click();
        world.settle();
        QCOMPARE(action.alignment(), qint64(1));
        // Applying a style to a paragraph stores nothing in the metadata by itself. This empty
        // list is also the state that Cancel has to leave behind.
        QCOMPARE(templateItemKeys(world), QStringList());

        pane.view()->findChild<QPushButton *>(u"update"_s)->click();
        // The box is modal to its window but does not hold up the click that opened it. Control
        // comes back here while the box is still open, so the test can inspect it and then answer
        // it.
        QMessageBox *alert = pane.shownAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->icon(), QMessageBox::Critical);
        QCOMPARE(alert->text(), loc(LocalizedString::UPDATE_STYLES_MESSAGE_TEXT));
        const QString answers[] = {loc(LocalizedString::UPDATE_STYLES_UPDATE),
                                   loc(LocalizedString::UPDATE_STYLES_UPDATE_AND_APPLY),
                                   loc(LocalizedString::UPDATE_STYLES_CANCEL)};
        for (const QString &text : answers)
            QVERIFY2(alertButton(*alert, text), qPrintable(text));
        // The box looks the same for all three answers, so it is pictured in the first row only.
        if (answer == 0)
            QVERIFY(!saveScreen(*alert, u"TextPaneTemplateAlert"_s).isEmpty());
        alertButton(*alert, answers[answer])->click();
        world.settle();
        QVERIFY(!pane.shownAlert());

        // The style stays applied whatever the answer; all paragraphs of the kind only for the second.
        QCOMPARE(action.alignment(), qint64(1));
        QCOMPARE(other.alignment(), qint64(answer == 1 ? 1 : 0));
        if (answer == 2) {
            QCOMPARE(templateItemKeys(world), QStringList());
            return;
        }
        // General, and the two kinds that extend it, each under the key of its own name.
        const QStringList expected = {TemplateItem::key(u"General"_s), TemplateItem::key(u"Shot"_s),
                                      TemplateItem::key(u"Transition"_s)};
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(templateItemKeys(world), sorted);
        PackageMetadata &metadata = *world.controller->packageManager().metadata();
        for (const QString &key : expected) {
            const std::shared_ptr<TemplateItem> stored = metadata.templateItem(key);
            QVERIFY2(stored, qPrintable(key));
            // The stored item holds the alignment as a word, the paragraph as a number: segment 1
            // gives 1 in the paragraph and "center" here. value_or() turns a missing alignment
            // into a failed comparison instead of a read from an empty optional.
            QCOMPARE(stored->alignment.value_or(QString()), u"center"_s);
        }
        // Storing the derived item must keep its link to General and not turn it into a
        // free-standing style.
        QCOMPARE(metadata.templateItem(TemplateItem::key(u"Transition"_s))->extends, u"General"_s);
    }

    void theHeadingPopUpFollowsThePrefix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("shown");
        QTest::newRow("interior") << u"INT. KITCHEN - DAY"_s << 0;
        QTest::newRow("exterior") << u"EXT. GARDEN - NIGHT"_s << 1;
        // This text also starts with "INT", so the combined prefix has to be recognised ahead of
        // the plain one. Otherwise the row would show entry 0 instead of 2.
        QTest::newRow("interior/exterior wins over interior") << u"INT./EXT. CAR - DAY"_s << 2;
    }

    void theHeadingPopUpFollowsThePrefix()
    {
        QFETCH(QString, text);
        QFETCH(int, shown);
        WriteWorld world;
        TextPaneFixture fixture(world);
        BaseItem &heading = fixture.first(ItemType::intExt);
        retitle(fixture, heading, text);
        QVERIFY(fixture.pane->intExt->isEnabled());
        QCOMPARE(fixture.pane->intExt->currentIndex(), shown);
        QCOMPARE(fixture.pane->transform->currentIndex(), 3);
    }

    void theHeadingPopUpSetsTheTypeAndPutsTheCaretAtTheStart()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        auto &heading = static_cast<IntExt &>(fixture.first(ItemType::intExt));
        retitle(fixture, heading, u"INT. KITCHEN - DAY"_s);
        // The caret starts inside "KITCHEN", since "INT. " takes offsets 0 to 4. It can therefore
        // only end up right behind the new prefix if the change of type has moved it there.
        fixture.caret(heading, 6);
        fixture.pane->intExt->setCurrentIndex(1);
        // Setting the index from code does not count as a user's choice for QComboBox, so the
        // handler is called by hand.
        fixture.pane->changeIntExt();
        world.settle();
        // The prefix is exchanged and not added in front, and the rest of the heading survives.
        // The text is put into upper case only for the comparison.
        QVERIFY(heading.textString().value_or(QString()).toUpper().startsWith(heading._EXT()));
        QVERIFY(heading.textString().value_or(QString()).endsWith(u"KITCHEN - DAY"_s));
        // The start of the heading: the caret place right after its prefix.
        QCOMPARE(world.controller->selecting().startItem(), &heading);
        QCOMPARE(world.controller->selecting().startOffset(), qsizetype(heading._EXT().size()));
    }

    void theHeadingPopUpIsOffForOtherItemsAndInBooks()
    {
        {
            WriteWorld world;
            TextPaneFixture fixture(world);
            retitle(fixture, fixture.first(ItemType::intExt), u"EXT. GARDEN"_s);
            // The pop-up shows an entry first, so the -1 found for the other kinds of paragraph is
            // a real clearing and not just its initial state.
            QCOMPARE(fixture.pane->intExt->currentIndex(), 1);
            const std::pair<ItemType, int> kinds[] = {{ItemType::dialog, 2}, {ItemType::persona, 1}, {ItemType::general, 0}};
            for (const auto &[kind, index] : kinds) {
                fixture.caret(fixture.first(kind));
                QVERIFY(!fixture.pane->intExt->isEnabled());
                QCOMPARE(fixture.pane->intExt->currentIndex(), -1);
                QCOMPARE(fixture.pane->transform->currentIndex(), index);
            }
        }
        WriteWorld world(book());
        TextPaneFixture fixture(world);
        auto &section = static_cast<IntExt &>(fixture.first(ItemType::intExt));
        // A section heading in a book has the same item type as a scene heading, but its prefixes
        // are empty. The item type alone therefore does not decide whether the pop-up is enabled.
        QVERIFY(section._INT().isEmpty());
        fixture.caret(section);
        QVERIFY(!fixture.pane->intExt->isEnabled());
    }

    void theCastListAnswerChoosesTheScenes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("every scene") << 0;
        QTest::newRow("only this scene") << 1;
    }

    void theCastListAnswerChoosesTheScenes()
    {
        QFETCH(int, answer);
        WriteWorld::Options options;
        // The script has to be long enough for a second scene, since the two answers differ only
        // in what happens to the other scenes.
        options.pages = 10;
        WriteWorld world(options);
        TextPaneFixture fixture(world);
        std::vector<Scene *> scenes;
        for (BaseItem *item : fixture.items(ItemType::scene))
            scenes.push_back(static_cast<Scene *>(item));
        QVERIFY(scenes.size() >= 2);
        BaseItem &heading = fixture.first(ItemType::intExt);
        Scene *own = heading.enclosingScene();
        fixture.caret(heading);
        TextController &pane = *fixture.pane;
        QVERIFY(pane.showCastList->isEnabled());
        QVERIFY(!pane.showCastList->isChecked());
        pane.showCastList->click();
        // The scene at the caret shows its cast list at once, before the alert is answered. The
        // answer only settles whether the other scenes follow.
        QVERIFY(own->showCastList());
        QMessageBox *alert = pane.shownAlert();
        QVERIFY(alert);
        QCOMPARE(alert->text(), loc(LocalizedString::WRITE_CAST_LIST_ALERT_SHOW_CASTLIST));
        const QString answers[] = {loc(LocalizedString::WRITE_CAST_LIST_ALERT_SHOW_IN_EVERY_SCENE),
                                   loc(LocalizedString::WRITE_CAST_LIST_ALERT_HIDE_BUTTON)};
        alertButton(*alert, answers[answer])->click();
        world.settle();
        // The heading's own scene is on in both rows. The others are on for answer 0 and stay off
        // for answer 1.
        for (Scene *scene : scenes)
            QCOMPARE(scene->showCastList(), scene == own || answer == 0);
    }

    void theCastListIsOffInBooks()
    {
        WriteWorld world(book());
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::general));
        QVERIFY(!fixture.pane->showCastList->isEnabled());
        // The label next to the check box is greyed with it: its text colour must be the one the
        // view's palette has for disabled text.
        QCOMPARE(fixture.pane->headingSwitchTF->palette().color(QPalette::WindowText),
                 fixture.pane->view()->palette().color(QPalette::Disabled, QPalette::WindowText));
    }

    void spaceAfterIsTheEditorsBetweenTwoBodyParagraphsOfABook()
    {
        WriteWorld world(book());
        TextPaneFixture fixture(world);
        QVERIFY(world.controller->autoIndenting());
        // Picks a body paragraph followed by another one that ends the run. In a run A, B, C this
        // is B, with C as its follower; with only A and B it is A. The follower has no body
        // paragraph after it, so it serves as the counterexample below.
        const std::vector<BaseItem *> pairs = fixture.items([](BaseItem &item) {
            const BaseItem *next = item.preNext();
            return item.type() == ItemType::general && next && next->type() == ItemType::general
                && (!next->preNext() || next->preNext()->type() != ItemType::general);
        });
        QVERIFY(!pairs.empty());
        BaseItem &first = *pairs.front();
        fixture.caret(first);
        // While auto indenting is on, the space between two body paragraphs is not the user's to
        // set. On the last paragraph of the run both controls are available again.
        QVERIFY(!fixture.pane->spaceAfter->isEnabled());
        QVERIFY(!fixture.pane->spaceAfterStepper->isEnabled());
        fixture.caret(*first.preNext());
        QVERIFY(fixture.pane->spaceAfter->isEnabled());
        QVERIFY(fixture.pane->spaceAfterStepper->isEnabled());
    }

    void alternativesAreOfferedWhereTheyAreSupported()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        TextController &pane = *fixture.pane;
        BaseItem &dialogue = fixture.first(ItemType::dialog);
        fixture.caret(dialogue);
        QVERIFY(pane.addAlt->isEnabled());
        QVERIFY(!pane.removeAlt->isEnabled());
        // Cleared first, so that finding the editor there afterwards shows that the click put it
        // there.
        world.window->setDefaultFirstResponder(nullptr);
        pane.addAlt->click();
        world.settle();
        // The keyboard goes back to the editor.
        QWidget *editor = world.writer()->editorViewValve().activeView.data();
        QVERIFY(editor);
        QCOMPARE(world.window->defaultFirstResponder(), editor);
        // The caret is placed again after each change to the alternatives, so the state of the two
        // buttons is read for the paragraph as it now stands.
        fixture.caret(dialogue);
        QVERIFY(!dialogue.isMonoText());
        QVERIFY(pane.removeAlt->isEnabled());
        QCOMPARE(world.controller->selecting().startItem(), &dialogue);
        pane.removeAlt->click();
        world.settle();
        fixture.caret(dialogue);
        QVERIFY(dialogue.isMonoText());
        QVERIFY(!pane.removeAlt->isEnabled());
        // A cue takes no alternatives; nor does a selection over two paragraphs.
        fixture.caret(fixture.first(ItemType::persona));
        QVERIFY(!pane.addAlt->isEnabled());
        const std::vector<BaseItem *> generals = fixture.items(ItemType::general);
        QVERIFY(generals.size() >= 2);
        BaseItem &action = *generals[0];
        // Both ends are at offset 0, so no character of the second paragraph is selected. Reaching
        // into it is already enough to switch the button off.
        world.controller->selecting().select(action, 0, *generals[1], 0);
        world.settle();
        pane.selectionChanged(&action, nullptr);
        QVERIFY(!pane.addAlt->isEnabled());
    }

    void theMarginsButtonOpensTheMarginsSheet()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        fixture.pane->view()->findChild<QPushButton *>(u"showDocumentMargins"_s)->click();
        MarginsDialog *sheet = fixture.pane->marginsDialog();
        QVERIFY(sheet);
        QVERIFY(sheet->window);
        QVERIFY(sheet->window->isVisible());
        // QCOMPARE needs both sides to have the same type, hence the cast to QWidget.
        QCOMPARE(sheet->window->parentWidget(), static_cast<QWidget *>(world.window));
        QCOMPARE(sheet->window->windowModality(), Qt::WindowModal);
    }

    void withoutASelectedItemNothingIsApplied()
    {
        WriteWorld::Options options;
        // With no pages there is no item for the caret to stand in, which is the condition this
        // test needs. The check after the fixture is built makes sure of it.
        options.pages = 0;
        WriteWorld world(options);
        TextPaneFixture fixture(world);
        QVERIFY2(!world.controller->selecting().startItem(), "The empty document has no selected item");
        TextController &pane = *fixture.pane;
        QVERIFY(!pane.traitsFromSelf());
        // A copy taken before four different ways of changing the style are tried: a field, a
        // segment and the two buttons. With no paragraph to act on, none of them may alter the
        // current traits, and the update button may not open its alert.
        const Traits before = world.controller->currentTraits;
        enterText(*pane.spaceBefore, u"20"_s);
        pane.alignment->segment(2)->click();
        pane.view()->findChild<QPushButton *>(u"defaults"_s)->click();
        pane.view()->findChild<QPushButton *>(u"update"_s)->click();
        world.settle();
        QVERIFY(!pane.shownAlert());
        QVERIFY(world.controller->currentTraits == before);
    }

    void defaultsRestoreTheTemplateStyle()
    {
        WriteWorld world;
        TextPaneFixture fixture(world);
        BaseItem &dialogue = fixture.first(ItemType::dialog);
        fixture.caret(dialogue);
        // The template's values are read before the edit, while the caret is in the dialogue, so
        // they can be compared with what the button brings back.
        const Traits original = world.controller->traits().defaultTraits();
        enterText(*fixture.pane->spaceBefore, u"20"_s);
        world.settle();
        QCOMPARE(dialogue.spaceBefore(), 20.0);
        fixture.pane->view()->findChild<QPushButton *>(u"defaults"_s)->click();
        world.settle();
        QCOMPARE(dialogue.spaceBefore(), original.spaceBefore);
        // The field shows whole points, so the expected text is formatted without decimals: 12.0
        // would read "12".
        QCOMPARE(fixture.pane->spaceBefore->text(), QString::asprintf("%.0f", original.spaceBefore));
    }

    void thePaneIsDrawnForEachKindOfParagraph_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void thePaneIsDrawnForEachKindOfParagraph()
    {
        QFETCH(bool, dark);
        // Declared ahead of the worlds, so the appearance is in force when the panes are built and
        // lasts until they have been destroyed.
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        const QString suffix = dark ? u"Dark"_s : u"Light"_s;
        {
            WriteWorld world;
            TextPaneFixture fixture(world);
            const QColor text = fixture.pane->alignment->palette().color(QPalette::ButtonText);
            const QImage icon = fixture.pane->alignment->segment(0)->icon().pixmap(16, 16).toImage();
            // One fully opaque pixel in the text colour is enough, and finding it ends both loops.
            // Alpha is tested separately because QColor::rgb() leaves it out, and half-transparent
            // edge pixels are no proof of the icon's colour.
            bool inTextColour = false;
            for (int y = 0; y < icon.height() && !inTextColour; ++y)
                for (int x = 0; x < icon.width() && !inTextColour; ++x)
                    inTextColour = icon.pixelColor(x, y).alpha() == 255 && icon.pixelColor(x, y).rgb() == text.rgb();
            QVERIFY2(inTextColour, "The alignment icons take the palette's text colour");
            fixture.caret(fixture.first(ItemType::dialog));
            checkGeometry(*fixture.pane);
            QVERIFY(!saveScreen(*fixture.pane->view(), u"TextPaneDialogue"_s + suffix).isEmpty());
            fixture.caret(fixture.first(ItemType::intExt));
            // The geometry is checked again for each kind of paragraph, since the pane enables
            // different controls for each and a refresh could move or hide an outlet.
            checkGeometry(*fixture.pane);
            QVERIFY(!saveScreen(*fixture.pane->view(), u"TextPaneSceneHeading"_s + suffix).isEmpty());
        }
        WriteWorld world(book());
        TextPaneFixture fixture(world);
        fixture.caret(fixture.first(ItemType::general));
        checkGeometry(*fixture.pane);
        QVERIFY(!saveScreen(*fixture.pane->view(), u"TextPaneBook"_s + suffix).isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the declaration, for its meta-object code to be compiled.
STORVANE_QTEST(TextControllerTest)
#include "TextControllerTest.moc"
