/*
 * Drives the board's commands (add children, delete, cut, copy, paste, duplicate and the context
 * menu) and checks the cards, arrows, selection and undo steps they leave behind. Every test
 * builds a small world of its own with two joined cards and sets off a command by button, key,
 * menu entry or a direct call to the controller. After a command it usually calls settle() before
 * it looks at the board. Where undo matters, a click notch is set first, so that a structural
 * notch or a new action name afterwards must come from the command. Clipboard and user defaults
 * are shared by all tests and are therefore put back after each one.
 */
#include "IdeaCollectionTestSupport.h"

#include "Panes/CreativeCorner/IdeaCollection/AddChildrenDialog.h"
#include "Panes/CreativeCorner/IdeaCollection/IdeaCardClipboard.h"

#include "Kit/Alerts/Alerts.h"
#include "Kit/Menu/MenuManager.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/NotchKind.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/Pasteboard.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UserDefaults.h"

#include "support/QtTestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace IdeaCollectionTesting;

namespace {

using Kind = SelectionObjectsKind;

using BoardCommandsPoints = QList<QPointF>;

// Plot with a parent card P and two more (A, B), A → B; P selected.
struct BoardCommandsWorld
{
    BoardScreenWorld w;
    Card *a = nullptr;
    Card *b = nullptr;
    CardRelation *aToB = nullptr;

