// The outline's what-to-show pop-up: the choice is stored, and every window's outline and pop-up follow it.
#include "WriterTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Kit/Window/SVWindow.h"
#include "Panes/Write/Outline/WriteOutlineView.h"
#include "Panes/Write/Writer.h"

#include "Foundation/UserDefaults.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The model of the Write outline shown in the window.
QAbstractItemModel *outlineModelIn(SVWindow &window)
{
    auto *view = window.findChild<WriteOutlineView *>();
    return view ? view->model() : nullptr;
}

// The what-to-show pop-up of the Write pane in the window: the combo box offering "Pictures".
QComboBox *whatToShowIn(SVWindow &window)
{
    for (QComboBox *box : window.findChildren<QComboBox *>()) {
        if (box->findText(u"Pictures"_s) == 2)
            return box;
    }
    return nullptr;
}

} // namespace

class WriterWhatToShowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyWindowsOutlineFollowsTheChoice()
    {
        WriteWorld world;
        world.document->secondaryWindow();
        world.settle();
        QCOMPARE(world.document->secondaryWindows().size(), std::size_t(1));
        SVWindow &furtherWindow = *world.document->secondaryWindows().front();
        QAbstractItemModel *own = outlineModelIn(*world.window);
        QAbstractItemModel *other = outlineModelIn(furtherWindow);
        QComboBox *otherPopUp = whatToShowIn(furtherWindow);
        QVERIFY(otherPopUp && otherPopUp != world.writer()->whatToShow());
        QVERIFY(own && other && own != other);
        QSignalSpy ownReloads(own, &QAbstractItemModel::modelReset);
        QSignalSpy otherReloads(other, &QAbstractItemModel::modelReset);

        // The user picks "Pictures" with the keyboard.
        QComboBox &popUp = *world.writer()->whatToShow();
        QCOMPARE(popUp.currentIndex(), 0);
        popUp.setFocus();
        QTest::keyClick(&popUp, Qt::Key_Down);
        QTest::keyClick(&popUp, Qt::Key_Down);
        QCOMPARE(popUp.currentIndex(), 2);
        QCOMPARE(UserDefaults::standard().integer(u"outlineImage"_s), std::optional<qint64>(2));
        QVERIFY(ownReloads.size() >= 1);
        QCOMPARE(otherReloads.size(), 0);
        QCOMPARE(otherPopUp->currentIndex(), 0);
        world.documents->queue.advance(10);
        QVERIFY(otherReloads.size() >= 1);
        QCOMPARE(otherPopUp->currentIndex(), 2);
    }
};

STORVANE_QTEST(WriterWhatToShowTest)

#include "WriterWhatToShowTest.moc"
