/*
 * Takes whole documents through creation, editing, saving, closing, duplication and application
 * exit, and checks what shows on the outside: titles, message boxes, panes and files on disk. The
 * slots start from a DocumentWorld of their own, make or read documents through it or through
 * Document's static functions, and compare the change count, the title and the list of open
 * documents. Work the documents put off is driven by hand, by settling the world, advancing its
 * queue or delivering posted deletes, so the place of those calls decides what a check can see.
 * Open documents, registered packages and user defaults are reached through shared access points,
 * so several slots compare with a count taken beforehand or remove a key first.
 */
#include "DocumentTestSupport.h"

#include "../../Kit/Panes/PaneTestSupport.h"
#include "../../Kit/ScreenGrab.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/StartWindow.h"
#include "Kit/Window/SVWindow.h"
#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneContainer.h"
#include "Kit/Panes/PaneDescription.h"

#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"
#include "PackageTestSupport.h"
#include "StorvaneCore/support/TreeNotation.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/Root.h"
#include "Package/PackageManager.h"
#include "Package/PackageRegistry.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/Preferences.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Qt keeps the "[*]" placeholder in windowTitle() and draws an asterisk there only while the
// window is modified. Resolving it here lets one comparison cover both the name and the edited
// mark: "Untitled[*]" gives "Untitled*" when modified and "Untitled" when not.
QString titleOf(Document &document)
{
    QMainWindow &window = *document.mainWindow();
    QString title = window.windowTitle();
    return title.replace(u"[*]"_s, window.isWindowModified() ? u"*"_s : QString());
}

// Measures a document's content by asking its own object context for a count. The slots rely on
// one world.edit() raising it by one and one undo lowering it again, which ties the change count
// to real content.
std::size_t characters(Document &document)
{
    return DocumentWorld::context(document).count(FetchRequest(u"Charakter"_s));
}

// The application's word that the appearance changed: to dark (true) or otherwise.
void postAppearance(bool dark)
{
    // The notification alone does not make the appearance dark. The dark paper slot pairs it with
    // an ApplicationAppearance, because the question needs both.
    NotificationCenter::defaultCenter().post(dark ? darkModeByUserNotification : darkModeRelatedNotification, nullptr);
}

// The rename dialog shown on the document's window.
QDialog *shownDialog(Document &document)
{
    const auto dialogs = document.mainWindow()->findChildren<QDialog *>();
    // QMessageBox is a QDialog too, so the search also finds close questions and notices, which
    // have to be passed over. Hidden dialogs are skipped because a dismissed one can still be a
    // child of the window.
    for (QDialog *dialog : dialogs)
        if (dialog->isVisible() && !qobject_cast<QMessageBox *>(dialog))
            return dialog;
    return nullptr;
}

// Answers the close question with a real mouse click on the given button. The check macros return
// from this helper only, so after a failure here the calling slot runs on.
void answer(Document &document, QMessageBox::StandardButton button)
{
    QMessageBox *question = document.closeQuestion();
    QVERIFY(question);
    QVERIFY(question->isVisible());
    // Window modality blocks just the window of the document being asked about; application
    // modality would lock the other documents as well.
    QCOMPARE(question->windowModality(), Qt::WindowModal);
    QTest::mouseClick(question->button(button), Qt::LeftButton);
}

} // namespace