    BoardCommandsWorld()
    {
        // A stands at (-300, 0) and B at (0, 60); the paste test works out its expected places
        // from these numbers.
        a = w.card({CardKind::vanilla, QStringLiteral("A"), -300, 0, 20});
        b = w.card({CardKind::vanilla, QStringLiteral("B"), 0, 60, 109});
        aToB = w.relate(a, b);
        // The cards and their arrow exist before the board is opened and the plot chosen, so the
        // board starts out with them.
        w.settle();
        w.open();
        w.choose(w.plot);
    }
    IdeaCollectionViewController &controller() const { return *w.controller; }
    ChunkUndoManager &undo() const { return w.world.chunkUndo(); }
    std::vector<Card *> plotCards() const { return w.plot->cardsAsArray(); }
    std::size_t plotCardCount() const { return w.plot->cardsAsArray().size(); }
    ManagedMenuEntry *entry(MenuItemId item) const
    {
        // Null when the host has no menu manager yet; tests check the entry before they use it.
        MenuManager *menus = MenuManager::existing(*w.host);
        return menus ? menus->firstEntry(item) : nullptr;
    }
};

// Compares by pointer and keeps the order of the later list. Cards that have gone in the meantime
// are not reported.
std::vector<Card *> boardCommandsNewCards(const std::vector<Card *> &before, const std::vector<Card *> &after)
{
    std::vector<Card *> made;
    for (Card *card : after)
        if (std::find(before.begin(), before.end(), card) == before.end())
            made.push_back(card);
    return made;
}

QList<QPointF> boardCommandsCentres(const std::vector<Card *> &cards)
{
    QList<QPointF> centres;
    for (const Card *card : cards)
        centres.append(QPointF(card->x(), card->y()));
    // Sorted by x and then by y, so a comparison does not depend on the order of creation.
    // Expected lists must be written in the same order.
    std::sort(centres.begin(), centres.end(), [](const QPointF &l, const QPointF &r) {
        return l.x() != r.x() ? l.x() < r.x() : l.y() < r.y();
    });
    return centres;
}

// Opens the add pop-up as a click would and clicks "Add Children…"; answers the dialog it opened.
AddChildrenDialog *boardCommandsOpenAddChildren(BoardScreenWorld &w)
{
    QToolButton *button = w.controller->addButton();
    QAction *item = w.controller->addAction(IdeaCollectionViewController::itemAddChildren);
    // Null stands for a disabled item as well as for a dialog that never appeared; callers check
    // the answer before going on.
    if (!item->isEnabled())
        return nullptr;
    QMenu *menu = button->menu();
    // popup() returns at once, where exec() would block the test. The menu must be shown before
    // its item's geometry is asked for, because the click is aimed at the middle of that item.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    for (AddChildrenDialog *dialog : w.host->findChildren<AddChildrenDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

// Types the count into the dialog's field, chooses the side with the keyboard and clicks OK or Cancel.
void boardCommandsAnswer(AddChildrenDialog &dialog, const QString &count, int side, bool ok)
{
    // Selects and removes what the field holds, so an empty count really leaves it empty.
    QTest::keyClick(dialog.howManyChildren(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog.howManyChildren(), Qt::Key_Backspace);
    QTest::keyClicks(dialog.howManyChildren(), count);
    // Home goes to the first entry and each Down one further, so the entry's index ends up equal
    // to side, whatever was chosen before.
    QTest::keyClick(dialog.position(), Qt::Key_Home);
    for (int i = 0; i < side; ++i)
        QTest::keyClick(dialog.position(), Qt::Key_Down);
    QTest::mouseClick(ok ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
    // Carries out pending deferred deletions now. The dialog may be gone after this, so callers
    // must not use the reference again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QMessageBox *boardCommandsShownBox(QWidget &host)
{
    for (QMessageBox *box : host.findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

void boardCommandsPutOnClipboard(const QByteArray &bytes)
{
    // The bytes are put on the clipboard just as given, which lets tests offer content that no
    // copy command would write. publish() takes over the ownership of the contents.
    std::unique_ptr<QMimeData> contents = Pasteboard::declareTheTypes();
    Pasteboard::set(*contents, bytes);
    Pasteboard::publish(std::move(contents));
}

} // namespace

class IdeaBoardCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, failed ones included. A
    // suppression left behind would keep later tests from seeing the delete question, and leftover
    // cards would enable Paste.
    void cleanup()
    {
        UserDefaults::standard().remove(Alerts::suppressionKey(45));
        QApplication::clipboard()->clear();
    }

    // --- Add children

    void childLayout_data()
    {
        QTest::addColumn<QRectF>("parent"); // centre and size
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("side");
        QTest::addColumn<BoardCommandsPoints>("centres");
        // As large as a new child, 200×160. Above and below, the distance is 80 + 20 + 80 = 180
        // and children are 200 + 20 = 220 apart; to the sides, the distance is 100 + 20 + 100 =
        // 220 and they are 160 + 20 = 180 apart.
        const QRectF standard(0, 0, 200, 160);
        QTest::newRow("three above, side 0") << standard << 3 << 0
                                             << BoardCommandsPoints{{-220, 180}, {0, 180}, {220, 180}};
        QTest::newRow("three right, side 1") << standard << 3 << 1
                                             << BoardCommandsPoints{{220, -180}, {220, 0}, {220, 180}};
        QTest::newRow("three below, side 2") << standard << 3 << 2
                                             << BoardCommandsPoints{{-220, -180}, {0, -180}, {220, -180}};
        QTest::newRow("three left, side 3") << standard << 3 << 3
                                            << BoardCommandsPoints{{-220, -180}, {-220, 0}, {-220, 180}};
        // The child spans 0 to 200 in x, so its right edge lines up with that of the parent, which
        // spans -200 to 200.
        QTest::newRow("one above a wide parent") << QRectF(0, 0, 400, 160) << 1 << 0 << BoardCommandsPoints{{100, 180}};
        // From the parent's centre at 50: 150 to its edge, 20 of gap and 100 for half a child make
        // 320.
        QTest::newRow("one right of a moved parent")
            << QRectF(50, -30, 300, 100) << 1 << 1 << BoardCommandsPoints{{320, -30}};
        // Downwards from 100: half the parent's 400, the gap of 20 and half a child's 160 give 100
        // - 200 - 20 - 80 = -200.
        QTest::newRow("two below a tall parent")
            << QRectF(0, 100, 200, 400) << 2 << 2 << BoardCommandsPoints{{-110, -200}, {110, -200}};
    }
    void childLayout()
    {
        QFETCH(QRectF, parent);
        QFETCH(int, count);
        QFETCH(int, side);
        QFETCH(BoardCommandsPoints, centres);
        BoardCommandsWorld s;
        // The rectangle's x and y are handed on as the card's centre, not as a corner.
        Card *p = s.w.card({CardKind::vanilla, QStringLiteral("P"), parent.x(), parent.y(), 40, parent.width(),
                            parent.height()});
        s.w.settle();
        s.w.selectCards(Kind::ideaCard, {p});
        const std::vector<Card *> before = s.plotCards();
        // Makes click the last kind of notch, so the structural one found after OK must have been
        // set by the command itself.
        s.undo().addNotch(NotchKind::click);
        AddChildrenDialog *dialog = boardCommandsOpenAddChildren(s.w);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
        boardCommandsAnswer(*dialog, QString::number(count), side, true);
        QVERIFY(s.undo().lastKind() == NotchKind::structural);
        s.w.settle();
        const std::vector<Card *> children = boardCommandsNewCards(before, s.plotCards());
        QCOMPARE(boardCommandsCentres(children), centres);
        // Below the first child's height in the stack. Each child must then lie above the one
        // before it, in the order in which the plot lists them.
        double lastZ = -1;
        // Lists the parent first and then the children, because the parent stays selected along
        // with them. The cast picks the ManagedObject pointer among the types a SelectedObject can
        // hold.
        SelectedObjects expected{SelectedObject(static_cast<ManagedObject *>(p))};
        for (Card *child : children) {
            // The size is fixed and does not follow the parent's, which differs from row to row.
            QCOMPARE(QSizeF(child->width(), child->height()), QSizeF(200, 160));
            QCOMPARE(child->kind(), qint64(CardKind::vanilla));
            QVERIFY(!child->hasInfo());
            QVERIFY(child->cardContent());
            QVERIFY(child->zPosition() > lastZ);
            lastZ = child->zPosition();
            // Exactly one arrow ends at each child, and it starts at the parent.
            QCOMPARE(child->secondInRelation().size(), std::size_t(1));
            CardRelation *relation = *child->secondInRelation().begin();
            QCOMPARE(relation->sourceCard(), p);
            QCOMPARE(relation->name(), QStringLiteral("child"));
            QVERIFY(s.w.board().cardViewOf(child));
            expected.emplace_back(static_cast<ManagedObject *>(child));
        }
        QCOMPARE(s.w.selected(Kind::ideaCard), expected);
        QVERIFY(s.w.selected(Kind::ideaRelation).empty());
        // The parent is remembered as the root of the last arrangement, and the side answered in
        // the dialog is stored with the document.
        QCOMPARE(s.w.board().arranging().lastRootCards(), std::vector<Card *>{p});
        QCOMPARE(AddChildrenDialog::storedPosition(s.w.world.package()), side);
        // One undo step takes every child and arrow away.
        s.w.world.undo();
        // Only the arrow from A to B, which was there before, is left.
        QCOMPARE(s.plotCardCount(), before.size());
        QCOMPARE(s.w.board().arrows().size(), std::size_t(1));
    }

    void twentyFiveChildrenMakeTwenty()
    {
        BoardCommandsWorld s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        // Goes past the dialog, so it is the command itself that holds the number down to 20.
        s.controller().addChildrenPart2(25, 0);
        s.w.settle();
        // The 20 new cards with A and B make 22. Counted by name, the arrow from A to B stays out
        // of the 20 child arrows; on the board it makes the twenty-first.
        QCOMPARE(s.plotCardCount(), std::size_t(22));
        int childArrows = 0;
        for (CardRelation *relation : s.a->firstInRelation())
            childArrows += relation->name() == QStringLiteral("child") ? 1 : 0;
        QCOMPARE(childArrows, 20);
        QCOMPARE(s.w.board().arrows().size(), std::size_t(21));
    }

    void countsThatMakeNoChildren_data()
    {
        QTest::addColumn<QString>("count");
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-4";
        QTest::newRow("text") << "many";
        QTest::newRow("not whole") << "2.5";
        QTest::newRow("empty") << "";
    }
    void countsThatMakeNoChildren()
    {
        QFETCH(QString, count);
        BoardCommandsWorld s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.undo().addNotch(NotchKind::click);
        AddChildrenDialog *dialog = boardCommandsOpenAddChildren(s.w);
        QVERIFY(dialog);
        // OK is clicked even for these counts, so the dialog closes as usual and it is the count
        // that stops the command.
        boardCommandsAnswer(*dialog, count, 1, true);
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(2));
        // The click notch is still the last one: the command set no boundary, and the user gets no
        // empty undo step.
        QVERIFY2(s.undo().lastKind() == NotchKind::click, "no undo boundary for nothing");
    }

    void theItemIsOffWithoutOneParent()
    {
        BoardCommandsWorld s;
        QAction *item = s.controller().addAction(IdeaCollectionViewController::itemAddChildren);
        Card *line = s.w.card({CardKind::timeline, QStringLiteral("L"), 0, -300, 10, 600, 45});
        s.w.settle();
        s.w.selectCards(Kind::ideaCard, {s.a});
        QVERIFY(item->isEnabled());
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        QVERIFY(!item->isEnabled());
        // Each kind of card has a selection of its own, so choosing the timeline would not clear
        // the cards chosen before. Without this line B and A would still be selected too.
        s.w.selectCards(Kind::ideaCard, {});
        s.w.selectCards(Kind::ideaTimeline, {line});
        QVERIFY(!item->isEnabled());
        // Asked all the same, a timeline gets no children.
        s.controller().addChildrenPart2(2, 0);
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(3));
    }

    void theSideIsRememberedPerDocumentAndCancelKeepsIt()
    {
        {
            BoardCommandsWorld s;
            s.w.selectCards(Kind::ideaCard, {s.a});
            AddChildrenDialog *dialog = boardCommandsOpenAddChildren(s.w);
            QVERIFY(dialog);
            // A document with nothing stored offers entry 2, below.
            QCOMPARE(dialog->position()->currentIndex(), 2);
            boardCommandsAnswer(*dialog, QStringLiteral("1"), 3, true);
            s.w.settle();
            s.w.selectCards(Kind::ideaCard, {s.b});
            dialog = boardCommandsOpenAddChildren(s.w);
            QVERIFY(dialog);
            QCOMPARE(dialog->position()->currentIndex(), 3);
            const std::size_t cards = s.plotCardCount();
            // Side 0 is chosen here and then cancelled; the stored 3 must survive, and no card may
            // be made.
            boardCommandsAnswer(*dialog, QStringLiteral("4"), 0, false);
            s.w.settle();
            QCOMPARE(s.plotCardCount(), cards);
            // Stored as a whole number in the package's metadata, which is why it belongs to the
            // document and not to the user's defaults.
            QCOMPARE(s.w.world.package().metadata()->metadata(IdeaCollectionViewController::addChildrenKey),
                     std::optional<ArchiveValue>(ArchiveValue(qint64(3))));
        }
        {
            // Another document starts below.
            BoardCommandsWorld other;
            QCOMPARE(AddChildrenDialog::storedPosition(other.w.world.package()), 2);
            // The same digit stored as text is not accepted as a side, so the answer falls back to
            // 2.
            other.w.world.package().metadata()->set(ArchiveValue(QStringLiteral("3")),
                                                    IdeaCollectionViewController::addChildrenKey);
            QCOMPARE(AddChildrenDialog::storedPosition(other.w.world.package()), 2);
        }
    }

    // --- Delete

    void deletingAsksOnlyForCardsWithText()
    {
        BoardCommandsWorld s;
        Card *empty = s.w.card({CardKind::image, QStringLiteral("E"), 300, 300});
        Card *bare = s.w.card({CardKind::image, QStringLiteral("N"), -300, 300});
        // Gives the card an arrow of its own, to show that the arrow goes with the card while the
        // one from A to B stays.
        s.w.relate(empty, s.a);
        s.w.settle();
        // Without text: no question, the card and its arrow go after a boundary.
        s.w.selectCards(Kind::ideaImage, {empty});
        s.undo().addNotch(NotchKind::click);
        // The first deletion comes from the button and the second from the Delete key, so both
        // ways into the command are covered.
        QTest::mouseClick(s.controller().killButton(), Qt::LeftButton);
        QVERIFY(!boardCommandsShownBox(*s.w.host));
        QVERIFY(s.undo().lastKind() == NotchKind::structural);
        s.w.settle();
        QVERIFY(empty->removedFromContext());
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        QVERIFY(s.w.selected(Kind::ideaImage).empty());

        // A and the bare card: one question for both.
        s.w.selectCards(Kind::ideaImage, {bare});
        s.w.selectCards(Kind::ideaCard, {s.a});
        // The key is handled only where the focus is, so the board must have it first.
        s.w.board().setFocus();
        QTest::keyClick(&s.w.board(), Qt::Key_Delete);
        QMessageBox *box = boardCommandsShownBox(*s.w.host);
        QVERIFY(box);
        QCOMPARE(box->text(), loc(LocalizedString::SURE_TO_DELETE_CARD_MESSAGE));
        // Nothing may go while the question is still open.
        QVERIFY(!s.a->removedFromContext());
        QPushButton *yes = nullptr;
        // The button is found by its localised text, since the message box does not offer it under
        // a name.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == loc(LocalizedString::SURE_TO_DELETE_CARD_YES_BUTTON))
                yes = qobject_cast<QPushButton *>(button);
        QVERIFY(yes);
        QTest::mouseClick(yes, Qt::LeftButton);
        s.w.settle();
        QVERIFY(s.a->removedFromContext());
        QVERIFY(bare->removedFromContext());
        QVERIFY(s.aToB->removedFromContext());
        QVERIFY(s.w.board().arrows().empty());
        QCOMPARE(s.w.boardCards(), std::vector<Card *>{s.b});
        QVERIFY(!boardCommandsShownBox(*s.w.host));

        // Undo brings the last deletion back in one step.
        s.w.world.undo();
        QVERIFY(!s.a->removedFromContext());
        QVERIFY(!bare->removedFromContext());
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        // The first deletion lies behind a boundary of its own and is not brought back by this
        // Undo.
        QVERIFY(empty->removedFromContext());
    }

    void answeringNoDeletesNothing()
    {
        BoardCommandsWorld s;
        s.w.selectCards(Kind::ideaCard, {s.a});
        s.controller().kill();
        QMessageBox *box = boardCommandsShownBox(*s.w.host);
        QVERIFY(box);
        // Clicking No must leave both the card and its arrow in place.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == loc(LocalizedString::SURE_TO_DELETE_CARD_NO_BUTTON))
                QTest::mouseClick(button, Qt::LeftButton);
        s.w.settle();
        QVERIFY(!s.a->removedFromContext());
        QCOMPARE(s.w.board().arrows().size(), std::size_t(1));
    }

    void aStoppedQuestionDeletesAtOnce()
    {
        BoardCommandsWorld s;
        // Sets the same default that cleanup() removes; with it the question counts as answered
        // and the deletion goes ahead.
        UserDefaults::standard().setBoolean(Alerts::suppressionKey(45), true);
        s.w.selectCards(Kind::ideaCard, {s.b});
        s.undo().addNotch(NotchKind::click);
        s.controller().deleteCards();
        QVERIFY(!boardCommandsShownBox(*s.w.host));
        // The boundary must be set on this path too, although no answer came in between.
        QVERIFY(s.undo().lastKind() == NotchKind::structural);
        s.w.settle();
        QVERIFY(s.b->removedFromContext());
        QVERIFY(s.aToB->removedFromContext());
        QCOMPARE(s.w.boardCards(), std::vector<Card *>{s.a});
    }

    void anArrowAloneDeletesOnlyItsRelation()
    {
        BoardCommandsWorld s;
        // Chooses the arrow through the controller, with no card selected beside it. The two cards
        // must stay, and an arrow needs no question.
        s.controller().selected(s.aToB);
        s.w.settle();
        QCOMPARE(s.w.board().selectedRelations(), std::vector<CardRelation *>{s.aToB});
        s.controller().deleteCards();
        QVERIFY(!boardCommandsShownBox(*s.w.host));
        s.w.settle();
        QVERIFY(s.aToB->removedFromContext());
        QVERIFY(s.w.board().arrows().empty());
        QCOMPARE(s.plotCardCount(), std::size_t(2));
        QVERIFY(s.w.selected(Kind::ideaRelation).empty());
    }

    void theDeletionIsAnUndoStepOfItsOwn()
    {
        // A card made in the chunk that is open stays when the deletion is undone.
        BoardCommandsWorld s;
        // Opens the chunk in which the card is then made. If the deletion joined that chunk, one
        // Undo would take back the making of the card as well, and it would still be gone.
        s.undo().addNotch(NotchKind::structural);
        Card *late = s.w.card({CardKind::image, QStringLiteral("Late"), 500, 0});
        s.w.settle();
        s.w.selectCards(Kind::ideaImage, {late});
        s.controller().deleteCards();
        s.w.settle();
        QVERIFY(late->removedFromContext());
        s.w.world.undo();
        QVERIFY(!late->removedFromContext());
        QVERIFY(s.w.board().cardViewOf(late));
    }

    // --- Copy, paste, duplicate

    void copyThenPasteTwice()
    {
        BoardCommandsWorld s;
        s.w.board().setFocus();
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        ManagedMenuEntry *copy = s.entry(MenuItemId::menuCopy);
        ManagedMenuEntry *paste = s.entry(MenuItemId::menuPaste);
        QVERIFY(copy && paste);
        QVERIFY(copy->checker());
        // Nothing has been copied yet, so Paste must be off; it turns on only once the clipboard
        // holds cards.
        QVERIFY(!paste->checker());
        copy->action();
        QVERIFY(Pasteboard::dataForStorvanePasteboardCardType().has_value());
        QVERIFY(paste->checker());

        const QPointF viewport(s.w.board().viewportX, s.w.board().viewportY);
        // A copy of the controller's cascade, which can be stepped ahead to foretell the places
        // without moving the real one.
        IdeaCardCascade probe = s.controller().cascade;
        QList<QPointF> pasteOffsets;
        for (int paste = 0; paste < 2; ++paste) {
            pasteOffsets.append(probe.next(viewport));
            // The result is dropped on purpose. A paste of two cards uses up two steps but only
            // the first sets the offset, so of four steps the first and the third count.
            probe.next(viewport);
        }
        QVERIFY(pasteOffsets[0] != pasteOffsets[1]);
        for (int round = 0; round < 2; ++round) {
            const std::vector<Card *> before = s.plotCards();
            s.undo().addNotch(NotchKind::click);
            paste->action();
            QCOMPARE(s.undo().undoActionName(), QStringLiteral("Paste Cards"));
            s.w.settle();
            std::vector<Card *> made = boardCommandsNewCards(before, s.plotCards());
            QCOMPARE(made.size(), std::size_t(2));
            // Sorted by title, so that made[0] is the copy of A whatever order the cards were made
            // in.
            std::sort(made.begin(), made.end(), [](Card *l, Card *r) { return l->title() < r->title(); });
            // Both cards move by the same offset and so keep their distance: A comes from (-300,
            // 0) and B from (0, 60), each less the offset.
            const QPointF b = pasteOffsets[round];
            QCOMPARE(made[0]->title(), QStringLiteral("A"));
            QCOMPARE(QPointF(made[0]->x(), made[0]->y()), QPointF(-300 - b.x(), 0 - b.y()));
            QCOMPARE(QPointF(made[1]->x(), made[1]->y()), QPointF(0 - b.x(), 60 - b.y()));
            QVERIFY(made[0]->hasInfo());
            QCOMPARE(made[0]->ideaCollection(), s.w.plot);
            // The copy has content of its own; shared content would let an edit of one card change
            // the other.
            QVERIFY(made[0]->cardContent() != s.a->cardContent());
            QCOMPARE(ideaControllerSortedSelection(s.w.selected(Kind::ideaCard)),
                     ideaControllerSortedSelection({SelectedObject(static_cast<ManagedObject *>(made[0])),
                                                    SelectedObject(static_cast<ManagedObject *>(made[1]))}));
            QVERIFY(s.w.board().cardViewOf(made[0]) && s.w.board().cardViewOf(made[1]));
            // The copied arrow A → B comes along between the two new cards.
            QCOMPARE(made[0]->firstInRelation().size(), std::size_t(1));
            // The new arrow must join the two copies and not lead back to the old B.
            QCOMPARE((*made[0]->firstInRelation().begin())->targetCard(), made[1]);
        }
        QCOMPARE(s.plotCardCount(), std::size_t(6));
        // One Undo takes back exactly the second paste, its arrow included.
        s.w.world.undo();
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(4));
        // What remains is the original arrow and the one from the first paste.
        QCOMPARE(s.w.board().arrows().size(), std::size_t(2));
    }

    void duplicateOfThreeCards()
    {
        BoardCommandsWorld s;
        Card *t = s.w.card({CardKind::title, QStringLiteral("T"), 300, 0, 30});
        s.w.settle();
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        s.w.selectCards(Kind::ideaTitleCard, {t});
        // A marker on the clipboard: duplicating must neither replace it nor leave any card data
        // there.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        const QPointF viewport(s.w.board().viewportX, s.w.board().viewportY);
        IdeaCardCascade probe = s.controller().cascade;
        QList<QPointF> expected;
        // Unlike a paste, each card gets a step of its own, so three cards use three points. The
        // viewport is added back to turn a cascade step into a place on the board.
        for (int i = 0; i < 3; ++i)
            expected.append(probe.next(viewport) + viewport);
        const std::vector<Card *> before = s.plotCards();
        ManagedMenuEntry *duplicate = s.entry(MenuItemId::menuDuplicate);
        QVERIFY(duplicate && duplicate->checker());
        s.undo().addNotch(NotchKind::click);
        duplicate->action();
        QCOMPARE(s.undo().undoActionName(), QStringLiteral("Duplicate Cards"));
        s.w.settle();
        const std::vector<Card *> made = boardCommandsNewCards(before, s.plotCards());
        QCOMPARE(made.size(), std::size_t(3));
        // Each on its own cascade point, in selection order: A, B, then T; the copied places are not used.
        const QStringList order{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T")};
        for (Card *card : made) {
            // The title gives the card's rank in the selection, and that rank gives the cascade
            // point it must stand on.
            const qsizetype index = order.indexOf(card->title());
            QVERIFY2(index >= 0, qPrintable(card->title()));
            QCOMPARE(QPointF(card->x(), card->y()), expected[index]);
        }
        // The duplicates are the only selected cards, each under its kind.
        QCOMPARE(s.w.selected(Kind::ideaCard).size(), std::size_t(2));
        QCOMPARE(s.w.selected(Kind::ideaTitleCard).size(), std::size_t(1));
        for (const SelectedObject &object : s.w.selected(Kind::ideaCard))
            QVERIFY(std::find(made.begin(), made.end(), std::get<ManagedObject *>(object)) != made.end());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("untouched"));
        QVERIFY(!Pasteboard::dataForStorvanePasteboardCardType().has_value());
    }

    void pastedTextMakesNoCards()
    {
        BoardCommandsWorld s;
        QApplication::clipboard()->setText(QStringLiteral("Card 123"));
        s.w.board().setFocus();
        // Text is not card data, so the entry is off; calling paste() directly must do nothing
        // either.
        QVERIFY(!s.entry(MenuItemId::menuPaste)->checker());
        s.controller().paste();
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(2));
    }

    void cutTakesTheCardsAsOneStepWithoutAQuestion()
    {
        BoardCommandsWorld s;
        s.w.board().setFocus();
        s.w.selectCards(Kind::ideaCard, {s.a});
        ManagedMenuEntry *cut = s.entry(MenuItemId::menuCut);
        QVERIFY(cut && cut->checker());
        cut->action();
        // A has text, yet what is cut lies on the clipboard: nothing is asked.
        QVERIFY(!boardCommandsShownBox(*s.w.host));
        s.w.settle();
        QVERIFY(s.a->removedFromContext());
        QVERIFY(s.aToB->removedFromContext());
        QVERIFY(Pasteboard::dataForStorvanePasteboardCardType().has_value());
        QCOMPARE(s.undo().undoActionName(), QStringLiteral("Cut Cards"));
        s.w.world.undo();
        s.w.settle();
        QVERIFY(!s.a->removedFromContext());
        QCOMPARE(s.w.boardRelations(), std::vector<CardRelation *>{s.aToB});
        // The cut card is still on the clipboard.
        s.controller().paste();
        s.w.settle();
        // The two cards brought back by Undo and the one pasted make three.
        QCOMPARE(s.plotCardCount(), std::size_t(3));
    }

    void copiedArrowsFollowOnlyCopiedCards_data()
    {
        QTest::addColumn<QList<qint64>>("ends"); // source, target pairs of indexes into two copied cards
        QTest::addColumn<int>("arrows");
        // Only two cards are copied, so 0 and 1 are the valid indexes. In the last row the pairs
        // are (5, 0), (1, 0) and (0, 7), of which only the middle one can be made.
        QTest::newRow("one sound arrow") << QList<qint64>{0, 1} << 1;
        QTest::newRow("both ways") << QList<qint64>{0, 1, 1, 0} << 2;
        QTest::newRow("an end past the list") << QList<qint64>{0, 2} << 0;
        QTest::newRow("a negative end") << QList<qint64>{-1, 1} << 0;
        QTest::newRow("onto its own card") << QList<qint64>{1, 1} << 0;
        QTest::newRow("sound among unsound") << QList<qint64>{5, 0, 1, 0, 0, 7} << 1;
    }
    void copiedArrowsFollowOnlyCopiedCards()
    {
        QFETCH(QList<qint64>, ends);
        QFETCH(int, arrows);
        BoardCommandsWorld s;
        const std::vector<ArchiveMap> cards{s.a->copyCard(), s.b->copyCard()};
        // The archive is put together by hand, because a copy command would not write arrows with
        // ends that do not exist.
        ArchiveMap root{{QStringLiteral("format"), QStringLiteral("StorvaneIdeaCards")},
                        {QStringLiteral("version"), qint64(1)}};
        ArchiveList list{ArchiveValue(cards[0]), ArchiveValue(cards[1])};
        root.insert(QStringLiteral("cards"), list);
        // The list starts with a text where a map is expected. It must be passed over without
        // losing the arrows after it.
        ArchiveList relations{ArchiveValue(QStringLiteral("no arrow"))};
        // Takes the numbers two at a time; the test i + 1 < size keeps an odd one at the end from
        // being read past the list.
        for (qsizetype i = 0; i + 1 < ends.size(); i += 2)
            relations.append(ArchiveMap{{QStringLiteral("source"), ends[i]},
                                        {QStringLiteral("target"), ends[i + 1]},
                                        {QStringLiteral("name"), QStringLiteral("leads to")}});
        root.insert(QStringLiteral("relations"), relations);
        boardCommandsPutOnClipboard(KeyedArchive::encode(root));
        const std::vector<Card *> before = s.plotCards();
        s.controller().paste();
        s.w.settle();
        const std::vector<Card *> made = boardCommandsNewCards(before, s.plotCards());
        // Both cards are pasted in every row: an unusable arrow costs only itself.
        QCOMPARE(made.size(), std::size_t(2));
        int joined = 0;
        for (CardRelation *relation : s.w.plot->relationAsArray()) {
            // Counts only arrows with both ends among the new cards, which leaves out the old
            // arrow from A to B.
            const bool newEnds = std::find(made.begin(), made.end(), relation->sourceCard()) != made.end()
                && std::find(made.begin(), made.end(), relation->targetCard()) != made.end();
            if (newEnds) {
                QCOMPARE(relation->name(), QStringLiteral("leads to"));
                ++joined;
            }
        }
        QCOMPARE(joined, arrows);
        // The old arrow A → B is untouched, and nothing else was joined.
        QCOMPARE(s.w.plot->relationAsArray().size(), std::size_t(1 + arrows));
    }

    void theContextMenuRunsTheBoardsCommands_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("cards");     // on the board afterwards
        QTest::addColumn<QString>("undone"); // the Edit menu's name of the step; empty: no step
        QTest::newRow("cut") << "boardCut" << 1 << "Cut Cards";
        QTest::newRow("copy") << "boardCopy" << 2 << "";
        QTest::newRow("paste") << "boardPaste" << 3 << "Paste Cards";
        QTest::newRow("duplicate") << "boardDuplicate" << 3 << "Duplicate Cards";
        QTest::newRow("delete") << "boardDelete" << 1 << "Delete Card";
        QTest::newRow("bring to front") << "boardBringToFront" << 2 << "Bring to Front";
        QTest::newRow("send to back") << "boardSendToBack" << 2 << "Send to Back";
    }
    void theContextMenuRunsTheBoardsCommands()
    {
        QFETCH(QString, entry);
        QFETCH(int, cards);
        QFETCH(QString, undone);
        BoardCommandsWorld s;
        // Turns the question off, since A has text and the Delete row would otherwise wait for an
        // answer.
        UserDefaults::standard().setBoolean(Alerts::suppressionKey(45), true);
        // B on the clipboard, then a right-click on A, which is not selected.
        s.w.selectCards(Kind::ideaCard, {s.b});
        // Fills the clipboard so that Paste is enabled. Only B is copied, so the Paste row adds
        // one card.
        s.controller().doCopy();
        QWidget *viewport = s.w.board().viewport();
        // The card's place in the scene is turned into viewport coordinates. The check after it
        // makes sure that the click lands in the visible part of the board.
        const QPoint at = s.w.board().mapFromScene(s.w.board().cardViewOf(s.a)->frame().center());
        QVERIFY(viewport->rect().contains(at));
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &click);
        // The right-click moves the selection from B to A, so the commands below act on A.
        QCOMPARE(s.w.selected(Kind::ideaCard), SelectedObjects{SelectedObject(static_cast<ManagedObject *>(s.a))});
        QMenu *menu = nullptr;
        // Searched by object name and visibility, because the host may hold other menus.
        for (QMenu *each : s.w.host->findChildren<QMenu *>(QStringLiteral("boardContextMenu")))
            if (each->isVisible())
                menu = each;
        QVERIFY(menu);
        for (const char *name : {"boardCut", "boardCopy", "boardPaste", "boardDuplicate", "boardDelete",
                                 "boardBringToFront", "boardSendToBack"}) {
            QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
            QVERIFY2(action && action->isEnabled(), name);
        }
        QVERIFY(menu->findChild<QMenu *>(QStringLiteral("boardArrange"))->menuAction()->isEnabled());
        const double frontBefore = s.a->zPosition();
        // Starts a fresh chunk, so the name read next is the one that a command without an undo
        // step must leave as it was.
        s.undo().addNotch(NotchKind::click);
        const QString nameBefore = s.undo().undoActionName();
        menu->findChild<QAction *>(entry)->trigger();
        menu->close();
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(cards));
        QCOMPARE(s.undo().undoActionName(), undone.isEmpty() ? nameBefore : undone);
        if (entry == QStringLiteral("boardBringToFront"))
            QVERIFY(s.a->zPosition() > s.b->zPosition());
        if (entry == QStringLiteral("boardSendToBack"))
            QVERIFY(s.a->zPosition() < s.b->zPosition());
        // Copy changes nothing in the document. An Undo here would take back something older.
        if (undone.isEmpty())
            return;
        // One Undo takes back exactly the command.
        s.w.world.undo();
        s.w.settle();
        QCOMPARE(s.plotCardCount(), std::size_t(2));
        QVERIFY(!s.a->removedFromContext() && !s.b->removedFromContext());
        // Of importance for the two stacking commands: Undo must restore the exact height, not
        // just the order of the two cards.
        QCOMPARE(s.a->zPosition(), frontBefore);
    }

    void aRightClickOnAnArrowOffersOnlyWhatAnArrowCanDo()
    {
        BoardCommandsWorld s;
        s.controller().selected(s.aToB);
        s.w.settle();
        // The test owns the menu and never shows it; its actions can be triggered all the same.
        std::unique_ptr<QMenu> menu(s.controller().makeContextMenu());
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("boardDelete"))->isEnabled());
        for (const char *name : {"boardCut", "boardCopy", "boardDuplicate", "boardBringToFront", "boardSendToBack"})
            QVERIFY2(!menu->findChild<QAction *>(QString::fromLatin1(name))->isEnabled(), name);
        menu->findChild<QAction *>(QStringLiteral("boardDelete"))->trigger();
        s.w.settle();
        QVERIFY(s.aToB->removedFromContext());
        QCOMPARE(s.plotCardCount(), std::size_t(2));
    }

    void hostileClipboards_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("made");
        ArchiveMap good = ArchiveMap{};
        {
            // A world made only to get one real card map, and gone again before the rows are used.
            BoardCommandsWorld s;
            good = s.a->copyCard();
        }
        const QByteArray valid = IdeaCardClipboard::archived({good, good});
        QTest::newRow("two good cards") << valid << 2;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("truncated") << valid.left(valid.size() / 2) << 0;
        // The length is given because the bytes contain a zero, at which a plain C string would
        // end.
        QTest::newRow("random bytes") << QByteArray("\xff\x00\x13garbage", 10) << 0;
        // One byte over the limit of 16 × 1024 × 1024.
        QTest::newRow("larger than 16 MB") << QByteArray(16 * 1024 * 1024 + 1, '\xa1') << 0;
        ArchiveMap root{{QStringLiteral("format"), QStringLiteral("StorvaneIdeaCards")},
                        {QStringLiteral("version"), qint64(1)}};
        ArchiveMap notList = root;
        notList.insert(QStringLiteral("cards"), QStringLiteral("cards"));
        QTest::newRow("cards is a text") << KeyedArchive::encode(notList) << 0;
        ArchiveMap numbers = root;
        // An entry that is not a map makes the whole list fail, the good card beside it included.
        // Maps that fail a card's own checks are instead skipped one by one, as the last row
        // shows.
        numbers.insert(QStringLiteral("cards"), ArchiveList{ArchiveValue(qint64(1)), ArchiveValue(good)});
        QTest::newRow("a number among the cards") << KeyedArchive::encode(numbers) << 0;
        ArchiveMap tooMany = root;
        ArchiveList many;
        for (int i = 0; i < 501; ++i)
            many.append(ArchiveMap{{QStringLiteral("x"), 1.0}});
        tooMany.insert(QStringLiteral("cards"), many);
        QTest::newRow("501 cards") << KeyedArchive::encode(tooMany) << 0;
        // Starts from the map with the wrong list, but puts a good list in its place, so that the
        // format is the only thing wrong.
        ArchiveMap wrongFormat = notList;
        wrongFormat.insert(QStringLiteral("format"), QStringLiteral("Else"));
        wrongFormat.insert(QStringLiteral("cards"), ArchiveList{ArchiveValue(good)});
        QTest::newRow("another format") << KeyedArchive::encode(wrongFormat) << 0;
        ArchiveMap badKind = good;
        badKind.insert(QStringLiteral("kind"), qint64(99));
        ArchiveMap badTitle = good;
        badTitle.insert(QStringLiteral("title"), qint64(5));
        ArchiveMap badImage = good;
        badImage.insert(QStringLiteral("imagePath"), QStringLiteral("../../etc/passwd"));
        ArchiveMap badPlace = good;
        badPlace.insert(QStringLiteral("x"), QStringLiteral("far"));
        // Only the good card and the one with a wrong "x" (read as 0) pass the card's own checks.
        QTest::newRow("rejected maps are skipped")
            << IdeaCardClipboard::archived({badKind, good, badTitle, badImage, ArchiveMap{}, badPlace}) << 2;
    }
    void hostileClipboards()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, made);
        BoardCommandsWorld s;
        boardCommandsPutOnClipboard(bytes);
        s.controller().paste();
        s.w.settle();
        // A and B are always there; the row's number comes on top.
        QCOMPARE(s.plotCardCount(), std::size_t(2 + made));
        // An image path on a card may be a bare file name only, never one that leads through
        // folders.
        for (Card *card : s.plotCards())
            QVERIFY(card->imagePath().isEmpty() || !card->imagePath().contains(u'/'));
    }

    void mutatedClipboardsNeverCrash()
    {
        BoardCommandsWorld s;
        s.w.selectCards(Kind::ideaCard, {s.a, s.b});
        s.controller().doCopy();
        const QByteArray valid = *Pasteboard::dataForStorvanePasteboardCardType();
        // A fixed seed gives the same edits in every run, so a failure can be repeated.
        QRandomGenerator random(20261215);
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = valid;
            // Between one and six edits, each of which overwrites a byte, cuts the rest off or
            // inserts a byte.
            const int edits = 1 + int(random.bounded(6));
            for (int e = 0; e < edits; ++e) {
                const int at = int(random.bounded(bytes.size()));
                switch (random.bounded(3)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                default:
                    bytes.insert(at, char(random.bounded(256)));
                    break;
                }
                // Cutting at 0 leaves nothing, and the next edit needs at least one byte to choose
                // a position from.
                if (bytes.isEmpty())
                    bytes = QByteArray(1, '\0');
            }
            // Counted anew each round, since altered bytes may still be readable and the cards
            // they make stay in the plot.
            const std::size_t before = s.plotCardCount();
            boardCommandsPutOnClipboard(bytes);
            s.controller().paste();
            // Never more cards than a list holds, and every one a sound card of the board.
            QVERIFY(s.plotCardCount() <= before + 2);
        }
        s.w.settle();
        for (Card *card : s.plotCards()) {
            QCOMPARE(card->ideaCollection(), s.w.plot);
            QVERIFY(cardKindFromRawValue(card->kind()).has_value());
        }
    }

private:
    static std::vector<ManagedObject *> ideaControllerSortedSelection(const SelectedObjects &objects)
    {
        // Arrows and other objects that are not a ManagedObject pointer are left out. Sorting by
        // address makes two selections comparable without regard to their order; the addresses
        // mean nothing beyond that.
        std::vector<ManagedObject *> sorted;
        for (const SelectedObject &object : objects)
            if (const auto *managed = std::get_if<ManagedObject *>(&object))
                sorted.push_back(*managed);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

STORVANE_QTEST(IdeaBoardCommandsTest)

#include "IdeaBoardCommandsTest.moc"
