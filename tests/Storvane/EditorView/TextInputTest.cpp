#include "EditorInputStandIns.h"
#include "EditorInputTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDeleting.h"
#include "Editor/EditorInsertion.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/EditorTyping.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/IntExt.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "EditorView/EditingCommands.h"
#include "EditorView/EditorCaret.h"
#include "EditorView/InputMethodPreedit.h"

#include <QInputMethodEvent>
#include <QTest>

using namespace EditorInputTestSupport;

namespace {

// An editor world whose paragraph insertor and completion popups are recorders. They are declared
// after the world and so destroyed before it, which is why the destructor first takes them away
// from the view: the view would otherwise hold pointers to dead objects while the world is torn
// down.
struct Typing
{
    explicit Typing(int pages = 3) : world(pages, QSize(1000, 700), 5)
    {
        world.view->setInsertorPort(&insertor);
        world.view->setCompletionPopups(&popups);
    }
    ~Typing()
    {
        world.view->setInsertorPort(nullptr);
        world.view->setCompletionPopups(nullptr);
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(world.view, key, modifiers);
    }
    void commit(const QString &text)
    {
        // The composition part stays empty, so the event carries nothing but the committed text.
        // sendEvent() delivers it before returning, and the caller can check the text at once.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(world.view, &event);
    }

    EditorViewWorld world;
    RecordingInsertor insertor;
    RecordingCompletionPopups popups;
};

} // namespace

class TextInputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The flag is static and
    // outlives a Typing, so without the reset an Escape at the end of one row could count as the
    // first of two in the next.
    void init() { EditingCommands::setLastSelectorWasCancelOperation(false); }

    void lineBreaksKeepTheParagraph_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("Alt+Return at the end") << int(Qt::AltModifier) << true;
        QTest::newRow("Alt+Return in the middle") << int(Qt::AltModifier) << false;
        QTest::newRow("Shift+Return at the end") << int(Qt::ShiftModifier) << true;
        QTest::newRow("Shift+Return in the middle") << int(Qt::ShiftModifier) << false;
    }
    void lineBreaksKeepTheParagraph()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, atEnd);
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(item);
        QVERIFY(focus(typing.world));
        const QString before = textOf(*item);
        // The middle is rounded down: a text of 7 characters is split at 3.
        const qsizetype at = atEnd ? before.size() : before.size() / 2;
        controller.selecting().select(*item, at, true);
        typing.key(Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(controller.selecting().startItem(), item);
        if (atEnd) {
            // At the end a blank follows the newline. "abc" with the caret at 3 becomes "abc",
            // newline, blank, and the caret stands at 4, between the two.
            QCOMPARE(textOf(*item), before + QStringLiteral("\n "));
            QCOMPARE(controller.selecting().startOffset(), at + 1); // before the blank
        } else {
            // In the middle text already follows the break, so no blank is added: "abcd" split at
            // 2 becomes "ab", newline, "cd", with the caret at 3.
            QCOMPARE(textOf(*item), before.left(at) + QLatin1Char('\n') + before.mid(at));
            QCOMPARE(controller.selecting().startOffset(), at + 1);
        }
        // A line break stays inside the paragraph, so the insertor that offers the next one is not
        // asked.
        QCOMPARE(typing.insertor.shown, 0);
    }

    // Numbering the scenes walks the whole script: a Backspace that only takes a letter out of the
    // caret's paragraph leaves the numbers alone; one over a selected range numbers them again.
    void onlyABackspaceBeyondTheParagraphNumbersTheScenes()
    {
        Typing typing;
        EditorViewWorld &world = typing.world;
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        controller.packageManager().metadata()->setAutoNumbering(10);
        auto *heading = dynamic_cast<IntExt *>(firstOf(controller, ItemType::intExt));
        BaseItem *action = firstOf(controller, ItemType::general, 10);
        QVERIFY(heading && action);
        // A marker for the first heading: numbering the scenes would replace it with 1, so a 99
        // that survives shows that no numbering took place.
        heading->setNumber(QStringLiteral("99"));
        controller.selecting().select(*action, 5, false);
        const QString text = textOf(*action);
        typing.key(Qt::Key_Backspace);
        world.settle();
        // The caret stood at 5, so the character at index 4 is the one that goes.
        QCOMPARE(textOf(*action), text.left(4) + text.mid(5));
        QCOMPARE(heading->number(), QStringLiteral("99"));

        controller.selecting().select(*action, 1, *action, 3);
        typing.key(Qt::Key_Backspace);
        world.settle();
        // One character went with the first Backspace and two with the range from 1 to 3, which
        // makes three in all.
        QCOMPARE(textOf(*action).size(), text.size() - 3);
        QCOMPARE(heading->number(), QStringLiteral("1"));
    }

    // A delete that joins two paragraphs numbers the scenes again only when one of them is a heading
    // (or an act's line): joining two lines of action leaves the sequence of headings as it was. The
    // first heading carries a number no numbering gives, so a renumbering shows.
    void onlyAJoinWithAHeadingNumbersTheScenes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("afterHeading");
        QTest::addColumn<int>("itemsGone");
        QTest::addColumn<bool>("numbered");
        // The columns are the key, whether the neighbour is a heading, how many items disappear
        // and whether the first heading loses its marker.
        QTest::newRow("Backspace joins two actions") << int(Qt::Key_Backspace) << false << 1 << false;
        QTest::newRow("Delete joins two actions") << int(Qt::Key_Delete) << false << 1 << false;
        // Into the heading: the caret goes up without a join, and beside a heading the numbers are made again.
        QTest::newRow("Backspace after a heading") << int(Qt::Key_Backspace) << true << 0 << true;
    }
    void onlyAJoinWithAHeadingNumbersTheScenes()
    {
        QFETCH(int, key);
        QFETCH(bool, afterHeading);
        QFETCH(int, itemsGone);
        QFETCH(bool, numbered);
        Typing typing;
        EditorViewWorld &world = typing.world;
        QVERIFY(focus(world));
        EditorController &controller = *world.controller;
        controller.packageManager().metadata()->setAutoNumbering(10);
        auto *heading = dynamic_cast<IntExt *>(firstOf(controller, ItemType::intExt));
        QVERIFY(heading);
        // The first line of action with text whose neighbour on the joined side is what the row asks for.
        const auto wanted = [&](const BaseItem &item) {
            if (item.type() != ItemType::general || textOf(item).isEmpty())
                return false;
            // Backspace joins with the paragraph before and Delete with the one after, so the key
            // decides which neighbour has to fit the row.
            const BaseItem *neighbour = key == Qt::Key_Backspace ? item.previous() : item.next();
            if (!neighbour || textOf(*neighbour).isEmpty())
                return false;
            return afterHeading ? neighbour->type() == ItemType::intExt : neighbour->type() == ItemType::general;
        };
        BaseItem *action = controller.rootItem().findFirst([&](BaseItem &item) { return wanted(item); });
        QVERIFY(action);
        heading->setNumber(QStringLiteral("99"));
        const int items = controller.rootItem().numberOfItems();
        // The caret has to stand on the edge that is joined: offset 0 for Backspace, the end of
        // the text for Delete. Anywhere else the key would just take out a character.
        const qsizetype at = key == Qt::Key_Backspace ? 0 : textOf(*action).size();
        controller.selecting().select(*action, at, false);
        typing.key(Qt::Key(key));
        world.settle();
        // A join leaves one item fewer. Beside the heading the count stays the same, and the new
        // number alone shows that the key had an effect.
        QCOMPARE(controller.rootItem().numberOfItems(), items - itemsGone);
        QCOMPARE(heading->number(), numbered ? QStringLiteral("1") : QStringLiteral("99"));
    }

    void returnAsksForTheNextParagraph()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(focus(typing.world));
        const QString before = textOf(*item);
        // Offset 3 lies inside the text on purpose: the key by itself does not split the
        // paragraph, it asks the insertor once and leaves the text as it was.
        controller.selecting().select(*item, 3, true);
        typing.key(Qt::Key_Return);
        QCOMPARE(typing.insertor.shown, 1);
        QCOMPARE(textOf(*item), before);
    }

    void returnInATableOfContentsDoesNothing()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        QVERIFY(focus(typing.world));
        controller.selecting().select(*firstOf(controller, ItemType::general, 1), 0, true);
        controller.insertion().insertTOC();
        // The lines of the table are looked up after the passes have run, not straight after the
        // insertion.
        typing.world.settle();
        BaseItem *line = firstOf(controller, ItemType::toc);
        QVERIFY2(line, "the table of contents has a line");
        controller.selecting().select(*line, 0, true);
        QVERIFY(controller.insideTOC());
        const QString before = textOf(*line);
        // Shift+Return breaks the line in an ordinary paragraph; in a table of contents it must be
        // as inert as the plain key, so both are pressed before the checks.
        for (const Qt::KeyboardModifier modifier : {Qt::NoModifier, Qt::ShiftModifier})
            typing.key(Qt::Key_Return, modifier);
        QCOMPARE(typing.insertor.shown, 0);
        QCOMPARE(textOf(*line), before);
    }

    void tabTogglesTheTabAtTheStart()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(focus(typing.world));
        const QString before = textOf(*item);
        controller.selecting().select(*item, 0, true);
        typing.key(Qt::Key_Tab);
        QCOMPARE(textOf(*item), QLatin1Char('\t') + before);
        // Qt's default handling of Tab moves the focus to another widget, so the view has to take
        // the key for itself.
        QVERIFY2(typing.world.view->hasFocus(), "Tab moves no focus");
        // In the middle of the text a tab is not typed.
        controller.selecting().select(*item, 4, true);
        typing.key(Qt::Key_Tab);
        QCOMPARE(textOf(*item), QLatin1Char('\t') + before);
    }

    void typedTextNeedsTheKeyboard()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        controller.selecting().select(*item, 0, true);
        const QString before = textOf(*item);
        // The event goes straight to the view, yet it must be dropped because the view has no
        // keyboard focus. The same commit works once focus() has succeeded.
        typing.commit(QStringLiteral("x"));
        QCOMPARE(textOf(*item), before);
        QVERIFY(focus(typing.world));
        typing.commit(QStringLiteral("x"));
        // The letter is committed in lower case and arrives as a capital, since it lands at the
        // start of the paragraph.
        QCOMPARE(textOf(*item), QStringLiteral("X") + before);
    }

    void anEscapeCompletionIsTakenBackByOneBackspace()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(focus(typing.world));
        controller.selecting().select(*item, textOf(*item).size(), true);
        // The blank separates the name from the paragraph's last word, so that the completion
        // looks at the typed letters alone.
        typing.commit(QStringLiteral(" "));
        // The shortest beginning of a character's name that only that name completes.
        QString typed;
        for (Charakter *charakter : controller.storyBible().allCharacters()) {
            const QString name = charakter->name();
            // Tries longer and longer beginnings until one candidate is left. With the names Anna
            // and Anton, "A" and "An" fit both and "Ann" fits one. Stopping short of the full
            // length leaves at least one letter for the completion to add.
            for (int length = 1; length < name.size() && typed.isEmpty(); ++length) {
                const QString prefix = name.left(length);
                controller.typing().insert(prefix);
                if (controller.storyBible().characterNameCompletition().second.size() == 1)
                    typed = prefix;
                // Each attempt is taken back letter by letter, so the next one starts from the
                // same text. This relies on the insertion adding exactly the prefix.
                for (int i = 0; i < length; ++i)
                    controller.deleting().deleteBackward();
            }
            if (!typed.isEmpty())
                break;
        }
        QVERIFY2(!typed.isEmpty(), "some character has a name of its own");
        typing.commit(typed);
        // Read back from the paragraph instead of put together here, so the later comparisons hold
        // whatever the typing made of the letters.
        const QString partial = textOf(*item);
        const auto [word, candidates] = controller.storyBible().characterNameCompletition();
        QCOMPARE(candidates.size(), std::size_t(1));
        // The first member of a candidate is the part still to be added, not the full name, as the
        // comparison after Escape shows.
        const QString rest = candidates.front().first;
        typing.key(Qt::Key_Escape);
        QCOMPARE(textOf(*item), partial + rest);
        // One Backspace removes the whole completion, however many letters it added, and leaves
        // the typed beginning in place.
        typing.key(Qt::Key_Backspace);
        QCOMPARE(textOf(*item), partial);
        // A single candidate outside a cue is filled in directly, without a popup.
        QCOMPARE(typing.popups.calls, QStringList());
    }

    void escapeInACueOpensTheCharacterList()
    {
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *cue = firstOf(controller, ItemType::persona, 3);
        QVERIFY(cue);
        QVERIFY(focus(typing.world));
        const QString before = textOf(*cue);
        controller.selecting().select(*cue, before.size(), true);
        typing.key(Qt::Key_Escape);
        QCOMPARE(typing.popups.calls, QStringList{QStringLiteral("cue ") + cue->editableText()});
        // Opening the list inserted nothing, so there is no completion to take back and Backspace
        // removes one ordinary letter.
        typing.key(Qt::Key_Backspace);
        QCOMPARE(textOf(*cue), before.left(before.size() - 1));
    }

    void twoEscapesToggleFullScreen_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<bool>("letterBetween");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("completions");
        // In a maximised window the first Escape asks for completions and the second switches to
        // full screen, which makes one request. Without maximising, or with a letter between the
        // two, each Escape asks for completions, which makes two.
        QTest::newRow("maximised") << true << false << true << 1;
        QTest::newRow("not maximised") << false << false << false << 2;
        QTest::newRow("maximised, a letter between") << true << true << false << 2;
    }
    void twoEscapesToggleFullScreen()
    {
        QFETCH(bool, maximised);
        QFETCH(bool, letterBetween);
        QFETCH(bool, fullScreen);
        QFETCH(int, completions);
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *cue = firstOf(controller, ItemType::persona, 3);
        if (maximised)
            typing.world.window->showMaximized();
        QVERIFY(focus(typing.world));
        controller.selecting().select(*cue, textOf(*cue).size(), true);
        typing.key(Qt::Key_Escape);
        if (letterBetween)
            typing.commit(QStringLiteral("A"));
        typing.key(Qt::Key_Escape);
        QCOMPARE(typing.world.window->isFullScreen(), fullScreen);
        QCOMPARE(int(typing.popups.calls.size()), completions);
    }

    void committedTextIsTypedAndTheCompositionIsOnlyShown_data()
    {
        QTest::addColumn<QString>("committed");
        QTest::newRow("a dead key's letter") << QStringLiteral("é");
        QTest::newRow("two ideographs") << QStringLiteral("日本");
    }
    void committedTextIsTypedAndTheCompositionIsOnlyShown()
    {
        QFETCH(QString, committed);
        Typing typing;
        EditorController &controller = *typing.world.controller;
        BaseItem *item = firstOf(controller, ItemType::general, 6);
        QVERIFY(focus(typing.world));
        const QString before = textOf(*item);
        controller.selecting().select(*item, before.size(), true);
        // Brings the caret's geometry up to date before its rectangle is taken as the reference
        // for the composition and for the later move.
        typing.world.settle();

        // This event has a composition text but no commit string, so the paragraph must stay
        // unchanged while the preedit shows the characters at the caret.
        QInputMethodEvent composing(QStringLiteral("にほ"), {});
        QApplication::sendEvent(typing.world.view, &composing);
        QCOMPARE(textOf(*item), before);
        const InputMethodPreedit &preedit = typing.world.view->preedit();
        QCOMPARE(preedit.text(), QStringLiteral("にほ"));
        QVERIFY(preedit.isVisible());
        const std::optional<QRect> caret = typing.world.view->caretRectInView();
        QVERIFY(caret);
        QCOMPARE(preedit.geometry().topLeft(), caret->topLeft());
        // Input methods ask for this rectangle to place their candidate window, so it has to agree
        // with the caret that is drawn.
        QCOMPARE(typing.world.view->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(*caret));

        typing.commit(committed);
        QCOMPARE(textOf(*item), before + committed);
        // The commit event's empty composition text ends the composition, and the preedit, held
        // here by reference, disappears with it.
        QVERIFY(!preedit.isVisible());
        typing.world.settle();
        const std::optional<QRect> moved = typing.world.view->caretRectInView();
        // The typed characters widen the same line, so the caret moves right; the rectangle
        // reported to the input method has to follow.
        QVERIFY(moved && moved->x() > caret->x());
        QCOMPARE(typing.world.view->inputMethodQuery(Qt::ImCursorRectangle).toRectF(), QRectF(*moved));
    }
};

STORVANE_QTEST(TextInputTest)

#include "TextInputTest.moc"