// Qt Test runs each private slot as a test of its own, so a helper that is not a test must stay
// out of this section. Q_OBJECT in a source file also needs the .moc include at the end, or the
// class does not link.
class DocumentLifecycleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Calls makeNew and showWindow itself and turns the queue by hand, so that it can look at the
    // document between the passes of its set-up instead of only at the finished state.
    void aNewDocumentIsSetUpInOrderAndLeavesNothingToUndo()
    {
        DocumentWorld world;
        Document::NewRequest request;
        request.templateName = u"Screenplay"_s;
        auto made = Document::makeNew(request);
        QVERIFY(made.ok());
        Document &document = *made.value();
        document.showWindow();

        // Comparing the whole log, not just looking for entries, checks the order as well: the
        // toolbar gets its tabs before a pane is selected in it, and nothing else reaches it
        // meanwhile.
        QCOMPARE(world.toolbarLog, (QStringList{u"toolbar tabs [SubToolbarScene,SubToolbarNote,SubToolbarText,SubToolbarCard] "
                                                 u"[Scene Elements,Notes,Text,Cards]"_s,
                                                 u"toolbar select pane 0"_s}));
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(0));
        QStringList titles;
        for (const auto &description : document.descriptions())
            titles << description->title();
        QCOMPARE(titles, (QStringList{loc(LocalizedString::MAINDOC_HEADERS_WRITE), loc(LocalizedString::MAINDOC_HEADERS_ORGANIZE),
                                      loc(LocalizedString::MAINDOC_HEADERS_ANALYZE),
                                      loc(LocalizedString::MAINDOC_HEADERS_CREATIVE_CORNER)}));
        // Read before the queue turns: the pre-action is still waiting here, and the spinner it
        // brings appears only on the next pass.
        QCOMPARE(document.dispatcher().preActionNames(), std::vector<QString>{u"animation"_s});
        QVERIFY(document.mainWindow()->isVisible());
        QCOMPARE(document.mainPaneContainer()->parentWidget(), &document.mainWindow()->contentView());

        MainQueue::shared().runDue(); // one turn of the event loop, the pass of the pre-action: the spinner comes
        const auto spinners = document.mainWindow()->findChildren<QProgressBar *>();
        QCOMPARE(spinners.size(), 1);
        const QSize windowSize = document.mainWindow()->size();
        // Centres a square of 40 by subtracting half its side from half the window's size. A
        // window of 1000 by 700 gives a left edge of 500 - 20 = 480 and a top edge of 350 - 20 =
        // 330.
        QCOMPARE(spinners.front()->geometry(), QRect(windowSize.width() / 2 - 20, windowSize.height() / 2 - 20, 40, 40));
        world.queue.runPending(); // the passes after it, the post-actions' last: it goes, the undo history is cleared
        QCOMPARE(document.mainWindow()->findChildren<QProgressBar *>().size(), 0);
        world.settle();

        // Filling a new document from its template must not look like the user's work. Otherwise
        // Undo could take the template apart, and closing an untouched document would ask whether
        // to save it.
        QVERIFY(!DocumentWorld::chunkUndo(document).canUndo());
        QCOMPARE(document.changeCount(), 0);
        QCOMPARE(document.displayName(), u"Untitled"_s);
        QCOMPARE(titleOf(document), u"Untitled"_s);
        QCOMPARE(document.mainEditorController()->displayName, u"Untitled"_s);
        QVERIFY(!document.fileUrl());

        // The first document is still open as "Untitled", so the second gets a number. The name is
        // free again once its holder is saved under another one, as the duplicate slot shows.
        Document *second = world.newDocument();
        QCOMPARE(second->displayName(), u"Untitled 2"_s);
        world.queue.advance(500); // the Write pane's slide ends
        // A child's geometry is in its parent's coordinates, so a root view that fills the
        // container equals the container's rect(), which starts at 0,0. This holds only once the
        // slide is over.
        QWidget &root = document.mainPaneContainer()->pane()->rootView();
        QCOMPARE(root.geometry(), document.mainPaneContainer()->rect());
        // The container fills the content view below the toolbar band.
        const QRect content = document.mainWindow()->contentView().rect();
        // Only the top edge moves: with a content view of 1000 by 700 the container starts at y =
        // 38 and is 662 high, while the left, right and bottom edges stay.
        QCOMPARE(document.mainPaneContainer()->geometry(), content.adjusted(0, 38, 0, 0));
        QVERIFY(saveScreen(*document.mainWindow(), u"DocumentWindow"_s).endsWith(u".png"_s));
    }

    void theEditedStateCountsUndoGroupsAndASaveClearsIt()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        // Joins change count, title and number of characters into one string, so that each step
        // checks the three together. "1 Untitled* 1" reads as one change, the edited mark and one
        // character. The lambda captures by reference and so reads the present state at each call.
        const auto state = [&] { return u"%1 %2 %3"_s.arg(document.changeCount()).arg(titleOf(document)).arg(characters(document)); };
        QCOMPARE(state(), u"0 Untitled 0"_s);
        world.edit(document);
        QCOMPARE(state(), u"1 Untitled* 1"_s);
        QVERIFY(document.mainEditorController()->isDocumentEdited);
        world.edit(document);
        QCOMPARE(state(), u"2 Untitled* 2"_s);
        // An undo takes a change back from the count and does not add one of its own. Two edits
        // and two undos therefore end at 0, and the edited mark goes away without a save.
        world.undo(document);
        QCOMPARE(state(), u"1 Untitled* 1"_s);
        world.undo(document);
        QCOMPARE(state(), u"0 Untitled 0"_s);
        QVERIFY(!document.mainEditorController()->isDocumentEdited);
        world.redo(document);
        QCOMPARE(state(), u"1 Untitled* 1"_s);

        // Stands in for the place a user would choose, so it has to be set before saveDocument()
        // runs on a document without one.
        world.nextSaveLocation = world.path(u"Saved.storvane"_s);
        bool saved = false;
        document.saveDocument([&](bool ok) { saved = ok; });
        world.settle();
        QVERIFY(saved);
        QCOMPARE(state(), u"0 Saved 1"_s);
        // canonicalFilePath() resolves symbolic links, as a temporary folder may contain, and is
        // empty for a path that does not exist. The document has to keep its place in that same
        // resolved form.
        QCOMPARE(document.fileUrl(), std::optional<QString>(QFileInfo(world.path(u"Saved.storvane"_s)).canonicalFilePath()));
        // Saving moves the zero point but keeps the undo history. Undoing past the save gives 0 -
        // 1 = -1, which counts as edited because the content no longer matches the file; the redo
        // returns to 0 and to the saved state.
        world.undo(document);
        QCOMPARE(state(), u"-1 Saved* 0"_s);
        world.redo(document);
        QCOMPARE(state(), u"0 Saved 1"_s);
    }

    void aFailedSaveShowsThePackagesMessageAndTheDocumentStaysEdited()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        world.edit(document);
        // A plain file takes the name that the save path uses as a folder, so nothing can be
        // created at file/Inside.storvane. Unlike a folder without write permission, this fails
        // for a privileged user too.
        QFile blocker(world.path(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        world.nextSaveLocation = world.path(u"file/Inside.storvane"_s);
        // Starts as true so that the false checked below can only come from the callback. No
        // settle() stands in between: the failure is reported before saveDocument() returns.
        bool saved = true;
        document.saveDocument([&](bool ok) { saved = ok; });
        QVERIFY(!saved);
        QMessageBox *notice = DocumentWorld::shownMessageBox(document);
        QVERIFY(notice);
        // The package's message names the place chosen and what to do; nothing repeats it below.
        QCOMPARE(notice->text(), u"The document “Inside.storvane” could not be saved because the folder it goes "
                                 u"into no longer exists. Use Save As to choose another place."_s);
        QVERIFY(notice->informativeText().isEmpty());
        QCOMPARE(notice->buttons().size(), 1);
        // A failed save must leave the document as it was: the change still counts, and the place
        // that could not be used is not taken over as its own.
        QCOMPARE(document.changeCount(), 1);
        QVERIFY(!document.fileUrl());
        notice->buttons().front()->click();
    }

    // Runs two documents side by side, one with a place and one without, so that the same tick of
    // the clock shows both that autosave works and that it passes over the untitled one.
    void autosaveRunsOnTheClockOnlyWhenTurnedOnAndTheDocumentHasAPlace()
    {
        DocumentWorld world;
        Document &untitled = *world.newDocument();
        world.nextSaveLocation = world.path(u"Auto.storvane"_s);
        Document &placed = *world.newDocument();
        placed.saveDocument();
        world.edit(untitled);
        world.edit(placed);

        world.queue.advance(Document::autosaveIntervalMs);
        QCOMPARE(placed.changeCount(), 1); // off unless turned on
        // Turned on while the clock is already running and both documents are open: the setting
        // has to be looked at when the clock fires, not only when a document is made.
        UserDefaults::standard().setString(u"keyAutosave"_s, u"1"_s);
        // Stops one second short of the second firing and then goes the rest of the way. This pins
        // the moment: turning the setting on neither saves at once nor starts a new interval.
        world.queue.advance(Document::autosaveIntervalMs - 1000);
        QCOMPARE(placed.changeCount(), 1);
        world.queue.advance(1000);
        QCOMPARE(placed.changeCount(), 0);
        // The untitled document keeps its change, because a save on the clock has no place to
        // write it to.
        QCOMPARE(untitled.changeCount(), 1);
        world.edit(placed);
        world.queue.advance(Document::autosaveIntervalMs);
        QCOMPARE(placed.changeCount(), 0); // it keeps firing
    }

    // Passes through four autosaves: a failure that is shown, the same failure kept quiet, a
    // success once the package is back, and a new failure that is shown again. The success in the
    // middle is what allows the second notice.
    void aFailedAutosaveIsShownOnceAndKeepsTheChanges()
    {
        DocumentWorld world;
        world.nextSaveLocation = world.path(u"Auto.storvane"_s);
        Document &document = *world.newDocument();
        document.saveDocument();
        world.edit(document);
        UserDefaults::standard().setString(u"keyAutosave"_s, u"1"_s);
        // The package goes away while it is open: the autosave cannot replace it.
        QVERIFY(QDir().rename(world.path(u"Auto.storvane"_s), world.path(u"Moved.storvane"_s)));

        world.queue.advance(Document::autosaveIntervalMs);
        QMessageBox *notice = DocumentWorld::shownMessageBox(document);
        QVERIFY(notice);
        QCOMPARE(notice->text(), u"The document “Auto.storvane” could not be saved because it was moved, renamed or "
                                 u"deleted while it was open. Use Save As to save it somewhere else."_s);
        QCOMPARE(notice->informativeText(), u"Storvane was saving the document automatically. It keeps trying; "
                                            u"save it yourself to be sure."_s);
        QCOMPARE(document.changeCount(), 1);
        QVERIFY(saveScreen(*notice, u"DocumentAutosaveFailure"_s).endsWith(u".png"_s));
        // Dismissed, and its absence checked, before the clock moves on. A box found after the
        // next interval could then only be a new one.
        notice->buttons().front()->click();
        QVERIFY(!DocumentWorld::shownMessageBox(document));

        world.queue.advance(Document::autosaveIntervalMs);
        QVERIFY2(!DocumentWorld::shownMessageBox(document), "a failure that lasts is told once");
        // The count shows that the quiet attempt failed as well; without it, a missing notice
        // could also mean that the save had worked.
        QCOMPARE(document.changeCount(), 1);

        // Back in its place, the document saves again; a later failure is told again.
        QVERIFY(QDir().rename(world.path(u"Moved.storvane"_s), world.path(u"Auto.storvane"_s)));
        world.queue.advance(Document::autosaveIntervalMs);
        QCOMPARE(document.changeCount(), 0);
        world.edit(document);
        QVERIFY(QDir().rename(world.path(u"Auto.storvane"_s), world.path(u"Moved.storvane"_s)));
        world.queue.advance(Document::autosaveIntervalMs);
        notice = DocumentWorld::shownMessageBox(document);
        QVERIFY(notice);
        notice->buttons().front()->click();
        QVERIFY(QDir().rename(world.path(u"Moved.storvane"_s), world.path(u"Auto.storvane"_s)));
    }

    // Separates two outcomes of a close: the saved package is complete, yet the working files
    // cannot be removed. The document has to go from the open list all the same, and the notice
    // has to tell the user that nothing was lost.
    void aCloseThatCannotRemoveTheWorkingFilesSaysSoAndKeepsTheSavedDocument()
    {
        DocumentWorld world;
        auto files = std::make_shared<PackageTestSupport::FaultyFileOperations>();
        // current() is copied here, so the change takes effect only through setCurrent(). Only the
        // file operations are replaced, and the slot keeps its own pointer to them to switch the
        // failure on later.
        PackageEnvironment environment = PackageEnvironment::current();
        environment.fileOperations = files;
        PackageEnvironment::setCurrent(environment);
        world.nextSaveLocation = world.path(u"Kept.storvane"_s);
        Document &document = *world.newDocument();
        world.edit(document);
        bool saved = false;
        document.saveDocument([&](bool ok) { saved = ok; });
        QVERIFY(saved);
        const QString workingAssets = document.packageManager().assetsUrl();
        // Set after the save, so that the save itself goes through and only the removal of the
        // working assets during close() meets the input/output error.
        files->failMatching(workingAssets, EIO);

        document.close();
        world.settle();
        files->failMatching(QString(), 0);
        QCOMPARE(Document::documents().size(), std::size_t(0));
        QMessageBox *notice = nullptr;
        // The document and its window can no longer be searched for the notice, so it is looked
        // for among the application's top-level widgets.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                notice = box;
        QVERIFY(notice);
        QCOMPARE(notice->text(), u"The document “Kept” is closed, but Storvane could not remove the working files it "
                                 u"kept while the document was open."_s);
        QCOMPARE(notice->informativeText(), u"Your saved document is complete. Storvane removes those files by "
                                            u"itself at a later start."_s);
        QVERIFY(saveScreen(*notice, u"DocumentCloseFailure"_s).endsWith(u".png"_s));
        notice->buttons().front()->click();
        // Deleted at once, so that it does not stay among the application's top-level widgets,
        // which the loop above searches and another slot counts.
        delete notice;

        // Reading the package back is the proof of the notice's claim: the one character added
        // before the save is there although the clean-up failed.
        Document *reopened = world.readDocument(world.path(u"Kept.storvane"_s));
        QVERIFY(reopened);
        QCOMPARE(characters(*reopened), std::size_t(1));
    }

    // Goes through the three answers and then the clean document, by close() and by the window's
    // own button. Each part after a successful close needs a fresh document, because the one
    // before is no longer open.
    void closingAnEditedDocumentAsksSaveDiscardOrCancel()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        world.edit(document);

        // QWidget::close() returns false when the close event is refused. The window therefore
        // stays while the question is open, and the answer decides later what becomes of the
        // document.
        QVERIFY(!document.mainWindow()->close()); // the window's close button asks
        QVERIFY(document.closeQuestion());
        QMessageBox &question = *document.closeQuestion();
        QCOMPARE(question.parentWidget(), document.mainWindow());
        QCOMPARE(question.buttons().size(), 3);
        QVERIFY(question.text().contains(u"“Untitled”"_s));
        QVERIFY(saveScreen(question, u"DocumentCloseQuestion"_s).endsWith(u".png"_s));
        answer(document, QMessageBox::Cancel);
        QCOMPARE(Document::documents().size(), std::size_t(1));
        QVERIFY(document.mainWindow()->isVisible());

        // Starts empty, so that the false checked after the first Save can only have come from the
        // callback.
        std::optional<bool> closed;
        world.nextSaveLocation.reset();
        document.close([&](bool result) { closed = result; });
        answer(document, QMessageBox::Save);
        QCOMPARE(closed, std::optional<bool>(false)); // no place chosen: it stays
        QCOMPARE(Document::documents().size(), std::size_t(1));

        world.nextSaveLocation = world.path(u"Closed.storvane"_s);
        // Watches the object past its close: the reference alone cannot tell whether the document
        // still exists.
        QPointer<Document> watched = &document;
        document.close([&](bool result) { closed = result; });
        answer(document, QMessageBox::Save);
        QCOMPARE(closed, std::optional<bool>(true));
        QVERIFY(Document::documents().empty());
        // The package is a folder, so a file inside it is looked for as evidence that Save wrote
        // the document before it closed.
        QVERIFY(QFileInfo(world.path(u"Closed.storvane/database"_s)).isFile());
        // A closed document leaves the open list at once, but its object lives until the posted
        // delete is delivered. No event loop runs in this slot, so the delivery is forced; before
        // this line the pointer could still be set.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);

        Document &other = *world.newDocument();
        world.edit(other);
        other.close([&](bool result) { closed = result; });
        answer(other, QMessageBox::Discard);
        QCOMPARE(closed, std::optional<bool>(true));
        QVERIFY(Document::documents().empty());

        Document &clean = *world.newDocument();
        clean.close([&](bool result) { closed = result; });
        QVERIFY(!clean.closeQuestion()); // nothing to lose: no question
        QCOMPARE(closed, std::optional<bool>(true));

        Document &byButton = *world.newDocument();
        QPointer<QMainWindow> window = byButton.mainWindow();
        window->close(); // the window's close button on a clean document
        QVERIFY(Document::documents().empty());
        // The close button hides the window first, and the object goes with the posted deletes.
        // The pointer is tested too, so that a window deleted inside its own close() would fail
        // here.
        QVERIFY(window && !window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
    }

    void quittingAsksForEachEditedDocumentAndCancelStopsIt()
    {
        DocumentWorld world;
        Document &first = *world.newDocument();
        Document &second = *world.newDocument();
        Document &third = *world.newDocument();
        world.edit(first);
        world.edit(third);
        std::optional<bool> quit;
        // closeAll() takes the documents in turn and waits at each question, so its callback has
        // to stay unused while one is open. Three documents with the second one clean show both
        // cases: a stop at an edited document and a pass straight through a clean one.
        Document::closeAll([&](bool all) { quit = all; });
        answer(first, QMessageBox::Discard);
        // The clean second closes without a question; the third asks.
        QCOMPARE(Document::documents(), std::vector<Document *>{&third});
        QVERIFY(!quit);
        // Cancel ends the whole round, but it does not bring back the documents closed before it:
        // only the third is left, and the next closeAll() starts from there.
        answer(third, QMessageBox::Cancel);
        QCOMPARE(quit, std::optional<bool>(false));
        QCOMPARE(Document::documents(), std::vector<Document *>{&third});
        (void)second;

        Document::closeAll([&](bool all) { quit = all; });
        answer(third, QMessageBox::Discard);
        QCOMPARE(quit, std::optional<bool>(true));
        QVERIFY(Document::documents().empty());
    }

    void aPackageIsReadOnceAndASecondOpenRaisesItsWindow()
    {
        DocumentWorld world;
        Document &made = *world.newDocument();
        world.edit(made);
        // saveTo() is given the place and returns its result directly, so no location question and
        // no callback are involved. The save also leaves the document clean, which lets the close
        // below go through without a question.
        QVERIFY(made.saveTo(Document::SaveKind::saveAs, world.path(u"Twice.storvane"_s)).ok());
        made.close();
        QVERIFY(Document::documents().empty());

        const QString url = world.path(u"Twice.storvane"_s);
        Document &document = *world.readDocument(url);
        QCOMPARE(document.displayName(), u"Twice"_s);
        QCOMPARE(titleOf(document), u"Twice"_s);
        QCOMPARE(characters(document), std::size_t(1));
        QVERIFY(!DocumentWorld::chunkUndo(document).canUndo());
        QCOMPARE(document.changeCount(), 0);

        // read() refuses a package that is already open, since two documents on one package could
        // overwrite each other's work. open(), further down, answers the same case with the
        // document that is there.
        const auto again = Document::read(url);
        QVERIFY(!again.ok());
        QCOMPARE(again.error().message(), u"The document is already open."_s);
        QCOMPARE(Document::documents().size(), std::size_t(1));
        // The refused read must not leave a second package manager behind for this path.
        QCOMPARE(PackageManager::countFor(url), qint64(1));

        // A package is a folder, and a folder's path may come with a slash at its end. Both
        // spellings have to lead to the same open document, or it would be opened twice.
        const auto opened = Document::open(url + u"/"_s);
        QVERIFY(opened.ok());
        QCOMPARE(opened.value(), &document);
        QVERIFY(document.mainWindow()->isVisible());
    }

    // A document opens again on the pane it was left on, saved or not after the switch; another
    // document keeps its own; a document never seen opens on Write.
    void aDocumentReopensOnThePaneItWasLeftOn()
    {
        DocumentWorld world;
        Document &first = *world.newDocument();
        const QString firstPath = world.path(u"Left.storvane"_s);
        QVERIFY(first.saveTo(Document::SaveKind::saveAs, firstPath).ok());
        // Selected after the save and closed without another one, so the pane has to be remembered
        // apart from saving. It also shows that switching panes is no edit, as the close asks
        // nothing.
        QVERIFY(first.select(2));
        first.close();
        Document &second = *world.newDocument();
        // The opposite order: the switch comes before the save. Using a different pane from the
        // first document would expose a setting shared by all documents.
        QVERIFY(second.select(3));
        const QString secondPath = world.path(u"Right.storvane"_s);
        QVERIFY(second.saveTo(Document::SaveKind::saveAs, secondPath).ok());
        second.close();
        Document &never = *world.newDocument();
        const QString neverPath = world.path(u"Never.storvane"_s);
        QVERIFY(never.saveTo(Document::SaveKind::saveAs, neverPath).ok());
        never.close();
        QVERIFY(Document::documents().empty());

        const struct
        {
            QString path;
            int pane;
        } cases[] = {{firstPath, 2}, {secondPath, 3}, {neverPath, 0}};
        for (const auto &each : cases) {
            Document &document = *world.readDocument(each.path);
            document.showWindow();
            QCOMPARE(document.lastOpenedPane(), std::optional<int>(each.pane));
            // Restoring the pane must not count as a change, or merely opening a document would
            // bring up the save question at its close.
            QVERIFY(!document.isDocumentEdited());
            document.close();
        }
    }

    void aReadDocumentSavesInPlaceOrMovesToItsNewPlace()
    {
        DocumentWorld world;
        Document &made = *world.newDocument();
        const QString original = world.path(u"Original.storvane"_s);
        QVERIFY(made.saveTo(Document::SaveKind::saveAs, original).ok());
        made.close();

        Document &document = *world.readDocument(original);
        world.edit(document);
        // Without a path, a save goes to the place the document was read from. The document is
        // then closed and read again, so that the count comes from the disk and not from memory.
        QVERIFY(document.saveTo(Document::SaveKind::save).ok());
        QCOMPARE(document.changeCount(), 0);
        document.close();
        Document &reread = *world.readDocument(original);
        QCOMPARE(characters(reread), std::size_t(1));

        world.edit(reread);
        const QString copy = world.path(u"Copy.storvane"_s);
        QVERIFY(reread.saveTo(Document::SaveKind::saveAs, copy).ok());
        QCOMPARE(reread.fileUrl(), std::optional<QString>(QFileInfo(copy).canonicalFilePath()));
        QCOMPARE(reread.displayName(), u"Copy"_s);
        // After Save As the document answers to its new place only. If the old path still led to
        // it, the original could not be opened beside the copy, as happens below.
        QCOMPARE(Document::forUrl(copy), &reread);
        QCOMPARE(Document::forUrl(original), nullptr);
        reread.close();
        // The second edit was made before Save As, so it belongs to the copy alone: the original
        // holds 1 character and the copy 2.
        QCOMPARE(characters(*world.readDocument(original)), std::size_t(1)); // the original kept its content
        QCOMPARE(characters(*world.readDocument(copy)), std::size_t(2));

        // Counted just before the failing read, with both packages open, so that an instance left
        // registered by the failure shows as a difference.
        const auto packages = PackageRegistry::shared().instances().size();
        const auto missing = Document::read(world.path(u"Missing.storvane"_s));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.error().message(), u"The document “Missing.storvane” does not exist."_s);
        QCOMPARE(PackageRegistry::shared().instances().size(), packages);

        const auto untitled = world.newDocument()->saveTo(Document::SaveKind::save);
        QVERIFY(!untitled.ok()); // Save needs a place; the Save command asks for one
    }

    // A saved document carries its first page as its portrait, which the start window's tile of the
    // document shows: a page with its title on it, not an empty white one.
    void aSavedDocumentShowsItsFirstPageOnItsTile()
    {
        DocumentWorld world;
        Document &made = *world.newDocument();
        const QString place = world.path(u"Tiled.storvane"_s);
        QVERIFY(made.saveTo(Document::SaveKind::saveAs, place).ok());
        const QString portrait = QFileInfo(place).canonicalFilePath() + u"/assets/portrait.pdf"_s;
        QVERIFY2(QFileInfo::exists(portrait), qPrintable(portrait));
        const TilePicture picture = TilePicture::pdf(portrait);
        QVERIFY(picture.isValid());
        const QImage tile = picture.rendered(QSize(110, 140));
        QVERIFY(!tile.isNull());
        // Counts clearly non-white pixels on a grey scale from 0, black, to 255, white. Shrunken
        // text is smoothed to grey and not black, hence the generous limit of 200. A blank page
        // gives 0 and fails; more than 10 leaves room for differences in fonts and drawing.
        int dark = 0;
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x)
                dark += qGray(tile.pixel(x, y)) < 200 ? 1 : 0;
        }
        QVERIFY2(dark > 10, qPrintable(u"%1 dark pixels"_s.arg(dark)));
        made.close();
    }

    void theCurrentDocumentOwnsTheActiveWindow()
    {
        DocumentWorld world;
        Document &first = *world.newDocument();
        Document &second = *world.newDocument();
        // Activation is set by hand, not left to the window system. Going to the second document
        // and back to the first shows that current() follows the active window and not the order
        // of creation.
        QApplication::setActiveWindow(second.mainWindow());
        QCOMPARE(Document::current(), &second);
        QApplication::setActiveWindow(first.mainWindow());
        QCOMPARE(Document::current(), &first);
    }

    void anImportBecomesAnUntitledScreenplay()
    {
        DocumentWorld world;
        QFile file(world.path(u"Scene.fountain"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("INT. KITCHEN - DAY\n\nAnna cooks.\n");
        file.close();
        Document::NewRequest request;
        // Asks for another template on purpose: the import decides the structure, and the document
        // reports "Screenplay" in the end.
        request.templateName = u"Screenplay with Acts"_s;
        request.importUrl = file.fileName();
        auto made = Document::makeNew(request);
        // The message is fetched only on failure, because a successful result has no error to ask
        // for.
        QVERIFY2(made.ok(), made.ok() ? "" : qPrintable(made.error().message()));
        made.value()->showWindow();
        world.settle();
        QCOMPARE(made.value()->templateName(), std::optional<QString>(u"Screenplay"_s));
        QVERIFY(TreeNotation::describeChildren(made.value()->mainEditorController()->rootItem()).contains(u"KITCHEN"_s));
        QVERIFY(!DocumentWorld::chunkUndo(*made.value()).canUndo());
        QCOMPARE(made.value()->changeCount(), 0);

        // Uses the same request again with a file that does not exist. The failure must not leave
        // a half-made document in the list, so the count stays at the one imported before.
        request.importUrl = world.path(u"Missing.fdx"_s);
        const auto failed = Document::makeNew(request);
        QVERIFY(!failed.ok());
        QCOMPARE(Document::documents().size(), std::size_t(1));
    }

    void paneTabClicksSwitchOnTheNextPassAndRepeatsAreRefused()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        // Drops the entries from the set-up, so that the checks below see only what the clicks
        // cause.
        world.toolbarLog.clear();
        // Pane 0 is already shown, so the selection is refused before anything is queued; the
        // empty list of post-actions shows that no work was left behind.
        QVERIFY(!document.select(0));
        QCOMPARE(document.dispatcher().postActionNames(), std::vector<QString>{});
        // The click only queues the switch: the pane is still 0 right after it and becomes 1 once
        // the queue has run. The toolbar is told of the accepted tab last, after the pane has been
        // selected.
        document.segControlClicked(1);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(0));
        world.queue.advance(500);
        QCOMPARE(document.lastOpenedPane(), std::optional<int>(1));
        QVERIFY(world.toolbarLog.contains(u"toolbar select pane 1"_s));
        QCOMPARE(world.toolbarLog.last(), u"toolbar click accepted 1"_s);
        // A click on the pane already shown is still answered, with "none", so the toolbar learns
        // that nothing was switched.
        document.segControlClicked(1);
        world.queue.advance(500);
        QCOMPARE(world.toolbarLog.last(), u"toolbar click accepted none"_s);
    }

    void duplicateMakesAnUntitledCopyAndLeavesThisOneAsItIs()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        world.nextSaveLocation = world.path(u"Original.storvane"_s);
        document.saveDocument();
        world.edit(document);
        // Keeps the bytes of the saved store while the document has one unsaved edit. The copy has
        // to receive that edit, and the comparison further down shows that it got there without a
        // write to the original's package.
        const QByteArray savedStore = [&] {
            QFile store(world.path(u"Original.storvane/database"_s));
            return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
        }();

        auto made = document.duplicate();
        QVERIFY(made.ok());
        Document &copy = *made.value();
        world.settle();
        QCOMPARE(characters(copy), std::size_t(1));
        QVERIFY(!copy.fileUrl());
        QCOMPARE(copy.displayName(), u"Untitled"_s);
        QVERIFY(copy.isDocumentEdited()); // never saved anywhere
        QCOMPARE(document.changeCount(), 1);
        QFile store(world.path(u"Original.storvane/database"_s));
        QVERIFY(store.open(QIODevice::ReadOnly));
        QCOMPARE(store.readAll(), savedStore);

        // The name is asked for: Cancel keeps it, OK renames.
        QDialog *dialog = shownDialog(copy);
        QVERIFY(dialog && dialog->isVisible());
        // Text is typed before Cancel, so that a dialog which took over its field regardless of
        // the button would be caught.
        dialog->findChild<QLineEdit *>()->setText(u"Ignored"_s);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        world.settle();
        QCOMPARE(copy.displayName(), u"Untitled"_s);

        copy.rename();
        dialog = shownDialog(copy);
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>()->setText(u"Second Draft"_s);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        world.settle();
        QCOMPARE(copy.displayName(), u"Second Draft"_s);
        QCOMPARE(titleOf(copy), u"Second Draft*"_s);

        copy.rename();
        dialog = shownDialog(copy);
        QVERIFY(dialog);
        // OK without typing takes the localized default text as the name; the present name,
        // "Second Draft", is not kept.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(copy.displayName(), loc(LocalizedString::MAINDOC_ALERT_RENAME_RENAME));
    }

    // File ▸ Rename… and Duplicate Document of a document's window act on that document.
    void theFileMenuRenamesAndDuplicatesTheWindowsDocument()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        world.edit(document);
        SVWindow &window = *document.mainWindow();
        QVERIFY(window.validateMenuItem(MenuItemId::renameDocument));
        QVERIFY(window.validateMenuItem(MenuItemId::duplicateDocument));

        window.menuAction(MenuItemId::renameDocument).trigger();
        QDialog *dialog = shownDialog(document);
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>()->setText(u"Pilot"_s);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        world.settle();
        QCOMPARE(document.displayName(), u"Pilot"_s);
        QCOMPARE(titleOf(document), u"Pilot*"_s);

        // The copy has the content as it stands, unsaved, in a window of its own, and is named at once.
        window.menuAction(MenuItemId::duplicateDocument).trigger();
        world.settle();
        QCOMPARE(Document::documents().size(), std::size_t(2));
        // A new document is added at the end of the open list, so the copy is the last entry.
        Document &copy = *Document::documents().back();
        QVERIFY(&copy != &document);
        QVERIFY(copy.mainWindow() && copy.mainWindow() != document.mainWindow());
        QVERIFY(copy.mainWindow()->isVisible());
        QCOMPARE(characters(copy), characters(document));
        QVERIFY(copy.isDocumentEdited());
        dialog = shownDialog(copy);
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>()->setText(u"Pilot, Second Draft"_s);
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        world.settle();
        QCOMPARE(titleOf(copy), u"Pilot, Second Draft*"_s);
        QCOMPARE(titleOf(document), u"Pilot*"_s);
        // Its own window's entries act on the copy.
        QVERIFY(copy.mainWindow()->validateMenuItem(MenuItemId::renameDocument));
        copy.mainWindow()->menuAction(MenuItemId::renameDocument).trigger();
        // The dialog is searched for among one window's children. Finding it on the copy and not
        // on the original shows which document the menu entry reached.
        QVERIFY(shownDialog(copy));
        QVERIFY(!shownDialog(document));
    }

    void theDarkPaperQuestionComesWhenTheAppearanceTurnsDark()
    {
        DocumentWorld world;
        Document &document = *world.newDocument();
        // Removes any stored answer, so that the slot starts from the state in which the question
        // is still due.
        UserDefaults::standard().remove(u"darkPaper"_s);

        postAppearance(true); // the appearance is still light: nothing
        QVERIFY(!DocumentWorld::shownMessageBox(document));
        {
            ApplicationAppearance dark(Appearance::Dark);
            // Now the appearance is dark but the notification is the other one, the reverse of the
            // case above. The question must come only when both agree.
            postAppearance(false);
            QVERIFY(!DocumentWorld::shownMessageBox(document));
            postAppearance(true);
            QMessageBox *question = DocumentWorld::shownMessageBox(document);
            QVERIFY(question);
            QCOMPARE(question->text(), loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_MESSAGE));
            QVERIFY(question->checkBox());
            QVERIFY(saveScreen(*question, u"DocumentDarkPaperQuestion"_s).endsWith(u".png"_s));
            question->checkBox()->setChecked(true);
            QVERIFY(DocumentWorld::click(*question, loc(LocalizedString::SURE_TO_SHOW_DARC_DOC_YES_BUTTON)));
            QCOMPARE(Preferences::standard().darkPaper(), std::optional<bool>(true));

            // Removes the stored paper setting but not the choice to skip the question. The true
            // found below must then have been written again from the remembered answer.
            UserDefaults::standard().remove(u"darkPaper"_s);
            postAppearance(true); // not asked again: the answer is given at once
            QVERIFY(!DocumentWorld::shownMessageBox(document));
            QCOMPARE(Preferences::standard().darkPaper(), std::optional<bool>(true));
        }
        UserDefaults::standard().remove(u"darkPaper"_s);
        document.close();
        postAppearance(true); // a closed document is no client
    }

    void aDocumentClosedBeforeItsFirstPassesEndsQuietly()
    {
        DocumentWorld world;
        Document::NewRequest request;
        request.templateName = u"Screenplay"_s;
        auto made = Document::makeNew(request);
        QVERIFY(made.ok());
        QPointer<Document> document = made.value();
        document->showWindow();
        document->close(); // before the set-up's pre- and post-actions have run
        // Runs the waiting passes while the document is closed but its object is still there,
        // which is the case under test: the queued actions have to cope with it. Delivering the
        // deletes first would skip that case.
        world.queue.advance(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!document);
        QVERIFY(Document::documents().empty());
    }

    void documentsStillOpenWhenTheApplicationEndsAreTornDown()
    {
        DocumentWorld world;
        const auto packages = PackageRegistry::shared().instances().size();
        Document &shown = *world.newDocument(); // Qt's quit closes its window first
        QPointer<QMainWindow> window = shown.mainWindow();
        Document::NewRequest request;
        request.templateName = u"Screenplay"_s;
        QVERIFY(Document::makeNew(request).ok()); // no window: torn down when the application ends
        QCOMPARE(Document::documents().size(), std::size_t(2));
        // A quit before exec() has no loop to end, so it is posted to run on the loop's first
        // turn. quit() ends the loop with the code 0, which exec() returns.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(Document::documents().empty());
        QVERIFY(!window);
        // Both documents, the one with a window and the one without, have to give their packages
        // back, which brings the registry to its count before they were made.
        QCOMPARE(PackageRegistry::shared().instances().size(), packages);
    }

    // A loop over the open documents that closes each and asks for the list again: the loop's list stays as
    // it was, so every document is closed, each once.
    void closingEachDocumentFromALoopOverTheOpenOnes()
    {
        DocumentWorld world;
        std::vector<QPointer<Document>> opened;
        for (int i = 0; i < 3; ++i)
            opened.emplace_back(world.newDocument());
        int closes = 0;
        for (Document *document : Document::documents()) {
            // Asks for the list anew inside the loop: the three sizes are 3, 2 and 1, and each
            // close has to lower them by one immediately, without waiting for the posted delete.
            const std::size_t before = Document::documents().size();
            document->close();
            ++closes;
            QCOMPARE(Document::documents().size(), before - 1);
        }
        QCOMPARE(closes, 3);
        QVERIFY(Document::documents().empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<Document> &document : opened)
            QVERIFY(!document);
    }

    void twentyOpenAndCloseCyclesLeaveNothingAlive()
    {
        DocumentWorld world;
        const auto topLevels = QApplication::topLevelWidgets().size();
        const auto packages = PackageRegistry::shared().instances().size();
        QList<QPointer<QObject>> watched;
        // Even cycles use one template and odd cycles the other, ten of each, so that a leftover
        // belonging to either would show.
        for (int cycle = 0; cycle < 20; ++cycle) {
            Document &document = *world.newDocument(cycle % 2 ? u"Screenplay with Acts"_s : u"Screenplay"_s);
            // The edit makes the close ask, so each cycle also creates a question box and has to
            // get rid of it.
            world.edit(document);
            watched << QPointer<QObject>(&document) << QPointer<QObject>(document.mainWindow());
            document.close();
            answer(document, QMessageBox::Discard);
            // Delivered inside the loop, so that each document is gone before the next is made and
            // twenty of them never pile up.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(Document::documents().empty());
        QCOMPARE(PackageRegistry::shared().instances().size(), packages);
        // Compares with the number from before the first cycle, which also catches windows and
        // boxes that are not among the watched pointers.
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        for (const auto &object : watched)
            QVERIFY(!object);
    }
};

STORVANE_QTEST(DocumentLifecycleTest)

#include "DocumentLifecycleTest.moc"
