/*
 * Checks the scene-number and section-number sheets, from the option stored in the document to the
 * numbers the headings end up with. That option is the "auto-numbering" metadata, whose units
 * digit selects a style in the radio1A group and whose tens digit selects one in the radio1B
 * group. A test builds a Screenplay or Novel world, opens a sheet through the writer, sets its
 * controls and clicks OK or Close, then reads back the metadata and the heading numbers. The scene
 * sheet also collapses and expands with an animation, which the tests push to its end instead of
 * waiting.
 */
#include "PageSheetsTestSupport.h"
#include "support/QtTestRegistry.h"

#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Dialogs/SceneNumbersDialog.h"
#include "Panes/Write/Dialogs/SectionNumbersDialog.h"
#include "Panes/Write/Writer.h"

#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Kit/Window/SVWindow.h"
#include "Editor/EditorController.h"
#include "Model/IntExt.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace PageSheetsTestSupport;
using namespace Qt::StringLiterals;

namespace {

WriteWorld::Options numbersScript(const QString &templateName, std::optional<qint64> numbering = std::nullopt)
{
    WriteWorld::Options options;
    options.templateName = templateName;
    // The test of OK needs at least three headings, so the script has to be long enough to hold
    // them.
    options.pages = 8;
    // Without a numbering the key is not added at all, which differs from storing 0.
    if (numbering)
        options.metadata.insert(u"auto-numbering"_s, ArchiveValue(*numbering));
    return options;
}

SceneNumbersDialog &openSceneNumbers(WriteWorld &world)
{
    world.writer()->setSceneNumbers();
    SceneNumbersDialog *sheet = world.writer()->sceneNumbersDialog();
    if (!sheet || !sheet->window)
        qFatal("The scene-numbers sheet did not open");
    return *sheet;
}

SectionNumbersDialog &openSectionNumbers(WriteWorld &world)
{
    world.writer()->setSectionNumbers();
    SectionNumbersDialog *sheet = world.writer()->sectionNumbersDialog();
    if (!sheet || !sheet->window)
        qFatal("The section-numbers sheet did not open");
    return *sheet;
}

// Runs the sheet's collapse or expansion to its end, as the clock would.
void finishAnimation(SceneNumbersDialog &sheet)
{
    // The click that starts the collapse or expansion must come right before this call. A failed
    // check returns from this helper alone; the calling test goes on, though it is marked as
    // failed.
    QAbstractAnimation *running = sheet.animation();
    QVERIFY(running);
    QCOMPARE(running->totalDuration(), SceneNumbersDialog::animationDuration);
    // Moving the time to the full duration applies the final values and stops the animation.
    running->setCurrentTime(running->totalDuration());
    QApplication::processEvents();
    // A finished animation may already be gone, so a null pointer counts as finished too.
    QVERIFY(!sheet.animation() || sheet.animation()->state() == QAbstractAnimation::Stopped);
}

qreal opacity(const QWidget &container)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(container.graphicsEffect());
    // A widget without an opacity effect is drawn fully opaque, hence 1.0.
    return effect ? effect->opacity() : 1.0;
}

QStringList counting(int from, qsizetype count)
{
    QStringList numbers;
    // For example, counting(10, 3) gives "10", "11", "12"; a count of 0 gives an empty list.
    for (qsizetype index = 0; index < count; ++index)
        numbers << QString::number(from + index);
    return numbers;
}

std::vector<IntExt *> headings(EditorController &controller)
{
    std::vector<IntExt *> found;
    // The filter lets through just the items that are IntExt, which is what makes the static_cast
    // below valid.
    for (BaseItem *item : items(controller, [](BaseItem &item) { return dynamic_cast<IntExt *>(&item) != nullptr; }))
        found.push_back(static_cast<IntExt *>(item));
    return found;
}

} // namespace

class NumbersDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aScreenplayGetsTheSceneNumbersInterface()
    {
        WriteWorld world(numbersScript(u"Screenplay"_s));
        SceneNumbersDialog &sheet = openSceneNumbers(world);
        checkSheet(*sheet.window, *world.window, u"SceneNumbers"_s);
        QVERIFY(sheet.numberRenumber->isChecked());
        QVERIFY(!sheet.removeNumbers->isChecked());
        QVERIFY(!sheet.fromCurrent->isChecked());
        QVERIFY(!sheet.keepExisting->isChecked());
        // No numbering was given to this world, and the first style is the one selected.
        QVERIFY(sheet.radio1A1->isChecked());
        QCOMPARE(sheet.startingNumber->text(), u"1"_s);
        for (QWidget *shown : std::initializer_list<QWidget *>{sheet.numberRenumber, sheet.removeNumbers, sheet.startingNumber,
                                                               sheet.fromCurrent, sheet.keepExisting, sheet.radio1A4,
                                                               sheet.container, sheet.okButton, sheet.closeButton})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        QVERIFY(!sheet.radio1B1->isVisible());
        // The starting value, before any collapse; the collapse replaces it with the panel's real
        // height so that expanding can return to it.
        QCOMPARE(sheet.oldHeight, 500);
        saveSheet(*sheet.window, u"SceneNumbersDialog"_s);
    }

    // The two groups of style radio buttons are each one choice.
    void eachStyleGroupIsOneChoice()
    {
        WriteWorld world(numbersScript(u"Novel"_s));
        SectionNumbersDialog &sheet = openSectionNumbers(world);
        sheet.radio1A3->click();
        // Radio buttons under one parent exclude each other by default in Qt. Without separate
        // groups this click would clear the chapter style chosen just before.
        sheet.radio1B2->click();
        QVERIFY(sheet.radio1A3->isChecked());
        QVERIFY(sheet.radio1B2->isChecked());
        QVERIFY(!sheet.radio1A1->isChecked());
        QVERIFY(!sheet.radio1B1->isChecked());
    }

    void theStoredOptionSelectsItsRadioButton_data()
    {
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("selected");
        QTest::newRow("0") << qint64(0) << u"radio1A1"_s;
        QTest::newRow("1") << qint64(1) << u"radio1A2"_s;
        QTest::newRow("2") << qint64(2) << u"radio1A3"_s;
        QTest::newRow("3") << qint64(3) << u"radio1A4"_s;
        // There are four styles, 0 to 3; a units digit beyond them falls back to the first button.
        QTest::newRow("4: the first") << qint64(4) << u"radio1A1"_s;
        QTest::newRow("9: the first") << qint64(9) << u"radio1A1"_s;
        // 22 % 10 = 2 selects the third button. The tens digit, which is the section style, plays
        // no part in this sheet.
        QTest::newRow("the units of 22") << qint64(22) << u"radio1A3"_s;
    }

    void theStoredOptionSelectsItsRadioButton()
    {
        QFETCH(qint64, option);
        QFETCH(QString, selected);
        WriteWorld world(numbersScript(u"Screenplay"_s, option));
        SceneNumbersDialog &sheet = openSceneNumbers(world);
        QRadioButton *chosen = sheet.window->findChild<QRadioButton *>(selected);
        QVERIFY(chosen);
        QVERIFY(chosen->isChecked());
        // The chosen button being checked is not enough: the other three must be clear as well.
        for (QRadioButton *other : {sheet.radio1A1.data(), sheet.radio1A2.data(), sheet.radio1A3.data(), sheet.radio1A4.data()})
            QVERIFY2(other == chosen || !other->isChecked(), qPrintable(other->objectName()));
    }

    void removingCollapsesThePanelKeepingItsTopEdgeAndNumberingExpandsIt()
    {
        WriteWorld world(numbersScript(u"Screenplay"_s));
        SceneNumbersDialog &sheet = openSceneNumbers(world);
        // Lets pending layout work finish, so the geometry measured next is the one the panel must
        // return to.
        QApplication::processEvents();
        const QRect full = sheet.window->geometry();
        QVERIFY(full.height() > SceneNumbersDialog::collapsedHeight);

        // The click is aimed near the left edge, where the indicator is. A radio button can be
        // wider than its indicator and label, and a click in the empty part would not check it.
        QTest::mouseClick(sheet.removeNumbers, Qt::LeftButton, {}, QPoint(4, sheet.removeNumbers->height() / 2));
        QVERIFY(sheet.removeNumbers->isChecked());
        finishAnimation(sheet);
        QCOMPARE(sheet.oldHeight, full.height());
        // Position and width stay as they were, so the panel shrinks from the bottom up.
        QCOMPARE(sheet.window->geometry(), QRect(full.topLeft(), QSize(full.width(), SceneNumbersDialog::collapsedHeight)));
        // Equal minimum and maximum sizes keep the user from resizing the panel, in the collapsed
        // state as in the full one.
        QCOMPARE(sheet.window->minimumSize(), sheet.window->maximumSize());
        QCOMPARE(opacity(*sheet.container), 0.0);
        // An opacity of 0 just hides the controls; disabling the container is what keeps them from
        // taking clicks and keys.
        QVERIFY(!sheet.container->isEnabled());
        // The modes and the buttons stay inside the collapsed panel.
        for (QWidget *kept : std::initializer_list<QWidget *>{sheet.numberRenumber, sheet.removeNumbers, sheet.okButton, sheet.closeButton}) {
            const QRect inPanel(kept->mapTo(sheet.window, QPoint(0, 0)), kept->size());
            QVERIFY2(sheet.window->rect().contains(inPanel), qPrintable(kept->objectName()));
        }
        saveSheet(*sheet.window, u"SceneNumbersDialogCollapsed"_s);

        QTest::mouseClick(sheet.numberRenumber, Qt::LeftButton, {}, QPoint(4, sheet.numberRenumber->height() / 2));
        finishAnimation(sheet);
        QCOMPARE(sheet.window->geometry(), full);
        QCOMPARE(sheet.window->minimumSize(), sheet.window->maximumSize());
        QCOMPARE(opacity(*sheet.container), 1.0);
        QVERIFY(sheet.container->isEnabled());
        // The container has its natural height again rather than one squeezed by the collapse.
        QCOMPARE(sheet.container->height(), sheet.container->sizeHint().height());
    }

    void okNumbersTheScenesWithTheSheetsChoices_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("fromCurrent");
        QTest::addColumn<bool>("keepExisting");
        // The first number of a plain count; the other rows say what they expect in the test.
        QTest::addColumn<int>("countingFrom");
        // The other three choices are set as well, to show that none of them brings numbers back.
        // The last column is 0 in the rows whose expected list is built without it.
        QTest::newRow("remove wins over everything") << true << u"9"_s << true << true << 0;
        QTest::newRow("an empty first number is 1") << false << QString() << false << false << 1;
        QTest::newRow("a first number that is no integer is 1") << false << u"x2"_s << false << false << 1;
        QTest::newRow("a first number of 5") << false << u"5"_s << false << false << 5;
        QTest::newRow("from the current (second) scene on") << false << u"10"_s << true << false << 0;
        QTest::newRow("keeping the existing numbers") << false << u"10"_s << false << true << 0;
    }

    // Every heading starts with the number 7; the caret lies in the second scene.
    void okNumbersTheScenesWithTheSheetsChoices()
    {
        QFETCH(bool, remove);
        QFETCH(QString, first);
        QFETCH(bool, fromCurrent);
        QFETCH(bool, keepExisting);
        QFETCH(int, countingFrom);
        WriteWorld world(numbersScript(u"Screenplay"_s));
        EditorController &controller = *world.controller;
        const std::vector<IntExt *> found = headings(controller);
        QVERIFY(found.size() >= 3);
        // With the same number everywhere, a heading that was renumbered stands out from one that
        // was left alone.
        for (IntExt *heading : found)
            heading->setNumber(u"7"_s);
        // Keeping existing numbers needs a gap to fill, so the second heading loses its number.
        if (keepExisting)
            found[1]->setNumber(QString());
        // The caret position decides where numbering from the current scene starts, so it is set
        // before the sheet is used.
        controller.selecting().select(*found[1], 0, false);
        QVERIFY(controller.pageQueries().currentScene());

        SceneNumbersDialog &sheet = openSceneNumbers(world);
        if (remove)
            sheet.removeNumbers->click();
        sheet.startingNumber->setText(first);
        sheet.fromCurrent->setChecked(fromCurrent);
        sheet.keepExisting->setChecked(keepExisting);
        sheet.okButton->click();
        QVERIFY(!sheet.window->isVisible());

        const qsizetype count = qsizetype(found.size());
        QStringList wanted;
        // A heading without a number is reported as "-".
        if (remove)
            wanted = QStringList(count, u"-"_s);
        else if (fromCurrent)
            wanted = QStringList{u"7"_s} + counting(10, count - 1);
        else if (keepExisting)
            wanted = QStringList{u"7"_s, u"7A"_s} + QStringList(count - 2, u"7"_s);
        else
            wanted = counting(countingFrom, count);
        QCOMPARE(headingNumbers(controller), wanted);
    }

    void closeChangesNothing()
    {
        WriteWorld world(numbersScript(u"Screenplay"_s));
        const QStringList before = headingNumbers(*world.controller);
        SceneNumbersDialog &sheet = openSceneNumbers(world);
        // The changed number would show in the headings if Close applied the sheet's choices.
        sheet.startingNumber->setText(u"40"_s);
        sheet.closeButton->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(headingNumbers(*world.controller), before);
    }

    // For a book the scene-numbers sheet is built from "SectionNumbers" and OK stores the chapters'
    // style and renumbers.
    void theBookBranchStoresTheOptionAndRenumbers()
    {
        // 20 means chapter style 0 and section style 2, so the first radio1A button must be
        // selected.
        WriteWorld world(numbersScript(u"Novel"_s, 20));
        QVERIFY(world.controller->pageQueries().bookBased());
        SceneNumbersDialog &sheet = openSceneNumbers(world);
        checkSheet(*sheet.window, *world.window, u"SectionNumbers"_s);
        QVERIFY(sheet.radio1A1->isChecked());
        sheet.radio1A3->click();
        sheet.okButton->click();
        QVERIFY(!sheet.window->isVisible());
        // The result is 2, not 22: OK in this sheet stores the chapter style alone, and the
        // earlier tens digit is gone.
        QCOMPARE(world.controller->metadata(u"auto-numbering"_s)->toInteger(), std::optional<qint64>(2));
        QCOMPARE(actNumbers(*world.controller), QStringList{u"I"_s});
        const QStringList sections = headingNumbers(*world.controller);
        // Two empty lists would compare equal below, so there must be sections to look at.
        QVERIFY(!sections.isEmpty());
        // With the tens digit now 0, the sections carry no numbers.
        QCOMPARE(sections, QStringList(sections.size(), u"-"_s));
    }

    void theSectionSheetShowsBothStoredStyles_data()
    {
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("sections");
        QTest::newRow("0") << qint64(0) << u"radio1A1"_s << u"radio1B1"_s;
        // 21 splits into units 1, the second chapter button, and tens 2, the third section button.
        QTest::newRow("21") << qint64(21) << u"radio1A2"_s << u"radio1B3"_s;
        QTest::newRow("32") << qint64(32) << u"radio1A3"_s << u"radio1B4"_s;
        // The units digit 3 has no chapter style in this sheet, so the first button is selected,
        // while the tens digit 1 still selects the second section style.
        QTest::newRow("13") << qint64(13) << u"radio1A1"_s << u"radio1B2"_s;
        // A negative option selects the first style in both groups.
        QTest::newRow("negative") << qint64(-7) << u"radio1A1"_s << u"radio1B1"_s;
    }

    void theSectionSheetShowsBothStoredStyles()
    {
        QFETCH(qint64, option);
        QFETCH(QString, chapters);
        QFETCH(QString, sections);
        WriteWorld world(numbersScript(u"Novel"_s, option));
        SectionNumbersDialog &sheet = openSectionNumbers(world);
        checkSheet(*sheet.window, *world.window, u"SectionNumbers"_s);
        QVERIFY(sheet.window->findChild<QRadioButton *>(chapters)->isChecked());
        QVERIFY(sheet.window->findChild<QRadioButton *>(sections)->isChecked());
        QCOMPARE(sheet.startingNumber->text(), u"1"_s);
    }

    void theSectionSheetStoresBothStylesAndRenumbers_data()
    {
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("sections");
        QTest::addColumn<qint64>("option");
        QTest::addColumn<QString>("chapterNumber");
        QTest::addColumn<QString>("firstSection");
        QTest::newRow("none, none") << u"radio1A1"_s << u"radio1B1"_s << qint64(0) << u"-"_s << u"-"_s;
        QTest::newRow("decimal, decimal") << u"radio1A2"_s << u"radio1B2"_s << qint64(11) << u"1"_s << u"1"_s;
        // The third button in both groups gives 2 + 10 * 2 = 22. This section style puts the
        // chapter's number in front, so the first section reads "I.1".
        QTest::newRow("Roman, chapter and section") << u"radio1A3"_s << u"radio1B3"_s << qint64(22) << u"I"_s << u"I.1"_s;
        QTest::newRow("none, Roman") << u"radio1A1"_s << u"radio1B4"_s << qint64(30) << u"-"_s << u"I"_s;
    }

    void theSectionSheetStoresBothStylesAndRenumbers()
    {
        QFETCH(QString, chapters);
        QFETCH(QString, sections);
        QFETCH(qint64, option);
        QFETCH(QString, chapterNumber);
        QFETCH(QString, firstSection);
        // The world starts with 13, which no row expects, so an OK that stored nothing would fail
        // in each of them.
        WriteWorld world(numbersScript(u"Novel"_s, 13));
        SectionNumbersDialog &sheet = openSectionNumbers(world);
        sheet.window->findChild<QRadioButton *>(chapters)->click();
        sheet.window->findChild<QRadioButton *>(sections)->click();
        // The sheet works the option out from its buttons before OK; checking it here tells a
        // wrong sum from a failure to store it.
        QCOMPARE(sheet.option(), option);
        sheet.okButton->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(world.controller->metadata(u"auto-numbering"_s)->toInteger(), std::optional<qint64>(option));
        QCOMPARE(actNumbers(*world.controller), QStringList{chapterNumber});
        // value(0) gives an empty string for an empty list, so a script without headings fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(headingNumbers(*world.controller).value(0), firstSection);
    }

    void theSectionSheetOfABook()
    {
        WriteWorld world(numbersScript(u"Novel"_s, 21));
        SectionNumbersDialog &sheet = openSectionNumbers(world);
        // These controls exist in the section sheet too, but hidden. radio1A4 is among them, so a
        // book is offered three chapter styles and not four.
        for (QWidget *hidden : std::initializer_list<QWidget *>{sheet.numberRenumber, sheet.removeNumbers, sheet.startingNumber,
                                                                sheet.fromCurrent, sheet.keepExisting, sheet.radio1A4})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        for (QWidget *shown : std::initializer_list<QWidget *>{sheet.radio1A1, sheet.radio1A3, sheet.radio1B1, sheet.radio1B4,
                                                               sheet.okButton, sheet.closeButton})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        saveSheet(*sheet.window, u"SectionNumbersDialog"_s);
        sheet.closeButton->click();
        QVERIFY(!sheet.window->isVisible());
        // Close leaves the stored option as it was.
        QCOMPARE(world.controller->metadata(u"auto-numbering"_s)->toInteger(), std::optional<qint64>(21));
    }
};

STORVANE_QTEST(NumbersDialogsTest)
#include "NumbersDialogsTest.moc"
