/*
 * Checks what an idea board makes of the things dropped on it and what it puts on paper. The drop
 * tests build a small board, send mime data through its drop path, settle the world and then
 * compare cards, layers, relations and asset files with what was there before. The print tests
 * open the dialog through its menu entry, print into PDF files in a temporary folder and read the
 * pages back. Each test builds its own world, but the dark mode setting belongs to the whole
 * application, so the test that changes it sets it back to System on every way out.
 */
#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/BoardPrintDialog.h"

#include "Components/IdeaCards/Misc/IdeaComponent.h"
#include "Kit/Layers/Layer.h"
#include "Kit/Menu/MenuManager.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/NotchKind.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/DarkMode.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "support/QtTestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>

using namespace IdeaCollectionTesting;

namespace {

using Kind = SelectionObjectsKind;

// Plot with A and B (A → B), shown, with the offset and zoom of the drop examples.
struct BoardDropsWorld
{
    BoardScreenWorld w;
    Card *a = nullptr;
    Card *b = nullptr;
    CardRelation *aToB = nullptr;

    // Cards and relation are made and settled before the board opens, so a test starts from a
    // board that already shows them. The last number of each card is its z position: A at 20 lies
    // under B at 30.
    BoardDropsWorld()
    {
        a = w.card({CardKind::vanilla, QStringLiteral("A"), -300, 0, 20});
        b = w.card({CardKind::vanilla, QStringLiteral("B"), 0, 60, 30});
        aToB = w.relate(a, b);
        w.settle();
        w.open();
        w.choose(w.plot);
    }

    // Drops through the board's drop path at the canvas point, with offset (100, 40) and zoom 2.
    bool drop(const QMimeData &data, const QPointF &at = QPointF(300, 200))
    {
        // The view must have this zoom and offset before the drop, because they turn the view
        // point into a board point: (300 − 100) / 2 = 100 and (200 − 40) / 2 = 80, the position
        // (100, 80) that the tests expect for the default point.
        w.board().setInfiniteViewZoom(2);
        w.board().setOffset(QPointF(100, 40));
        return w.board().input().performDrop(data, at);
    }

    // Counts instead of stopping at the first hit, so that a card shown twice is told apart from a
    // card shown once.
    int layersOf(const Card *card) const
    {
        int count = 0;
        for (IdeaComponent *layer : w.board().cardViews())
            count += layer->card() == card ? 1 : 0;
        return count;
    }

    // Lists the file names in the first asset folder of the package, leaving out subfolders. A
    // package that has no folder yet gives an empty list, so lists from before and after a drop
    // can be compared in either case.
    QStringList workingAssets() const
    {
        const QStringList folders = w.world.package().assets().folders();
        return folders.isEmpty() ? QStringList() : QDir(folders.first()).entryList(QDir::Files);
    }
};

// Compares by pointer, not by content, so a new card with the same title and place as an old one
// still counts as new. The result keeps the order of the later list.
std::vector<Card *> boardDropsNewCards(const std::vector<Card *> &before, const std::vector<Card *> &after)
{
    std::vector<Card *> made;
    for (Card *card : after)
        if (std::find(before.begin(), before.end(), card) == before.end())
            made.push_back(card);
    return made;
}

// A file that cannot be opened gives an empty array, not a failure of its own.
QByteArray boardDropsFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF printer on paper of 600 × 800 points without margins.
void boardDropsPdfPrinter(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(600, 800), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF()));
}

// Gives −1 for a file that does not load, which no expected page count can equal, so a missing or
// broken PDF fails the comparison in the calling test.
int boardDropsPdfPages(const QString &path)
{
    QPdfDocument document(nullptr);
    if (document.load(path) != QPdfDocument::Error::None)
        return -1;
    return document.pageCount();
}

// A click on the radio button's circle: only the circle and the title take clicks, not the rest of the row.
void boardDropsClickRadio(QRadioButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The pixels of the picture within 3 of the colour in every channel.
int boardDropsPixelsOf(const QImage &picture, const QColor &colour)
{
    // RGB32 stores one QRgb for each pixel, which the cast of the scan line below relies on; a
    // picture in another format has to be converted first.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (std::abs(qRed(line[x]) - colour.red()) <= 3 && std::abs(qGreen(line[x]) - colour.green()) <= 3
                && std::abs(qBlue(line[x]) - colour.blue()) <= 3)
                ++count;
    }
    return count;
}

