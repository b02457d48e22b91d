/*
 * Checks which buttons the editor offers on its touch bar and when the view lets a bar go. Most
 * tests place the caret, let the world settle, ask the view for a bar and compare it as one line
 * of text, with titles and colours in order. In a cue the bar offers characters, without colours;
 * elsewhere it offers the other paragraph kinds after a black caption. The view keeps the bar it
 * made until a change would make it show something else, so the tests compare builder pointers or
 * count drops. The last test follows the same bar into the strip of a real window.
 */
#include "../../Panes/Write/WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "../../EditorView/EditorInputStandIns.h"
#include "../../EditorView/EditorInputTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Selection/Selection.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Templates/TemplateItem.h"
#include "EditorView/EditorView.h"
#include "Kit/TouchBar/SVScrubberBuilder.h"
#include "Kit/TouchBar/TouchBarBuilder.h"
#include "Kit/TouchStrip/TouchBarView.h"
#include "Kit/TouchStrip/TouchStrip.h"

#include <QAction>
#include <QTest>

using namespace EditorInputTestSupport;

namespace {

// The scrubber's buttons: "title/colour name", colours as "black", "green", "blue" or "none".
QString describeScrubber(const TouchBarBuilder &builder)
{
    // An absent scrubber and one without buttons must stay apart: the first gives "no scrubber",
    // the second an empty text, which the tests of the empty character bar rely on.
    QStringList parts;
    if (!builder.scrubberBuilder())
        return QStringLiteral("no scrubber");
    for (const ScrubberButtonDescription &button : builder.scrubberBuilder()->buttons()) {
        // The colour is optional, and an empty optional equals no colour, so a button without one
        // falls through every branch and keeps "none". Colours outside the three known ones appear
        // by their hex name, so an unexpected one shows up in the failure message.
        QString colour = QStringLiteral("none");
        if (button.color == QColor(Qt::black))
            colour = QStringLiteral("black");
        else if (button.color == QColor(Qt::green))
            colour = QStringLiteral("green");
        else if (button.color == QColor(Qt::blue))
            colour = QStringLiteral("blue");
        else if (button.color)
            colour = button.color->name();
        parts << button.title.value_or(QStringLiteral("?")) + u'/' + colour;
    }
    return parts.join(u' ');
}

// The caption, then one button per transformable template item other than the current one.
QString expectedKinds(EditorController &controller, const QString &current, bool atEnd)
{
    // Built from the document's own template items in their order, so the comparison covers the
    // order of the buttons too. Away from the end, a template with the kinds A, B and C and the
    // caret in B gives the caption, then "A/blue C/blue".
    QStringList parts;
    parts << loc(atEnd ? LocalizedString::TOUCHBAR_INSERT : LocalizedString::TOUCHBAR_UPDATE) + QStringLiteral("/black");
    for (const std::shared_ptr<TemplateItem> &item : controller.pageQueries().templateItems()) {
        if (item->transformable() && item->name != current)
            parts << locDirectlyItemName(item->name) + (atEnd ? QStringLiteral("/green") : QStringLiteral("/blue"));
    }
    return parts.join(u' ');
}

// Ends the program when the title is missing, as there is no button to return a reference to. The
// result refers to an entry of the builder's list, so the builder has to be kept alive while it is
// used.
const ScrubberButtonDescription &button(const TouchBarBuilder &builder, const QString &title)
{
    for (const ScrubberButtonDescription &candidate : builder.scrubberBuilder()->buttons()) {
        if (candidate.title == title)
            return candidate;
    }
    qFatal("no button %s", qPrintable(title));
}

// A cue with two letters typed: those of a character that other characters' names do not all share.
struct TypedCue
{
    BaseItem *cue = nullptr;
    QString prefix;
};

// Takes the first two letters of the first character whose full name has at least four, so that a
// completion still has something to add. Without such a name the prefix stays empty.
TypedCue typeTwoLettersInACue(EditorViewWorld &world)
{
    EditorController &controller = *world.controller;
    TypedCue typed;
    typed.cue = firstOf(controller, ItemType::persona);
    if (!typed.cue)
        qFatal("no cue");
    const std::vector<Charakter *> cast = Charakter::find(&controller.revision());
    for (Charakter *charakter : cast) {
        if (charakter->fullname().size() >= 4) {
            typed.prefix = charakter->fullname().left(2);
            break;
        }
    }
    // Selects the whole cue, so the letters replace its text rather than join it; the completion
    // test checks that the text is then exactly the prefix.
    controller.selecting().select(*typed.cue);
    controller.typing().insert(typed.prefix);
    // Callers build a bar right after this, so the typed text has to be worked through first.
    world.settle();
    return typed;
}

} // namespace

