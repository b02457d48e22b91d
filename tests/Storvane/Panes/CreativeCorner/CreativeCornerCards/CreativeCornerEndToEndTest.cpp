/*
 * Plays a whole working session through the pane's own controls, saves the package under a
 * temporary path and opens it again in a second session. Collections come from the outline's
 * button, cards from the board's add menu, and the drag is played through the outline model's mime
 * data. A text snapshot of the collections taken before saving is compared with one from the
 * reopened revision, so names, grouping, card order and text lengths must all come back from disk.
 * The first world lives in an inner block and is gone before the file is opened.
 */
#include "CreativeCornerTestSupport.h"

#include "Kit/Outline/OutlineModel.h"

#include "Editor/DocumentSession.h"
#include "Package/PackageManager.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"

#include "Package/PackageEnvironment.h"

#include "Storvane/Kit/Panes/SavedScreenplay.h"
#include "support/QtTestRegistry.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

using namespace CreativeCornerTesting;

namespace {

// The collections of a revision with their cards' titles and texts, one line per collection.
QString creativeCornerEndToEndTree(const Revision &revision)
{
    // Card texts enter only by their length, and a card without content gives -1, which keeps a
    // lost content apart from an empty text (0).
    QStringList lines;
    for (IdeaCollection *collection : IdeaCollection::rootChildren(revision)) {
        QStringList cards;
        for (Card *card : collection->cardsAsArray())
            cards << card->title() + u'=' + QString::number(card->cardContent() ? card->cardContent()->text().size() : -1);
        lines << collection->name() + QStringLiteral(": ") + cards.join(QStringLiteral(", "));
    }
    return lines.join(u'\n');
}

} // namespace

class CreativeCornerEndToEndTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void collectionsCardsAndADragSurviveSaveAndReopen()
    {
        // Declared outside the block, because the saved package has to outlive the world that
        // wrote it.
        QTemporaryDir folder;
        const QString url = folder.filePath(QStringLiteral("Ideas.storvane"));
        QString before;
        {
            CreativeCornerWorld w;
            w.show();
            // Two collections from the outline's create button.
            QTest::mouseClick(w.outline().createButton(), Qt::LeftButton);
            w.settle();
            QTest::mouseClick(w.outline().createButton(), Qt::LeftButton);
            w.settle();
            // Two text cards on the first one, from the board's add menu.
            w.clickRow(0);
            // An empty selection gives null here as well as an object of another class, so the
            // check below covers both.
            auto *first = dynamic_cast<IdeaCollection *>(w.firstSelected(SelectionObjectsKind::kindIdeaCollection));
            QVERIFY(first);
            for (const QString &title : {QStringLiteral("Storm"), QStringLiteral("Lighthouse")}) {
                w.screen().board()->addAction(IdeaCollectionViewController::itemTextCard)->trigger();
                w.settle();
                // The new card is found through the selection: the add action has to leave it
                // selected, or the title would go to the wrong card or to none.
                auto *card = dynamic_cast<Card *>(w.firstSelected(SelectionObjectsKind::ideaCard));
                QVERIFY(card);
                card->setTitle(title);
                w.settle();
            }
            QCOMPARE(first->cardsAsArray().size(), std::size_t(2));
            // The first card dragged onto the second collection.
            w.outlineView().expandItem(w.outline().rowObjectFor(first));
            w.settle();
            Card *storm = first->cardsAsArray().front();
            OutlineModel &model = w.outlineView().outlineModel();
            // The model hands over ownership of the mime data, hence the unique_ptr.
            const std::unique_ptr<QMimeData> data(model.mimeData({model.indexOf(w.outline().rowObjectFor(storm))}));
            IdeaCollection *second = IdeaCollection::rootChildren(w.revision()).back();
            // Row -1 names no position among the children: the card is dropped on the collection
            // itself.
            QVERIFY(model.dropMimeData(data.get(), Qt::MoveAction, -1, 0,
                                       model.indexOf(w.outline().rowObjectFor(second))));
            w.settle();
            before = creativeCornerEndToEndTree(w.revision());
            const QString name = loc(LocalizedString::CREATIVE_CORNER_CARDS_OUTLINE_NEW_NAME);
            QVERIFY2(before.startsWith(name + QStringLiteral(": Lighthouse=")), qPrintable(before));
            // The leading line break ties the match to the start of a later line, so Storm must
            // stand under the second collection and not merely somewhere in the text.
            QVERIFY2(before.contains(u'\n' + name + QStringLiteral(" 2: Storm=")), qPrintable(before));

            const PackageStatus saved
                = w.world.package().saveExistingDocToExistingPath(*w.world.package().url(), url);
            QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().message()));
        }
        // The world's end took the editing environment of its session away.
        SavedScreenplay::installIdleEditingEnvironment();
        // Everything compared from here on comes from the file; no object of the first session is
        // used, just the snapshot string.
        auto opened = DocumentSession::open(url);
        QVERIFY2(opened.ok(), qPrintable(opened.ok() ? QString() : opened.error().message()));
        std::unique_ptr<DocumentSession> session = std::move(opened).value();
        auto controller = session->makeController(true);
        QVERIFY(controller.ok());
        QCOMPARE(creativeCornerEndToEndTree(controller.value()->revision()), before);
        (void)session->close();
        session.reset();
        PackageEnvironment::setCurrent({});
    }
};

STORVANE_QTEST(CreativeCornerEndToEndTest)

#include "CreativeCornerEndToEndTest.moc"
