#include "AnalyzePaneTestSupport.h"

#include "Panes/Analyze/AnalyzeViewController.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"

#include "Panes/Analyze/CommonClasses/ReportSpinner.h"

#include "Kit/Lists/CharacterListViewController.h"
#include "Kit/Lists/ListView.h"

#include "../../Kit/ScreenGrab.h"

#include "support/QtTestRegistry.h"

#include "Editor/EditorController.h"
#include "Editor/EditorPages.h"
#include "Editor/EditorStoryBible.h"
#include "Foundation/MainQueue.h"
#include "ObjectStore/ObjectContext.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "Package/PackageManager.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeZone>

#include <algorithm>

using namespace AnalyzeTestSupport;

namespace {

// The Analyze screen on its first tab, the characters group, in the world's window.
struct CharactersStage
{
    explicit CharactersStage(const QString &templateName = QStringLiteral("Screenplay"), int pages = 3)
        : world(templateName, pages)
    {
        world.window().resize(1100, 700);
        screen = new AnalyzeViewController(world.description(), world.fakeRenderers(), &world.window());
        screen->resize(1100, 700);
        world.window().show();
        screen->viewWillAppear();
        world.queue.advance(5);
        group = qobject_cast<AnalyzeCharactersViewController *>(screen->currentGroup());
    }
    ~CharactersStage()
    {
        screen->viewWillDisappear();
        delete screen;
    }

    ListView<Charakter> &list() const { return *group->characterList()->listView; }
    AnalyzeCharactersListDelegate &delegate() const { return *group->listViewD(); }
    AnalyzeElementFilterViewController &filter() const { return *group->elementFilter(); }
    std::vector<Charakter *> selected() const
    {
        std::vector<Charakter *> chosen;
        for (ManagedObject *element : list().anySelectedElements())
            chosen.push_back(static_cast<Charakter *>(element));
        std::sort(chosen.begin(), chosen.end());
        return chosen;
    }
    Charakter *character(const QString &name, qint64 createdMs)
    {
        Charakter *made = newCharakter(*world.package().objectContext(), &world.controller().revision());
        made->setName(name);
        made->setCreatedAt(QDateTime::fromMSecsSinceEpoch(createdMs, QTimeZone::utc()));
        return made;
    }

    AnalyzeWorld world;
    AnalyzeViewController *screen = nullptr;
    AnalyzeCharactersViewController *group = nullptr;
};

// A report of many characters, built piece by piece: the panel of the stage, showing, its build
// started for `count` new characters, the spinner up and the first slice due next.
struct SlicedReport
{
    explicit SlicedReport(CharactersStage &stage, int count) : stage(stage)
    {
        stage.world.finishAll();
        for (int i = 0; i < count; ++i) {
            Charakter *made = stage.character(QStringLiteral("Sliced%1").arg(i), 1000 + i);
            made->setActor(QStringLiteral("Actor%1").arg(i));
            characters.append(made);
        }
        stage.world.package().objectContext()->processPendingChanges();
        stage.world.queue.advance(50);
        stage.world.finishAll();
        panel = stage.group->reporterVC();
        panel->sliceMilliseconds = 0; // one character a slice
        jobs = stage.world.jobsStarted();
        builds = panel->buildCount();
        panel->generateReport(characters, characters, FilterObject(), true, true);
        stage.world.queue.advance(1);
    }
    // Runs the queue until the page went to the renderer (or a virtual second passed).
    void finishBuilding() const
    {
        for (int ms = 0; ms < 1000 && stage.world.jobsStarted() == jobs; ++ms)
            stage.world.queue.advance(1);
    }
    // The HTML of the first renderer job after the build started.
    QString firstPage() const
    {
        int seen = 0;
        for (const auto &kept : stage.world.renderers)
            for (const auto &job : kept->fake.started)
                if (seen++ == jobs)
                    return job.html;
        return {};
    }

