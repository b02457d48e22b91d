#include "HelpTestSupport.h"

#include "CQHelpFolder.h"
#include "CQMacHelpProgressController.h"
#include "CQMacHelpViewerController.h"

#include "Kit/ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QProgressBar>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QItemSelectionModel>
#include <QTest>

#include <functional>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The table of contents as indented lines, with "+" before an expanded row.
QString viewerContentsDump(const CQMacHelpViewerController &viewer, const QModelIndex &parent = {}, int depth = 0)
{
    QString dump;
    const QStandardItemModel &model = viewer.tableOfContentsModel();
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex item = model.index(row, 0, parent);
        const bool expanded = model.hasChildren(item) && viewer.tableOfContents().isExpanded(item);
        dump += QString(depth * 2, u' ') + (expanded ? u"+"_s : QString()) + item.data().toString() + u" ["_s
                + item.data(CQMacHelpViewerController::CellViewRole).toString() + u"]\n"_s;
        dump += viewerContentsDump(viewer, item, depth + 1);
    }
    return dump;
}

// The page at the top of the view and how far the view is scrolled into it, in points.
struct ViewerPlace
{
    int page = -1;
    double pointsIntoPage = 0;
};

ViewerPlace viewerTopPlace(const CQMacHelpViewerController &viewer)
{
    QPdfDocument *document = viewer.pdfDocument();
    if (!document)
        return {};
    const int top = viewer.pdfView()->documentMargins().top();
    for (int page = 0; page < document->pageCount(); ++page) {
        const QRect rect = viewer.pageRectInViewport(page);
        if (rect.bottom() >= top)
            return {page, (top - rect.top()) / viewer.pageScale(page)};
    }
    return {};
}

using HelpTestSupport::viewerPagesRendered;

class ViewerFixture
{
public:
    ViewerFixture()
    {
        const ManualMaker::Manual made = HelpTestSupport::makeManual(
            HelpTestSupport::readText(HelpTestSupport::fixturePath(u"NestedHeadings.txt"_s)), folder.path());
        error = made.error;
        headings = made.headings;
        viewer.resize(1000, 720);
    }

    QTemporaryDir folder;
    QString error;
    QList<ManualMaker::Heading> headings;
    CQMacHelpViewerController viewer;
};

} // namespace

class HelpViewerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bundled manual opens at the top of its first page with the outline, chapters expanded.
    void theBundledManualOpensWithItsOutline()
    {
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        QVERIFY(viewer.isVisible());
        QVERIFY(viewer.pdfDocument());
        QCOMPARE(viewer.pdfView()->document(), viewer.pdfDocument());
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), 0);
        const QString contents = viewerContentsDump(viewer);
        QVERIFY2(contents.startsWith(u"+Welcome to Storvane [topLevelView]\n  Finding your way in this manual [normalView]\n"
                                     u"+1 Write [topLevelView]\n  1.1 Typing a script [normalView]\n"_s),
                 qPrintable(contents));
        QVERIFY2(contents.contains(u"+4 Analyze [topLevelView]\n"_s), qPrintable(contents));
        QVERIFY(viewerPagesRendered(viewer));
        QVERIFY(!saveScreen(viewer, u"HelpViewer-bundled-manual"_s).isEmpty());
    }

    // The fixture's outline as shown: "Chapter" dropped from chapter titles, not from "Chapters" or
    // "Chapter"; top-level items with children are expanded and use the top-level cell.
    void theTableOfContentsShowsTheOutline()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        fixture.viewer.openWithHelpURL(fixture.folder.path());
        QCOMPARE(viewerContentsDump(fixture.viewer), u"Chapters [normalView]\n"
                                                     u"+1 Alpha [topLevelView]\n"
                                                     u"  1.1 Alpha one [normalView]\n"
                                                     u"    1.1.1 Deep [normalView]\n"
                                                     u"  1.2 Alpha two [normalView]\n"
                                                     u"+2 Beta [topLevelView]\n"
                                                     u"  2.1 Alpha twin [normalView]\n"
                                                     u"Chapter [normalView]\n"_s);
    }

    // Opening at a section shows its heading at the top of the view; an unknown section, a folder
    // without info.json or without the map move nothing; the Help menu (no section) goes back to the
    // first page.
    void sectionsMoveTheViewToTheirHeading()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        CQMacHelpViewerController &viewer = fixture.viewer;
        viewer.openWithHelpURL(fixture.folder.path(), u"Twin"_s);
        const ManualMaker::Heading twin = fixture.headings[6];
        QCOMPARE(twin.title, u"2.1 Alpha twin"_s);
        QVERIFY(twin.page > 0);
        ViewerPlace place = viewerTopPlace(viewer);
        QCOMPARE(place.page, twin.page);
        const double pageHeight = viewer.pdfDocument()->pagePointSize(twin.page).height();
        QVERIFY2(std::abs(place.pointsIntoPage - (pageHeight - twin.top)) < 2,
                 qPrintable(u"%1 points into the page, the heading at %2"_s.arg(place.pointsIntoPage).arg(pageHeight - twin.top)));
        QCOMPARE(viewer.pdfView()->pageNavigator()->currentPage(), twin.page);

        const int scrolled = viewer.pdfView()->scrollArea().verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        viewer.revealSectionIdentifier(u"NoSuchSection"_s);
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), scrolled);

        QFile::remove(CQHelpFolder::urlForInfoFileAtHelpURL(fixture.folder.path()));
        viewer.revealSectionIdentifier(u"Alpha"_s);
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), scrolled);
        QFile info(CQHelpFolder::urlForInfoFileAtHelpURL(fixture.folder.path()));
        QVERIFY(info.open(QIODevice::WriteOnly));
        info.write(R"({"sections":{"Alpha":"1 Alpha"}})");
        info.close();
        viewer.revealSectionIdentifier(u"Alpha"_s);
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), scrolled);

        viewer.openWithHelpURL(fixture.folder.path());
        QCOMPARE(viewer.pdfView()->scrollArea().verticalScrollBar()->value(), 0);
        QCOMPARE(viewerTopPlace(viewer).page, 0);
        QCOMPARE(viewer.pdfView()->pageNavigator()->currentPage(), 0);
    }

    // The first depth-first match wins: "1 Alpha" is the chapter, not "2.1 Alpha twin" or the sections.
    void theFirstMatchingSectionWins()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        QFile info(CQHelpFolder::urlForInfoFileAtHelpURL(fixture.folder.path()));
        QVERIFY(info.open(QIODevice::WriteOnly));
        info.write(R"({"identifierToSectionPrefixMap":{"Deep":"1.1","Twin":"2"}})");
        info.close();
        fixture.viewer.openWithHelpURL(fixture.folder.path(), u"Deep"_s);
        QCOMPARE(viewerTopPlace(fixture.viewer).page, fixture.headings[2].page);
        const double intoPage = viewerTopPlace(fixture.viewer).pointsIntoPage;
        const double pageHeight = fixture.viewer.pdfDocument()->pagePointSize(0).height();
        // "1.1" is "1.1 Alpha one", found before "1.1.1 Deep" below it.
        QVERIFY(std::abs(intoPage - (pageHeight - fixture.headings[2].top)) < 2);
        fixture.viewer.revealSectionIdentifier(u"Twin"_s);
        QCOMPARE(viewerTopPlace(fixture.viewer).page, fixture.headings[5].page);
        QVERIFY(std::abs(viewerTopPlace(fixture.viewer).pointsIntoPage - (pageHeight - fixture.headings[5].top)) < 2);
    }

    void theBundledManualOpensAtTheCastSection()
    {
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder(), u"AnalyzeCast"_s);
        const ViewerPlace place = viewerTopPlace(viewer);
        QVERIFY(place.page > 0);
        const QString pageText = viewer.pdfDocument()->getAllText(place.page).text();
        QVERIFY(pageText.contains(u"4.5 Cast"_s));
        QVERIFY(viewerPagesRendered(viewer));
        QVERIFY(!saveScreen(viewer, u"HelpViewer-section-AnalyzeCast"_s).isEmpty());
    }

    // A search lists its hits with about 10 characters either side in whole words, each with its page; no
    // hits, an empty list; clearing the field
    // brings the outline back with its chapters expanded.
    void searchListsHitsWithTheirContext()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        CQMacHelpViewerController &viewer = fixture.viewer;
        viewer.openWithHelpURL(fixture.folder.path());
        const QString outline = viewerContentsDump(viewer);

        viewer.searchField().setText(u"DEEPEST"_s);
        QVERIFY(viewer.currentSelectionsForSearchStrings());
        // Ten characters either side, each of the line break's two characters a blank.
        // About ten characters either side, widened to whole words, the line break a blank, and the page
        // named in front.
        QCOMPARE(viewerContentsDump(viewer), u"Page %1: …Deep The deepest level the… [normalView]\n"_s.arg(
                                                 fixture.headings[3].page + 1));
        QCOMPARE(viewer.currentSelectionsForSearchStrings()->front().page, fixture.headings[3].page);

        viewer.searchField().setText(u"chapter"_s);
        const QList<CQMacHelpViewerController::SearchHit> hits = *viewer.currentSelectionsForSearchStrings();
        QCOMPARE(viewer.tableOfContentsModel().rowCount(), hits.size());
        QStringList contexts;
        for (const auto &hit : hits) {
            QVERIFY2(hit.context.contains(u"chapter"_s, Qt::CaseInsensitive), qPrintable(hit.context));
            QVERIFY(!hit.context.contains(u'\n') && !hit.context.contains(u'\r'));
            QVERIFY(hit.context.size() <= 7 + 2 * 30 + 2);
            // The hit's place in its page's text, where the page shows it once chosen.
            QCOMPARE(viewer.pdfDocument()->getAllText(hit.page).text().mid(hit.textIndex, hit.length).toLower(),
                     u"chapter"_s);
            QVERIFY(hit.rectangles.isEmpty());
            contexts << hit.context;
        }
        // Hits reach across line breaks (two blanks for the PDF's CR LF) and stop at the page's start;
        // the page number at a page's foot is part of its text.
        // No hit's context begins or ends in the middle of a word: it is whole words of its page's text,
        // with an ellipsis where the text goes on; every row names its hit's page.
        for (qsizetype index = 0; index < hits.size(); ++index) {
            const auto &hit = hits[index];
            const QString page = viewer.pdfDocument()->getAllText(hit.page).text().simplified();
            QString words = hit.context;
            const bool before = words.startsWith(u'…');
            const bool after = words.endsWith(u'…');
            words = words.mid(before ? 1 : 0, words.size() - (before ? 1 : 0) - (after ? 1 : 0));
            const qsizetype at = page.indexOf(words);
            QVERIFY2(at >= 0, qPrintable(hit.context));
            QVERIFY2(at == 0 || page.at(at - 1).isSpace(), qPrintable(hit.context));
            QVERIFY2(at + words.size() == page.size() || page.at(at + words.size()).isSpace(), qPrintable(hit.context));
            QCOMPARE(before, at > 0);
            QVERIFY(viewer.tableOfContentsModel().index(int(index), 0).data().toString().startsWith(
                u"Page %1: "_s.arg(hit.page + 1)));
        }
        QCOMPARE(contexts.front(), u"Chapters A list of…"_s);
        QCOMPARE(viewer.tableOfContents().rootIsDecorated(), false);
        for (int row = 0; row < viewer.tableOfContentsModel().rowCount(); ++row)
            QVERIFY(!viewer.tableOfContentsModel().hasChildren(viewer.tableOfContentsModel().index(row, 0)));

        viewer.searchField().setText(u"zebra"_s);
        QVERIFY(viewer.currentSelectionsForSearchStrings());
        QVERIFY(viewer.currentSelectionsForSearchStrings()->isEmpty());
        QCOMPARE(viewer.tableOfContentsModel().rowCount(), 0);

        viewer.searchField().clear();
        QVERIFY(!viewer.currentSelectionsForSearchStrings());
        QCOMPARE(viewerContentsDump(viewer), outline);
    }

    // Choosing a hit moves the view to its page and marks it there, inside the view.
    void choosingAHitShowsItInThePage()
    {
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        viewer.searchField().setText(u"sociogram"_s);
        const auto &hits = *viewer.currentSelectionsForSearchStrings();
        QVERIFY(hits.size() >= 3);
        const int chosen = int(hits.size()) - 1;
        QVERIFY(hits[chosen].page > 0);
        QCOMPARE(viewer.currentHitIndex(), -1);
        viewer.tableOfContents().setCurrentIndex(viewer.tableOfContentsModel().index(chosen, 0));
        QCOMPARE(viewer.currentHitIndex(), chosen);
        QCOMPARE(viewer.pdfView()->pageNavigator()->currentPage(), hits[chosen].page);
        QVERIFY(!hits[chosen].rectangles.isEmpty());
        QCOMPARE(hits[chosen].location, hits[chosen].rectangles.front().topLeft());
        const QList<QRect> marked = viewer.currentHitRectsInViewport();
        // One mark for the word's line, spanning all its characters.
        QCOMPARE(marked.size(), 1);
        QRectF word;
        for (const QRectF &rect : hits[chosen].rectangles)
            word = word.united(rect);
        QVERIFY(std::abs(marked.front().width() - word.width() * viewer.pageScale(hits[chosen].page)) < 2);
        const QRect viewport = viewer.pdfView()->scrollArea().viewport()->rect();
        const QRect page = viewer.pageRectInViewport(hits[chosen].page);
        for (const QRect &rect : marked) {
            QVERIFY(viewport.contains(rect));
            QVERIFY(page.contains(rect));
        }
        // The mark lies where the page's text is: the hit's rectangle, scaled, from the page's corner.
        QCOMPARE(marked.front().top(), int(std::floor(page.top() + word.top() * viewer.pageScale(hits[chosen].page))));
        QVERIFY(viewerPagesRendered(viewer));
        QVERIFY(!saveScreen(viewer, u"HelpViewer-search-hits"_s).isEmpty());

        // Deselecting does nothing; a new search forgets the chosen hit.
        viewer.tableOfContents().clearSelection();
        QCOMPARE(viewer.pdfView()->pageNavigator()->currentPage(), hits[chosen].page);
        viewer.searchField().setText(u"sociograms"_s);
        QCOMPARE(viewer.currentHitIndex(), -1);
        QVERIFY(viewer.currentHitRectsInViewport().isEmpty());
    }

    // Choosing an outline row goes to its heading.
    void choosingAnOutlineRowGoesToItsHeading()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        CQMacHelpViewerController &viewer = fixture.viewer;
        viewer.openWithHelpURL(fixture.folder.path());
        const QModelIndex beta = viewer.tableOfContentsModel().index(2, 0);
        QCOMPARE(beta.data().toString(), u"2 Beta"_s);
        viewer.tableOfContents().setCurrentIndex(beta);
        QCOMPARE(viewerTopPlace(viewer).page, fixture.headings[5].page);
    }

    // The same folder keeps its document and only resets search and place; another folder replaces it;
    // a PDF that cannot be read leaves no document and an empty table of contents.
    void foldersKeepOrReplaceTheDocument()
    {
        ViewerFixture fixture;
        QVERIFY2(fixture.error.isEmpty(), qPrintable(fixture.error));
        CQMacHelpViewerController &viewer = fixture.viewer;
        viewer.openWithHelpURL(fixture.folder.path(), u"Beta"_s);
        QPdfDocument *first = viewer.pdfDocument();
        QVERIFY(first);
        viewer.searchField().setText(u"alpha"_s);
        viewer.openWithHelpURL(fixture.folder.path());
        QCOMPARE(viewer.pdfDocument(), first);
        QVERIFY(viewer.searchField().text().isEmpty());
        QVERIFY(!viewer.currentSelectionsForSearchStrings());
        QCOMPARE(viewer.tableOfContentsModel().rowCount(), 4);

        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        QVERIFY(viewer.pdfDocument());
        QVERIFY(viewer.pdfDocument() != first);
        QCOMPARE(viewer.currentHelpURL(), HelpTestSupport::bundledManualFolder());
        QCOMPARE(viewer.tableOfContentsModel().index(0, 0).data().toString(), u"Welcome to Storvane"_s);

        QTemporaryDir broken;
        QFile pdf(CQHelpFolder::urlForPDFFileAtHelpURL(broken.path()));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\nthis is no PDF\n");
        pdf.close();
        viewer.openWithHelpURL(broken.path(), u"AnalyzeCast"_s);
        QVERIFY(!viewer.pdfDocument());
        QCOMPARE(viewer.tableOfContentsModel().rowCount(), 0);
        QVERIFY(viewer.isVisible());
        viewer.searchField().setText(u"cast"_s);
        QVERIFY(viewer.currentSelectionsForSearchStrings()->isEmpty());

        QTemporaryDir empty;
        viewer.openWithHelpURL(empty.path());
        QVERIFY(!viewer.pdfDocument());
        QCOMPARE(viewer.tableOfContentsModel().rowCount(), 0);
    }

    // Scrolling the manual moves the contents' mark along: the last section starting on or before the
    // page shown is marked, without the view jumping back to it.
    void theContentsFollowThePageShown()
    {
        CQMacHelpViewerController viewer;
        viewer.resize(1000, 720);
        viewer.openWithHelpURL(HelpTestSupport::bundledManualFolder());
        QVERIFY(viewer.pdfDocument());
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const int pages = viewer.pdfDocument()->pageCount();
        QVERIFY(pages > 3);
        QStringList seen;
        for (const int page : {pages / 2, pages - 1, 1}) {
            QScrollBar *bar = viewer.pdfView()->scrollArea().verticalScrollBar();
            const QRect rect = viewer.pageRectInViewport(page);
            bar->setValue(bar->value() + rect.top() + 40);
            QTRY_COMPARE(viewer.pdfView()->pageNavigator()->currentPage(), page);
            const QModelIndexList marked = viewer.tableOfContents().selectionModel()->selectedIndexes();
            QCOMPARE(marked.size(), 1);
            // The mark's section starts on or before the page, and no later section does.
            const int markedPage = marked.first().data(CQMacHelpViewerController::PageRole).toInt();
            QVERIFY(markedPage <= page);
            const QAbstractItemModel &contents = viewer.tableOfContentsModel();
            std::function<void(const QModelIndex &)> noLaterStart = [&](const QModelIndex &parent) {
                for (int row = 0; row < contents.rowCount(parent); ++row) {
                    const QModelIndex index = contents.index(row, 0, parent);
                    const int start = index.data(CQMacHelpViewerController::PageRole).toInt();
                    QVERIFY(start <= markedPage || start > page);
                    noLaterStart(index);
                }
            };
            noLaterStart({});
            seen << marked.first().data().toString();
            // The view stays where it was scrolled to.
            QCOMPARE(viewer.pdfView()->pageNavigator()->currentPage(), page);
        }
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 3);
    }

    // Open in PDF Viewer hands "manual.pdf" of the shown folder to the opener, and nothing before a
    // folder is shown.
    void openInPreviewAsksTheOpener()
    {
        ViewerFixture fixture;
        QList<QUrl> opened;
        fixture.viewer.setOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        fixture.viewer.openInPreview();
        QVERIFY(opened.isEmpty());
        fixture.viewer.openWithHelpURL(fixture.folder.path());
        auto *action = fixture.viewer.findChild<QAction *>(u"openInPreview"_s);
        QVERIFY(action);
        // The texts come from the framework's own string table, not its keys.
        QCOMPARE(action->text(), u"Open in PDF Viewer"_s);
        QCOMPARE(fixture.viewer.windowTitle(), u"Storvane Help"_s);
        QCOMPARE(fixture.viewer.searchField().placeholderText(), u"Search the manual"_s);
        action->trigger();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(CQHelpFolder::urlForPDFFileAtHelpURL(fixture.folder.path()))});
        QVERIFY(!fixture.viewer.findChild<QMessageBox *>(u"pdfViewerFailed"_s));
    }

    // Without a program for PDF files the desktop opens nothing: the viewer says so, naming the file,
    // and keeps showing the manual.
    void openInPreviewWithoutAViewerSaysSo()
    {
        ViewerFixture fixture;
        fixture.viewer.setOpener([](const QUrl &) { return false; });
        fixture.viewer.openWithHelpURL(fixture.folder.path());
        fixture.viewer.openInPreview();
        auto *box = fixture.viewer.findChild<QMessageBox *>(u"pdfViewerFailed"_s);
        QVERIFY(box);
        QCOMPARE(box->text(), u"The manual could not be opened in a PDF viewer."_s);
        QVERIFY(box->informativeText().contains(CQHelpFolder::urlForPDFFileAtHelpURL(fixture.folder.path())));
        QVERIFY(fixture.viewer.pdfDocument());
        box->close();
    }

    // Dragging the divider stops at 100 and 400 pixels; a wider window widens the document, not the
    // contents.
    void theDividerStopsAt100And400()
    {
        ViewerFixture fixture;
        CQMacHelpViewerController &viewer = fixture.viewer;
        viewer.openWithHelpURL(fixture.folder.path());
        QSplitterHandle *handle = viewer.splitter().handle(1);
        QVERIFY(handle);
        const auto drag = [handle](int by) {
            const QPointF start = handle->rect().center();
            const QPointF global = handle->mapToGlobal(start);
            QMouseEvent press(QEvent::MouseButtonPress, start, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &press);
            QMouseEvent move(QEvent::MouseMove, start + QPointF(by, 0), global + QPointF(by, 0), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, start + QPointF(by, 0), global + QPointF(by, 0),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(handle, &release);
        };
        drag(-400);
        QCOMPARE(viewer.splitter().sizes().front(), 100);
        drag(600);
        QCOMPARE(viewer.splitter().sizes().front(), 400);
        drag(-150);
        QCOMPARE(viewer.splitter().sizes().front(), 250);
        viewer.splitter().setSizes({250, 750});
        const int contents = viewer.splitter().sizes().front();
        const int document = viewer.splitter().sizes().back();
        viewer.resize(1300, 720);
        QCOMPARE(viewer.splitter().sizes().front(), contents);
        QCOMPARE(viewer.splitter().sizes().back(), document + 300);
    }

    // The progress window: a fraction, then a bar that moves without a known amount.
    void theProgressWindowShowsFractionsAndUnknownAmounts()
    {
        CQMacHelpProgressController progress;
        progress.showCentred();
        QVERIFY(progress.isVisible());
        progress.setCurrentProgress(0.3);
        QVERIFY(!progress.isIndeterminate());
        QCOMPARE(progress.currentProgress(), 0.3);
        QCOMPARE(progress.progressIndicator().value() * 1.0 / progress.progressIndicator().maximum(), 0.3);
        QVERIFY(!saveScreen(progress, u"HelpProgress-fraction"_s).isEmpty());
        progress.setCurrentProgress(-1);
        QVERIFY(progress.isIndeterminate());
        QCOMPARE(progress.progressIndicator().maximum(), 0);
        QVERIFY(progress.currentProgress() < 0);
        progress.setCurrentProgress(1.0);
        QVERIFY(!progress.isIndeterminate());
        QCOMPARE(progress.currentProgress(), 1.0);
        bool completed = false;
        progress.hideWithCompletionHandler([&] { completed = progress.isHidden(); });
        QVERIFY(completed);
    }

    // The bundled manual's first page, as Qt's PDF reader renders it: A4, with the title at the top.
    void theFirstPageRenders()
    {
        QPdfDocument document;
        QCOMPARE(document.load(CQHelpFolder::urlForPDFFileAtHelpURL(HelpTestSupport::bundledManualFolder())),
                 QPdfDocument::Error::None);
        const QSizeF points = document.pagePointSize(0);
        QCOMPARE(qRound(points.width()), 595);
        QCOMPARE(qRound(points.height()), 842);
        const QImage page = document.render(0, QSize(595, 842));
        QCOMPARE(page.size(), QSize(595, 842));
        // On white paper, as a viewer shows it: the rendered page is transparent where nothing is drawn.
        QImage paper(page.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter(&paper).drawImage(0, 0, page);
        QLabel label;
        label.setPixmap(QPixmap::fromImage(paper));
        label.resize(page.size());
        QVERIFY(!saveScreen(label, u"HelpManual-first-page"_s).isEmpty());
        QVERIFY(document.getAllText(0).text().startsWith(u"Welcome to Storvane"_s));
    }
};

STORVANE_QTEST(HelpViewerTest)

#include "HelpViewerTest.moc"
