// Screens of the Write pane for a person to look at: a real new screenplay (the template's page and
// indents, as the new-document factory makes it), a scene typed through the keys as a writer types it
// (with two speakers side by side at its end), spelled with the system's dictionary (when none is found,
// nothing is underlined), in a window of 1024 × 768 and, after a resize, of 1600 × 1000, in the light
// and the dark appearance.
#include "WriterTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Controls/SVTextField.h"
#include "EditorView/EditorView.h"
#include "Panes/Write/Writer.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The words the spelling marks in the script, in document order, as "word" lines.
QStringList markedWords(EditorController &controller)
{
    auto &tasks = dynamic_cast<BackgroundTaskManager &>(controller.backgroundTaskManager());
    QStringList words;
    controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
        const QString text = item.textString().value_or(QString());
        const auto typos = tasks.typos(&item);
        if (!typos)
            return;
        std::vector<TextRange> ranges(typos->begin(), typos->end());
        std::sort(ranges.begin(), ranges.end(),
                  [](const TextRange &a, const TextRange &b) { return a.location < b.location; });
        for (const TextRange &range : ranges)
            words << text.mid(range.location, range.length);
    });
    return words;
}

// Types a short scene into the new screenplay's first heading: an action, two speeches, an action and a
// dual dialogue.
// One word is misspelled on purpose ("recieved"), to show what the spelling marks.
void typeScene(WriteWorld &world)
{
    SVWindow &window = *world.window;
    const auto type = [&](const QString &text) {
        QTest::keyClicks(window.focusWidget(), text);
        world.settle();
    };
    const auto key = [&](Qt::Key key) {
        QTest::keyClick(window.focusWidget(), key);
        world.settle();
    };
    type(u"KITCHEN - NIGHT"_s);
    key(Qt::Key_Return);
    key(Qt::Key_A);
    type(u"Anna lights a candle and waits by the window. The rain has not stopped since the letter was "
         "recieved."_s);
    // Return, then the insertor's keys: C for the cue, D for the dialogue after it.
    const auto speech = [&](const QString &cue, const QString &line) {
        key(Qt::Key_Return);
        key(Qt::Key_C);
        type(cue);
        key(Qt::Key_Return);
        key(Qt::Key_D);
        type(line);
    };
    speech(u"Anna"_s, u"Who is there? I can hear you breathing."_s);
    speech(u"Ben"_s, u"Only me. I brought the bread you asked for."_s);
    key(Qt::Key_Return);
    key(Qt::Key_A);
    type(u"She opens the door. They look at each other and speak at once."_s);
    // Return, then U for a dual dialogue: the caret stands in its left cue. The right column's cue
    // follows the left column's speech, one step to the right.
    key(Qt::Key_Return);
    key(Qt::Key_U);
    type(u"Anna"_s);
    key(Qt::Key_Return);
    key(Qt::Key_D);
    type(u"You came back."_s);
    key(Qt::Key_Right);
    type(u"Ben"_s);
    key(Qt::Key_Return);
    key(Qt::Key_D);
    type(u"I never left."_s);
}

} // namespace

class WritePaneScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWritePaneOfARealScreenplay_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theWritePaneOfARealScreenplay()
    {
        QFETCH(bool, dark);
        ApplicationAppearance appearance(dark ? Appearance::Dark : Appearance::Light);
        WriteWorld::Options options;
        options.newDocument = true;
        options.dictionary = FixtureSpellChecker::Dictionary::system;
        options.windowSize = QSize(1024, 768);
        WriteWorld world(options);
        SVWindow &window = *world.window;
        EditorController &controller = *world.controller;
        QCOMPARE(window.focusWidget(), static_cast<QWidget *>(&world.editor()));
        typeScene(world);
        for (int pass = 0; pass < 5; ++pass)
            world.settle();

        const QString tree = TreeNotation::describeChildren(controller.rootItem());
        QVERIFY2(tree.contains(u"H:KITCHEN_-_NIGHT G:Anna_lights"_s), qPrintable(tree));
        QVERIFY2(tree.contains(u"St(P:Ben D:Only_me."_s), qPrintable(tree));
        // With a dictionary only the misspelled word is marked; without one, nothing is.
        const QStringList expected = world.spelling.checker->available() ? QStringList{u"recieved"_s} : QStringList();
        QCOMPARE(markedWords(controller), expected);

        // The inspector's scene field shows the start of the scene's name, not its end ("TCHEN - NIGHT").
        bool sceneShown = false;
        for (SVLabel *label : window.findChildren<SVLabel *>()) {
            if (label->isVisible() && label->text() == u"KITCHEN - NIGHT"_s) {
                QCOMPARE(label->cursorPosition(), 0);
                sceneShown = true;
            }
        }
        QVERIFY(sceneShown);
        const QString name = dark ? u"WritePaneDark"_s : u"WritePaneLight"_s;
        QCOMPARE(window.size(), QSize(1024, 768));
        QVERIFY(!saveScreen(window, name + u"-1024x768"_s).isEmpty());
        window.resize(1600, 1000);
        world.settle();
        QCOMPARE(world.writer()->rootView().width(), window.contentView().width());
        QVERIFY(!saveScreen(window, name + u"-1600x1000"_s).isEmpty());
    }
};

STORVANE_QTEST(WritePaneScreensTest)

#include "WritePaneScreensTest.moc"
