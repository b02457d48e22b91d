/*
 * Takes the board's add-children dialog, a parent with three children and the print dialog through
 * both appearances, checks where things lie and saves a picture of each. One board serves a whole
 * round: the first dialog is opened and rejected, the children are then made through the
 * controller, and the print dialog shows the board that results. Layout is compared by rectangles
 * in window coordinates, where y grows downwards, while cards on the board have y growing upwards.
 */
#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/AddChildrenDialog.h"
#include "Panes/CreativeCorner/IdeaCollection/BoardPrintDialog.h"

#include "Kit/Menu/MenuManager.h"

#include "Storvane/Kit/ScreenGrab.h"
#include "support/AppearanceFixture.h"
#include "support/QtTestRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace IdeaCollectionTesting;

namespace {

// Keeps the two rounds' pictures under separate names, so the dark round does not replace the
// light one.
QString boardCommandsScreensSuffix(Appearance appearance)
{
    return appearance == Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light");
}

// A board with one parent card, "The heist", selected.
struct BoardCommandsScreensBoard
{
    BoardScreenWorld w;
    Card *parent = nullptr;

    BoardCommandsScreensBoard()
    {
        // Stands above the middle, at y 160, which leaves room for the row of children that is
        // hung below it later.
        parent = w.card({CardKind::vanilla, QStringLiteral("The heist"), 0, 160, 40, 220, 150});
        w.settle();
        w.open();
        w.choose(w.plot);
        w.selectCards(SelectionObjectsKind::ideaCard, {parent});
        w.settle();
    }
};

// The rectangle of a widget in its window's coordinates.
QRect boardCommandsScreensRect(const QWidget &widget)
{
    // Mapped to the window because the compared widgets may have different parents, whose own
    // coordinates could not be set against each other.
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

} // namespace

class IdeaBoardCommandsScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens()
    {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            // Set before the board is built, so that its widgets are created under this
            // appearance, and kept until the board is gone.
            ApplicationAppearance look(appearance);
            const QString suffix = boardCommandsScreensSuffix(appearance);
            {
                BoardCommandsScreensBoard s;
                s.w.controller->openAddChildren();
                AddChildrenDialog *dialog = nullptr;
                // Looks for a visible dialog, since findChildren also returns hidden ones. The
                // call that opened it has returned, so the dialog is not run in a loop of its own.
                for (AddChildrenDialog *each : s.w.host->findChildren<AddChildrenDialog *>())
                    if (each->isVisible())
                        dialog = each;
                QVERIFY(dialog);
                // Where a platform never reports the window as exposed, being visible is enough.
                QVERIFY(QTest::qWaitForWindowExposed(dialog) || dialog->isVisible());
                // The fields lie one under the other, inside the dialog, and OK is right of Cancel.
                const QRect count = boardCommandsScreensRect(*dialog->howManyChildren());
                const QRect side = boardCommandsScreensRect(*dialog->position());
                const QRect ok = boardCommandsScreensRect(*dialog->okButton());
                const QRect cancel = boardCommandsScreensRect(*dialog->cancelButton());
                QVERIFY(count.bottom() < side.top());
                QVERIFY(side.bottom() < ok.top());
                QVERIFY(cancel.right() < ok.left());
                // The rectangles are in window coordinates and the dialog is its own window, so
                // its rect() can be compared with them directly.
                QVERIFY(dialog->rect().contains(ok) && dialog->rect().contains(side));
                QCOMPARE(dialog->position()->currentText(), QStringLiteral("Below"));
                QVERIFY(!saveScreen(*dialog, QStringLiteral("idea-add-children") + suffix).isEmpty());
                dialog->reject();

                // The dialog was rejected and has made nothing. The children come from here: three
                // of them, on side 2, which is below.
                s.w.controller->addChildrenPart2(3, 2);
                s.w.settle();
                s.w.controller->assign(0.8);
                s.w.settle();
                // The parent and its three children, with one arrow to each child.
                QCOMPARE(s.w.board().cardViews().size(), std::size_t(4));
                QCOMPARE(s.w.board().arrows().size(), std::size_t(3));
                // On screen the children hang below their parent, in a row, all visible.
                const QRectF visible = s.w.board().visibleBoundingBoxInInternalCandidates();
                QVERIFY(visible.contains(s.w.board().elementsBoundingBoxInInternalUnits()));
                for (Card *card : s.w.boardCards())
                    if (card != s.parent)
                        QVERIFY(card->y() < s.parent->y() - s.parent->height() / 2);
                // A child's centre must lie under the parent's lower edge, which is half the
                // parent's height below its centre. An empty answer from saveScreen counts as a
                // failure.
                QVERIFY(!saveScreen(*s.w.host, QStringLiteral("idea-parent-three-children") + suffix).isEmpty());

                MenuManager::existing(*s.w.host)->firstEntry(MenuItemId::menuPrint)->action();
                BoardPrintDialog *print = nullptr;
                for (BoardPrintDialog *each : s.w.host->findChildren<BoardPrintDialog *>())
                    if (each->isVisible())
                        print = each;
                QVERIFY(print);
                QVERIFY(QTest::qWaitForWindowExposed(print) || print->isVisible());
                const QRect preview = boardCommandsScreensRect(*print->preview());
                const QRect onePage = boardCommandsScreensRect(*print->button(BoardPrintDialog::Option::onePage));
                QVERIFY(preview.right() < onePage.left());
                QVERIFY(preview.width() > 400 && preview.height() > 400);
                QCOMPARE(print->preview()->pageCount(), 1);
                QVERIFY(!saveScreen(*print, QStringLiteral("idea-board-print") + suffix).isEmpty());
                // Clicks 8 pixels from the left edge, on the round indicator. A radio button
                // reacts only on its indicator and label, so the middle of a stretched one could
                // miss.
                QTest::mouseClick(print->button(BoardPrintDialog::Option::raw), Qt::LeftButton, {},
                                  QPoint(8, print->button(BoardPrintDialog::Option::raw)->height() / 2));
                QVERIFY(!saveScreen(*print, QStringLiteral("idea-board-print-tiled") + suffix).isEmpty());
                print->reject();
            }
        }
    }
};

// The moc file is included after this because the Q_OBJECT class is declared in a .cpp file and
// not in a header.
STORVANE_QTEST(IdeaBoardCommandsScreensTest)

#include "IdeaBoardCommandsScreensTest.moc"
