#include "MediaTestSupport.h"

#include "support/QtTestRegistry.h"

#include <QTest>

namespace {

// Runs one step of the notation on the media of the owner, named by their labels:
//   "insert XYZ 1" three new media X, Y, Z inserted one after the other at position 1
//   "move 0 2"     the media at 0 dragged to position 2
//   "main 2"       the media at 2 made main
//   "delete 2 0"   the media at 2 and 0 deleted (positions as before the deletion, in that visiting order)
//   "append X"     a new media X appended
// Answers whether the step changed something (a move may be refused).
bool mediaOrderStep(CharacterGalleryOwner &owner, const QString &step)
{
    const QStringList words = step.split(u' ');
    const std::vector<Media *> media = owner.mediaArray();
    if (words[0] == QStringLiteral("insert")) {
        for (const QChar name : words[1]) {
            Media *added = owner.createMedia(QStringLiteral("none.png"));
            added->setLabel(QString(name));
            MediaOrder::insert(owner.mediaArray(), *added, words[2].toInt());
        }
        return true;
    }
    if (words[0] == QStringLiteral("append")) {
        Media *added = owner.createMedia(QStringLiteral("none.png"));
        added->setLabel(words[1]);
        MediaOrder::append(owner.mediaArray(), *added);
        return true;
    }
    if (words[0] == QStringLiteral("move"))
        return MediaOrder::move(media, words[1].toInt(), words[2].toInt());
    if (words[0] == QStringLiteral("main")) {
        MediaOrder::setMain(media, *media[words[1].toInt()]);
        return true;
    }
    if (words[0] == QStringLiteral("delete")) {
        std::set<int> positions;
        for (int index = 1; index < words.size(); ++index)
            positions.insert(words[index].toInt());
        MediaOrder::removeAt(media, positions, [](Media &gone) { gone.context()->deleteObject(&gone); });
        return true;
    }
    return false;
}

} // namespace

class MediaOrderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordersFollowThePositions_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("changes");
        QTest::newRow("three dropped at 1") << "AB" << "insert XYZ 1" << "AZYXB" << true;
        QTest::newRow("dropped at the end") << "AB" << "insert X 2" << "ABX" << true;
        QTest::newRow("dropped at the front") << "AB" << "insert X 0" << "XAB" << true;
        QTest::newRow("first dragged to 2") << "ABC" << "move 0 2" << "BAC" << true;
        QTest::newRow("last dragged to 0") << "ABC" << "move 2 0" << "CAB" << true;
        QTest::newRow("first dragged past the last") << "ABC" << "move 0 3" << "BCA" << true;
        QTest::newRow("dragged onto itself") << "ABC" << "move 1 1" << "ABC" << false;
        QTest::newRow("dragged past the end") << "ABC" << "move 0 4" << "ABC" << false;
        QTest::newRow("dragged from no position") << "ABC" << "move 3 0" << "ABC" << false;
        QTest::newRow("third made main") << "ABCD" << "main 2" << "CABD" << true;
        QTest::newRow("main made main") << "ABCD" << "main 0" << "ABCD" << true;
        QTest::newRow("A and C deleted") << "ABCD" << "delete 0 2" << "BD" << true;
        QTest::newRow("C and A deleted") << "ABCD" << "delete 2 0" << "BD" << true;
        QTest::newRow("placeholder in the selection") << "ABCD" << "delete 1 4" << "ACD" << true;
        QTest::newRow("appended") << "AB" << "append C" << "ABC" << true;
    }
    void ordersFollowThePositions()
    {
        QFETCH(QString, start);
        QFETCH(QString, step);
        QFETCH(QString, expected);
        QFETCH(bool, changes);
        ListDocument document;
        CharacterGalleryOwner owner(document, document.addCharacter(QStringLiteral("ANNA")));
        // Stored with gaps, as an older document may have them.
        for (int index = 0; index < start.size(); ++index) {
            Media *media = owner.createMedia(QStringLiteral("none.png"));
            media->setLabel(start.mid(index, 1));
            media->setOrder(10 * index + 5);
        }
        QCOMPARE(mediaOrderStep(owner, step), changes);
        QCOMPARE(owner.labels().join(QString()), expected);
        if (changes)
            QVERIFY(owner.ordersArePositions());
    }
};

STORVANE_QTEST(MediaOrderTest)

#include "MediaOrderTest.moc"