// Every test makes its own world, so changed names, kinds and selections do not reach the next
// test.
class EditorTouchBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The position of the caret decides both caption and colour: inside the text a tap changes
    // this paragraph, at its end it settles the kind of the one that follows.
    void theKindsBarOffersTheOtherKinds_data()
    {
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("in the middle: update, blue") << false;
        QTest::newRow("at the end: insert, green") << true;
    }
    void theKindsBarOffersTheOtherKinds()
    {
        QFETCH(bool, atEnd);
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        QVERIFY(dialogue);
        // Offset 3 lies inside the text, while the text's length is the position behind its last
        // character.
        controller.selecting().select(*dialogue, atEnd ? textOf(*dialogue).size() : 3, false);
        world.settle();
        QCOMPARE(controller.selecting().atEnd(), atEnd);
        const std::shared_ptr<TouchBarBuilder> bar = world.view->makeTouchBar();
        // The view keeps the very builder it hands out; the tests that watch for a dropped bar
        // depend on this.
        QCOMPARE(bar, world.view->touchbarBuilder());
        QCOMPARE(bar->identifierText(), QStringLiteral("writerCards"));
        QVERIFY(bar->scrubberBuilder());
        const QString current = dialogue->templateItem();
        QVERIFY(!current.isEmpty());
        const QString described = describeScrubber(*bar);
        QCOMPARE(described, expectedKinds(controller, current, atEnd));
        // Does not lean on expectedKinds, which could leave out a button by the same mistake. The
        // slash closes the name, so a longer kind that merely begins with it does not match.
        QVERIFY2(!described.contains(locDirectlyItemName(current) + u'/'), qPrintable(described));

        // A tap turns the paragraph (or at the end the next one) into that kind.
        const ScrubberButtonDescription &last = bar->scrubberBuilder()->buttons().back();
        // The tap changes the document, so the view may let its bar go. The shared pointer held
        // here keeps the button, and with it the title read below, alive.
        last.action();
        world.settle();
        // Asks for the item where the selection now starts instead of using the dialogue: at the
        // end of the text, the tap concerns the paragraph after it.
        QCOMPARE(locDirectlyItemName(controller.selecting().startItem()->templateItem()), *last.title);
        // The caption does nothing.
        const QString before = textOf(*controller.selecting().startItem());
        bar->scrubberBuilder()->buttons().front().action();
        QCOMPARE(textOf(*controller.selecting().startItem()), before);
    }

    // A change of the document lets the kinds bar go only when the bar would show something else; the bar
    // of characters goes on every change.
    void aChangeReplacesTheBarOnlyWhenItShowsSomethingElse()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        BaseItem *cue = firstOf(controller, ItemType::persona);
        QVERIFY(dialogue && cue);
        // Any transformable kind other than the present one will do; the loop keeps the last it
        // finds. Setting the same kind again would not alter the bar and could not show a drop.
        QString otherKind;
        for (const std::shared_ptr<TemplateItem> &item : controller.pageQueries().templateItems()) {
            if (item && item->transformable() && item->name != dialogue->templateItem())
                otherKind = item->name;
        }
        QVERIFY(!otherKind.isEmpty());
        controller.selecting().select(*dialogue, 3, false);
        world.settle();
        int drops = 0;
        world.view->dropTouchBar = [&drops] { ++drops; };
        // A bar has to exist before a drop can be seen, so it is made before the first change.
        world.view->makeTouchBar();

        controller.typing().insert(QStringLiteral("x"));
        world.settle();
        QCOMPARE(drops, 0);
        // Sets the kind on the item directly, not through the bar, so the drop comes from the
        // change of the document and not from a tap.
        dialogue->setTemplateItem(otherKind);
        world.settle();
        QCOMPARE(drops, 1);

        controller.selecting().select(*cue);
        world.settle();
        world.view->makeTouchBar();
        // Starts the count afresh, so that a drop caused by moving to the cue is not taken for one
        // caused by the new name.
        drops = 0;
        Charakter::find(&controller.revision()).front()->setName(QStringLiteral("Zed"));
        world.settle();
        // Asks for at least one drop, not an exact number: what matters is that the bar with the
        // old name does not stay.
        QVERIFY(drops > 0);
    }

    // With no kind set there is nothing to leave out of the list, and the bar then offers no kinds
    // at all. The caption is the one for updating because the caret stands at offset 3, not at the
    // end.
    void withoutATemplateItemNameOnlyTheCaptionShows()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        controller.selecting().select(*dialogue, 3, false);
        dialogue->setTemplateItem(QString());
        QCOMPARE(describeScrubber(*world.view->makeTouchBar()), loc(LocalizedString::TOUCHBAR_UPDATE) + QStringLiteral("/black"));
    }

    // Typing changes only texts and leaves the bar as it is: building it again on every keystroke cost
    // more than the keystroke. A character's new name leaves a bar of kinds too (it shows no names); a
    // paragraph of a new kind drops it.
    void typingKeepsTheBarWhileOtherChangesDropIt()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        QVERIFY(dialogue);
        controller.selecting().select(*dialogue, 3, false);
        world.settle();
        // Holding the bar makes the pointer comparisons below reliable: while it is alive, a newly
        // built bar cannot get the same address.
        const std::shared_ptr<TouchBarBuilder> bar = world.view->makeTouchBar();
        controller.typing().insert(QStringLiteral("x"));
        world.settle();
        QCOMPARE(world.view->touchbarBuilder(), bar);

        Charakter::find(&controller.revision()).front()->setName(QStringLiteral("Somebody Else"));
        // Hands out the pending changes at once, so the check that follows comes after the view
        // has heard of the new name.
        controller.dispatcher().processPendingChanges();
        world.settle();
        QCOMPARE(world.view->touchbarBuilder(), bar);

        dialogue->setTemplateItem(QStringLiteral("Parenthetical"));
        controller.dispatcher().processPendingChanges();
        world.settle();
        // The view only lets the bar go; it holds none until makeTouchBar is called again.
        QCOMPARE(world.view->touchbarBuilder(), nullptr);
    }

    void theCharacterBarCompletesTheCue()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        RecordingInsertor insertor;
        world.view->setInsertorPort(&insertor);
        EditorController &controller = *world.controller;
        const TypedCue typed = typeTwoLettersInACue(world);
        QCOMPARE(textOf(*typed.cue), typed.prefix);
        // The expected buttons come from the same prediction the editor offers for these two
        // letters, asked for before the tap changes the cue.
        const std::vector<Charakter *> predicted = controller.storyBible().predictedCharakters(typed.prefix, nullptr);
        QVERIFY(!predicted.empty());
        // In a cue the view's bar is the character bar.
        const std::shared_ptr<TouchBarBuilder> bar = world.view->makeTouchBar();
        QStringList expected;
        for (Charakter *charakter : predicted)
            expected << charakter->fullname() + QStringLiteral("/none");
        // Same names in the same order, none with a colour, and no caption in front.
        QCOMPARE(describeScrubber(*bar), expected.join(u' '));
        button(*bar, predicted.front()->fullname()).action();
        world.settle();
        // The name takes the place of the typed letters: with "An" typed and "Anna" chosen, the
        // cue reads "Anna" and not "AnAnna".
        QCOMPARE(textOf(*typed.cue), predicted.front()->fullname());
        QCOMPARE(insertor.shown, 1);
        // The insertor was declared after the world and is destroyed before it, so the view must
        // not keep its address.
        world.view->setInsertorPort(nullptr);
    }

    // Calls charactersTouchBar directly, because outside a cue makeTouchBar would give the bar of
    // kinds. The empty text means that a scrubber is there but has no buttons.
    void theCharacterBarIsEmptyWithoutAMatchOrACue()
    {
        EditorViewWorld world(2, QSize(900, 600), 5);
        EditorController &controller = *world.controller;
        BaseItem *cue = firstOf(controller, ItemType::persona);
        controller.selecting().select(*cue);
        controller.typing().insert(QStringLiteral("QQ"));
        world.settle();
        QCOMPARE(describeScrubber(*world.view->charactersTouchBar()), QString());
        // Outside a cue: an empty bar, not the end of the program.
        controller.selecting().select(*firstOf(controller, ItemType::dialog, 3), 1, false);
        QCOMPARE(describeScrubber(*world.view->charactersTouchBar()), QString());
    }

    // Runs in a full window, because the strip belongs to SVWindow and takes its bar from the
    // widget with the focus. The test never calls makeTouchBar itself: the bars it compares are
    // those the strip asked for.
    void theStripShowsTheEditorsBarAndFollowsTheCaret()
    {
        WriteWorld::Options options;
        options.pages = 2;
        WriteWorld world(options);
        auto *window = qobject_cast<SVWindow *>(world.window);
        QVERIFY(window);
        TouchStrip &strip = window->touchStrip();
        strip.toggleAction()->setChecked(true);
        EditorView &editor = world.editor();
        world.window->activateWindow();
        // A widget gets the keyboard focus only in an active window, and activation may come later
        // than the call, so the test waits before it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(world.window));
        editor.setFocus(Qt::OtherFocusReason);
        world.settle();
        EditorController &controller = *world.controller;
        BaseItem *dialogue = firstOf(controller, ItemType::dialog, 10);
        controller.selecting().select(*dialogue, 3, false);
        world.settle();
        QCOMPARE(strip.provider(), &editor);
        QVERIFY(strip.barView());
        // Strip and editor must share one builder; equal buttons in two separate builders would
        // not pass.
        QCOMPARE(strip.barView()->builder(), editor.touchbarBuilder());
        QCOMPARE(describeScrubber(*strip.barView()->builder()), expectedKinds(controller, dialogue->templateItem(), false));
        QVERIFY(!saveScreen(strip, QStringLiteral("TouchStripKinds")).isEmpty());

        // Another paragraph: the editor lets its bar go and the strip shows the new one.
        BaseItem *cue = firstOf(controller, ItemType::persona);
        controller.selecting().select(*cue);
        // One letter of an existing name is enough for a match, so the character bar has at least
        // one button to show.
        controller.typing().insert(Charakter::find(&controller.revision()).front()->fullname().left(1));
        world.settle();
        QVERIFY(strip.barView());
        QCOMPARE(strip.barView()->builder(), editor.touchbarBuilder());
        // Tells the two bars apart by colour: buttons of the kinds bar end in black, blue or
        // green, those of characters in "none". An empty bar would fail here too.
        QVERIFY(describeScrubber(*strip.barView()->builder()).endsWith(QStringLiteral("/none")));
        QVERIFY(!saveScreen(strip, QStringLiteral("TouchStripCharacters")).isEmpty());
        strip.toggleAction()->setChecked(false);
    }
};

STORVANE_QTEST(EditorTouchBarTest)

#include "EditorTouchBarTest.moc"