// The flags come in the order of the root layer's sublayers, so two results are equal only if the
// number of sublayers is the same as well as the state of each.
std::vector<bool> boardDropsHiddenLayers(const IdeaView &board)
{
    std::vector<bool> hidden;
    for (const auto &layer : board.rootLayer().sublayers())
        hidden.push_back(layer->isHidden());
    return hidden;
}

// Goes the way of the user: the print entry must exist and its checker must allow it, otherwise
// the result is null and callers have to test for that. The dialog is looked up after the action
// has returned, among the children of the host.
BoardPrintDialog *boardDropsOpenPrint(BoardScreenWorld &w)
{
    ManagedMenuEntry *print = MenuManager::existing(*w.host)->firstEntry(MenuItemId::menuPrint);
    if (!print || !print->checker())
        return nullptr;
    print->action();
    // A dialog closed earlier may still be a child of the host, so only a visible one counts.
    for (BoardPrintDialog *dialog : w.host->findChildren<BoardPrintDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class IdeaBoardDropsPrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Drops

    void droppedTextMakesACardAtTheDropPoint()
    {
        // The same text is dropped twice at the same point. Both cards must land at (100, 80) with
        // the same z position, so a text card keeps to its drop point even where another card
        // already lies.
        BoardDropsWorld s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        ChunkUndoManager &undo = s.w.world.chunkUndo();
        undo.addNotch(NotchKind::click);
        QMimeData data;
        data.setText(QStringLiteral("Mara lies"));
        std::vector<Card *> made;
        for (int round = 0; round < 2; ++round) {
            const std::vector<Card *> before = s.w.plot->cardsAsArray();
            QVERIFY(s.drop(data));
            s.w.settle();
            // The list of cards is taken anew in each round, so the card of the first round counts
            // as old in the second and exactly one new card is found each time.
            const std::vector<Card *> fresh = boardDropsNewCards(before, s.w.plot->cardsAsArray());
            QCOMPARE(fresh.size(), std::size_t(1));
            made.push_back(fresh.front());
        }
        for (Card *card : made) {
            QCOMPARE(QPointF(card->x(), card->y()), QPointF(100, 80));
            QCOMPARE(QSizeF(card->width(), card->height()), QSizeF(200, 160));
            QCOMPARE(card->title(), loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_PASTED_TEXT));
            QCOMPARE(card->kind(), qint64(CardKind::vanilla));
            QCOMPARE(card->zPosition(), 109.0);
            QCOMPARE(card->description(), QStringLiteral("[Mara lies]"));
            QVERIFY(card->hasInfo());
            QVERIFY(card->showTitle());
            QVERIFY(s.w.board().cardViewOf(card));
        }
        QVERIFY(made[0] != made[1]);
        // Each drop is an undo step of its own, and the selection stays.
        QCOMPARE(undo.undoActionName(), QStringLiteral("Drop Text"));
        QCOMPARE(s.w.selected(Kind::ideaCard), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(s.a))});
        // One undo takes back the second drop alone: its card leaves the context while the first
        // one stays. If both drops shared a step, the first card would go too.
        s.w.world.undo();
        QVERIFY(made[1]->removedFromContext());
        QVERIFY(!made[0]->removedFromContext());
    }

    void aDroppedPictureMakesAPictureCardOnTheCascade()
    {
        // A picture is placed by the controller's cascade and not by the drop point, which is why
        // the drop below at (900, 900) still expects the cascade's position. The card's size comes
        // from the picture: 2000 by 1000 is scaled by 400 / 2000 to 400 by 200.
        BoardDropsWorld s;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("wide.png"));
        QImage picture(2000, 1000, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const std::vector<Card *> before = s.w.plot->cardsAsArray();
        // Set the canvas first, so that the cascade is read for the viewport of the drop.
        s.w.board().setInfiniteViewZoom(2);
        s.w.board().setOffset(QPointF(100, 40));
        const QPointF viewport(s.w.board().viewportX, s.w.board().viewportY);
        // A copy of the cascade is advanced in place of the controller's own, so the expected
        // position is known without using up a step. After the drop both must have the same count,
        // which shows that the drop took exactly one step.
        IdeaCardCascade probe = s.w.controller->cascade;
        const QPointF expected = probe.next(viewport) + viewport;
        QVERIFY(s.drop(data, QPointF(900, 900)));
        s.w.settle();
        const std::vector<Card *> made = boardDropsNewCards(before, s.w.plot->cardsAsArray());
        QCOMPARE(made.size(), std::size_t(1));
        Card *card = made.front();
        QCOMPARE(card->kind(), qint64(CardKind::image));
        QCOMPARE(QSizeF(card->width(), card->height()), QSizeF(400, 200));
        QCOMPARE(QPointF(card->x(), card->y()), expected);
        QCOMPARE(card->zPosition(), 109.0);
        QCOMPARE(card->title(), loc(LocalizedString::CREATIVE_CORNER_CARDS_EDITOR_PASTED_IMAGE));
        // The asset gets a name other than that of the source file, while its bytes, compared
        // below, stay those of the source.
        QVERIFY(card->imagePath() != QStringLiteral("wide.png"));
        const std::optional<QString> copy = s.w.world.package().assets().assetsUrl(card->imagePath());
        QVERIFY(copy);
        QCOMPARE(boardDropsFileBytes(*copy), boardDropsFileBytes(path));
        QCOMPARE(s.w.controller->cascade.addC, probe.addC);
        QVERIFY(s.w.board().cardViewOf(card));
    }

    void filesThatAreNoUsablePictures_data()
    {
        // Names and contents disagree on purpose: a .png that holds text must be refused and a
        // .txt that holds a PNG accepted, so the suffix cannot be what decides.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("made");
        QTest::newRow("text named .png") << "broken.png" << QByteArray("text") << false;
        QTest::newRow("a PNG past the side limit") << "long.png" << QByteArray("huge") << false;
        QTest::newRow("a PNG named .txt is a picture") << "notes.txt" << QByteArray("png") << true;
    }
    void filesThatAreNoUsablePictures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, kind);
        QFETCH(bool, made);
        BoardDropsWorld s;
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        // The file object lives only in this block. Its end closes the file and writes out the
        // bytes before the drop reads them.
        if (kind == "text") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("\x89PNG but not really a picture");
        } else {
            // The huge picture is 20001 pixels wide but only 2 high, so its side length rules it
            // out and not its area. One bit a pixel keeps it small in memory.
            QImage picture(kind == "huge" ? 20001 : 30, kind == "huge" ? 2 : 20, QImage::Format_Mono);
            picture.fill(0);
            // The format is named because QImage would otherwise choose it by the suffix, and .txt
            // stands for no picture format.
            QVERIFY(picture.save(path, "PNG"));
        }
        const QStringList assetsBefore = s.workingAssets();
        const std::size_t cards = s.w.plot->cardsAsArray().size();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        (void)s.drop(data);
        // The board's own check is passed by: the controller checks the file by its content too.
        s.w.controller->draggedFromOutlineOrOtherSource(QUrl::fromLocalFile(path));
        s.w.settle();
        if (made) {
            // Two cards and two assets, because the same file came in twice: once through the
            // board's drop and once straight through the controller.
            QCOMPARE(s.w.plot->cardsAsArray().size(), cards + 2);
            QCOMPARE(s.workingAssets().size(), assetsBefore.size() + 2);
        } else {
            QCOMPARE(s.w.plot->cardsAsArray().size(), cards);
            QCOMPARE(s.workingAssets(), assetsBefore);
        }
    }

    void anOutlineCardOnTheBoardMovesItsOwnLayer()
    {
        // A card dragged from the outline onto the board it already belongs to is moved, not
        // copied: it stays in the context, has one layer as before and keeps its arrow to B.
        BoardDropsWorld s;
        QMimeData data;
        data.setData(outlineDraggingType, s.a->dragCode().toUtf8());
        const std::size_t layers = s.w.board().cardViews().size();
        QVERIFY(s.drop(data));
        s.w.settle();
        QCOMPARE(QPointF(s.a->x(), s.a->y()), QPointF(100, 80));
        QCOMPARE(s.layersOf(s.a), 1);
        QCOMPARE(s.w.board().cardViews().size(), layers);
        QVERIFY(!s.a->removedFromContext());
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
    }

    void anOutlineCardOfAnotherBoardMovesIntoThisOne()
    {
        BoardDropsWorld s;
        // A second board with C → D. The orders 7 and 9 are far from any fresh numbering, so the
        // check for 0 on D later proves that the board left behind was renumbered.
        IdeaCollection *subplot = newIdeaCollection(s.w.context(), &s.w.revision(), QStringLiteral("Subplot"), 2);
        Card *c = s.w.card({CardKind::vanilla, QStringLiteral("C"), 500, 500}, subplot);
        Card *d = s.w.card({CardKind::vanilla, QStringLiteral("D"), 700, 500}, subplot);
        CardRelation *cToD = s.w.relate(c, d, subplot);
        c->setOrder(7);
        d->setOrder(9);
        s.w.settle();
        QMimeData data;
        data.setData(outlineDraggingType, c->dragCode().toUtf8());
        const std::vector<Card *> before = s.w.plot->cardsAsArray();
        QVERIFY(s.drop(data));
        s.w.settle();
        // Moving between boards makes a new card and deletes the old one, so pointers to C are no
        // use afterwards. The arrow to D goes with C, since its other end stays on the old board.
        QVERIFY(c->removedFromContext());
        QVERIFY(cToD->removedFromContext());
        const std::vector<Card *> made = boardDropsNewCards(before, s.w.plot->cardsAsArray());
        QCOMPARE(made.size(), std::size_t(1));
        Card *moved = made.front();
        QCOMPARE(moved->title(), QStringLiteral("C"));
        QVERIFY(moved->hasInfo());
        QCOMPARE(QPointF(moved->x(), moved->y()), QPointF(100, 80));
        QCOMPARE(s.layersOf(moved), 1);
        // Both boards numbered afresh, the moved card last on its new board.
        QCOMPARE(subplot->cardsAsArray(), std::vector<Card *>{d});
        QCOMPARE(d->order(), qint64(0));
        const std::vector<Card *> plot = s.w.plot->cardsAsArray();
        QCOMPARE(plot.back(), moved);
        // With A and B there already, the orders run 0, 1 and 2, and the moved card has 2.
        for (std::size_t i = 0; i < plot.size(); ++i)
            QCOMPARE(plot[i]->order(), qint64(i));
    }

    // --- Printing

    void printOptions_data()
    {
        // The choices are clicked in the given order and the last one decides. Rows that return to
        // an option or leave one check that nothing of the earlier choice remains, such as the
        // overlap of 1 after a change to raw.
        QTest::addColumn<QList<int>>("choices");
        QTest::addColumn<double>("overlap");
        QTest::addColumn<bool>("onePage");
        using Option = BoardPrintDialog::Option;
        QTest::newRow("overlap") << QList<int>{int(Option::overlap)} << 1.0 << false;
        QTest::newRow("raw") << QList<int>{int(Option::raw)} << 0.0 << false;
        QTest::newRow("one page after raw") << QList<int>{int(Option::raw), int(Option::onePage)} << 0.0 << true;
        QTest::newRow("raw after overlap") << QList<int>{int(Option::overlap), int(Option::raw)} << 0.0 << false;
        QTest::newRow("overlap twice") << QList<int>{int(Option::overlap), int(Option::overlap)} << 1.0 << false;
        QTest::newRow("one page twice") << QList<int>{int(Option::onePage), int(Option::onePage)} << 0.0 << true;
    }
    void printOptions()
    {
        QFETCH(QList<int>, choices);
        QFETCH(double, overlap);
        QFETCH(bool, onePage);
        BoardDropsWorld s;
        BoardPrintDialog *dialog = boardDropsOpenPrint(s.w);
        QVERIFY(dialog);
        // Before any click the dialog stands on one page, with no change counted.
        QVERIFY(dialog->button(BoardPrintDialog::Option::onePage)->isChecked());
        QVERIFY(dialog->master().onePage());
        QCOMPARE(dialog->changed(), 0);
        // Opening the dialog already refreshes the preview at least once, so later refreshes are
        // counted from this number and not from zero.
        const int shownRefreshes = dialog->previewRefreshes();
        QVERIFY(shownRefreshes >= 1);
        for (const int choice : choices)
            boardDropsClickRadio(dialog->button(BoardPrintDialog::Option(choice)));
        QCOMPARE(dialog->master().overlap(), overlap);
        QCOMPARE(dialog->master().onePage(), onePage);
        QVERIFY(dialog->button(BoardPrintDialog::Option(choices.back()))->isChecked());
        // Every choice, the same one again included, refreshed the preview once.
        QCOMPARE(dialog->changed(), choices.size());
        QCOMPARE(dialog->previewRefreshes(), shownRefreshes + choices.size());
        dialog->reject();
    }

    void theDialogClosesWhenTheBoardGoes()
    {
        BoardDropsWorld s;
        // A guarded pointer turns null when the dialog is deleted, so the checks below can ask
        // about it without touching freed memory.
        QPointer<BoardPrintDialog> dialog = boardDropsOpenPrint(s.w);
        QVERIFY(dialog);
        delete s.w.controller;
        s.w.controller = nullptr;
        // Both outcomes are allowed here: the dialog may be deleted at once, or hidden now and
        // deleted later. If it still exists, printing must give false, as its board is gone.
        QVERIFY(!dialog || !dialog->isVisible());
        if (dialog) {
            QTemporaryDir folder;
            QPrinter printer(QPrinter::HighResolution);
            boardDropsPdfPrinter(printer, folder.filePath(QStringLiteral("gone.pdf")));
            QVERIFY(!dialog->printOn(printer));
        }
        // Deferred deletions wait for an event loop, and none runs here, so they are sent by hand
        // before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dialog);
    }

    void thePrintEntryNeedsCards()
    {
        // The board is open and chosen but empty. The entry must still be in the menu, with a
        // checker that says no.
        BoardScreenWorld w;
        w.open();
        w.choose(w.plot);
        ManagedMenuEntry *print = MenuManager::existing(*w.host)->firstEntry(MenuItemId::menuPrint);
        QVERIFY(print && !print->checker());
    }

    void aBoardPrintedToPdf()
    {
        BoardDropsWorld s;
        // Cards far apart: at natural size the board needs pages in both directions.
        s.w.card({CardKind::vanilla, QStringLiteral("Far right"), 1400, -700, 40});
        s.w.card({CardKind::title, QStringLiteral("Far up"), -900, 900, 50});
        s.w.settle();
        s.w.controller->assign(1);
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.w.settle();
        // Taken with A selected and at zoom 1, before anything is printed. The comparison at the
        // end needs the same selection and zoom, or the layers could differ for reasons other than
        // printing.
        const std::vector<bool> shownBefore = boardDropsHiddenLayers(s.w.board());
        BoardPrintDialog *dialog = boardDropsOpenPrint(s.w);
        QVERIFY(dialog);
        QTemporaryDir folder;

        const QString onePath = folder.filePath(QStringLiteral("one.pdf"));
        {
            // The printer goes out of scope before the file is read, so the PDF is finished by
            // then. The other prints of this test do the same.
            QPrinter printer(QPrinter::HighResolution);
            boardDropsPdfPrinter(printer, onePath);
            QVERIFY(dialog->printOn(printer));
        }
        QCOMPARE(boardDropsPdfPages(onePath), 1);

        boardDropsClickRadio(dialog->button(BoardPrintDialog::Option::raw));
        const QRectF box = dialog->master().contentBox();
        // The page is the paper less an inch each way.
        const int expected = (int(std::floor(box.width() / 528)) + 1) * (int(std::floor(box.height() / 728)) + 1);
        QVERIFY2(expected >= 4, qPrintable(QStringLiteral("%1 × %2").arg(box.width()).arg(box.height())));
        const QString tiledPath = folder.filePath(QStringLiteral("tiled.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            boardDropsPdfPrinter(printer, tiledPath);
            QVERIFY(dialog->printOn(printer));
        }
        QCOMPARE(boardDropsPdfPages(tiledPath), expected);
        // The zoom shown plays no part: the board prints at one unit a point and keeps its zoom.
        s.w.controller->assign(0.5);
        s.w.settle();
        const QString zoomedPath = folder.filePath(QStringLiteral("zoomed.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            boardDropsPdfPrinter(printer, zoomedPath);
            QVERIFY(dialog->printOn(printer));
        }
        QCOMPARE(boardDropsPdfPages(zoomedPath), expected);
        // The zoom is read in two places, from the view and from the transform of a card's layer,
        // because printing must leave both at 0.5.
        QCOMPARE(s.w.board().infiniteViewZoom(), 0.5);
        QCOMPARE(s.w.board().cardViewOf(s.a)->affineTransform().m11(), 0.5);
        s.w.controller->assign(1);
        s.w.settle();
        // The resize handles of the selected card are back as they were.
        QCOMPARE(boardDropsHiddenLayers(s.w.board()), shownBefore);
        dialog->reject();
    }

    // Paper is printed in the light appearance while the application shows the dark one, and the board
    // shows its dark colours again afterwards.
    void aDarkBoardPrintsInTheLightAppearance()
    {
        DarkMode::shared().setAppearanceSetting(AppearanceSetting::Dark);
        // A failed check returns from the test at once, so the guard, not a last line, brings the
        // setting back. Otherwise later tests would run in the dark appearance.
        const auto systemAgain = qScopeGuard([] { DarkMode::shared().setAppearanceSetting(AppearanceSetting::System); });
        QVERIFY(DarkMode::shared().dark());
        BoardDropsWorld s;
        s.w.controller->assign(1);
        s.w.settle();
        const QColor darkTitle = titleBackgroundColorOf(s.a);
        // Masking gives the light colours while the setting stays dark. Each mask needs its
        // unmask, and the title colour is read between the two.
        DarkMode::shared().mask();
        const QColor lightTitle = titleBackgroundColorOf(s.a);
        DarkMode::shared().unmask();
        QVERIFY(darkTitle.rgb() != lightTitle.rgb());
        QVERIFY(boardDropsPixelsOf(s.w.board().grab().toImage(), darkTitle) > 200);

        BoardPrintDialog *dialog = boardDropsOpenPrint(s.w);
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dark.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            boardDropsPdfPrinter(printer, path);
            QVERIFY(dialog->printOn(printer));
        }
        QPdfDocument pdf(nullptr);
        QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
        // Rendered at 600 by 800, the size of the paper in points, so one pixel stands for one
        // point and the areas below can be reckoned in pixels.
        const QImage page = pdf.render(0, QSize(600, 800));
        QVERIFY(!page.isNull());
        // Two title bars of about 200 by 20 points on the one page; only a few edge pixels of the light
        // cards' darker borders come near the dark title colour.
        const int light = boardDropsPixelsOf(page, lightTitle);
        const int dark = boardDropsPixelsOf(page, darkTitle);
        // The limit for dark pixels grows with the light ones: 8000 light pixels allow fewer than
        // 160 dark ones.
        QVERIFY2(light > 2000 && dark < light / 50,
                 qPrintable(QStringLiteral("light %1, dark %2 pixels").arg(light).arg(dark)));
        // Printing must also take its own mask off again; the grab after it shows that the board
        // on screen has its dark titles back.
        QVERIFY(!DarkMode::shared().masked());
        QVERIFY(boardDropsPixelsOf(s.w.board().grab().toImage(), darkTitle) > 200);
        dialog->reject();
    }
};

// The class has Q_OBJECT inside a .cpp file, so the .moc file has to be included here, after the
// full class definition.
STORVANE_QTEST(IdeaBoardDropsPrintTest)

#include "IdeaBoardDropsPrintTest.moc"
