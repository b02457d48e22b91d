#include "Shell/Document/PaneSetup.h"

#include "Kit/Panes/Pane.h"
#include "Kit/Panes/PaneRegistry.h"
#include "Kit/Panes/StandInPane.h"
#include "Panes/Analyze/AnalyzePane.h"
#include "Panes/Write/Writer.h"

#include "support/QtTestRegistry.h"

#include <QTest>

// The shell registers the panes' own classes with the framework, which knows none itself.
class PaneSetupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWritePaneIsTheWriterAndTheOthersStayStandIns()
    {
        registerPanes();
        registerPanes();
        const auto writer = PaneRegistry::shared().create(Writer::className());
        QVERIFY(dynamic_cast<Writer *>(writer.get()));
        QCOMPARE(writer->tabGroups().images.size(), 4);
        const auto analyze = PaneRegistry::shared().create(QStringLiteral("Storvane.AnalyzePane"));
        QVERIFY(dynamic_cast<AnalyzePane *>(analyze.get()));
        QVERIFY(analyze->tabGroups().images.isEmpty());
        for (const QString name : {QStringLiteral("Storvane.OrganizerPane"), QStringLiteral("Storvane.CreativeCornerPane")}) {
            const auto pane = PaneRegistry::shared().create(name);
            QVERIFY2(dynamic_cast<StandInPane *>(pane.get()), qPrintable(name));
        }
    }

};

STORVANE_QTEST(PaneSetupTest)
#include "PaneSetupTest.moc"
