/*
 * Drives printing and PDF export of a script from the dialog down to the finished file. Each case
 * builds its own PrintingWorld, so no document state passes from one case to the next. Choices
 * reach the print view either through clicks in the print panel's accessory or through the
 * arguments of doPrint, and the resulting page set is compared with one worked out from the model.
 * Files go to temporary folders and are read back with QPdfDocument, where text, positions, fonts
 * and rendered pixels are checked. A few cases also save pictures for people to look at.
 */
#include "PrintingTestSupport.h"
#include "StorvaneTestPaths.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorSelecting.h"
#include "Editor/EditorStoryBible.h"
#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"
#include "EditorView/PageView.h"
#include "EditorView/Printing/PrintAccessoryController.h"
#include "EditorView/Printing/PrintOperation.h"
#include "EditorView/Printing/PrintPanel.h"
#include "EditorView/Printing/PrintView.h"
#include "EditorView/Printing/PrintingDataSource.h"
#include "EditorView/Printing/WriterPrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Which choice of the accessory a case makes.
enum class Choice { everything, onlyChanges, allCharacters, oneCharacter, noCharacter };

// Turns pages into one-based numbers, so a page whose managedNumber is 0 appears as 1. Comparing
// these instead of pointers makes a failed comparison readable.
std::vector<int> numbersOf(const std::vector<Page *> &pages)
{
    std::vector<int> numbers;
    for (const Page *page : pages)
        numbers.push_back(int(page->managedNumber()) + 1);
    return numbers;
}

// Joins the numbers into one string such as "2 3", which QCOMPARE prints in full when two page
// sets differ; an empty set gives an empty string.
QString numbersText(const std::vector<int> &numbers)
{
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return out.join(u' ');
}

// A click on the button's indicator (its label may be narrower than the button).
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Makes the choice through the real widgets, so the accessory's own signal handling is part of
// what is tested. The third radio button selects every row by itself, which is why allCharacters
// needs no more than the click, while the next two cases narrow that selection afterwards.
void choose(PrintAccessoryController &accessory, Choice choice)
{
    switch (choice) {
    case Choice::everything:
        click(accessory.everythingRadioButton);
        break;
    case Choice::onlyChanges:
        click(accessory.onlyChangesRadioButton);
        break;
    case Choice::allCharacters:
        click(accessory.onlyTheseRadioButton);
        break;
    case Choice::oneCharacter:
        click(accessory.onlyTheseRadioButton);
        // Replaces the full selection left by the click with row 0, the same character that
        // firstCharacter returns. The radio click has to come first because the table is disabled
        // until then.
        accessory.chosenCharacters->selectRow(0);
        break;
    case Choice::noCharacter:
        click(accessory.onlyTheseRadioButton);
        accessory.chosenCharacters->clearSelection();
        break;
    }
}

// The first character of the accessory's table (sorted by name) alone.
std::vector<Charakter *> firstCharacter(PrintAccessoryController &accessory)
{
    // Needs at least one character in the table, since front() on an empty vector is undefined.
    return {accessory.printingDataSource->all.front()};
}

// The bounds of the first occurrence of the word on the page; empty when it is not there.
QRectF boundsOf(QPdfDocument &document, int page, const QString &word)
{
    // The search ignores case, so a word that is stored in one case and drawn in another is still
    // found. The offset in the page's full text is the index that getSelectionAtIndex expects.
    const qsizetype at = document.getAllText(page).text().indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return document.getSelectionAtIndex(page, int(at), int(word.size())).boundingRectangle();
}

// The parent owns the document, so the caller must not delete it. The result of loading is not
// returned: callers notice a failure through the status or the page count.
QPdfDocument *loadPdf(const QString &path, QObject *parent)
{
    auto *document = new QPdfDocument(parent);
    document->load(path);
    return document;
}

} // namespace

