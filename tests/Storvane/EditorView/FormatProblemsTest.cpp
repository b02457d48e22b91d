/*
 * Runs the format problem search on a small script and checks what a user sees: the selected
 * range, the problem's label, the state of the Fix button and the alert at the end of the script.
 * Each test builds its own FindWorld, puts the caret in a chosen paragraph, starts the search
 * through the view and then fetches the FormatProblems object with existing(). The search starts
 * from the caret, so the paragraph chosen decides which problem comes up first.
 */
#include "FindToolsTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "EditorView/EditorView.h"
#include "EditorView/FormatProblems.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order of the paragraphs matters: the walking test expects the double space, then the leading
// space, then One.Two. The first and last G paragraphs hold no problem, so one serves as a start
// before all problems and the other as a start with nothing left to find.
const QString problemScript = uR"x(
S
  H "INT. OFFICE - DAY"
  G "Fine."
  G "double  space"
  G " lead"
  G "One.Two"
  G ""
  G "Also fine."
)x"_s;

// Compares the whole label and returns the first match, or null when no button has that text. The
// button still belongs to the box, so the pointer must not outlive it.
QAbstractButton *buttonWithText(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, except that one ending in _data supplies the rows for
// its namesake. Because Q_OBJECT stands in a .cpp file, the .moc include at the end is needed for
// linking.
class FormatProblemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected selection is the paragraph's text followed by its range, the end not included:
    // in the double space row the letters of the first word take 0 to 5 and the spaces 6 and 7,
    // giving [6,8]. An empty range has one number, as in [0].
    void eachProblemSelectsItsCharacters_data()
    {
        QTest::addColumn<QString>("caretIn");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<int>("number");
        QTest::newRow("double space: two characters")
            << u"double  space"_s << u"double  space[6,8]"_s << int(LocalizedString::FORMAT_PROBLEM_DOUBLE_SPACE);
        QTest::newRow("space at the border: one character")
            << u" lead"_s << u" lead[0,1]"_s << int(LocalizedString::FORMAT_PROBLEM_SPACE_AT_BORDER);
        QTest::newRow("dot without a space: one character")
            << u"One.Two"_s << u"One.Two[5,6]"_s << int(LocalizedString::FORMAT_PROBLEM_DOT_NOT_FOLLOWED_BY_SPACE);
        QTest::newRow("empty paragraph: an empty range at its start")
            << QString() << u"[0]"_s << int(LocalizedString::FORMAT_PROBLEM_EMPTY_ITEM);
    }
    void eachProblemSelectsItsCharacters()
    {
        QFETCH(QString, caretIn);
        QFETCH(QString, selection);
        QFETCH(int, number);
        const auto problem = LocalizedString(number);
        FindWorld world(problemScript);
        BaseItem *item = world.itemWithText(caretIn);
        QVERIFY(item);
        // Starting in the problem's own paragraph keeps the earlier problems of the script from
        // being found first.
        world.select(*item, 0, 0);
        world.view->searchFormatProblems();
        FormatProblems *finder = FormatProblems::existing(*world.view);
        QVERIFY(finder);
        QVERIFY(finder->findFormatProblemsWindow->isVisible());
        QCOMPARE(world.selectionText(), selection);
        QCOMPARE(finder->findFormatProblemLabel->text(), loc(problem));
        QCOMPARE(finder->itemWhereLastFormatProblemWasFound(), item);
        QCOMPARE(finder->lastFormatProblem(), std::optional<LocalizedString>(problem));
    }

    void fixFollowsTheFinderAndNextWalksOn()
    {
        FindWorld world(problemScript);
        world.select(*world.itemWithText(u"Fine."_s), 0, 0);
        world.view->searchFormatProblems();
        FormatProblems &finder = *FormatProblems::existing(*world.view);
        QCOMPARE(world.selectionText(), u"double  space[6,8]"_s);
        QVERIFY(!saveScreenWithTool(*world.window, *finder.findFormatProblemsWindow, u"FormatProblemsFinder"_s)
                     .isEmpty());

        finder.fixFormatProblemButton->click();
        // Looking the paragraph up by its new text proves the fix: two spaces became one.
        QVERIFY(world.itemWithText(u"double space"_s));
        QVERIFY(!finder.fixFormatProblemButton->isEnabled());
        // Fix does not move on: the selection collapses to its start.
        QCOMPARE(world.selectionText(), u"double space[6]"_s);

        finder.nextFormatProblemButton->click();
        QCOMPARE(world.selectionText(), u" lead[0,1]"_s);
        QVERIFY(finder.fixFormatProblemButton->isEnabled());

        // A problem other than a space at the border leaves the button as it was.
        finder.fixFormatProblemButton->setEnabled(false);
        finder.nextFormatProblem();
        QCOMPARE(world.selectionText(), u"One.Two[5,6]"_s);
        QVERIFY(finder.fixFormatProblemButton->isEnabled());
        // Reaching One.Two through nextFormatProblem turned the button on. A plain
        // searchFormatProblems that ends on the same range must leave it as it is, so it is
        // switched off by hand first.
        finder.fixFormatProblemButton->setEnabled(false);
        world.select(*world.itemWithText(u"One.Two"_s), 0, 0);
        finder.searchFormatProblems();
        QCOMPARE(world.selectionText(), u"One.Two[5,6]"_s);
        QVERIFY(!finder.fixFormatProblemButton->isEnabled());
        // The same plain search must switch the button on when it lands on a leading space, so the
        // difference lies in the kind of problem.
        world.select(*world.itemWithText(u" lead"_s), 0, 0);
        finder.searchFormatProblems();
        QVERIFY(finder.fixFormatProblemButton->isEnabled());

        finder.fixFormatProblem();
        QVERIFY(world.itemWithText(u"lead"_s));
        QVERIFY(!finder.fixFormatProblemButton->isEnabled());
    }

    void theEndAlertRestartsFromTheFirstEditableParagraph()
    {
        FindWorld world(problemScript);
        // Nothing follows this paragraph, so the search runs to the end and shows the alert
        // instead of the finder window.
        world.select(*world.itemWithText(u"Also fine."_s), 0, 0);
        world.view->searchFormatProblems();
        FormatProblems &finder = *FormatProblems::existing(*world.view);
        QVERIFY(!finder.findFormatProblemsWindow->isVisible());
        QCOMPARE(world.selectionText(), u"Also fine.[0]"_s);
        // The search from the middle found nothing before the caret, and the record stays empty.
        QCOMPARE(finder.itemWhereLastFormatProblemWasFound(), nullptr);
        QMessageBox *alert = finder.endAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowModality(), Qt::WindowModal);
        QCOMPARE(alert->text(), loc(LocalizedString::WRITE_FORMATING_NO_PROBLEMS));
        QCOMPARE(alert->informativeText(), loc(LocalizedString::WRITE_FORMATING_CORRECTLY_FORMATTED));
        QVERIFY(buttonWithText(*alert, loc(LocalizedString::WRITE_ALERT_OK)));
        QAbstractButton *restart = buttonWithText(*alert, loc(LocalizedString::WRITE_FORMATING_RESTART));
        QVERIFY(restart);
        QVERIFY(!saveScreenWithTool(*world.window, *alert, u"FormatProblemsEndAlert"_s).isEmpty());

        // Restart searches from the top, so it lands on the first problem although the caret was
        // in the last paragraph.
        restart->click();
        world.settle();
        QVERIFY(finder.findFormatProblemsWindow->isVisible());
        QCOMPARE(world.selectionText(), u"double  space[6,8]"_s);

        // OK only closes the alert.
        world.select(*world.itemWithText(u"Also fine."_s), 0, 0);
        finder.searchFormatProblems();
        alert = finder.endAlert();
        QVERIFY(alert);
        buttonWithText(*alert, loc(LocalizedString::WRITE_ALERT_OK))->click();
        world.settle();
        QVERIFY(!finder.findFormatProblemsWindow->isVisible());
        QCOMPARE(world.selectionText(), u"Also fine.[0]"_s);
        // The end of a search keeps the last problem found.
        QCOMPARE(finder.itemWhereLastFormatProblemWasFound(), world.itemWithText(u"double  space"_s));
    }
};

STORVANE_QTEST(FormatProblemsTest)

#include "FormatProblemsTest.moc"
