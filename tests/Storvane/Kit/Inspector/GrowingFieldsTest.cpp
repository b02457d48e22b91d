/*
 * Checks how two inspector controls size themselves as their text changes, and how they push the
 * views around them. The growing text view sits in a small column: its preferred height is
 * compared with the height of the text's layout, and a change must shift the view below and the
 * parent alike, or nothing at all when the height is fixed. The line list is then driven through
 * its fields and buttons, with the test playing the owner: text reported through action is handed
 * back with set, which rebuilds the fields.
 */
#include "Kit/Inspector/GrowableScrollView.h"
#include "Kit/Inspector/ManyLines.h"

#include "Kit/Controls/SVButton.h"

#include "../ScreenGrab.h"
#include "support/QtTestRegistry.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {

// The height the text's layout gives, as the view measures it.
qreal textHeight(QTextEdit &view)
{
    return view.document()->documentLayout()->documentSize().height();
}

QImage filledSquare(const QColor &colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

bool opaqueAt(const QImage &image, int x, int y)
{
    // Alpha runs to 255; the cut at 200 lets faint smoothed edge pixels count as clear, so a
    // negated call means not solidly drawn rather than fully transparent.
    return image.pixelColor(x, y).alpha() > 200;
}

QString linesOf(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// A flipped parent with a view above, the growing view and a view below.
struct Column
{
    // Declared first, because the initialisers below hand its address to the child widgets, which
    // need a constructed parent; it also deletes those children when the column goes.
    QWidget parent;
    QWidget *above = new QWidget(&parent);
    GrowableScrollView *grow = new GrowableScrollView(&parent);
    QWidget *below = new QWidget(&parent);
    QTextEdit *text = new QTextEdit;

    Column()
    {
        parent.resize(250, 400);
        above->setGeometry(0, 0, 225, 20);
        grow->setGeometry(0, 30, 225, 121);
        below->setGeometry(0, 160, 225, 20);
        // With no minimum given, the floor of 54 applies; false selects the mode that moves frames
        // instead of fixing the height.
        grow->set(text, std::nullopt, false);
    }
};

class GrowingFieldsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preferredHeightFollowsTheText()
    {
        Column column;
        column.text->setPlainText(QStringLiteral("one"));
        // One line plus 4 must stay under 54, so that the next comparison really exercises the
        // floor and not the text's own height.
        QVERIFY(textHeight(*column.text) + 4 < 54);
        QCOMPARE(column.grow->preferredHeight(), 54.0);

        column.text->setPlainText(linesOf(5));
        const qreal h = textHeight(*column.text);
        QVERIFY(h + 4 > 54 && h < 300);
        QCOMPARE(column.grow->preferredHeight(), h + 4);
        QCOMPARE(column.grow->height(), int(std::lround(h + 4)));

        column.text->setPlainText(linesOf(40));
        QVERIFY(textHeight(*column.text) >= 300);
        QCOMPARE(column.grow->preferredHeight(), 300.0);
    }

    void preferredHeightWithoutTextOrHidden()
    {
        GrowableScrollView empty;
        QCOMPARE(empty.preferredHeight(), GrowableScrollView::panicSize);
        Column column;
        column.grow->shouldBeHiddenUsingConstraint = true;
        QCOMPARE(column.grow->preferredHeight(), 0.0);
        // The explicit minimum of 20 replaces the floor of 54. Whether 20 or the text wins depends
        // on the font, so the expected value is computed with max.
        column.grow->set(column.text, 20, false);
        column.grow->shouldBeHiddenUsingConstraint = false;
        column.text->setPlainText(QStringLiteral("one"));
        const qreal preferred = column.grow->preferredHeight();
        QCOMPARE(preferred, std::max(20.0, textHeight(*column.text) + 4));
    }

    void frameModeMovesTheViewsBelowByTheChange()
    {
        Column column;
        column.text->setPlainText(QStringLiteral("one"));
        column.grow->relayout();
        // The first layout sets the frame and moves nothing.
        QCOMPARE(column.below->y(), 160);
        QCOMPARE(column.parent.height(), 400);
        const int before = column.grow->height();

        column.text->setPlainText(linesOf(6));
        // The height is read straight after the text change, with no relayout call, so the view
        // must react by itself. Since before was taken after the first layout, g holds the later
        // growth alone.
        const int g = column.grow->height() - before;
        QCOMPARE(column.grow->height(), int(std::lround(textHeight(*column.text) + 4)));
        // Without real growth the position checks below would pass even if nothing moved.
        QVERIFY(g > 0);
        QCOMPARE(column.grow->y(), 30);
        QCOMPARE(column.above->y(), 0);
        QCOMPARE(column.below->y(), 160 + g);
        QCOMPARE(column.parent.height(), 400 + g);

        // Shrinking moves them back.
        column.text->setPlainText(QStringLiteral("one"));
        QCOMPARE(column.below->y(), 160);
        QCOMPARE(column.parent.height(), 400);
    }

    void frameModeKeepsItsHeightPastTheMaximum()
    {
        Column column;
        column.text->setPlainText(linesOf(6));
        const int height = column.grow->height();
        column.text->setPlainText(linesOf(40));
        // The preferred height is capped at 300 for this text, yet the frame stays at the six-line
        // height instead of jumping to the cap.
        QCOMPARE(column.grow->height(), height);
        // 121 is the height Column gives the view, so the shift is the growth from there: a height
        // of 139 would put the view below at 178.
        QCOMPARE(column.below->y(), 160 + (height - 121));
    }

    void constraintModeFixesTheHeightAndMovesNothing()
    {
        Column column;
        column.grow->set(column.text, std::nullopt, true);
        column.text->setPlainText(linesOf(6));
        const qreal preferred = column.grow->preferredHeight();
        const int expected = int(std::lround(textHeight(*column.text) + 4));
        QCOMPARE(preferred, textHeight(*column.text) + 4);
        QCOMPARE(column.grow->minimumHeight(), expected);
        QCOMPARE(column.grow->maximumHeight(), expected);
        QCOMPARE(column.below->y(), 160);
        // Column had already set this view up in frame mode, yet after the switch no original
        // frame is held.
        QVERIFY(!column.grow->originalFrame.has_value());
    }

    void manyLinesGeometry()
    {
        ManyLines empty(QStringLiteral("Aliases"));
        empty.set(QString());
        QCOMPARE(empty.textFields.size(), 1);
        QCOMPARE(empty.textFields[0]->text(), QString());

        QWidget parent;
        parent.resize(250, 300);
        auto *lines = new ManyLines(QStringLiteral("Aliases"), &parent);
        lines->setGeometry(13, 23, 225, 0);
        lines->set(QStringLiteral("a\nb\nc"));
        // Each line takes 27 and the space above the first one 30, so 3 * 27 + 30 = 111 replaces
        // the height of 0 given above.
        QCOMPARE(lines->height(), 3 * 27 + 30);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(lines->textFields[i]->geometry(), QRect(0, i * 27 + 30, 195, 20));
            // The half pixel is rounded away from zero, so the tops 28.5, 55.5 and 82.5 become 29,
            // 56 and 83. The button spans 200 to 230, 5 past the list's width of 225.
            QCOMPARE(lines->garbageCans[i]->geometry(), QRect(200, int(std::lround(i * 27 + 30 - 1.5)), 30, 23));
        }
        QCOMPARE(lines->plusButton->geometry(), QRect(205, 0, 20, 20));
        QCOMPARE(lines->textFieldsToString(), QStringLiteral("a\nb\nc"));
        QVERIFY(!saveScreen(parent, QStringLiteral("InspectorManyLines")).isEmpty());
    }

    void manyLinesButtonsCarryTheirPictures_data()
    {
        QTest::addColumn<bool>("shipped"); // the application ships pictures of those names
        QTest::newRow("drawn") << false;
        QTest::newRow("the application's pictures") << true;
    }
    void manyLinesButtonsCarryTheirPictures()
    {
        QFETCH(bool, shipped);
        QTemporaryDir pictures;
        const QStringList saved = QDir::searchPaths(QStringLiteral("images"));
        // Search paths are global to the process, which is why the old ones are saved above. While
        // the folder stays empty, the buttons have to draw their own pictures.
        QDir::setSearchPaths(QStringLiteral("images"), {pictures.path()});
        if (shipped) {
            QVERIFY(filledSquare(Qt::red, 12).save(QDir(pictures.path()).filePath(QStringLiteral("FormAddMedia.png"))));
            QVERIFY(filledSquare(Qt::blue, 40).save(QDir(pictures.path()).filePath(QStringLiteral("FormDeleteField.png"))));
        }
        ManyLines lines(QStringLiteral("Aliases"));
        lines.set(QStringLiteral("a\nb"));
        // The pictures must be loaded by the time set returns. Restoring the paths ahead of the
        // checks below keeps a failure there from leaving the temporary folder in place for later
        // tests.
        QDir::setSearchPaths(QStringLiteral("images"), saved);

        const QImage add = lines.plusButton->shownImage();
        QVERIFY(!add.isNull());
        QVERIFY(add.width() <= 15 && add.height() <= 15);
        for (SVButton *can : std::as_const(lines.garbageCans)) {
            QVERIFY(can->hasImage());
            QVERIFY(can->shownImage().width() <= 15 && can->shownImage().height() <= 15);
        }
        const QImage remove = lines.garbageCans[0]->shownImage();
        if (shipped) {
            QCOMPARE(add.size(), QSize(12, 12)); // no bigger than 15: kept as it is
            QCOMPARE(add.pixelColor(6, 6), QColor(Qt::red));
            QCOMPARE(remove.size(), QSize(15, 15)); // made smaller to fit
            QCOMPARE(remove.pixelColor(7, 7), QColor(Qt::blue));
        } else {
            // The add sign is a plus in a ring: its centre is drawn. The delete sign is a disc with a bar
            // cut out: its centre is clear, the disc above the bar drawn.
            QCOMPARE(add.size(), QSize(15, 15));
            QVERIFY(opaqueAt(add, 7, 7));
            QVERIFY(opaqueAt(add, 7, 4));
            // (4, 4) sits in the gap between the ring and the arms of the plus. The same point is
            // solid in the delete sign, which tells the two pictures apart.
            QVERIFY(!opaqueAt(add, 4, 4));
            QCOMPARE(remove.size(), QSize(15, 15));
            QVERIFY(!opaqueAt(remove, 7, 7));
            QVERIFY(opaqueAt(remove, 7, 4));
            QVERIFY(opaqueAt(remove, 4, 4));
        }
    }

    void addingALineMovesTheViewsBelow()
    {
        QWidget parent;
        parent.resize(250, 300);
        auto *lines = new ManyLines(QStringLiteral("Aliases"), &parent);
        auto *below = new QWidget(&parent);
        lines->setGeometry(13, 23, 225, 57);
        below->setGeometry(13, 95, 225, 20);
        lines->set(QStringLiteral("a"));
        // One line: 57 tall, bottom at 80; the view below moves by delta, then to 10 above the bottom.
        const int t = 95;
        const int afterDelta = t + 27;
        // With the numbers put in: 95 + 27 = 122, then 122 + 80 - 95 - 10 = 97.
        QCOMPARE(below->y(), afterDelta + (23 + 57) - t - 10);
        // QRect::bottom() is y + height - 1, hence the + 1: 97 + 20 + 20 makes the parent 137
        // tall, down from 300.
        QCOMPARE(parent.height(), below->geometry().bottom() + 1 + 20);
        int action = 0;
        lines->action = [&](const QString &) { ++action; };
        const int y = below->y();
        lines->plusClicked();
        QCOMPARE(lines->textFields.size(), 2);
        QCOMPARE(lines->height(), 2 * 27 + 30);
        QVERIFY(below->y() > y);
        // Adding an empty line is not reported; it shows in the joined text as the trailing break.
        QCOMPARE(action, 0);
        QCOMPARE(lines->textFieldsToString(), QStringLiteral("a\n"));
    }

    void returnInsertsALineAndTheRefreshFocusesIt()
    {
        QWidget window;
        window.resize(250, 200);
        auto *lines = new ManyLines(QStringLiteral("Aliases"), &window);
        lines->setGeometry(0, 0, 230, 0);
        QString written;
        lines->action = [&](const QString &value) { written = value; };
        lines->set(QStringLiteral("a\nb\nc"));
        window.show();
        // Qt gives keyboard focus within the active window, so the focus checks below need this
        // wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        lines->textFields[1]->setFocus();
        QTest::keyClick(lines->textFields[1], Qt::Key_Return);
        QCOMPARE(written, QStringLiteral("a\nb\n\nc"));
        // Return updates value itself as well as reporting it, unlike a finished edit, which
        // leaves value as it was until the next set.
        QCOMPARE(lines->value, written);
        // The owner writes the value; the refresh rebuilds the lines and focuses the new one.
        lines->set(written);
        QCOMPARE(lines->textFields.size(), 4);
        QCOMPARE(QApplication::focusWidget(), lines->textFields[2]);
        QCOMPARE(lines->textFields[2]->cursorPosition(), 0);
        QVERIFY(!lines->selectedField.has_value());
        // Deferred deletions normally wait for the event loop; this runs them while the window
        // still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void deletingLines()
    {
        ManyLines lines(QStringLiteral("Aliases"));
        QStringList written;
        lines.action = [&](const QString &value) { written << value; };
        lines.set(QStringLiteral("a\nb"));
        lines.garbaged(lines.garbageCans[0]);
        QCOMPARE(written, QStringList({"b"}));
        // Index 0 is remembered because b moves up into the removed line's place.
        QCOMPARE(lines.selectedField, std::optional<int>(0));
        lines.set(QStringLiteral("b"));
        lines.garbaged(lines.garbageCans[0]);
        QCOMPARE(written, QStringList({"b", ""}));
        lines.set(QString());
        QCOMPARE(lines.textFields.size(), 1);
        QCOMPARE(lines.textFieldsToString(), QString());
        // Deleting the only empty line changes nothing.
        lines.garbaged(lines.garbageCans[0]);
        QCOMPARE(written.size(), 2);
    }

    void typingReportsTheJoinedText()
    {
        ManyLines lines(QStringLiteral("Aliases"));
        QStringList written;
        lines.action = [&](const QString &value) { written << value; };
        lines.set(QStringLiteral("a\nb"));
        lines.oneTextFieldChanged();
        QVERIFY(written.isEmpty());
        lines.textFields[1]->setText(QStringLiteral("B"));
        // setText does not emit editingFinished, so the test sends the signal that a user's edit
        // would.
        Q_EMIT lines.textFields[1]->editingFinished();
        QCOMPARE(written, QStringList({"a\nB"}));
        QCOMPARE(lines.value, QStringLiteral("a\nb"));
    }
};

} // namespace

STORVANE_QTEST(GrowingFieldsTest)
#include "GrowingFieldsTest.moc"
