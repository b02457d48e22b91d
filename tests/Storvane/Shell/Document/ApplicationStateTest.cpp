#include "DocumentControllerTestSupport.h"
#include "DocumentTestSupport.h"

#include "Shell/Document/Document.h"
#include "Shell/Document/DocumentController.h"
#include "Kit/Window/SVWindow.h"
#include "Shell/Document/StartWindow.h"
#include "Kit/Toolbar/SVToolbar.h"
#include "Kit/Toolbar/ToolbarBackgroundView.h"

#include "support/QtTestRegistry.h"

#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The application's active state as the controller hears it from QGuiApplication.

namespace {

void announce(Qt::ApplicationState state)
{
    Q_EMIT qGuiApp->applicationStateChanged(state);
}

qreal bandOpacity(Document &document)
{
    return document.mainWindow()->svToolbar()->viewBehindToolbar().opacity();
}

} // namespace

class ApplicationStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resigningDimsTheTitleForGoodAndEveryBandUntilActiveAgain()
    {
        DocumentWorld documents;
        Document::setEnvironment(Document::Environment()); // the real band and SVToolbar
        ControllerWorld world;
        world.controller->showChooser(true);
        Document &first = *documents.newDocument();
        Document &second = *documents.newDocument();
        QVERIFY(first.mainWindow()->svToolbar() && second.mainWindow()->svToolbar());
        announce(Qt::ApplicationActive);
        QCOMPARE(world.controller->titleAlpha(), 1.0);
        QCOMPARE(bandOpacity(first), 1.0);

        struct Step
        {
            Qt::ApplicationState state;
            qreal band;
            qreal title;
        };
        // Only a change between active and not active counts; the title stays dim after the first
        // deactivation.
        const Step steps[] = {
            {Qt::ApplicationInactive, 0.7, 0.5}, {Qt::ApplicationHidden, 0.7, 0.5},
            {Qt::ApplicationActive, 1.0, 0.5},   {Qt::ApplicationActive, 1.0, 0.5},
            {Qt::ApplicationSuspended, 0.7, 0.5}, {Qt::ApplicationActive, 1.0, 0.5},
        };
        for (const Step &step : steps) {
            announce(step.state);
            const QByteArray where = QByteArray::number(int(step.state));
            QVERIFY2(bandOpacity(first) == step.band, where.constData());
            QVERIFY2(bandOpacity(second) == step.band, where.constData());
            QVERIFY2(world.controller->titleAlpha() == step.title, where.constData());
        }
        QVERIFY(world.controller->chooserWindow()->chooserTitle()->styleSheet().contains(u"128"_s));
    }

    void aRepeatedStateIsNoChange()
    {
        DocumentWorld documents;
        Document::setEnvironment(Document::Environment());
        ControllerWorld world;
        Document &document = *documents.newDocument();
        // From here on no event is processed: the platform's own state changes cannot come between.
        announce(Qt::ApplicationActive);
        announce(Qt::ApplicationInactive);
        QCOMPARE(bandOpacity(document), 0.7);
        // Someone else brightens the band while the application stays inactive: a second "inactive"
        // leaves it so, as would a second "active" after the next activation.
        document.mainWindow()->svToolbar()->willBecomeActive();
        announce(Qt::ApplicationInactive);
        QCOMPARE(bandOpacity(document), 1.0);
        announce(Qt::ApplicationActive);
        document.mainWindow()->svToolbar()->resignActive();
        announce(Qt::ApplicationActive);
        QCOMPARE(bandOpacity(document), 0.7);
    }
};

STORVANE_QTEST(ApplicationStateTest)

#include "ApplicationStateTest.moc"