// The cases hand "this" to loadPdf, so the PDF documents they open live as long as the test
// object, beyond the temporary folder of the case that wrote the file.
class PrintingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page set of each choice of the accessory, with pages 2 and 3 marked as changed; Print is
    // enabled exactly when there is a page to print.
    void theAccessoryChoosesThePageSet_data()
    {
        // The choice travels as an int and is cast back to Choice in the test. The row without
        // marked pages covers the empty result of "only changes", as "none selected" does for
        // characters.
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("starred");
        QTest::newRow("everything") << int(Choice::everything) << true;
        QTest::newRow("only changes") << int(Choice::onlyChanges) << true;
        QTest::newRow("only changes, none marked") << int(Choice::onlyChanges) << false;
        QTest::newRow("characters, all selected") << int(Choice::allCharacters) << true;
        QTest::newRow("characters, one selected") << int(Choice::oneCharacter) << true;
        QTest::newRow("characters, none selected") << int(Choice::noCharacter) << true;
    }
    void theAccessoryChoosesThePageSet()
    {
        QFETCH(int, choice);
        QFETCH(bool, starred);
        PrintingWorld world(6);
        const std::vector<Page *> chain = world.chain();
        QVERIFY(chain.size() >= 5);
        if (starred) {
            // Index 1 and index 2 are pages 2 and 3. They are starred for the revision being
            // shown, and before the panel opens, so the panel's first page set is already made
            // with the marks in place.
            chain[1]->addToStarred(world.controller().rootItem().firstChild(), &world.controller().revision());
            chain[2]->addToStarred(world.controller().rootItem().firstChild(), &world.controller().revision());
        }
        PrintPanel *panel = world.openPrintPanel();
        QVERIFY(panel);
        PrintAccessoryController &accessory = panel->accessory();
        QCOMPARE(world.printing->printAccessoryController.data(), &accessory);
        QCOMPARE(accessory.printingDataSource->numberOfRows(), int(world.controller().storyBible().allCharacters().size()));
        // With a single character, "all selected" and "one selected" would give the same pages and
        // the cases could not be told apart.
        QVERIFY(accessory.printingDataSource->numberOfRows() >= 2);
        choose(accessory, Choice(choice));

        // The expected pages come from the chain and the page queries, not from the print view, so
        // the view is compared with an independent answer.
        std::vector<Page *> expected;
        switch (Choice(choice)) {
        case Choice::everything:
            expected = chain;
            break;
        case Choice::onlyChanges:
            // Without marks the expected list stays empty, which further down means a range of
            // length 0 and a disabled Print button.
            if (starred)
                expected = {chain[1], chain[2]};
            break;
        case Choice::allCharacters:
            expected = world.controller().pageQueries().allPages(accessory.printingDataSource->all);
            break;
        case Choice::oneCharacter:
            expected = world.controller().pageQueries().allPages(firstCharacter(accessory));
            // Guards the case itself: if this character were on every page, a view that ignored
            // the selection would pass too.
            QVERIFY2(!expected.empty() && expected.size() < chain.size(), "one character is on some pages only");
            break;
        case Choice::noCharacter:
            break;
        }
        PrintView &view = *world.printing->printView;
        QCOMPARE(numbersText(numbersOf(view.allPages())), numbersText(numbersOf(expected)));
        // Page ranges count from 1 even when nothing is to be printed: two changed pages give
        // location 1 and length 2, an empty set gives location 1 and length 0.
        QCOMPARE(view.knowsPageRange().location, 1);
        QCOMPARE(view.knowsPageRange().length, int(expected.size()));
        QCOMPARE(panel->printButton().isEnabled(), !expected.empty());
        // Every printed page has its view by now.
        for (int n = 1; n <= int(expected.size()); ++n)
            QVERIFY(view.rectForPage(n).has_value());
        // Numbers outside 1 to the page count have no rectangle. For an empty set this checks 0
        // and 1.
        QVERIFY(!view.rectForPage(0));
        QVERIFY(!view.rectForPage(int(expected.size()) + 1));
        panel->close();
    }

    // Page n's rectangle is its view's origin plus (25, 25), the page less 50 points each way.
    void theRectangleOfAPageIsItsPrintableArea()
    {
        PrintingWorld world(3);
        // No characters, no restriction to changes and no file name: the job covers the whole
        // script and keeps the printer's own output.
        std::unique_ptr<PrintOperation> operation = world.printing->doPrint({}, false, std::nullopt);
        PrintView &view = operation->printView();
        const std::vector<Page *> chain = world.chain();
        QCOMPARE(view.knowsPageRange().length, int(chain.size()));
        for (int n = 1; n <= int(chain.size()); ++n) {
            Page &page = *chain[std::size_t(n - 1)];
            PageView *pageView = view.viewFor(page);
            QVERIFY(pageView);
            const QSizeF size = page.size();
            // The page views are stacked from top to bottom without gaps. For pages of 612 by 792
            // points, page 2 has its frame at (0, 792), so its rectangle starts at (25, 817) and
            // measures 562 by 742.
            const QRect frame(0, int((n - 1) * size.height()), int(size.width()), int(size.height()));
            QCOMPARE(pageView->geometry(), frame);
            QCOMPARE(*view.rectForPage(n), QRectF(QPointF(pageView->geometry().topLeft()) + QPointF(25, 25),
                                                  QSizeF(size.width() - 50, size.height() - 50)));
        }
        // Holds because the pages share one height; the stack is as high as the number of pages
        // times the first page's height.
        QCOMPARE(view.totalSize()->height(), double(chain.size()) * chain.front()->size().height());
    }

    // The view follows the controller while the job lives and leaves it afterwards; a page of another
    // revision loses its view, one without a view is ignored.
    void theViewFollowsTheControllerForTheJobOnly()
    {
        PrintingWorld world(3);
        // Declared outside the block so that its address can still be compared after the
        // operation, and the view with it, is gone.
        PrintView *view = nullptr;
        {
            std::unique_ptr<PrintOperation> operation = world.printing->doPrint({}, false, std::nullopt);
            view = &operation->printView();
            QVERIFY(world.controller().delegates().contains(*view));
            Page &second = *world.chain()[1];
            const std::size_t before = view->pageViews().size();
            view->removeIfNotInWrongRevision(second); // of the shown revision: stays
            QCOMPARE(view->pageViews().size(), before);
            QVERIFY(view->viewFor(second));
            // The printing object refers to the view of the running job but does not keep it
            // alive, as the null check after the block shows.
            QCOMPARE(world.printing->printView.data(), view);
        }
        QVERIFY(world.printing->printView.isNull());
        const auto delegates = world.controller().delegates().allDelegates();
        // By now the pointer no longer refers to a living view. It serves purely as an identity to
        // search for among the delegates and must not be dereferenced here.
        QVERIFY(std::none_of(delegates.begin(), delegates.end(),
                             [view](EditorDelegate *each) { return each->editorDelegateId() == view; }));
    }

    // Pages of another revision lose their views as they are reported, and get none; the pages of the
    // revision shown instead get theirs.
    void theViewKeepsToTheShownRevision()
    {
        PrintingWorld world(3, 1);
        EditorController &controller = world.controller();
        std::unique_ptr<PrintOperation> operation = world.printing->doPrint({}, false, std::nullopt);
        PrintView &view = operation->printView();
        // Taken before the revision changes, because chain() gives other pages afterwards and the
        // old ones are needed to report them to the view.
        const std::vector<Page *> printed = world.chain();
        QCOMPARE(view.pageViews().size(), printed.size());
        Revision &printedRevision = controller.revision();
        // Picks a revision other than the printed one: the first in the context, or the last when
        // the first is the one being shown. The check below fails if both are the same.
        Revision *other = Revision::first(*controller.objectContext());
        if (other == &printedRevision)
            other = Revision::last(*controller.objectContext());
        QVERIFY(other && other != &printedRevision);
        controller.set(*other);
        world.settle();
        QVERIFY(&controller.revision() != &printedRevision);
        // Reports the old revision's pages as modified, which makes the view compare each page's
        // revision with the shown one and drop the views that no longer belong.
        for (Page *page : printed)
            view.modified(*page);
        for (Page *page : printed) {
            QVERIFY(!view.viewFor(*page));
            view.modified(*page); // without a view: ignored
            QVERIFY(!view.viewFor(*page));
        }
        const std::vector<Page *> shown = world.chain();
        for (Page *page : shown)
            view.modified(*page);
        // Equal counts show that no view of the old revision is left over beside the new ones.
        QCOMPARE(view.pageViews().size(), shown.size());
        for (PageView *pageView : view.pageViews())
            QCOMPARE(pageView->page().revision(), &controller.revision());
        // The page list is cleared before it is asked for, so that allPages answers for the
        // revision shown now and not for the one the job began with.
        view.clearPageCache();
        QCOMPARE(view.allPages(), shown);
    }

    // Each radio click and each selection change toggles "changed" and redraws the preview; a reset
    // clears the choice and only the third button enables the table, with every row selected.
    void radiosResetAndToggleChanged()
    {
        PrintingWorld world(4);
        PrintPanel *panel = world.openPrintPanel();
        QVERIFY(panel);
        PrintAccessoryController &accessory = panel->accessory();
        PrintView &view = *world.printing->printView;
        // Both spies must exist before the first click, since they count from the moment they are
        // connected.
        QSignalSpy toggles(&accessory, &PrintAccessoryController::changedToggled);
        QSignalSpy previews(&panel->preview(), &QPrintPreviewWidget::paintRequested);
        QCOMPARE(PrintAccessoryController::keyPathsForValuesAffectingPreview(), QStringList{u"changed"_qs});
        QVERIFY(accessory.everythingRadioButton->isChecked());
        QVERIFY(!accessory.chosenCharacters->isEnabled());

        click(accessory.onlyTheseRadioButton);
        QVERIFY(accessory.chosenCharacters->isEnabled());
        const int rows = accessory.printingDataSource->numberOfRows();
        // One click on the third button selects the whole table, and the view's list of characters
        // has to follow with the same number of entries.
        QCOMPARE(int(accessory.chosenCharacters->selectionModel()->selectedRows().size()), rows);
        QCOMPARE(int(view.onlyPagesWithTheseCharacters.size()), rows);
        // The click may toggle more than once, for the button and for the selection it makes, so a
        // lower bound is checked here and the later counts are measured from the number reached.
        const qsizetype afterThese = toggles.size();
        QVERIFY(afterThese >= 1);

        // Selecting one row replaces the full selection, so the view must end up with exactly the
        // second character and not with an addition to the earlier list.
        accessory.chosenCharacters->selectRow(1);
        QCOMPARE(view.onlyPagesWithTheseCharacters, std::vector<Charakter *>{accessory.printingDataSource->all[1]});
        QVERIFY(toggles.size() > afterThese);

        const qsizetype beforeChanges = toggles.size();
        const bool changedBefore = accessory.changed();
        click(accessory.onlyChangesRadioButton);
        // One toggle is expected although the reset also empties the table's selection, so
        // clearing the rows during a reset must not count as a change of its own. An odd number of
        // toggles is also what makes the flag differ in the next check.
        QCOMPARE(toggles.size(), beforeChanges + 1);
        QCOMPARE(accessory.changed(), !changedBefore);
        QVERIFY(view.onlyPagesWithChanges);
        QVERIFY(view.onlyPagesWithTheseCharacters.empty());
        QVERIFY(!accessory.chosenCharacters->isEnabled());
        QVERIFY(accessory.chosenCharacters->selectionModel()->selectedRows().isEmpty());

        // The same choice again still toggles, so the preview is drawn even when the pages stay.
        click(accessory.everythingRadioButton);
        // This button is already checked, so the click changes no state and still has to toggle.
        // One click on "only changes" and two here make the three toggles compared below.
        click(accessory.everythingRadioButton);
        QCOMPARE(toggles.size(), beforeChanges + 3);
        QVERIFY(!view.onlyPagesWithChanges);
        // A lower bound, because the preview widget may ask for painting for reasons of its own,
        // but no toggle may go without a redraw.
        QVERIFY(previews.size() >= toggles.size());
        panel->close();
    }

    // The character table shows the canonized names, not editable.
    void theTableShowsCanonizedNames()
    {
        PrintingWorld world(2);
        const std::vector<Charakter *> cast = world.controller().storyBible().allCharacters();
        // Built straight from the cast without a panel. The loop relies on the source keeping the
        // order of the vector it is given, row for row.
        PrintingDataSource source(cast);
        QCOMPARE(source.rowCount(), int(cast.size()));
        for (int row = 0; row < source.rowCount(); ++row) {
            const QModelIndex index = source.index(row, 0);
            QCOMPARE(source.data(index).toString(), cast[std::size_t(row)]->canonized());
            QVERIFY(!(source.flags(index) & Qt::ItemIsEditable));
        }
    }

    // Print: the printer's dialog, then the job on its printer, only the chosen pages.
    void printingPrintsTheChosenPagesOnThePrinter()
    {
        PrintingWorld world(5);
        QTemporaryDir folder;
        const QString file = folder.filePath(u"printed.pdf"_qs);
        // Stays at -1 if the print hook is not called, which cannot match a page count.
        int offered = -1;
        // Stands in for the printer's dialog, which would otherwise wait for a user. Returning
        // true accepts it, and the settings made on the printer here send the job to a PDF file
        // that can be read back.
        world.printing->panels.print = [&](QPrinter &printer, int pages, QWidget *) {
            offered = pages;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        };
        PrintPanel *panel = world.openPrintPanel();
        QVERIFY(panel);
        choose(panel->accessory(), Choice::oneCharacter);
        // Worked out before Print is pressed, because it reads the accessory of a panel that is
        // expected to go away afterwards.
        const std::vector<Page *> expected = world.controller().pageQueries().allPages(firstCharacter(panel->accessory()));
        QTest::mouseClick(&panel->printButton(), Qt::LeftButton);
        QCOMPARE(offered, int(expected.size()));
        QPdfDocument *pdf = loadPdf(file, this);
        QCOMPARE(pdf->pageCount(), int(expected.size()));
        for (int page = 0; page < pdf->pageCount(); ++page) {
            // The ends of the laid-out page serve as its fingerprint: their text must be on the
            // sheet at the same position in the job. Both sides pass through squeezed, so they are
            // compared in the same form.
            for (const LaidOutLine &line : pageEnds(world.controller(), *expected[std::size_t(page)]))
                QVERIFY2(squeezed(pdf->getAllText(page).text()).contains(squeezed(line.text)), qPrintable(line.text));
        }
        // Lets pending close and delete events run. The panel may then be gone or merely hidden;
        // both count as closed.
        QApplication::processEvents();
        QVERIFY(!world.window().findChild<PrintPanel *>() || !world.window().findChild<PrintPanel *>()->isVisible());
    }

    // The printer of a job starts from the document's print settings; absent ones keep the printer's.
    void thePrinterIsSeededFromThePrintSettings_data()
    {
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<int>("copies");
        // In this column -1 means that no collate setting is stored, just as 0 in "copies" means
        // that no number of copies is stored.
        QTest::addColumn<int>("collate");
        QTest::addColumn<QSizeF>("sheet");
        QTest::addColumn<int>("expectedCopies");
        QTest::newRow("A4, three collated copies") << QSizeF(595, 842) << 3 << 1 << QSizeF(595, 842) << 3;
        QTest::newRow("landscape letter, one copy") << QSizeF(792, 612) << 1 << 0 << QSizeF(792, 612) << 1;
        QTest::newRow("no copies stored") << QSizeF(612, 792) << 0 << -1 << QSizeF(612, 792) << 1;
    }
    void thePrinterIsSeededFromThePrintSettings()
    {
        QFETCH(QSizeF, paper);
        QFETCH(int, copies);
        QFETCH(int, collate);
        QFETCH(QSizeF, sheet);
        QFETCH(int, expectedCopies);
        PrintingWorld world(1);
        PrintInfo &settings = world.controller().packageManager().metadata()->printInfo();
        // Starts from an empty PrintInfo, so that values already in the package cannot stand in
        // for the ones a row leaves out.
        settings = PrintInfo();
        settings.paperSize = paper;
        // Derived from the paper's shape: 792 by 612 is wider than high and becomes landscape, 595
        // by 842 becomes portrait.
        settings.orientation =
            paper.width() > paper.height() ? PrintOrientation::landscape : PrintOrientation::portrait;
        if (copies > 0)
            settings.copies = copies;
        if (collate >= 0)
            settings.mustCollate = collate == 1;
        std::unique_ptr<PrintOperation> operation = world.printing->doPrint({}, false, std::nullopt);
        QPrinter &printer = operation->printer();
        // The full rectangle takes the orientation into account, so landscape letter is expected
        // as 792 by 612. A difference below one point is allowed because page sizes pass through
        // rounding.
        const QSizeF laidOut = printer.pageLayout().fullRect(QPageLayout::Point).size();
        QVERIFY2(std::abs(laidOut.width() - sheet.width()) < 1 && std::abs(laidOut.height() - sheet.height()) < 1,
                 qPrintable(u"%1 x %2"_qs.arg(laidOut.width()).arg(laidOut.height())));
        QCOMPARE(printer.copyCount(), expectedCopies);
        if (collate >= 0)
            QCOMPARE(printer.collateCopies(), collate == 1);
        // At 72 dots per inch one device unit is one point, the unit in which the pages are
        // measured.
        QCOMPARE(printer.resolution(), 72);
    }

    // Export PDF: one PDF page per page, of the paper's size, with page N's text where the page shows it,
    // every font embedded.
    void theExportedPdfIsThePagesAsOnScreen()
    {
        PrintingWorld world(6);
        QTemporaryDir folder;
        const QString file = folder.filePath(u"script.pdf"_qs);
        const Result<void, Failure> written = world.printing->exportPDF(file);
        QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error().message()));
        // Hidden files are listed as well, so a temporary file left beside the finished PDF would
        // be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"script.pdf"_qs});

        const std::vector<Page *> chain = world.chain();
        QPdfDocument *pdf = loadPdf(file, this);
        QCOMPARE(pdf->status(), QPdfDocument::Status::Ready);
        // The pages as the page drawing makes them for output, whole and at their own origin.
        EditorController &controller = world.controller();
        // Builds a second PDF of the same pages directly from the page drawing, without print view
        // or printer. It provides the positions that the exported sheets are measured against.
        PageDrawing drawing(controller.proxies(), controller.textRenderer(), controller.revision(),
                            controller.appearance().pageDrawingSettings());
        QBuffer drawnPages;
        QVERIFY(drawnPages.open(QIODevice::WriteOnly));
        QVERIFY(writePdf(drawnPages, drawing, chain, QString()).ok());
        drawnPages.close();
        // Closing and reopening puts the buffer back at its first byte, where the reader has to
        // begin.
        QVERIFY(drawnPages.open(QIODevice::ReadOnly));
        auto *reference = new QPdfDocument(this);
        reference->load(&drawnPages);
        QCOMPARE(reference->pageCount(), int(chain.size()));
        QCOMPARE(pdf->pageCount(), int(chain.size()));
        const QSizeF paper(world.controller().paperWidthPts(), world.controller().paperHeightPts());
        for (int n = 0; n < pdf->pageCount(); ++n) {
            QVERIFY(std::abs(pdf->pagePointSize(n).width() - paper.width()) < 0.5);
            QVERIFY(std::abs(pdf->pagePointSize(n).height() - paper.height()) < 0.5);
            const QString text = pdf->getAllText(n).text();
            const std::vector<LaidOutLine> ends = pageEnds(world.controller(), *chain[std::size_t(n)]);
            // Without this check a page with no lines would pass the loop below without anything
            // having been compared.
            QVERIFY(!ends.empty());
            for (const LaidOutLine &line : ends) {
                QVERIFY2(squeezed(text).contains(squeezed(line.text)),
                         qPrintable(u"page %1: %2"_qs.arg(n + 1).arg(line.text)));
            }
            // The first line lies on the printed sheet where the page drawing puts it on the page.
            const QString first = ends.front().text.section(u' ', 0, 0);
            const QRectF printed = boundsOf(*pdf, n, first);
            const QRectF drawn = boundsOf(*reference, n, first);
            QVERIFY2(!printed.isEmpty() && !drawn.isEmpty(), qPrintable(first));
            // Left and top may differ by less than half a point from the reference, which would
            // expose a shift by the 25-point border.
            QVERIFY2(std::abs(printed.left() - drawn.left()) < 0.5 && std::abs(printed.top() - drawn.top()) < 0.5,
                     qPrintable(u"page %1: %2 printed at (%3, %4), drawn at (%5, %6)"_qs.arg(n + 1).arg(first)
                                    .arg(printed.left()).arg(printed.top()).arg(drawn.left()).arg(drawn.top())));
        }
        // The second sheet as a PDF reader shows it, for people to look at.
        const QImage sheet = pdf->render(1, pdf->pagePointSize(1).toSize());
        const QDir screens(STORVANE_SCREENS_DIR);
        // Creates the screens folder itself when it does not exist yet, since saving an image does
        // not create folders.
        QVERIFY(screens.mkpath(u"."_qs));
        QVERIFY(sheet.save(screens.filePath(u"PrintPdfPage2.png"_qs)));
        const FontEmbedding fonts = fontEmbedding(fileBytes(file));
        // At least one font descriptor must be found, otherwise zero fonts without a file would
        // hold for a PDF in which no font was recognised at all.
        QVERIFY(fonts.descriptors >= 1);
        QCOMPARE(fonts.withoutFile, 0);
    }

    // Each sheet shows its page without the 25-point border: a revision band drawn from the paper's
    // edge is cut there and goes on where it lies on the page.
    void theSheetIsThePageWithoutItsBorder()
    {
        PrintingWorld world(2);
        EditorController &controller = world.controller();
        controller.revision().setShow(true);
        controller.revision().setColor(3);
        Page &first = *world.chain().front();
        // Only the first page is starred, so the job restricted to changes consists of that single
        // page, as the page count below confirms.
        first.addToStarred(controller.rootItem().firstChild(), &controller.revision());
        QTemporaryDir folder;
        const QString file = folder.filePath(u"banded.pdf"_qs);
        std::unique_ptr<PrintOperation> operation = world.printing->doPrint({}, true, file);
        QVERIFY(operation->run().ok());
        QPdfDocument *pdf = loadPdf(file, this);
        QCOMPARE(pdf->pageCount(), 1);
        // Rendering at the page's size in points makes one pixel one point, so the coordinates
        // below can be read as distances on the paper.
        const QSize size = pdf->pagePointSize(0).toSize();
        const QImage sheet = pdf->render(0, size);
        // Paper is white or, where the reader leaves it, transparent.
        const auto white = [&](int x, int y) {
            const QColor colour = sheet.pixelColor(x, y);
            return colour.alpha() == 0 || colour == QColor(Qt::white);
        };
        const int middle = size.height() / 2;
        // The band is 57.6 points wide at both edges.
        const std::pair<int, bool> columns[] = {{5, true},  {20, true},  {30, false},
                                                {50, false}, {65, true},  {size.width() - 50, false},
                                                {size.width() - 30, false}, {size.width() - 20, true}};
        // On the left, x 5 and 20 lie in the unprinted border, 30 and 50 between 25 and 57.6 in
        // the band, and 65 beyond it. On a sheet 612 wide the right band begins at 554.4 and is
        // cut at 587, so 562 and 582 are coloured and 592 is white.
        for (const auto &[x, expectWhite] : columns)
            QVERIFY2(white(x, middle) == expectWhite, qPrintable(u"x %1"_qs.arg(x)));
        // Above and below the printable area nothing is printed, not even the band.
        QVERIFY(white(40, 10));
        // Column 40 lies inside the band, so white at a distance of 10 from the top and bottom
        // comes from the cut border. Row 30 on the next line is just past the 25 points and must
        // show the band again.
        QVERIFY(white(40, size.height() - 10));
        QVERIFY(!white(40, 30));
    }

    // A job restricted to changes or to characters writes those pages only.
    void theRestrictionIsKeptInTheFile_data()
    {
        QTest::addColumn<bool>("onlyChanges");
        QTest::newRow("only changes") << true;
        QTest::newRow("one character") << false;
    }
    void theRestrictionIsKeptInTheFile()
    {
        QFETCH(bool, onlyChanges);
        PrintingWorld world(6);
        const std::vector<Page *> chain = world.chain();
        // The fourth page is starred in both rows. In the character row the mark must have no
        // influence, because the job is not restricted to changes there.
        chain[3]->addToStarred(world.controller().rootItem().firstChild(), &world.controller().revision());
        std::vector<Charakter *> characters;
        std::vector<Page *> expected{chain[3]};
        if (!onlyChanges) {
            characters = {world.controller().storyBible().allCharacters().front()};
            expected = world.controller().pageQueries().allPages(characters);
            // Ensures that the character's pages are a real part of the script, so that a job
            // printing everything would fail the count.
            QVERIFY(!expected.empty() && expected.size() < chain.size());
        }
        QTemporaryDir folder;
        const QString file = folder.filePath(u"part.pdf"_qs);
        std::unique_ptr<PrintOperation> operation = world.printing->doPrint(characters, onlyChanges, file);
        const Result<void, Failure> written = operation->run();
        QVERIFY(written.ok());
        QPdfDocument *pdf = loadPdf(file, this);
        QCOMPARE(pdf->pageCount(), int(expected.size()));
        for (int n = 0; n < pdf->pageCount(); ++n) {
            for (const LaidOutLine &line : pageEnds(world.controller(), *expected[std::size_t(n)]))
                QVERIFY(squeezed(pdf->getAllText(n).text()).contains(squeezed(line.text)));
        }
    }

    // A target that cannot be written gives an alert with the reason and leaves no file; an older file
    // at the target stays.
    void anUnwritableTargetAlertsAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("target");
        // The first target lies in a directory that does not exist, the second is itself an
        // existing directory; neither can be opened as a file.
        QTest::newRow("missing folder") << u"missing/script.pdf"_qs;
        QTest::newRow("a folder") << u"folder"_qs;
    }
    void anUnwritableTargetAlertsAndLeavesNothing()
    {
        QFETCH(QString, target);
        PrintingWorld world(2);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(u"folder"_qs));
        // Includes hidden entries and folders, so that any remains of a failed export directly in
        // the folder change the listing.
        const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        const QStringList before = QDir(folder.path()).entryList(everything);
        const Result<void, Failure> written = world.printing->exportPDF(folder.filePath(target));
        QVERIFY(!written.ok());
        QVERIFY(!written.error().message().isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(everything), before);
        // The listing above does not look inside subfolders, so the directory used as a target is
        // checked separately.
        QVERIFY(QDir(folder.filePath(u"folder"_qs)).isEmpty());
        // The alert is found after exportPDF has returned, so it must be shown without blocking
        // the caller, and as a child of the window.
        QMessageBox *alert = world.window().findChild<QMessageBox *>();
        QVERIFY(alert);
        QCOMPARE(alert->informativeText(), written.error().message());
        alert->close();
    }

    // An older file at the target is replaced as a whole and keeps its permissions.
    void anOlderFileIsReplaced()
    {
        PrintingWorld world(2);
        QTemporaryDir folder;
        const QString target = folder.filePath(u"script.pdf"_qs);
        {
            // The inner block closes the old file, and so writes out its contents, before the
            // permissions are set and the export replaces it.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file");
        }
        // Owner read and write plus group read differ from the usual defaults, so a newly created
        // file that did not take over the old permissions would be noticed.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(target, permissions));
        QVERIFY(world.printing->exportPDF(target).ok());
        QVERIFY(fileBytes(target).startsWith("%PDF-"));
        // QFileInfo also reports flags for the current user, which setPermissions was not given.
        // The mask keeps just the owner, group and other bits for the comparison.
        const QFile::Permissions unixBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                            | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(QFileInfo(target).permissions() & unixBits, permissions);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"script.pdf"_qs});
    }

    // Export PDF asks for the file in a window-modal dialog named after the document.
    void exportAsksForAFileNamedAfterTheDocument()
    {
        PrintingWorld world(2);
        world.controller().displayName = u"Lighthouse"_qs;
        QTemporaryDir folder;
        // Without a path the export opens its dialog and returns at once; the file is written
        // after the dialog has been accepted further down.
        world.printing->exportPDF();
        QApplication::processEvents();
        auto *dialog = world.window().findChild<QFileDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // value(0) gives an empty string when nothing is suggested, so a missing suggestion fails
        // the comparison instead of reading past the list. The folder is stripped because it
        // depends on the machine.
        QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), u"Lighthouse.pdf"_qs);
        QCOMPARE(dialog->nameFilters().size(), 1);
        QVERIFY(dialog->nameFilters().front().contains(u"*.pdf"_qs));
        // Moves the dialog into the temporary folder before accepting, so that the test does not
        // write to the user's own folders.
        dialog->setDirectory(folder.path());
        dialog->selectFile(folder.filePath(u"Lighthouse.pdf"_qs));
        // QFileDialog declares accept as protected while QDialog has it public. The call goes
        // through the base class and still reaches the override.
        static_cast<QDialog *>(dialog)->accept();
        QApplication::processEvents();
        QVERIFY(QFileInfo::exists(folder.filePath(u"Lighthouse.pdf"_qs)));
    }

    // The first page for output: the paper's size, at most 4,096 pixels a side, white without pages, and
    // neither the selection nor the window's colours.
    void theFirstPageIsDrawnForOutput_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("letter") << 2 << QSizeF(612, 792) << QSize(612, 792);
        QTest::newRow("A4") << 2 << QSizeF(595, 842) << QSize(595, 842);
        // The longer side is limited and the other follows in proportion: 14,400 becomes 4,096,
        // and 7,200 times 4,096 / 14,400 gives 2,048. The letter and A4 rows stay below the limit
        // and keep one pixel per point.
        QTest::newRow("largest paper") << 2 << QSizeF(14'400, 7'200) << QSize(4096, 2048);
        QTest::newRow("no pages") << 0 << QSizeF(612, 792) << QSize(612, 792);
    }
    void theFirstPageIsDrawnForOutput()
    {
        QFETCH(int, pages);
        QFETCH(QSizeF, paper);
        QFETCH(QSize, pixels);
        PrintingWorld world(pages);
        EditorController &controller = world.controller();
        PackageManager &package = controller.packageManager();
        package.metadata()->printInfo().paperSize = paper;
        package.metadata()->printInfo().orientation.reset();
        const bool hasPages = controller.revision().firstPage() != nullptr;
        // Red text and a full selection are set up as things that belong to the window; if either
        // reached the image, coloured pixels would be counted below.
        controller.appearance().setTextColor(QColor(Qt::red));
        controller.selecting().selectAll();
        const QImage image = WriterPrinting::renderFirstPage(controller, nullptr, package);
        QCOMPARE(image.size(), pixels);
        int ink = 0;
        int coloured = 0;
        // Looks at every second pixel in both directions, a quarter of the image, which is enough
        // to find text and keeps the largest size quick.
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                const QColor colour = image.pixelColor(x, y);
                if (colour != QColor(Qt::white))
                    ++ink;
                // Black text smoothed at its edges gives greys, whose channels are close together;
                // the margin of 40 lets those pass. Pure red differs by 255 between red and green
                // and is counted.
                if (std::abs(colour.red() - colour.green()) > 40 || std::abs(colour.blue() - colour.green()) > 40)
                    ++coloured;
            }
        }
        // Ink must be present exactly when there is a page to draw, so the row without pages
        // demands a completely white sheet.
        QCOMPARE(ink > 0, pages > 0 && hasPages);
        QCOMPARE(coloured, 0);
        // The row without pages uses the same paper, so the page count is tested too; otherwise
        // its blank image would overwrite the picture.
        if (pages > 0 && paper == QSizeF(612, 792)) {
            const QDir screens(STORVANE_SCREENS_DIR);
            QVERIFY(screens.mkpath(u"."_qs));
            QVERIFY(image.save(screens.filePath(u"PrintFirstPage.png"_qs)));
        }
    }

    // The Print… dialog with each choice, for people to look at.
    void screensOfThePrintDialog()
    {
        PrintingWorld world(6);
        // Marks the second page, so that the picture for "only changes" has a page to show in its
        // preview.
        world.chain()[1]->addToStarred(world.controller().rootItem().firstChild(), &world.controller().revision());
        PrintPanel *panel = world.openPrintPanel();
        QVERIFY(panel);
        panel->resize(900, 640);
        // The panel has to be on screen before it is captured, and the fixed size set above keeps
        // the pictures comparable between runs.
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        const std::pair<Choice, QString> shots[] = {{Choice::everything, u"PrintDialog-Everything"_qs},
                                                    {Choice::onlyChanges, u"PrintDialog-OnlyChanges"_qs},
                                                    {Choice::oneCharacter, u"PrintDialog-OneCharacter"_qs},
                                                    {Choice::noCharacter, u"PrintDialog-NoCharacter"_qs}};
        for (const auto &[choice, name] : shots) {
            choose(panel->accessory(), choice);
            QApplication::processEvents();
            // The accessory must end to the left of the preview whatever choice is made, so the
            // two may not overlap in any of the pictures.
            QVERIFY(panel->accessory().geometry().right() < panel->preview().geometry().left());
            QVERIFY(!saveScreen(*panel, name).isEmpty());
        }
        panel->close();
    }
};

// The class is declared in a source file with Q_OBJECT, so its moc output has to be included after
// it, as the last line does.
STORVANE_QTEST(PrintingTest)

#include "PrintingTest.moc"
