/*
 * Checks the Find panel on a real editor window: its two layouts, the steps that search, the match
 * count in its label, and replacing match by match. A test builds a FindWorld from an outline,
 * fills the panel's fields, sets the selection, runs a step through a button, a menu item or a
 * call on Find, and compares the selection, written out as text, with the expected match. The
 * editor's selection is the state the steps share: a search starts from it and leaves its match
 * there, so the order of steps within a test matters.
 */
#include "FindToolsTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorSelecting.h"
#include "Model/BaseItem.h"
#include "EditorView/EditorView.h"
#include "EditorView/EditorCaret.h"
#include "EditorView/Find.h"
#include "EditorView/FindPanel.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QList<QWidget *> replaceControls(Find &find)
{
    return {find.replaceField, find.replaceButton, find.replaceAndFindButton, find.replaceAllButton};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test builds its own FindWorld, so no selection or option carries
// over.
class FindPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Starts with a range, a stale label and a visible caret, so that everything opening has to
    // reset is in the wrong state beforehand. The range 4 to 14 must shrink to its start.
    void openingCollapsesTheSelectionAndShowsFindMode()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        BaseItem &first = *world.item(ItemType::general, 0);
        world.select(first, 4, 14);
        find.foundLabel->setText(u"old"_s);
        world.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(world.window.get()));
        world.view->setFocus();
        world.view->showCaret();
        QVERIFY(world.view->caret().shown());
        world.view->openFindPanel();
        QVERIFY(!world.view->caret().shown());

        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[4]"_s);
        QVERIFY(find.panel->isVisible());
        // A tool window that floats above the editor's window.
        QVERIFY(find.panel->isWindow());
        QCOMPARE(find.panel->windowType(), Qt::Tool);
        QCOMPARE(find.panel->parentWidget()->window(), world.window.get());
        QVERIFY(!find.panel->isModal());
        QCOMPARE(find.panel->size(), QSize(550, 100));
        QCOMPARE(find.foundLabel->text(), QString());
        QVERIFY(find.findMenuItem->isChecked());
        QVERIFY(!find.findAndReplaceMenuItem->isChecked());
        // isVisibleTo asks whether a control would show whenever the panel does, so this reads the
        // control's own hidden state.
        for (QWidget *control : replaceControls(find))
            QVERIFY(!control->isVisibleTo(find.panel));
        // focusWidget() gives the child holding the focus within the panel, whether or not the
        // window system has made the panel active.
        QCOMPARE(find.panel->focusWidget(), find.searchField.data());

        const QSize segments = find.segmentedControl->sizeHint();
        QCOMPARE(find.segmentedControl->size(), segments);
        // Bottom edges aligned.
        QCOMPARE(find.segmentedControl->geometry().bottom(), find.searchField->geometry().bottom());
        QCOMPARE(find.segmentedControl->x(), 550 - 20 - segments.width());
        const int fieldX = 20 + find.optionsButton->sizeHint().width() + 8;
        // Taking off 40 and not 20 leaves a gap of 20 before the segments. Were they 60 wide, the
        // field would end at 450 and they would start at 470.
        QCOMPARE(find.searchField->geometry(),
                 QRect(fieldX, 20, 550 - 40 - fieldX - segments.width(), find.searchField->sizeHint().height()));

        find.searchField->setText(u"hen"_s);
        find.update();
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[4,7]"_s);
        QVERIFY(!saveScreenWithTool(*world.window, *find.panel, u"FindPanelFindMode"_s).isEmpty());
    }

    void findAndReplaceModeIsTallerAndKeepsTheFocus()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.searchField->setText(u"hen"_s);
        find.update();
        find.findAndReplace();

        QCOMPARE(find.panel->size(), QSize(550, 155));
        QVERIFY(!find.findMenuItem->isChecked());
        QVERIFY(find.findAndReplaceMenuItem->isChecked());
        for (QWidget *control : replaceControls(find))
            QVERIFY(control->isVisibleTo(find.panel));
        QCOMPARE(find.panel->focusWidget(), find.searchField.data());
        const int fieldX = find.searchField->x();
        QCOMPARE(find.searchField->width(), 550 - 20 - fieldX);
        QCOMPARE(find.replaceField->width(), 550 - 20 - fieldX);
        QCOMPARE(find.replaceField->x(), fieldX);
        const QSize segments = find.segmentedControl->sizeHint();
        // Its bottom edge 5 above the Replace button's.
        QCOMPARE(find.segmentedControl->geometry().bottom(), find.replaceButton->geometry().bottom() - 5);
        QCOMPARE(find.segmentedControl->x(), 550 - 20 - segments.width());
        // Every control lies inside the panel and no two overlap.
        const QList<QWidget *> controls{find.optionsButton,   find.searchField,     find.replaceField,
                                        find.foundLabel,      find.replaceButton,   find.replaceAndFindButton,
                                        find.replaceAllButton, find.segmentedControl};
        // geometry() is in the parent's coordinates, so comparing it with the panel's rect relies
        // on these controls being direct children of the panel.
        for (QWidget *control : controls) {
            QVERIFY2(find.panel->rect().contains(control->geometry()), qPrintable(control->metaObject()->className()));
            for (QWidget *other : controls) {
                if (other != control)
                    QVERIFY(!control->geometry().intersects(other->geometry()));
            }
        }
        QVERIFY(!saveScreenWithTool(*world.window, *find.panel, u"FindPanelFindAndReplaceMode"_s).isEmpty());

        // Find mode again: the same fields, the replace controls hidden.
        find.findMenuItem->trigger();
        QCOMPARE(find.panel->size(), QSize(550, 100));
        QVERIFY(find.findMenuItem->isChecked());
        QVERIFY(!find.findAndReplaceMenuItem->isChecked());
        QVERIFY(!find.replaceField->isVisibleTo(find.panel));
        // show() always comes back in find mode.
        find.findAndReplace();
        // The panel has just been made tall again, so a height of 100 here can only come from
        // show().
        find.show();
        QCOMPARE(find.panel->size(), QSize(550, 100));
    }

    // The last row is one letter to a reader but two units to QString, so a minimum of two
    // measured with QString::size() would let it through.
    void shortSearchTextsAreIgnoredByEverySearchStep_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one letter") << u"h"_s;
        QTest::newRow("one letter of two UTF-16 units") << u"e\u0301"_s;
    }
    void shortSearchTextsAreIgnoredByEverySearchStep()
    {
        QFETCH(QString, text);
        FindWorld world(u"S\n  H \"INT. HALL\"\n  G \"e\u0301he e\u0301 h\"\n"_s);
        Find &find = world.find();
        find.show();
        BaseItem &general = *world.item(ItemType::general);
        world.select(general, 1, 1);
        find.searchField->setText(text);
        // A marker that a count would overwrite, so a search that ran but ended on the old
        // selection would still be noticed.
        find.foundLabel->setText(u"unchanged"_s);
        const QString before = world.selectionText();
        find.doFind(true);
        find.doFind(false);
        find.update();
        find.findFirst();
        find.segmentedControl->clickSegment(1);
        find.findNext(nullptr);
        QCOMPARE(world.selectionText(), before);
        QCOMPARE(find.foundLabel->text(), u"unchanged"_s);

        // Replacing takes any text: the selected range becomes the one-letter replacement, and Replace
        // and Find goes on to the next match of the short text.
        find.replaceField->setText(text);
        // Offsets count letters as a reader sees them, not UTF-16 units: the accented e is 0, the
        // h is 1 and the plain e is 2. The range 2 to 3 is therefore the plain e, which the
        // replacement takes the place of, or which just disappears in the empty row.
        world.select(general, 2, 3);
        find.replace();
        QCOMPARE(FindWorld::textOf(general), u"e\u0301h"_s + text + u" e\u0301 h"_s);
    }

    // The search steps ignore a one-letter text, but the find half of Replace and Find must not.
    // In "a b a b" the b at 2 becomes c, and the b at 6 is selected next.
    void replaceAndFindTakesAOneLetterSearch()
    {
        FindWorld world(u"S\n  H \"INT. HALL\"\n  G \"a b a b\"\n"_s);
        Find &find = world.find();
        find.show();
        find.findAndReplace();
        BaseItem &general = *world.item(ItemType::general);
        find.searchField->setText(u"b"_s);
        find.replaceField->setText(u"c"_s);
        world.select(general, 2, 3);
        find.replaceAndFind();
        QCOMPARE(world.selectionText(), u"a c a b[6,7]"_s);
    }

    // Of the six matches, matching case drops KITCHEN and "Hen", whole words drop KITCHEN and
    // "henhouse", and both together drop all three. That gives 4, 4 and 3.
    void theLabelCountsTheMatchesOfTheOptions_data()
    {
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<QString>("label");
        QTest::newRow("any case, parts of words") << false << false << u"6 found"_s;
        QTest::newRow("match case") << true << false << u"4 found"_s;
        QTest::newRow("whole words") << false << true << u"4 found"_s;
        QTest::newRow("both") << true << true << u"3 found"_s;
    }
    void theLabelCountsTheMatchesOfTheOptions()
    {
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWords);
        QFETCH(QString, label);
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.searchField->setText(u"hen"_s);
        find.matchCaseMenuItem->setChecked(matchCase);
        find.wholeWordsMenuItem->setChecked(wholeWords);
        find.findNext(find.searchField);
        QCOMPARE(find.foundLabel->text(), label);
        QCOMPARE(find.options().caseSensitive, matchCase);
        QCOMPARE(find.options().whole, wholeWords);
    }

    // Each toggle steps on from the match the one before it selected, so a toggle that searched
    // twice would land one match too far and fail the selection check.
    void anOptionToggleSearchesOnceAndRecounts()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.searchField->setText(u"hen"_s);
        world.select(*world.item(ItemType::general, 0), 0, 0);
        // The menu's own toggle: the check flips, one forward step, the count of the new options.
        find.matchCaseMenuItem->trigger();
        QVERIFY(find.matchCaseMenuItem->isChecked());
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[4,7]"_s);
        QCOMPARE(find.foundLabel->text(), u"4 found"_s);
        // The step starts from the match at 4. With case matched and whole words wanted it passes
        // over "Hen" at 19 and "henhouse", and stops at the second paragraph's last word.
        find.toggleWholeWords();
        QVERIFY(find.wholeWordsMenuItem->isChecked());
        QCOMPARE(world.selectionText(), u"A henhouse stands by the hen.[25,28]"_s);
        QCOMPARE(find.foundLabel->text(), u"3 found"_s);
        find.toggleMatchCase();
        QVERIFY(!find.matchCaseMenuItem->isChecked());
        QCOMPARE(world.selectionText(), u"hen[0,3]"_s);
        QCOMPARE(find.foundLabel->text(), u"4 found"_s);
    }

    // Seven forward steps over six matches make the last one wrap to the first match. The steps
    // back then cross the same boundary the other way.
    void theSegmentsStepThroughTheMatchesAndWrap()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.searchField->setText(u"hen"_s);
        BaseItem &heading = *world.item(ItemType::intExt, 0);
        world.select(heading, 0, 0);
        QStringList forwards;
        for (int step = 0; step < 7; ++step) {
            find.segmentedControl->segment(1).click();
            forwards << world.selectionText();
        }
        const QStringList matches{u"INT. KITCHEN - DAY[9,12]"_s,
                                  u"The hen pecks. The Hen sleeps.[4,7]"_s,
                                  u"The hen pecks. The Hen sleeps.[19,22]"_s,
                                  u"A henhouse stands by the hen.[2,5]"_s,
                                  u"A henhouse stands by the hen.[25,28]"_s,
                                  u"hen[0,3]"_s};
        QCOMPARE(forwards, matches + QStringList{matches.front()});
        QCOMPARE(find.foundLabel->text(), u"6 found"_s);
        QVERIFY(world.controller->selecting().affinity());

        QStringList backwards;
        for (int step = 0; step < 2; ++step) {
            find.segmentedControl->segment(0).click();
            backwards << world.selectionText();
        }
        // The forward steps ended on the first match, so one step back wraps to the last and
        // another reaches matches[4].
        QCOMPARE(backwards, (QStringList{matches.back(), matches[4]}));
        // The menu's steps are the same as the segments'.
        find.doFind(true);
        QCOMPARE(world.selectionText(), matches.back());
    }

    void returnInTheSearchFieldFindsTheNextMatch()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        world.select(*world.item(ItemType::general, 1), 0, 0);
        QTest::keyClicks(find.searchField, u"hen"_s);
        // Typing alone searches nothing.
        QCOMPARE(world.selectionText(), u"A henhouse stands by the hen.[0]"_s);
        QCOMPARE(find.foundLabel->text(), QString());
        // The search starts at the caret in front of the second paragraph, so "henhouse" is found
        // first. The label still counts the whole script, not just the matches ahead.
        QTest::keyClick(find.searchField, Qt::Key_Return);
        QCOMPARE(world.selectionText(), u"A henhouse stands by the hen.[2,5]"_s);
        QCOMPARE(find.foundLabel->text(), u"6 found"_s);
    }

    void replaceNeedsASelectedRangeAndReplaceAndFindMovesOn()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.findAndReplace();
        find.searchField->setText(u"hen"_s);
        find.replaceField->setText(u"cat"_s);
        const QString before = world.script();
        BaseItem &first = *world.item(ItemType::general, 0);
        // The caret stands right in front of a match, so a Replace that looked for one by itself
        // would change the script here.
        world.select(first, 4, 4);
        find.replaceButton->click();
        QCOMPARE(world.script(), before);

        world.select(first, 4, 7);
        find.replaceAndFindButton->click();
        QCOMPARE(FindWorld::textOf(first), u"The cat pecks. The Hen sleeps."_s);
        QCOMPARE(world.selectionText(), u"The cat pecks. The Hen sleeps.[19,22]"_s);
        // "Hen" at 19 gives way to "cat", and the caret is left behind the new text at 19 + 3 =
        // 22.
        find.replaceButton->click();
        QCOMPARE(world.selectionText(), u"The cat pecks. The cat sleeps.[22]"_s);
    }

    // Find First can answer with the match already selected, because it looks from the selection's
    // start. A step to the next match would leave 4 to 7 for 19.
    void findFirstSearchesFromTheSelectionsStart()
    {
        FindWorld world(henScript);
        Find &find = world.find();
        find.show();
        find.searchField->setText(u"hen"_s);
        BaseItem &first = *world.item(ItemType::general, 0);
        world.select(first, 4, 7);
        find.findFirst();
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[4,7]"_s);
        QCOMPARE(find.foundLabel->text(), u"6 found"_s);
        find.searchField->setText(u"goose"_s);
        // When nothing matches, the selection collapses to its start instead of staying a range.
        find.findFirst();
        QCOMPARE(world.selectionText(), u"The hen pecks. The Hen sleeps.[4]"_s);
        QCOMPARE(find.foundLabel->text(), u"0 found"_s);
    }
};

STORVANE_QTEST(FindPanelTest)

#include "FindPanelTest.moc"
