/*
 * Registers the application's panes with the shared PaneRegistry and creates each by its class
 * name, to prove that the name leads to the real pane class. registerPanes() has to come first, as
 * create() depends on what it registered.
 */
#include "Shell/Document/PaneSetup.h"

#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/Panes/StandInPane.h"
#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/CreativeCorner/CreativeCornerPane.h"
#include "Panes/Organize/OrganizerPane.h"
#include "Panes/Write/Writer.h"

#include "support/QtTestRegistry.h"

#include <QTest>

// The shell registers the panes' own classes with the framework, which knows none itself.
class PaneSetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyPaneIsItsOwn()
    {
        registerPanes();
        // The second call is deliberate: registering again must do no harm and must leave the same
        // classes behind.
        registerPanes();
        const auto writer = PaneRegistry::shared().create(Writer::className());
        QVERIFY(dynamic_cast<Writer *>(writer.get()));
        // Of the four panes only the Writer offers tab groups, with four images; the others return
        // an empty list.
        QCOMPARE(writer->tabGroups().images.size(), 4);
        const auto organize = PaneRegistry::shared().create(QStringLiteral("Storvane.OrganizerPane"));
        QVERIFY(dynamic_cast<OrganizerPane *>(organize.get()));
        QVERIFY(organize->tabGroups().images.isEmpty());
        const auto analyze = PaneRegistry::shared().create(QStringLiteral("Storvane.AnalyzePane"));
        QVERIFY(dynamic_cast<AnalyzePane *>(analyze.get()));
        QVERIFY(analyze->tabGroups().images.isEmpty());
        const auto creativeCorner = PaneRegistry::shared().create(QStringLiteral("Storvane.CreativeCornerPane"));
        QVERIFY(dynamic_cast<CreativeCornerPane *>(creativeCorner.get()));
        // StandInPane must not be what the registry returns under this name.
        QVERIFY(!dynamic_cast<StandInPane *>(creativeCorner.get()));
        QVERIFY(creativeCorner->tabGroups().images.isEmpty());
    }

};

STORVANE_QTEST(PaneSetupTest)
#include "PaneSetupTest.moc"