    CharactersStage &stage;
    QList<ManagedObject *> characters;
    AnalyzeGenericReporterViewController *panel = nullptr;
    int jobs = 0;
    int builds = 0;
};

QStringList charactersNames(const std::vector<Charakter *> &characters)
{
    QStringList names;
    for (const Charakter *charakter : characters)
        names << QStringLiteral("%1@%2").arg(charakter->name()).arg(charakter->createdAt().toMSecsSinceEpoch());
    return names;
}

// Counts every time a report spinner is shown anywhere in the application while it lives.
class SpinnerShowCounter final : public QObject
{
public:
    SpinnerShowCounter() { qApp->installEventFilter(this); }
    ~SpinnerShowCounter() override { qApp->removeEventFilter(this); }

    int shows = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<ReportSpinner *>(watched))
            ++shows;
        return false;
    }
};

} // namespace

class AnalyzeCharactersGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCharactersTabIsTheCharactersGroupWithItsList()
    {
        CharactersStage stage;
        QVERIFY(stage.group);
        QVERIFY(stage.group->listViewD());
        QCOMPARE(stage.group->keyNameForSerialisation(), QStringLiteral("_acvc"));
        QVERIFY(stage.list().numberOfElements() > 0);
        QCOMPARE(stage.list().numberOfElements(), int(stage.world.controller().storyBible().allCharacters().size()));
    }

    void sortByNameThenCreation_data()
    {
        // Each row: characters as name@created, made in this order; the expected list order.
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case variants by creation, older first")
            << QStringList{"Anna@200", "bob@50", "anna@100"} << QStringList{"anna@100", "Anna@200", "bob@50"};
        QTest::newRow("case does not decide the name")
            << QStringList{"zoe@1", "ABE@2", "abe@3"} << QStringList{"ABE@2", "abe@3", "zoe@1"};
        QTest::newRow("unnamed before named") << QStringList{"Ann@1", "@5"} << QStringList{"@5", "Ann@1"};
    }
    void sortByNameThenCreation()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, expected);
        CharactersStage stage(QStringLiteral("Screenplay"), 0);
        std::vector<Charakter *> characters;
        for (const QString &entry : made) {
            const QStringList parts = entry.split(QLatin1Char('@'));
            characters.push_back(stage.character(parts[0], parts[1].toLongLong()));
        }
        std::vector<Charakter *> sorted = characters;
        std::sort(sorted.begin(), sorted.end(),
                  [&stage](Charakter *a, Charakter *b) { return stage.delegate().isSmaller(a, b); });
        QCOMPARE(charactersNames(sorted), expected);
    }

    void equalNamesAndDatesStillHaveOneOrder()
    {
        CharactersStage stage(QStringLiteral("Screenplay"), 0);
        Charakter *first = stage.character(QStringLiteral("Max"), 10);
        Charakter *second = stage.character(QStringLiteral("MAX"), 10);
        AnalyzeCharactersListDelegate &delegate = stage.delegate();
        // Exactly one of the two comes first, and never itself before itself.
        QVERIFY(delegate.isSmaller(first, second) != delegate.isSmaller(second, first));
        QVERIFY(!delegate.isSmaller(first, first));
    }

    void theDialogueLimitReadsNumbersElseTen_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("limit");
        QTest::newRow("empty") << QString() << 10;
        QTest::newRow("letters") << QStringLiteral("many") << 10;
        QTest::newRow("number then letters") << QStringLiteral("4x") << 10;
        QTest::newRow("a number") << QStringLiteral("3") << 3;
        QTest::newRow("a number in blanks") << QStringLiteral(" 7 ") << 7;
        QTest::newRow("zero") << QStringLiteral("0") << 0;
    }
    void theDialogueLimitReadsNumbersElseTen()
    {
        QFETCH(QString, typed);
        QFETCH(int, limit);
        QCOMPARE(AnalyzeCharactersListDelegate::dialogueLimit(typed), limit);
    }

    void selectAllTakesOnlyWhatTheSearchShows()
    {
        CharactersStage stage;
        const int all = stage.list().numberOfElements();
        QVERIFY(all >= 2);
        Charakter *target = stage.list().rows().back();
        stage.list().filter->setText(target->fullname());
        const std::vector<Charakter *> shown = stage.list().rows();
        QVERIFY(!shown.empty());
        QVERIFY(int(shown.size()) < all);
        stage.delegate().actionInQueue(0);
        std::vector<Charakter *> expected = shown;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stage.selected(), expected);
        stage.delegate().actionInQueue(2);
        QVERIFY(stage.selected().empty());
    }

    void theDialogueShortcutSelectsThoseWithAtLeastTheLimit_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }
    void theDialogueShortcutSelectsThoseWithAtLeastTheLimit()
    {
        QFETCH(bool, answered);
        CharactersStage stage;
        std::vector<Charakter *> rows = stage.list().rows();
        std::sort(rows.begin(), rows.end(),
                  [](Charakter *a, Charakter *b) { return a->numberOfDialogs() > b->numberOfDialogs(); });
        // The limit is the cue count of the busiest character but one, which has exactly the limit.
        QVERIFY(rows.size() >= 2);
        const int limit = rows[1]->numberOfDialogs();
        QVERIFY(limit > 0);
        int asked = 0;
        // While the box is open the selection (and so the report behind it) stays as it was.
        std::vector<Charakter *> whileAsking;
        stage.delegate().askDialogueLimit = [&](QWidget *window, AnalyzeCharactersListDelegate::LimitAnswer answer) {
            ++asked;
            QCOMPARE(window, stage.list().window());
            whileAsking = stage.selected();
            answer(answered ? std::optional<QString>(QString::number(limit)) : std::nullopt);
        };
        stage.list().select(rows.back(), false);
        stage.delegate().actionInQueue(1);
        QCOMPARE(asked, 1);
        QCOMPARE(whileAsking, std::vector<Charakter *>{rows.back()});
        // A cancelled box changes nothing.
        std::vector<Charakter *> expected{rows.back()};
        if (answered) {
            expected.clear();
            for (Charakter *charakter : rows)
                if (charakter->numberOfDialogs() >= limit)
                    expected.push_back(charakter);
        }
        std::sort(expected.begin(), expected.end());
        QCOMPARE(stage.selected(), expected);
        if (answered)
            QVERIFY(std::find(expected.begin(), expected.end(), rows[1]) != expected.end());
    }

    // The box asks its question, then offers the field, then the buttons below them.
    void theDialogueLimitBoxHasItsFieldAboveItsButtons()
    {
        CharactersStage stage;
        stage.delegate().actionInQueue(1);
        QDialog *box = stage.list().window()->findChild<QDialog *>(QStringLiteral("dialogueLimitBox"));
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        auto *field = box->findChild<QLineEdit *>(QStringLiteral("dialogueLimitField"));
        auto *buttons = box->findChild<QDialogButtonBox *>();
        QVERIFY(field && buttons);
        QCOMPARE(field->text(), QString::number(AnalyzeCharactersListDelegate::defaultDialogueLimit));
        QVERIFY(field->geometry().bottom() < buttons->geometry().top());
        box->reject();
    }

    void deletingAsksOnlyForCharactersWithCues_data()
    {
        QTest::addColumn<bool>("nameless");
        QTest::addColumn<bool>("withCues");
        QTest::newRow("nameless with cues") << true << true;
        QTest::newRow("nameless without cues") << true << false;
        QTest::newRow("named with cues") << false << true;
        QTest::newRow("named without cues") << false << false;
    }
    void deletingAsksOnlyForCharactersWithCues()
    {
        QFETCH(bool, nameless);
        QFETCH(bool, withCues);
        CharactersStage stage;
        EditorController &controller = stage.world.controller();
        Charakter *target = nullptr;
        if (withCues) {
            for (Charakter *charakter : controller.storyBible().allCharacters())
                if (controller.storyBible().speaks(*charakter) > 0)
                    target = charakter;
        } else {
            target = stage.character(QStringLiteral("Silent"), 5);
        }
        QVERIFY(target);
        if (nameless)
            target->setName(QString());
        const int cuesBefore = controller.storyBible().speaks(*target);
        QCOMPARE(cuesBefore > 0, withCues);
        QStringList notices;
        stage.delegate().showNotice = [&notices](QWidget *, const QString &title, const QString &text) {
            notices << title + QStringLiteral(" | ") + text;
        };
        stage.delegate().destroy(stage.list(), target);
        stage.world.queue.runPending();
        const std::vector<Charakter *> left = controller.storyBible().allCharacters();
        const bool remains = std::find(left.begin(), left.end(), target) != left.end();
        QCOMPARE(remains, withCues);
        QCOMPARE(notices.size(), withCues ? 1 : 0);
        if (withCues) {
            QVERIFY(notices.front().startsWith(loc(LocalizedString::WRITE_CHARACTER_LIST_ALERT_DELETE_CHARACTER)));
            QVERIFY(notices.front().contains(QString::number(cuesBefore)));
            QCOMPARE(controller.storyBible().speaks(*target), cuesBefore);
        }
    }

    void theFilterPanelShowsSceneDetailsOnlyInBooks_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("book");
        QTest::newRow("screenplay") << QStringLiteral("Screenplay") << false;
        QTest::newRow("book") << QStringLiteral("Novel") << true;
    }
    void theFilterPanelShowsSceneDetailsOnlyInBooks()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, book);
        CharactersStage stage(templateName);
        QCOMPARE(stage.world.controller().pageQueries().bookBased(), book);
        AnalyzeElementFilterViewController &filter = stage.filter();
        QCOMPARE(filter.onlyChapters()->isHidden(), !book);
        QCOMPARE(filter.alsoSections()->isHidden(), !book);
        QCOMPARE(filter.maxDetails()->isHidden(), !book);
        QCOMPARE(filter.scenes()->text() == loc(LocalizedString::SECTION), book);
        if (book) {
            QApplication::processEvents();
            QVERIFY(!saveScreen(stage.world.window(), QStringLiteral("AnalyzeCharactersFilterBook")).isEmpty());
        }
    }

    void theFiltersWriteTheSeventeenOptions()
    {
        AnalyzeElementFilterViewController panel(AnalyzeCharactersViewController::kind().filter);
        panel.option(FilterNames::showSummary)->setChecked(true);
        panel.option(FilterNames::facts)->setChecked(true);
        panel.fontSize()->setCurrentIndex(2);
        const FilterObject::Names names = panel.filters().names();
        const QList<FilterNames> expected{
            FilterNames::newPageAfterEachElement, FilterNames::showCharacterPictures, FilterNames::footnote,
            FilterNames::showScenes, FilterNames::onlyChapters, FilterNames::maxDetails, FilterNames::alsoSections,
            FilterNames::showSummary, FilterNames::sociograms, FilterNames::showAttributes, FilterNames::showMedia,
            FilterNames::showCards, FilterNames::facts, FilterNames::chDescription, FilterNames::showGray,
            FilterNames::arcBeats, FilterNames::fontSize};
        QCOMPARE(names.keys(), expected);
        QCOMPARE(names.value(FilterNames::showSummary), QVariant(true));
        QCOMPARE(names.value(FilterNames::facts), QVariant(true));
        QCOMPARE(names.value(FilterNames::sociograms), QVariant(false));
        QCOMPARE(names.value(FilterNames::fontSize), QVariant(2));
    }

    void restoringSetsTheControlsAndKeepsOneDetail_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("fontBefore");
        // scenes on, detail enabled, only chapters, also sections, max details, summary, font size
        QTest::addColumn<QString>("expected");
        QTest::newRow("scenes off: details disabled, only chapters on")
            << QByteArray(R"({"showScenes":0,"onlyChapters":0,"alsoSections":0,"maxDetails":0,"fontSize":0})") << 1
            << QStringLiteral("0 0 1 0 0 0 0");
        QTest::newRow("scenes on with sections")
            << QByteArray(R"({"showScenes":1,"alsoSections":1,"showSummary":1,"fontSize":2})") << 1
            << QStringLiteral("1 1 0 1 0 1 2");
        QTest::newRow("true is on as 1 is")
            << QByteArray(R"({"showScenes":true,"maxDetails":true,"fontSize":1})") << 0
            << QStringLiteral("1 1 0 0 1 0 1");
        QTest::newRow("no text size keeps the current one")
            << QByteArray(R"({"showScenes":1,"maxDetails":1})") << 2 << QStringLiteral("1 1 0 0 1 0 2");
        QTest::newRow("a text size that is no integer keeps the current one")
            << QByteArray(R"({"showScenes":1,"maxDetails":1,"fontSize":"big"})") << 0
            << QStringLiteral("1 1 0 0 1 0 0");
    }
    void restoringSetsTheControlsAndKeepsOneDetail()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, fontBefore);
        QFETCH(QString, expected);
        AnalyzeElementFilterViewController panel(AnalyzeCharactersViewController::kind().filter);
        panel.fontSize()->setCurrentIndex(fontBefore);
        panel.maxDetails()->setChecked(true);
        panel.restore(stored);
        const auto bit = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        const QString state = QStringList{bit(panel.scenes()->isChecked()), bit(panel.onlyChapters()->isEnabled()),
                                          bit(panel.onlyChapters()->isChecked()), bit(panel.alsoSections()->isChecked()),
                                          bit(panel.maxDetails()->isChecked()), bit(panel.option(FilterNames::showSummary)->isChecked()),
                                          QString::number(panel.fontSize()->currentIndex())}
                                  .join(QLatin1Char(' '));
        QCOMPARE(state, expected);
    }

    void aConfigurationThatIsNoObjectChangesNothing()
    {
        AnalyzeElementFilterViewController panel(AnalyzeCharactersViewController::kind().filter);
        panel.option(FilterNames::showSummary)->setChecked(true);
        panel.scenes()->setChecked(true);
        const QByteArray before = *panel.filters().serialize();
        for (const QByteArray &stored : {QByteArray("[1,2]"), QByteArray("not json"), QByteArray("\"showSummary\"")}) {
            panel.restore(stored);
            QCOMPARE(*panel.filters().serialize(), before);
        }
    }

    void pickingTwoCharactersReportsBoth()
    {
        CharactersStage stage;
        QCOMPARE(stage.world.finishAll(), 1);
        const std::vector<Charakter *> rows = stage.list().rows();
        QVERIFY(rows.size() >= 2);
        const int jobs = stage.world.jobsStarted();
        stage.list().select(std::vector<Charakter *>{rows[0], rows[1]});
        stage.world.queue.advance(30);
        QVERIFY(stage.world.jobsStarted() > jobs);
        const QString html = stage.world.renderers.back()->fake.started.back().html;
        QVERIFY2(html.contains(rows[0]->name()), qPrintable(rows[0]->name()));
        QVERIFY2(html.contains(rows[1]->name()), qPrintable(rows[1]->name()));
        const std::optional<FilterObject> &filters = stage.group->reporterVC()->filters();
        QVERIFY(filters && filters->names().contains(FilterNames::arcBeats));
    }

    // Between the slices of a long report the queue runs other work: a task that keeps posting itself
    // runs many times while the page is being made, and the page, once done, holds every character.
    void aLongReportLetsTheQueueRunWhileItBuilds()
    {
        CharactersStage stage;
        SlicedReport report(stage, 12);
        QVERIFY(report.panel->isVisible());
        QVERIFY(report.panel->progressShown());
        int runsWhileBuilding = 0;
        int runs = 0;
        std::function<void()> probe = [&] {
            if (stage.world.jobsStarted() > report.jobs || ++runs > 1000)
                return;
            ++runsWhileBuilding;
            MainQueue::shared().postIdle(probe);
        };
        MainQueue::shared().postAfter(1, probe); // after the first slice, posted before it
        report.finishBuilding();
        QCOMPARE(stage.world.jobsStarted(), report.jobs + 1);
        QVERIFY2(runsWhileBuilding >= 10, qPrintable(QString::number(runsWhileBuilding)));
        QCOMPARE(report.panel->buildCount(), report.builds + 1);
        const QString page = report.firstPage();
        QVERIFY(report.panel->whiteHtmlString().has_value());
        for (int i = 0; i < 12; ++i) {
            const QString actor = QStringLiteral(">Actor%1<").arg(i);
            QVERIFY2(page.contains(actor), qPrintable(actor));
            QVERIFY2(report.panel->whiteHtmlString()->contains(actor), qPrintable(actor));
        }
        QCOMPARE(stage.world.finishAll(), 1);
        QVERIFY(!report.panel->progressShown());
    }

    // A report that runs past half a second shows its progress from then until it is done: first
    // between its slices, then while the renderer prints it.
    void aLongReportShowsProgressPastHalfASecond()
    {
        CharactersStage stage;
        SlicedReport report(stage, 2000);
        const qint64 delay = AnalyzeGenericReporterViewController::progressDelayMilliseconds;
        const qint64 requested = stage.world.queue.nowMs() - 1;
        ReportSpinner *spinner = report.panel->progressIndicator();
        QVERIFY(spinner);
        while (stage.world.queue.nowMs() < requested + delay - 1) {
            stage.world.queue.advance(1);
            QVERIFY(!spinner->isVisible());
        }
        stage.world.queue.advance(1);
        QCOMPARE(report.panel->progressIndicator(), spinner);
        QVERIFY(spinner->isVisible());
        QCOMPARE(stage.world.jobsStarted(), report.jobs); // still slicing
        for (int ms = 0; ms < 10000 && stage.world.jobsStarted() == report.jobs; ++ms) {
            stage.world.queue.advance(1);
            QVERIFY(spinner->isVisible());
        }
        QCOMPARE(stage.world.jobsStarted(), report.jobs + 1);
        stage.world.queue.advance(100);
        QVERIFY(spinner->isVisible());
        QCOMPARE(stage.world.finishAll(), 1);
        QVERIFY(!report.panel->progressShown());
        QVERIFY(!spinner->isVisible());
    }

    // A report done within half a second shows no spinner at any moment, nor once the delay has passed.
    void aShortReportNeverShowsProgress()
    {
        CharactersStage stage;
        const SpinnerShowCounter counter;
        SlicedReport report(stage, 3);
        const qint64 requested = stage.world.queue.nowMs() - 1;
        report.finishBuilding();
        QCOMPARE(stage.world.jobsStarted(), report.jobs + 1);
        stage.world.queue.advance(20);
        QVERIFY(stage.world.queue.nowMs() < requested + AnalyzeGenericReporterViewController::progressDelayMilliseconds);
        QCOMPARE(stage.world.finishAll(), 1);
        QVERIFY(!report.panel->progressShown());
        stage.world.queue.advance(AnalyzeGenericReporterViewController::progressDelayMilliseconds * 2);
        QCOMPARE(counter.shows, 0);
    }

    // A change between slices may have taken away what the page already read: the page starts again
    // from the document as it is then, so no earlier state reaches the report.
    void aChangeBetweenSlicesStartsThePageAgain()
    {
        CharactersStage stage;
        SlicedReport report(stage, 6);
        MainQueue::shared().postAfter(1, [&] {
            // The first character is already in the page when this runs.
            static_cast<Charakter *>(report.characters.front())->setActor(QStringLiteral("Changed"));
            stage.world.package().objectContext()->processPendingChanges();
        });
        report.finishBuilding();
        QVERIFY(stage.world.jobsStarted() > report.jobs);
        const QString page = report.firstPage();
        QVERIFY(page.contains(QStringLiteral(">Changed<")));
        QVERIFY(!page.contains(QStringLiteral(">Actor0<")));
        QVERIFY(page.contains(QStringLiteral(">Actor5<")));
    }

    void theEmptyMessageIsTheSameWithAndWithoutCharacters()
    {
        AnalyzeElementReporterViewController panel(AnalyzeCharactersViewController::kind().report,
                                                   std::make_unique<FakeReportRenderer>());
        const auto none = panel.messageText({}, {});
        QCOMPARE(none.title, loc(LocalizedString::ANALYZE_CHARACTERS_EMPTY_TITLE));
        QCOMPARE(none.text, loc(LocalizedString::ANALYZE_CHARACTERS_EMPTY_TEXT));
        CharactersStage stage;
        QList<ManagedObject *> all;
        for (Charakter *charakter : stage.world.controller().storyBible().allCharacters())
            all.append(charakter);
        const auto some = panel.messageText(all, {});
        QCOMPARE(some.title, none.title);
        QCOMPARE(some.text, none.text);
    }
};

STORVANE_QTEST(AnalyzeCharactersGroupTest)
#include "AnalyzeCharactersGroupTest.moc"
