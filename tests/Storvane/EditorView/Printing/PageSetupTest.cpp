/*
 * Runs the page setup command with the panel replaced by a function, so a test decides which paper
 * the user picks and whether the panel is accepted. The outcome is then compared in the places
 * that hold the paper: the live print settings, the copy stored in the package's metadata, the
 * controller's paper size and the laid-out pages. When pages are locked, an alert stands between
 * the panel and the change, and its answer decides. Further tests export a PDF on the new paper
 * and take a picture of the real panel.
 */
#include "PrintingTestSupport.h"

#include "../../Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPageFrame.h"
#include "Model/Page.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/PrintInfo.h"
#include "EditorView/PageView.h"
#include "EditorView/Printing/PrintOperation.h"
#include "EditorView/Printing/WriterPrinting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QPrinter>
#include <QTest>

namespace {

// What the user does in the page setup panel.
enum class Panel { unchanged, cancelled, tooNarrow, tooShort, newSize };
// How the lock alert is answered.
enum class Answer { none, ok, restore, closed };

// In points. Both sides are above the 300 point limit, and the size has to differ from the
// document's own, or the tests couldn't tell a change from none.
const QSizeF newPaper(500, 700);

// ExactMatch keeps Qt from replacing the size with a standard one close to it, so the printer
// reports exactly the paper given.
QPageLayout sheet(const QSizeF &paper)
{
    return QPageLayout(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(20, 20, 20, 20), QPageLayout::Point);
}

// The print settings stored in the package's metadata; none when none are stored.
std::optional<PrintInfo> storedSettings(EditorController &controller)
{
    // Read from the stored archive and not from the live settings, so a test notices when only one
    // of the two was changed. A missing entry and one that holds no data both count as nothing
    // stored.
    const std::optional<ArchiveValue> stored = controller.metadata(PackageMetadata::printInfoKey);
    if (!stored || !stored->toData())
        return std::nullopt;
    return PrintInfo::unarchived(*stored->toData());
}

QSizeF shownPaper(EditorController &controller)
{
    return {controller.paperWidthPts(), controller.paperHeightPts()};
}

// Compares the whole visible title, so callers pass the same localized string the alert uses.
// Without a match the result is null.
QAbstractButton *buttonTitled(QMessageBox &box, const QString &title)
{
    for (QAbstractButton *button : box.buttons()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

} // namespace

class PageSetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without locked pages a new paper goes into the settings, the package and the controller at once,
    // and the editors are laid out on it; a cancelled panel, an unchanged paper and a side under 300
    // points change nothing and show no alert.
    void aNewPaperIsAppliedAndAnythingElseChangesNothing_data()
    {
        QTest::addColumn<int>("panel");
        QTest::newRow("unchanged") << int(Panel::unchanged);
        QTest::newRow("cancelled") << int(Panel::cancelled);
        QTest::newRow("narrower than 300 points") << int(Panel::tooNarrow);
        QTest::newRow("shorter than 300 points") << int(Panel::tooShort);
        QTest::newRow("new size") << int(Panel::newSize);
    }
    void aNewPaperIsAppliedAndAnythingElseChangesNothing()
    {
        QFETCH(int, panel);
        PrintingWorld world(3);
        EditorController &controller = world.controller();
        // A reference to the live settings, while before is a copy. After the command the two can
        // be compared to see whether anything was changed.
        PrintInfo &settings = controller.packageManager().metadata()->printInfo();
        const PrintInfo before = settings;
        const std::optional<PrintInfo> storedBefore = storedSettings(controller);
        const QSizeF paperBefore = shownPaper(controller);
        QVERIFY(paperBefore != newPaper);
        // Stands in for the dialog: it may change the printer's layout, and its result says
        // whether the user accepted.
        world.printing->panels.pageSetup = [&](QPrinter &printer, QWidget *) {
            switch (Panel(panel)) {
            case Panel::unchanged:
                return true;
            case Panel::cancelled:
                // The new paper is set on the printer although the panel is cancelled, so the
                // command has to go by the result and not by the printer's layout.
                printer.setPageLayout(sheet(newPaper));
                return false;
            case Panel::tooNarrow:
                // Just under the limit on one side only; the height of 700 would be accepted. The
                // next case does the same for the height.
                printer.setPageLayout(sheet(QSizeF(299, 700)));
                return true;
            case Panel::tooShort:
                printer.setPageLayout(sheet(QSizeF(500, 250)));
                return true;
            case Panel::newSize:
                printer.setPageLayout(sheet(newPaper));
                return true;
            }
            return false;
        };
        world.printing->pageSetup();
        world.settle();
        QVERIFY(!world.window().findChild<QMessageBox *>());

        if (Panel(panel) != Panel::newSize) {
            QVERIFY(settings == before);
            QVERIFY(storedSettings(controller) == storedBefore);
            QCOMPARE(shownPaper(controller), paperBefore);
            return;
        }
        // Live settings, stored settings and controller are checked one by one, because each holds
        // the paper separately.
        QCOMPARE(*settings.paperSize, newPaper);
        QVERIFY(storedSettings(controller));
        QCOMPARE(*storedSettings(controller)->paperSize, newPaper);
        QCOMPARE(shownPaper(controller), newPaper);
        // The editors are laid out on the new paper.
        world.settle();
        world.settle();
        for (Page *page : world.chain())
            QCOMPARE(page->size(), newPaper);
        // The views may be scaled, so the proportions are compared and not the size: 700 / 500 =
        // 1.4. The tolerance allows for rounding to whole pixels, as a view 333 wide and 466 high
        // gives 1.399.
        for (PageView *view : world.orderedPageViews())
            QVERIFY(std::abs(double(view->height()) / view->width() - newPaper.height() / newPaper.width()) < 0.01);
    }

    // With locked pages the new paper waits for the alert: OK unlocks every page and applies it; Restore,
    // or closing the alert, leaves settings, package and controller on the old paper, the pages locked.
    void lockedPagesAskFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(Answer::ok);
        QTest::newRow("Restore") << int(Answer::restore);
        QTest::newRow("closed") << int(Answer::closed);
    }
    void lockedPagesAskFirst()
    {
        QFETCH(int, answer);
        PrintingWorld world(3);
        EditorController &controller = world.controller();
        // The lock has to be in place before the command runs, since it decides whether the alert
        // comes up.
        controller.pageFrame().lockPages();
        world.settle();
        QVERIFY(controller.pageFrame().atLeastOnePageLocked());
        PrintInfo &settings = controller.packageManager().metadata()->printInfo();
        const PrintInfo before = settings;
        const std::optional<PrintInfo> storedBefore = storedSettings(controller);
        const QSizeF paperBefore = shownPaper(controller);
        world.printing->panels.pageSetup = [](QPrinter &printer, QWidget *) {
            printer.setPageLayout(sheet(newPaper));
            return true;
        };
        world.printing->pageSetup();
        // Looked up right after the command returns: the alert is left open without blocking, so
        // the test can check that nothing has changed yet and then answer it.
        QMessageBox *alert = world.window().findChild<QMessageBox *>();
        QVERIFY(alert);
        QCOMPARE(alert->text(), loc(LocalizedString::WRITE_ALERT_LOCKING_TITLE));
        QCOMPARE(alert->informativeText(), loc(LocalizedString::WRITE_ALERT_LOCKING_TITLE_INFO));
        // Nothing is applied before the answer.
        world.settle();
        QCOMPARE(shownPaper(controller), paperBefore);
        QVERIFY(storedSettings(controller) == storedBefore);

        switch (Answer(answer)) {
        case Answer::ok:
            QTest::mouseClick(buttonTitled(*alert, loc(LocalizedString::WRITE_ALERT_OK)), Qt::LeftButton);
            break;
        case Answer::restore:
            QTest::mouseClick(buttonTitled(*alert, loc(LocalizedString::WRITE_ALERT_RESTORE_BUTTON)), Qt::LeftButton);
            break;
        case Answer::closed:
        case Answer::none:
            // Closes the alert without a click on any button, which has to count like Restore.
            alert->done(-1);
            break;
        }
        // Lets the events from closing the alert run before the editor's own queue is settled.
        QApplication::processEvents();
        world.settle();
        world.settle();
        if (Answer(answer) == Answer::ok) {
            QVERIFY(!controller.pageFrame().atLeastOnePageLocked());
            QCOMPARE(*settings.paperSize, newPaper);
            QCOMPARE(*storedSettings(controller)->paperSize, newPaper);
            QCOMPARE(shownPaper(controller), newPaper);
            for (Page *page : world.chain())
                QCOMPARE(page->size(), newPaper);
            return;
        }
        // After Restore or closing, the lock has to remain as well as the paper: the pages may not
        // be unlocked before the answer is OK.
        QVERIFY(controller.pageFrame().atLeastOnePageLocked());
        QVERIFY(settings == before);
        QVERIFY(storedSettings(controller) == storedBefore);
        QCOMPARE(shownPaper(controller), paperBefore);
        for (Page *page : world.chain())
            QCOMPARE(page->size(), paperBefore);
    }

