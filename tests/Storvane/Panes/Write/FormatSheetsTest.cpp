/*
 * Exercises the writer's format sheets: header and footer text, watermark, word count, scene
 * number and continuations; a last test renders the menus that hold Write items. A sheet is opened
 * by a menu item or a writer call and then fetched from formatSheets(), in that order, because
 * opening can replace an earlier dialog. Clicks and keys are played on its widgets, and the
 * revision, the heading or the controller's metadata is read to see what was written and when.
 */
#include "WriterMenusTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "Kit/Controls/SVButton.h"
#include "Kit/Controls/SVCheckbox.h"
#include "Kit/Controls/SVTextField.h"
#include "Panes/Write/Writer.h"
#include "Panes/Write/WriterFormatSheets.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorFind.h"
#include "Editor/EditorRevisions.h"
#include "Editor/EditorStatistics.h"
#include "Editor/EditorTyping.h"
#include "Model/IntExt.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using WriterMenus::perform;

namespace {

// The header's or the footer's record of the shown revision, as (text, enabled); none without one.
std::optional<std::pair<QString, bool>> pageText(Revision &revision, bool header)
{
    // The record classes differ, so each has its own branch. A missing header record gives none;
    // the footer is not tried in its place.
    if (header) {
        if (PageHeader *record = revision.pageHeader())
            return std::pair(record->text(), record->enabled());
    } else if (PageFooter *record = revision.pageFooter()) {
        return std::pair(record->text(), record->enabled());
    }
    return std::nullopt;
}

int textWidth(const QWidget &widget, const QString &text)
{
    // Rounded up because widget widths are whole pixels: a text 81.2 wide needs 82, and a label of
    // 81 would cut it.
    return int(std::ceil(QFontMetricsF(widget.font()).horizontalAdvance(text)));
}

// Saves the menus of the menu bar that hold an item of the Write pane, validated as when they open.
QStringList saveWriteMenus(SVWindow &window, const Writer &writer, const QString &prefix)
{
    // The items the Write pane has registered decide which menus are saved, so no menu titles are
    // listed here.
    const QList<MenuItemId> items = WriterMenus::registeredItems(window, writer);
    QStringList saved;
    for (QAction *title : window.menuBar()->actions()) {
        QMenu *menu = title->menu();
        // An entry of the menu bar without a menu has nothing to save.
        if (!menu)
            continue;
        bool holdsWriteItem = false;
        for (MenuItemId item : items)
            holdsWriteItem = holdsWriteItem || menu->actions().contains(&window.menuAction(item));
        if (!holdsWriteItem)
            continue;
        // The menu is not popped up here, so its signals are sent by hand. This one must come
        // before the size is adjusted, as validation can change which entries show and how wide
        // they are; aboutToHide below completes the pair.
        Q_EMIT menu->aboutToShow();
        menu->adjustSize();
        // The mnemonic mark is dropped from the file name: a title "&View" would add "View" to the
        // prefix. A failed save leaves an empty string in the list, which the caller looks for.
        saved << saveScreen(*menu, prefix + title->text().remove(u'&'));
        Q_EMIT menu->aboutToHide();
    }
    return saved;
}

} // namespace

class FormatSheetsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageTextSheetShowsTheDefaultAndItsFirstKeystrokeMakesARecord_data()
    {
        QTest::addColumn<bool>("header");
        QTest::newRow("header") << true;
        QTest::newRow("footer") << false;
    }
    void aPageTextSheetShowsTheDefaultAndItsFirstKeystrokeMakesARecord()
    {
        QFETCH(bool, header);
        WriteWorld world;
        Writer &writer = *world.writer();
        Revision &revision = world.controller->revision();
        // Starting without a record matters, as the test is about the moment when one is made.
        QVERIFY(!pageText(revision, header));
        QVERIFY(perform(*world.window, header ? MenuItemId::menuPageHeader : MenuItemId::menuPageFooter));
        // The header and the footer dialog are different classes, so the cast to their shared base
        // gives both branches one type.
        PageTextDialog *sheet = header ? static_cast<PageTextDialog *>(writer.formatSheets().pageHeaderDialog.data())
                                       : writer.formatSheets().pageFooterDialog.data();
        QVERIFY(sheet && sheet->window && sheet->window->isVisible());
        QCOMPARE(sheet->window->windowModality(), Qt::WindowModal);
        const QString defaultText = header ? defaultHeader : defaultFooter;
        QCOMPARE(sheet->label->text(), defaultText);
        QVERIFY(!sheet->enabled->isChecked());
        // Opening the sheet shows the default text but must not write it into the revision.
        QVERIFY(!pageText(revision, header));
        QVERIFY(sheet->label->width() >= textWidth(*sheet->label, defaultHeader));
        saveScreen(*sheet->window, header ? u"FormatSheetPageHeader"_s : u"FormatSheetPageFooter"_s);

        QTest::keyClick(sheet->label, Qt::Key_X);
        // One key stores the whole shown text with the letter at its end, not the letter alone,
        // and the new record starts out disabled. The box then changes the flag and leaves the
        // text as it is.
        QCOMPARE(pageText(revision, header), std::optional(std::pair(defaultText + u"x"_s, false)));
        sheet->enabled->click();
        QCOMPARE(pageText(revision, header), std::optional(std::pair(defaultText + u"x"_s, true)));
        sheet->closeButton->click();
        QVERIFY(!sheet->window->isVisible());
        // A QPointer becomes null when its object is deleted. It is taken before the sheet is
        // opened again, so the check below can tell a replaced dialog from a reused one; the plain
        // pointer must not be used after that.
        const QPointer<PageTextDialog> first = sheet;

        // Opened again, the sheet shows the record.
        QVERIFY(perform(*world.window, header ? MenuItemId::menuPageHeader : MenuItemId::menuPageFooter));
        PageTextDialog *again = header ? static_cast<PageTextDialog *>(writer.formatSheets().pageHeaderDialog.data())
                                       : writer.formatSheets().pageFooterDialog.data();
        // The new sheet replaced the first one.
        QVERIFY(!first);
        // Text and flag now come from the record, since the default has neither the x nor the
        // tick.
        QCOMPARE(again->label->text(), defaultText + u"x"_s);
        QVERIFY(again->enabled->isChecked());
        again->close();
    }

    void theWatermarkSheetWritesNothingUntilEdited()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        // The document must start without a watermark, or the later checks that nothing was
        // written would mean nothing.
        QVERIFY(!controller.metadata(u"watermark"_s));
        QVERIFY(perform(*world.window, MenuItemId::menuWatermark));
        WatermarkDialog &sheet = *writer.formatSheets().watermarkDialog;
        QVERIFY(sheet.window->isVisible());
        QCOMPARE(sheet.label->text(), loc(LocalizedString::WRITE_WATERMARK_TITLE));
        QVERIFY(!sheet.enabled->isChecked());
        saveScreen(*sheet.window, u"FormatSheetWatermark"_s);
        // Settling first gives a delayed write the chance to happen, so the two checks below would
        // catch it.
        world.settle();
        QVERIFY(!controller.metadata(u"watermark"_s));
        QVERIFY(!controller.metadata(u"watermark-enabled"_s));

        QTest::keyClick(sheet.label, Qt::Key_S);
        // The expected text is spelled out, so it depends on the localized title being DRAFT in
        // the language the tests run in. The single key writes both entries: the text, and the
        // flag as false.
        QCOMPARE(controller.metadata(u"watermark"_s)->toString(), std::optional(u"DRAFTs"_s));
        QCOMPARE(controller.metadata(u"watermark-enabled"_s)->toBoolean(), std::optional(false));
        sheet.enabled->click();
        QCOMPARE(controller.metadata(u"watermark-enabled"_s)->toBoolean(), std::optional(true));
        world.settle();
        // The flag has to reach the appearance as well as the metadata.
        QVERIFY(controller.appearance().showWatermark());
        sheet.closeButton->click();
        QVERIFY(!sheet.window->isVisible());
    }

    void theWatermarkSheetShowsTheStoredWatermark()
    {
        WriteWorld::Options options;
        // A text unlike the default and a flag that is on, so neither can be mistaken for what an
        // untouched sheet shows.
        options.metadata.insert(u"watermark"_s, ArchiveValue(u"COPY 7"_s));
        options.metadata.insert(u"watermark-enabled"_s, ArchiveValue(true));
        WriteWorld world(options);
        world.writer()->setWatermark();
        const WatermarkDialog &sheet = *world.writer()->formatSheets().watermarkDialog;
        QCOMPARE(sheet.label->text(), u"COPY 7"_s);
        QVERIFY(sheet.enabled->isChecked());
    }

    void theWordCountHasFiveFixedRows()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        EditorController &controller = *world.controller;
        QVERIFY(perform(*world.window, MenuItemId::menuWordCount));
        WordCountDialog &sheet = *writer.formatSheets().wordCountDialog;
        QTableWidget &table = *sheet.table;
        QCOMPARE(table.rowCount(), 5);
        const LocalizedString names[] = {LocalizedString::WORD_COUNT_PAGES, LocalizedString::WORD_COUNT_WORDS,
                                         LocalizedString::WORD_COUNT_CHARACTERS_WITH_SPACES,
                                         LocalizedString::WORD_COUNT_SPACES, LocalizedString::WORD_COUNT_PARAGRAPHS};
        // In the order of the rows, like the names above. The numbers are kept from this moment,
        // because the end of the test changes the document and compares with them again.
        const qsizetype counts[] = {controller.statistics().numberOfPages(), controller.statistics().numberOfWords(),
                                    controller.statistics().numberOfCharacters(), controller.statistics().numberOfSpaces(),
                                    controller.statistics().numberOfParagraphs()};
        // The cells hold QLabel widgets and not table items, so they are reached through
        // cellWidget.
        const auto cell = [&table](int row, int column) { return qobject_cast<QLabel *>(table.cellWidget(row, column)); };
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(table.rowHeight(row), 27);
            QCOMPARE(cell(row, 0)->text(), loc(names[row]));
            QVERIFY(cell(row, 0)->alignment() & Qt::AlignRight);
            QCOMPARE(cell(row, 1)->text(), QString::number(counts[row]));
            // The first column has to be wide enough for the longest name, so it is measured
            // against the text of every row.
            QVERIFY(table.columnWidth(0) >= textWidth(*cell(row, 0), cell(row, 0)->text()));
        }
        // Five rows of 27 make 135, and the frame adds its width above and below: with a frame of
        // 1 the height is 137. No room is left for a header or a scroll bar.
        QCOMPARE(table.height(), 5 * 27 + 2 * table.frameWidth());
        saveScreen(*sheet.window, u"FormatSheetWordCount"_s);

        // The counts stay while the sheet is open.
        controller.find().goTo(1);
        controller.typing().insert(u"Seven more words in a new line. "_s);
        world.settle();
        // Makes sure that the typing did change the word count; otherwise the unchanged label in
        // the next check would prove nothing.
        QVERIFY(controller.statistics().numberOfWords() != counts[1]);
        QCOMPARE(cell(1, 1)->text(), QString::number(counts[1]));
    }

    void editNumberShowsTheNumberAndStoresTheTrimmedText_data()
    {
        QTest::addColumn<QString>("stored");
        // No value means the field is left alone, while an empty string means it is cleared. The
        // first two rows and the third differ in just this.
        QTest::addColumn<std::optional<QString>>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no number, OK untouched") << QString() << std::optional<QString>() << true << QString();
        QTest::newRow("a number, OK untouched") << u"12"_s << std::optional<QString>() << true << u"12"_s;
        QTest::newRow("emptied removes the number") << u"12"_s << std::optional(u""_s) << true << QString();
        // The blanks around the text go: " 7A " is stored as "7A". Letters are allowed in a
        // number.
        QTest::newRow("typed is trimmed") << QString() << std::optional(u" 7A "_s) << true << u"7A"_s;
        QTest::newRow("Cancel changes nothing") << u"12"_s << std::optional(u"13"_s) << false << u"12"_s;
    }
    void editNumberShowsTheNumberAndStoresTheTrimmedText()
    {
        QFETCH(QString, stored);
        QFETCH(std::optional<QString>, typed);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        WriteWorld world;
        Writer &writer = *world.writer();
        auto *heading = dynamic_cast<IntExt *>(WriterMenus::item(*world.controller, ItemType::intExt));
        QVERIFY(heading);
        heading->setNumber(stored);
        world.settle();
        // A click on the heading's number opens the sheet.
        writer.sceneNumberClicked(*heading);
        EditNumberDialog &sheet = *writer.formatSheets().editNumberDialog;
        // The sheet has to edit the clicked heading itself, as the checks at the end read the
        // number from that item.
        QCOMPARE(&sheet.intExt(), heading);
        QVERIFY(sheet.window->isVisible());
        QCOMPARE(sheet.startingNumber->text(), stored);
        QCOMPARE(sheet.startingNumber->placeholderText(), u"?"_s);
        // The picture shows the empty field with its placeholder, so rows that start with a number
        // do not save one.
        if (stored.isEmpty())
            saveScreen(*sheet.window, u"FormatSheetEditNumber"_s);
        if (typed)
            sheet.startingNumber->setText(*typed);
        (ok ? sheet.okButton : sheet.closeButton)->click();
        QVERIFY(!sheet.window->isVisible());
        QCOMPARE(heading->number(), expected);
        // QCOMPARE treats a null and an empty string as equal, so this line is what tells a
        // removed number from one stored as an empty text.
        QCOMPARE(heading->number().isNull(), expected.isNull());
    }

    void theContinuationBoxesEnableTheirFields()
    {
        WriteWorld world;
        Writer &writer = *world.writer();
        Revision &revision = world.controller->revision();
        // One flag is on and the other off, so that the sheet opens with one box ticked and one
        // clear, and both directions can be tested by a click.
        revision.setShowPersonaContd(true);
        revision.setShowContd(false);
        revision.setPersonaContd(u"(CONT'D)"_s);
        revision.setMore(u"(MORE)"_s);
        revision.setContd(u"(CONT'D)"_s);
        world.settle();
        QVERIFY(perform(*world.window, MenuItemId::menuMoreAndContds));
        EditMoreAndContds &sheet = *writer.formatSheets().editMoreAndContds;
        QVERIFY(sheet.window->isVisible());
        QVERIFY(sheet.showCharsContds->isChecked());
        QVERIFY(!sheet.showMoreAndContds->isChecked());
        QCOMPARE(sheet.charContds->text(), u"(CONT'D)"_s);
        QCOMPARE(sheet.mores->text(), u"(MORE)"_s);
        QVERIFY(sheet.charContds->isEnabled());
        // One box governs two fields: the texts for a broken speech are enabled or disabled
        // together.
        QVERIFY(!sheet.mores->isEnabled() && !sheet.contds->isEnabled());
        saveScreen(*sheet.window, u"FormatSheetMoreAndContds"_s);

        // Each click has to change two things at once, the fields in the sheet and the flag in the
        // revision, without waiting for the sheet to be confirmed.
        sheet.showCharsContds->click();
        QVERIFY(!sheet.charContds->isEnabled());
        QVERIFY(!revision.showPersonaContd());
        sheet.showMoreAndContds->click();
        QVERIFY(sheet.mores->isEnabled() && sheet.contds->isEnabled());
        QVERIFY(revision.showContd());
        sheet.mores->setFocus(Qt::OtherFocusReason);
        // With the old text selected, typing replaces it; otherwise "(MEHR)" would be added to
        // "(MORE)".
        sheet.mores->selectAll();
        QTest::keyClicks(sheet.mores, u"(MEHR)"_s);
        // Return is pressed before the revision is read, so the test asks for the text to be
        // stored on Return, not after each letter.
        QTest::keyClick(sheet.mores, Qt::Key_Return);
        QCOMPARE(revision.more(), u"(MEHR)"_s);

        // Cancel keeps what was applied.
        sheet.cancel->click();
        QVERIFY(!sheet.window->isVisible());
        // Settling gives a late undo the chance to run before the three values are read again.
        world.settle();
        QVERIFY(!revision.showPersonaContd());
        QVERIFY(revision.showContd());
        QCOMPARE(revision.more(), u"(MEHR)"_s);
    }

    void theWriteMenusAreRendered_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("olderRevision");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("screenplay") << u"Screenplay"_s << false << u"WriteMenusScreenplay"_s;
        QTest::newRow("book, older revision") << u"Novel"_s << true << u"WriteMenusBookOlderRevision"_s;
    }
    void theWriteMenusAreRendered()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, olderRevision);
        QFETCH(QString, prefix);
        // The row for the older revision passes 2 where the other passes 1, and then steps back
        // once, so the window shows a revision that is not the latest when the menus are saved.
        WriteWorld world(WriterMenus::lastOf(olderRevision ? 2 : 1, templateName));
        if (olderRevision) {
            QVERIFY(world.controller->revisions().previousRevision().ok());
            world.settle();
        }
        const QStringList saved = saveWriteMenus(*world.window, *world.writer(), prefix);
        // Both templates must give five menus with Write items; moving such items into or out of a
        // menu can change this number.
        QCOMPARE(saved.size(), 5);
        // An empty name stands for a picture that could not be written.
        QVERIFY(!saved.contains(QString()));
        // Scene Numbers is hidden in a book, Insert Table of Contents in a screenplay.
        QCOMPARE(world.window->menuAction(MenuItemId::menuInsertTOC).isVisible(), templateName == u"Novel"_s);
    }
};

STORVANE_QTEST(FormatSheetsTest)

#include "FormatSheetsTest.moc"
