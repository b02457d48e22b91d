/*
 * Tests the change-log tab of the Analyze screen: the text of its revision rows, which revisions
 * end up ticked, and the report or message that follows. All tests but the row text one build a
 * DiffGroupStage, which makes the revisions, shows the screen with the world's fake renderers and
 * opens the tab. They then drive the group's list and reporter, advance the world's queue where
 * work is queued, and judge the report by the HTML a fake renderer was given.
 */
#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/Log/AnalyzeDiffViewController.h"

#include "Kit/Lists/ListView.h"
#include "Kit/Lists/RevisionListViewController.h"
#include "Kit/SimpleToolbar/SimpleToolbar.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorRevisions.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Services/Localization.h"

#include <QCheckBox>
#include <algorithm>
#include <QTest>

using namespace AnalyzeTestSupport;

namespace {

// The Analyze screen of a document with `revisions` revisions, on the change-log tab.
struct DiffGroupStage
{
    // The document starts with one revision, so the loop adds one fewer than asked: 4 runs it
    // three times, 1 not at all. After a failure the && skips further creations and ok stays
    // false, which the test has to check.
    explicit DiffGroupStage(int revisions)
    {
        for (int made = 1; made < revisions; ++made)
            ok = ok && world.controller().revisions().newRevision().ok();
        world.window().resize(1100, 700);
        screen = std::make_unique<AnalyzeViewController>(world.description(), world.fakeRenderers(), &world.window());
        screen->resize(1100, 700);
        world.window().show();
        screen->viewWillAppear();
        screen->simpleToolbar()->clicked(screen->simpleToolbar()->items()[3]);
        world.queue.advance(5);
        // Null when the current group is not the change log.
        group = qobject_cast<AnalyzeDiffViewController *>(screen->currentGroup());
    }
    // Members are destroyed after this body, so the screen gets its disappear call while the world
    // and its window still exist.
    ~DiffGroupStage()
    {
        if (screen)
            screen->viewWillDisappear();
    }
    // Needs a non-null group; gives null when the group's list is not a revision list.
    ListView<Revision> *list() const
    {
        auto *revisionList = dynamic_cast<RevisionListViewController *>(group->genericListVC());
        return revisionList ? revisionList->listView : nullptr;
    }
    // Sorted, so a test can compare with a fixed list whatever order the selection has. Needs
    // list() to be non-null.
    QList<qint64> tickedVersions() const
    {
        QList<qint64> versions;
        for (Revision *revision : list()->selectedElements())
            versions.append(revision->version());
        std::sort(versions.begin(), versions.end());
        return versions;
    }

    // Stands before screen so that it is destroyed after it; the screen is built on this world's
    // description, renderers and window.
    AnalyzeWorld world;
    bool ok = true;
    std::unique_ptr<AnalyzeViewController> screen;
    AnalyzeDiffViewController *group = nullptr;
};

} // namespace

class AnalyzeDiffGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowTexts_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        const QString original = loc(LocalizedString::ANALYZE_DIFF_ORIGINAL);
        const QString noLabel = loc(LocalizedString::ANALYZE_DIFF_NO_LABEL);
        // The first revision shows the original wording with or without a label, so Blue must not
        // appear.
        QTest::newRow("firstWithLabel") << true << QStringLiteral("Blue") << QStringLiteral("1  ") + original;
        QTest::newRow("firstWithoutLabel") << true << QString() << QStringLiteral("1  ") + original;
        QTest::newRow("laterWithoutLabel") << false << QString() << QStringLiteral("2  ") + noLabel;
        QTest::newRow("laterWithLabel") << false << QStringLiteral("Pink") << QStringLiteral("2  Pink");
        // Only the placeholder is cut out; the spaces on both sides of it stay, hence two between
        // Pink and draft.
        QTest::newRow("datePlaceholder") << false << QStringLiteral("Pink (MM/DD/YY) draft")
                                         << QStringLiteral("2  Pink  draft");
    }
    void rowTexts()
    {
        QFETCH(bool, first);
        QFETCH(QString, label);
        QFETCH(QString, expected);
        AnalyzeWorld world;
        QVERIFY(world.controller().revisions().newRevision().ok());
        // With one revision added, the first is version 1 and the last version 2, the numbers that
        // open the expected texts.
        Revision &revision = first ? world.controller().revisions().firstRevision() : world.controller().revisions().lastRevision();
        revision.setLabel(label);
        QCOMPARE(AnalyzeDiffListDelegate::rowText(revision), expected);
    }

    void theLatestRestrictionTicksTheTwoNewest()
    {
        DiffGroupStage stage(4);
        QVERIFY(stage.ok);
        QVERIFY(stage.group);
        QVERIFY(stage.list());
        QCOMPARE(int(stage.list()->rows().size()), 4);
        QCOMPARE(stage.list()->rows().front()->version(), qint64(1));
        // Starting from version 1 alone makes sure that 3 and 4 are ticked by the restriction.
        stage.list()->select(stage.list()->rows().front(), false);
        stage.group->listViewD()->performRestriction(0);
        stage.world.queue.advance(5);
        QCOMPARE(stage.tickedVersions(), (QList<qint64>{3, 4}));
    }

    void aThirdTickIsRefused()
    {
        DiffGroupStage stage(3);
        QVERIFY(stage.list());
        stage.group->listViewD()->selectLatestRevisions();
        QCOMPARE(stage.tickedVersions(), (QList<qint64>{2, 3}));
        // The front row is version 1. Clicking it must neither add a third tick nor push out 2 or
        // 3.
        stage.list()->clicked(stage.list()->rows().front(), true);
        stage.world.queue.advance(5);
        QCOMPARE(stage.tickedVersions(), (QList<qint64>{2, 3}));
    }

    void withOneRevisionTheRestrictionChangesNothingAndTheMessageSaysSo()
    {
        DiffGroupStage stage(1);
        QVERIFY(stage.list());
        QCOMPARE(int(stage.list()->rows().size()), 1);
        stage.group->listViewD()->selectLatestRevisions();
        QVERIFY(stage.tickedVersions().size() <= 1);
        auto *report = qobject_cast<AnalyzeDiffReporterViewController *>(stage.group->reporterVC());
        QVERIFY(report);
        // The two-revision test below passes the same argument and gets true, so the answer
        // depends on the document's revisions.
        QVERIFY(!report->somethingToShow({}));
        const auto message = report->messageText({}, {});
        QCOMPARE(message.title, loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TITLE));
        QCOMPARE(message.text, loc(LocalizedString::ANALYZE_DIFF_SINGLE_REVISION_TEXT));
    }

    void oneTickedRevisionAsksForTwo()
    {
        DiffGroupStage stage(2);
        auto *report = qobject_cast<AnalyzeDiffReporterViewController *>(stage.group->reporterVC());
        QVERIFY(report);
        QVERIFY(report->somethingToShow({}));
        // The selection is handed to the reporter directly, without ticking the list: one element
        // gives a request for two and no HTML.
        const AnalyzeGenericReporterViewController::Elements one{&stage.world.controller().revisions().firstRevision()};
        const auto message = report->messageText({}, one);
        QCOMPARE(message.title, loc(LocalizedString::ANALYZE_NO_REVISIONS));
        QCOMPARE(message.text, loc(LocalizedString::ANALYZE_SELECT_TWO_REVISIONS_TO_COMPARE));
        QVERIFY(!report->generateHTML(one, FilterObject(), nullptr, &stage.world.controller(), false).has_value());
    }

    void twoTickedRevisionsBuildTheirReport()
    {
        DiffGroupStage stage(2);
        QVERIFY(stage.ok);
        // Change one paragraph of the second revision.
        BaseItem *changed = nullptr;
        for (BaseItem *item = stage.world.controller().revisions().lastRevision().root()->extremeLeft(); item && !changed;
             item = item->poNext()) {
            if (item->text() && item->text()->storedAttributedString() && !item->text()->string()->isEmpty())
                changed = item;
        }
        QVERIFY(changed);
        changed->text()->setAttributedString(AttributedString(QStringLiteral("Zebras & <lions> arrive.")));
        stage.world.finishAll();
        // Read before the ticking, so a higher count afterwards means a job was started since.
        const int jobsBefore = stage.world.jobsStarted();
        stage.group->listViewD()->selectLatestRevisions();
        stage.world.queue.advance(20);
        QCOMPARE(stage.tickedVersions(), (QList<qint64>{1, 2}));
        QVERIFY(stage.world.jobsStarted() > jobsBefore);
        QString html;
        // Later renderers overwrite earlier ones, leaving the newest job of the last renderer that
        // started any. If none did, html stays empty and the table check fails.
        for (const auto &kept : stage.world.renderers) {
            if (!kept->fake.started.empty())
                html = kept->fake.started.back().html;
        }
        QVERIFY2(html.contains(QStringLiteral("<table>")), qPrintable(html.left(400)));
        QVERIFY2(html.contains(QStringLiteral("&amp; &lt;lions&gt;")), qPrintable(html.left(400)));
        // The older revision stands left: the new words are the inserted ones.
        const qsizetype inserted = html.indexOf(QStringLiteral("<ins"));
        QVERIFY2(inserted >= 0, qPrintable(html.left(400)));
        // The search starts at the first insertion mark, so new words standing only before it, in
        // the left column, would fail.
        QVERIFY2(html.indexOf(QStringLiteral("Zebras"), inserted) >= 0, qPrintable(html.mid(inserted, 300)));
    }
};

STORVANE_QTEST(AnalyzeDiffGroupTest)

#include "AnalyzeDiffGroupTest.moc"