    // A printed page follows the new paper: the job's sheets are the new size.
    void printingAfterPageSetupUsesTheNewPaper()
    {
        PrintingWorld world(2);
        world.printing->panels.pageSetup = [](QPrinter &printer, QWidget *) {
            printer.setPageLayout(sheet(newPaper));
            return true;
        };
        world.printing->pageSetup();
        world.settle();
        world.settle();
        QTemporaryDir folder;
        const QString file = folder.filePath(u"after.pdf"_qs);
        // Exported after the layout has settled, so the PDF is made from pages already on the new
        // paper.
        QVERIFY(world.printing->exportPDF(file).ok());
        QPdfDocument pdf;
        pdf.load(file);
        QVERIFY(pdf.pageCount() >= 1);
        // Page sizes in a PDF are in points, like newPaper, so they are compared directly; half a
        // point is left for rounding.
        QVERIFY(std::abs(pdf.pagePointSize(0).width() - newPaper.width()) < 0.5);
        QVERIFY(std::abs(pdf.pagePointSize(0).height() - newPaper.height()) < 0.5);
    }

    // The page setup panel on the document's settings, for people to look at.
    void screenOfPageSetup()
    {
        PrintingWorld world(1);
        QPrinter printer(QPrinter::HighResolution);
        // Puts the document's settings on the printer before the dialog is built on it, so the
        // panel shows this paper and not the printer's default.
        PrintOperation::seed(printer, world.controller().packageManager().metadata()->printInfo());
        QPageSetupDialog dialog(&printer, &world.window());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.width() > 0);
        QVERIFY(!saveScreen(dialog, u"PageSetup"_qs).isEmpty());
        // Closes the panel without accepting anything.
        dialog.reject();
    }
};

STORVANE_QTEST(PageSetupTest)

#include "PageSetupTest.moc"
