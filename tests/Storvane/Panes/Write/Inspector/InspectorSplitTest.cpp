/*
 * Checks how an inspector pane keeps the height of the list above its splitter in the metadata of
 * the document's package. Four of the five tests show a real pane through show(), then compare the
 * splitter's sizes with the value under the pane's own key. Heights travel both ways: a stored one
 * is read when the pane comes up, and a moved divider is written back, but only after that first
 * placing. SplitPane serves the test that has to call the hooks by hand, in order.
 */
#include "InspectorTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Panes/Write/Inspector/WriteAttributesController.h"
#include "Panes/Write/Inspector/WriteNotesController.h"

#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"

#include <QSplitter>

#include <cmath>
#include <limits>

using namespace InspectorTestSupport;

// Lets QFETCH carry an ArchiveValue through the data column "stored"; it has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ArchiveValue)

namespace {

const QString attributesKey = QStringLiteral("vertical-split-for-attributes");
const QString scriptNotesKey = QStringLiteral("vertical-split-for-notesscriptNote");

PackageMetadata &metadataOf(WriteWorld &world)
{
    return *world.writer()->paneDescription()->packageManager().metadata();
}

// Equal values, a NaN being equal to a NaN.
bool sameValue(const std::optional<ArchiveValue> &a, const ArchiveValue &b)
{
    if (!a)
        return false;
    const std::optional<double> x = a->toDouble();
    const std::optional<double> y = b.toDouble();
    // A double NaN is unequal even to itself, so two of them are matched here before the plain
    // comparison.
    if (x && y && std::isnan(*x) && std::isnan(*y))
        return true;
    return *a == b;
}

int listHeight(QSplitter &split)
{
    return split.sizes().front();
}

// A pane with a split and nothing else, for the rules that need no document.
class SplitPane final : public InspectorPaneController
{
public:
    QSplitter *split = nullptr;
    QWidget *list = nullptr;

protected:
    QWidget *loadView() override
    {
        split = new QSplitter(Qt::Vertical);
        split->addWidget(new QWidget);
        split->addWidget(new QWidget);
        // Made without a parent: preparing the split view puts it into the first of the two
        // holders.
        list = new QWidget;
        return split;
    }
    void viewDidLoad() override { preparSplitViewWhenDidLoad(split, list, QStringLiteral("props")); }
};

} // namespace

class InspectorSplitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutAStoredHeightTheListIs300HighAndNothingIsWritten()
    {
        WriteWorld world;
        auto &pane = show<WriteAttributesController>(world, 5);
        QCOMPARE(listHeight(*pane.splitView()), 300);
        QVERIFY(pane.splitViewBeingListened());
        QCOMPARE(pane.splitKey(), std::optional<QString>(attributesKey));
        QVERIFY(!metadataOf(world).metadata(attributesKey));
    }

    // Only a double that is finite, not negative and fits the column is taken: 180.0 gives 180,
    // while the integer 180 and the text "180" both fall back to 300.
    void aStoredHeightComesBackWhenItFits_data()
    {
        QTest::addColumn<ArchiveValue>("stored");
        QTest::addColumn<int>("height");
        QTest::newRow("a height") << ArchiveValue(180.0) << 180;
        QTest::newRow("not a number") << ArchiveValue(std::numeric_limits<double>::quiet_NaN()) << 300;
        QTest::newRow("infinite") << ArchiveValue(std::numeric_limits<double>::infinity()) << 300;
        QTest::newRow("negative") << ArchiveValue(-5.0) << 300;
        QTest::newRow("taller than the column") << ArchiveValue(5000.0) << 300;
        QTest::newRow("an integer, not a height") << ArchiveValue(qint64(180)) << 300;
        QTest::newRow("a text") << ArchiveValue(QStringLiteral("180")) << 300;
    }
    void aStoredHeightComesBackWhenItFits()
    {
        QFETCH(ArchiveValue, stored);
        QFETCH(int, height);
        WriteWorld world;
        // Stored before the pane is shown, because showing it is what reads the height.
        metadataOf(world).set(stored, attributesKey);
        auto &pane = show<WriteAttributesController>(world, 5);
        QCOMPARE(listHeight(*pane.splitView()), height);
        // Placing the divider wrote nothing back.
        QVERIFY(sameValue(metadataOf(world).metadata(attributesKey), stored));
    }

    void eachPaneKindKeepsItsOwnHeight()
    {
        WriteWorld world;
        {
            auto &attributes = show<WriteAttributesController>(world, 5);
            QSplitter &split = *attributes.splitView();
            const int total = split.sizes()[0] + split.sizes()[1];
            // The two sizes add up to the old total, so the splitter has nothing to rescale and
            // the list gets exactly 120.
            split.setSizes({120, total - 120});
            // QSplitter emits this signal for a dragged handle but not for setSizes, so the test
            // sends it to have the height stored.
            Q_EMIT split.splitterMoved(120, 1);
        }
        QCOMPARE(metadataOf(world).metadata(attributesKey), std::optional<ArchiveValue>(ArchiveValue(120.0)));
        QVERIFY(!metadataOf(world).metadata(scriptNotesKey));

        auto &notes = show<WriteNotesController>(world, 3);
        QCOMPARE(notes.splitKey(), std::optional<QString>(scriptNotesKey));
        QCOMPARE(listHeight(*notes.splitView()), 300);
        // The first pane was replaced by the notes pane, so the 120 can only come from the
        // metadata.
        auto &attributesAgain = show<WriteAttributesController>(world, 5);
        QCOMPARE(listHeight(*attributesAgain.splitView()), 120);
    }

    void theListKeepsItsHeightWhenTheColumnIsResized()
    {
        WriteWorld world;
        auto &pane = show<WriteAttributesController>(world, 5);
        QSplitter &split = *pane.splitView();
        const QList<int> before = split.sizes();
        // The column loses 120 points of height.
        QWidget &host = *inspectorOf(world).paneView();
        host.resize(host.width(), host.height() - 120);
        world.settle();
        QCOMPARE(split.sizes()[0], before[0]);
        // The lower part takes the whole loss; the two answers below give the rule behind it,
        // false for the list and true for the part under it.
        QCOMPARE(split.sizes()[1], before[1] - 120);
        QVERIFY(!pane.splitViewShouldAdjustSizeOfSubview(split, split.widget(0)));
        QVERIFY(pane.splitViewShouldAdjustSizeOfSubview(split, split.widget(1)));
    }

    void movesAreStoredOnlyOnceThePositionWasRestored()
    {
        WriteWorld world;
        SplitPane pane;
        InspectorPaneReferences references;
        references.packageManager = &world.writer()->paneDescription()->packageManager();
        pane.setReferences(references);
        // The first call of view() runs loadView and viewDidLoad; split and list are null until
        // then.
        pane.view()->resize(250, 600);
        QCOMPARE(pane.splitKey(), std::optional<QString>(QStringLiteral("vertical-split-for-props")));
        QCOMPARE(pane.list->parentWidget(), pane.split->widget(0));
        pane.splitViewDidResizeSubviews(pane.split);
        QVERIFY(!metadataOf(world).metadata(QStringLiteral("vertical-split-for-props")));
        // Marks the position as restored. The same resize call stored nothing before this line and
        // stores a height after it.
        pane.prepareSplitViewWhenWillAppear(*pane.split);
        pane.splitViewDidResizeSubviews(pane.split);
        QVERIFY(metadataOf(world).metadata(QStringLiteral("vertical-split-for-props")));
        // Without a split view the key is kept and nothing else happens.
        SplitPane lone;
        lone.preparSplitViewWhenDidLoad(nullptr, nullptr, QStringLiteral("Location"));
        QCOMPARE(lone.splitKey(), std::optional<QString>(QStringLiteral("vertical-split-for-Location")));
    }
};

STORVANE_QTEST(InspectorSplitTest)

#include "InspectorSplitTest.moc"
