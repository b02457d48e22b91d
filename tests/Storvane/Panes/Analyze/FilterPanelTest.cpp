/*
 * Tests the filter panel shared by the Analyze groups: how controls are restored from stored JSON
 * and written out again, when a change is reported, and how the report's paper size is kept. Most
 * of this goes through SharedFilterPanel, which passes the shared values straight in and out and
 * adds no options of its own. The paper tests also need a PaneWorld, because the print settings
 * live in its package's metadata. The panels of the three element groups and the empty panel are
 * checked for the state they start in.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"
#include "Panes/Analyze/Characters/AnalyzeCharactersViewController.h"
#include "Panes/Analyze/Locations/AnalyzeLocationsViewController.h"
#include "Panes/Analyze/Props/AnalyzePropsViewController.h"

#include "../../Kit/Panes/PaneTestSupport.h"

#include "support/QtTestRegistry.h"

#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Services/PrintInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

// The tests use these controls without checking for null, so any control they touch has to be
// asked for here.
AnalyzeGenericFilterViewController::Controls everySharedFilterControl()
{
    AnalyzeGenericFilterViewController::Controls controls;
    controls.fontSize = true;
    controls.newPageAfterEachElement = true;
    controls.showMedia = true;
    controls.footnote = true;
    controls.characterPicture = true;
    controls.paper = true;
    controls.showCards = true;
    controls.showGray = true;
    controls.scenes = true;
    controls.sceneDetails = true;
    return controls;
}

// A group's panel as the groups write them: the shared controls in and out.
class SharedFilterPanel final : public AnalyzeGenericFilterViewController
{
public:
    SharedFilterPanel() : AnalyzeGenericFilterViewController(everySharedFilterControl()) {}
    // Built anew from the controls on each call, so a FilterObject taken earlier does not follow
    // later clicks.
    FilterObject filters() const override { return FilterObject(sharedFilterValues()); }
    void restore(const QByteArray &configuration) override
    {
        // Bytes that are not a JSON object become an empty object here, so they are restored as if
        // no key had been stored.
        restoreSharedControls(QJsonDocument::fromJson(configuration).object());
    }
};

} // namespace

class FilterPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only true or a number equal to 1 turns a box on. 1 and 1.0 are the same JSON number; the
    // string "1" is not converted, and 1.5 is not cut down to 1. A missing key counts as off.
    void restoreControlTurnsOnExactlyForOne_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QByteArray(R"({"footnote": 1})") << true;
        QTest::newRow("true") << QByteArray(R"({"footnote": true})") << true;
        QTest::newRow("1.0") << QByteArray(R"({"footnote": 1.0})") << true;
        QTest::newRow("string 1") << QByteArray(R"({"footnote": "1"})") << false;
        QTest::newRow("2") << QByteArray(R"({"footnote": 2})") << false;
        QTest::newRow("0") << QByteArray(R"({"footnote": 0})") << false;
        QTest::newRow("false") << QByteArray(R"({"footnote": false})") << false;
        QTest::newRow("1.5") << QByteArray(R"({"footnote": 1.5})") << false;
        QTest::newRow("missing") << QByteArray(R"({"showGray": 1})") << false;
    }
    void restoreControlTurnsOnExactlyForOne()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, on);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Each value is tried on a box that is off and on one that is on. This shows that
        // restoring also clears: with 2 stored, a checked box must end up unchecked.
        for (const bool before : {false, true}) {
            QCheckBox box;
            box.setChecked(before);
            AnalyzeGenericFilterViewController::restoreControl(&box, object, FilterNames::footnote);
            QCOMPARE(box.isChecked(), on);
        }
        // A null box must be accepted, since a panel built without a control has no box to pass.
        AnalyzeGenericFilterViewController::restoreControl(nullptr, object, FilterNames::footnote);
    }

    void fontSizeRestoresStoredIndexesOnly_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("index");
        QTest::newRow("0") << QByteArray(R"({"fontSize": 0})") << 0;
        QTest::newRow("1") << QByteArray(R"({"fontSize": 1})") << 1;
        QTest::newRow("2") << QByteArray(R"({"fontSize": 2})") << 2;
        // From this row on the stored value is not a whole number from 0 to 2, and the result is
        // the middle index 1. Values are not moved to the nearest valid one: 3 gives 1 and not 2,
        // and the string "2" is not read as a number.
        QTest::newRow("-1") << QByteArray(R"({"fontSize": -1})") << 1;
        QTest::newRow("3") << QByteArray(R"({"fontSize": 3})") << 1;
        QTest::newRow("1.5") << QByteArray(R"({"fontSize": 1.5})") << 1;
        QTest::newRow("string 2") << QByteArray(R"({"fontSize": "2"})") << 1;
        QTest::newRow("missing") << QByteArray(R"({})") << 1;
    }
    void fontSizeRestoresStoredIndexesOnly()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, index);
        SharedFilterPanel panel;
        QCOMPARE(panel.fontSize()->currentIndex(), 1); // the middle size until restored
        // Starts from 0 and from 2, but not from 1. A restore that did nothing would otherwise
        // pass the rows that fall back to 1.
        for (const int before : {0, 2}) {
            panel.fontSize()->setCurrentIndex(before);
            panel.restoreFontSize(QJsonDocument::fromJson(json).object());
            QCOMPARE(panel.fontSize()->currentIndex(), index);
        }
    }

    // Sends settings from one panel through FilterObject and JSON into a second panel and compares
    // the whole set of names and values.
    void settingsGoOutAndComeBack()
    {
        SharedFilterPanel panel;
        panel.footnote()->setChecked(true);
        panel.showGray()->setChecked(true);
        panel.scenes()->setChecked(true);
        panel.alsoSections()->setChecked(true);
        panel.fontSize()->setCurrentIndex(2);
        const FilterObject filters = panel.filters();
        QVERIFY(filters.showFootnote());
        QVERIFY(filters.showGray());
        QVERIFY(filters.showScenes());
        QVERIFY(filters.showAlsoSections());
        // The scene details exclude each other, so checking the sections button leaves only
        // chapters off.
        QVERIFY(!filters.showOnlyChapters());
        QVERIFY(!filters.showImages());
        QCOMPARE(filters.fontSize(), 2);
        const auto json = filters.serialize();
        QVERIFY(json);

        SharedFilterPanel restored;
        // Differs on purpose from the stored settings, where media is off, so the restore has to
        // switch something off as well as on.
        restored.showMedia()->setChecked(true);
        restored.restore(*json);
        QCOMPARE(restored.filters().names(), filters.names());
        QVERIFY(restored.alsoSections()->isEnabled()); // scenes is on
    }

    // Scene details follow the scenes check box; every change reaches the group.
    void scenesEnableTheirDetails()
    {
        SharedFilterPanel panel;
        int updates = 0;
        panel.whenUpdated = [&updates] { ++updates; };
        const QList<QRadioButton *> details{panel.onlyChapters(), panel.alsoSections(), panel.maxDetails()};
        for (QRadioButton *detail : details)
            QVERIFY(!detail->isEnabled());
        // One click enables three buttons but must report only one update.
        panel.scenes()->click();
        for (QRadioButton *detail : details)
            QVERIFY(detail->isEnabled());
        QCOMPARE(updates, 1);
        panel.maxDetails()->click();
        QCOMPARE(updates, 2);
        QVERIFY(panel.filters().showMaxDetails());
        panel.scenes()->click();
        for (QRadioButton *detail : details)
            QVERIFY(!detail->isEnabled());
        panel.footnote()->click();
        // The four updates are scenes on, max details, scenes off and footnote, one for each
        // click.
        QCOMPARE(updates, 4);
        int prints = 0;
        panel.printFunction = [&prints] { ++prints; };
        // Printing calls its own function and does not count as a changed setting, so the number
        // of updates stays at 4.
        panel.printButton()->click();
        QCOMPARE(prints, 1);
        QCOMPARE(updates, 4);
    }

    // A group seen for the first time shows each element with its picture and scenes, not a bare title;
    // settings the document stored win over that start, also when they switch both off.
    void elementPanelsStartWithPicturesAndScenes()
    {
        std::vector<std::unique_ptr<AnalyzeGenericFilterViewController>> panels;
        // The three groups use one panel class and differ only in the filter description that
        // kind() supplies.
        for (const auto &kind : {AnalyzeCharactersViewController::kind(), AnalyzeLocationsViewController::kind(),
                                 AnalyzePropsViewController::kind()})
            panels.push_back(std::make_unique<AnalyzeElementFilterViewController>(kind.filter));
        for (const auto &panel : panels) {
            // Passed as the failure message, so a failing check tells which of the three panels it
            // was. The byte array is kept in a variable because constData() points into it.
            const QByteArray name = panel->objectName().toUtf8();
            const FilterObject first = panel->filters();
            QVERIFY2(first.showCharacterPicture(), name.constData());
            QVERIFY2(first.showScenes(), name.constData());
            QVERIFY2(!first.showNewPageAfterEachChar(), name.constData());
            QVERIFY2(panel->onlyChapters()->isEnabled(), name.constData());
            // Stored false values must win over a start state that is on. The footnote, stored as
            // true, shows that the settings were really read and not just cleared.
            panel->restore(QByteArray(R"({"showScenes": false, "showCharacterPictures": false, "footnote": true})"));
            const FilterObject stored = panel->filters();
            QVERIFY2(!stored.showCharacterPicture(), name.constData());
            QVERIFY2(!stored.showScenes(), name.constData());
            QVERIFY2(stored.showFootnote(), name.constData());
            QVERIFY2(!panel->onlyChapters()->isEnabled(), name.constData());
        }
    }

    // A panel without controls answers null for them, and updated() must cope with that and still
    // tell its listener. Options that are not there read as off, and the font size as 0, not as
    // the middle index 1 of a panel with that control.
    void anEmptyPanelHasNoOptions()
    {
        RightEmptyViewController panel;
        QVERIFY(!panel.fontSize());
        QVERIFY(!panel.footnote());
        QVERIFY(!panel.scenes());
        int updates = 0;
        panel.whenUpdated = [&updates] { ++updates; };
        panel.updated(); // no detail buttons to follow
        QCOMPARE(updates, 1);
        const FilterObject filters = panel.filters();
        QVERIFY(filters.names().isEmpty());
        QVERIFY(!filters.showFootnote());
        QVERIFY(!filters.showScenes());
        QCOMPARE(filters.fontSize(), 0);
    }

    void narrowPaperReadsAsLetter_data()
    {
        QTest::addColumn<QSizeF>("stored");
        QTest::addColumn<QSizeF>("used");
        const QSizeF letter(612, 792);
        QTest::newRow("200 wide") << QSizeF(200, 700) << letter;
        // The limit is a width of 300 points: 299.9 is replaced by letter, 300 is kept.
        QTest::newRow("299.9 wide") << QSizeF(299.9, 700) << letter;
        QTest::newRow("300 wide") << QSizeF(300, 700) << QSizeF(300, 700);
        QTest::newRow("A4") << QSizeF(595, 842) << QSizeF(595, 842);
        QTest::newRow("zero") << QSizeF(0, 0) << letter;
        QTest::newRow("negative") << QSizeF(-612, 792) << letter;
        // NaN compares false with every number, so a plain test for a width below 300 would let it
        // through; infinity would pass that test too.
        QTest::newRow("not a number") << QSizeF(std::nan(""), 792) << letter;
        QTest::newRow("infinite") << QSizeF(std::numeric_limits<double>::infinity(), 792) << letter;
    }
    void narrowPaperReadsAsLetter()
    {
        QFETCH(QSizeF, stored);
        QFETCH(QSizeF, used);
        PaneWorld world;
        PackageMetadata &metadata = *world.package().metadata();
        // Taken before any change and compared at the end, to show that replacing the paper size
        // writes nothing to the stored metadata.
        const auto storedArchive = metadata.metadata(PackageMetadata::printInfoAnalyzeKey);
        metadata.printInfoAnalyze().paperSize = stored;
        metadata.printInfoAnalyze().paperName = std::nullopt;
        SharedFilterPanel panel;
        panel.setPackageManager(&world.package());
        // Reads the package's print settings, so the package manager must be set first. It
        // corrects the size in place and refreshes the label, which shows "-" while the paper has
        // no name.
        panel.beforeSelected();
        QCOMPARE(metadata.printInfoAnalyze().paperSize, std::optional<QSizeF>(used));
        QCOMPARE(panel.statePS()->text(), QStringLiteral("-"));
        // Only the shared settings change; the stored ones are not rewritten.
        QCOMPARE(metadata.metadata(PackageMetadata::printInfoAnalyzeKey), storedArchive);

        metadata.printInfoAnalyze().paperName = QStringLiteral("Legal");
        // Calling it again picks up the new name for the label.
        panel.beforeSelected();
        QCOMPARE(panel.statePS()->text(), QStringLiteral("Legal"));
    }

    void aChosenPaperIsStoredShownAndReported()
    {
        PaneWorld world;
        PackageMetadata &metadata = *world.package().metadata();
        SharedFilterPanel panel;
        panel.setPackageManager(&world.package());
        int updates = 0;
        panel.whenUpdated = [&updates] { ++updates; };

        // Takes the place of the page setup dialog. Answering false means the user cancelled: the
        // settings stay equal to the copy taken below and no update is reported.
        panel.pageSetupPanel = [](QPrinter &, QWidget *) { return false; };
        const PrintInfo before = metadata.printInfoAnalyze();
        panel.changePS()->click();
        QCOMPARE(metadata.printInfoAnalyze(), before);
        QCOMPARE(updates, 0);

        // Plays a user who picks A5 and confirms: the choice is left in the printer, and true
        // tells the panel to take it over.
        panel.pageSetupPanel = [](QPrinter &printer, QWidget *) {
            printer.setPageSize(QPageSize(QPageSize::A5));
            return true;
        };
        panel.changePS()->click();
        // The expected size comes from Qt in points, the unit in which the settings keep the
        // paper.
        const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
        QCOMPARE(metadata.printInfoAnalyze().paperSize, std::optional<QSizeF>(a5));
        // Unlike the correction of narrow paper, a chosen paper must also reach the stored
        // metadata. The stored value is unpacked step by step, each step checked before it is
        // dereferenced, and must hold the same size.
        const auto stored = metadata.metadata(PackageMetadata::printInfoAnalyzeKey);
        QVERIFY(stored);
        const auto bytes = stored->toData();
        QVERIFY(bytes);
        const auto archived = PrintInfo::unarchived(*bytes);
        QVERIFY(archived);
        QCOMPARE(archived->paperSize, std::optional<QSizeF>(a5));
        // Only the confirmed choice counts; the cancelled one before it added nothing.
        QCOMPARE(updates, 1);
        QVERIFY(panel.statePS()->text() != QStringLiteral("-"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output has to be included at
// the end of this same file, after the class.
STORVANE_QTEST(FilterPanelTest)

#include "FilterPanelTest.moc"
