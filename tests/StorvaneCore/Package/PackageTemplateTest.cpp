/*
 * Checks which document template and print settings a package ends up with when it is opened, and
 * how template items and settings stored in its metadata override the defaults. Cases write a
 * small package with one text object, open a PackageManager on it with an optional chosen template
 * name, and compare what the manager or its metadata then reports. Failed openings are examined
 * through the returned status, while the manager is handed back either way so that its half-open
 * state can be inspected.
 */
#include "PackageFixture.h"

#include "Foundation/NotificationCenter.h"
#include "Package/PackageLocations.h"
#include "Package/PackageMetadata.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Services/PrintInfo.h"

using namespace Qt::StringLiterals;

namespace {

class PackageTemplateTest : public PackageFixture
{
protected:
    // A caller that passes status takes over judging the result, which is how expected failures
    // are tested. Without it a failed opening is recorded as a test failure, but the test goes on
    // and still receives the manager.
    std::shared_ptr<PackageManager> openWith(const ArchiveMap &metadata, const std::optional<QString> &chosen,
                                             PackageStatus *status = nullptr)
    {
        // The counter gives Doc1, Doc2 and so on, so a second package opened in the same test does
        // not overwrite the first.
        const QString package = path(u"Doc%1.storvane"_s.arg(++m_packages));
        PackageTestSupport::writePackage(package, {u"A"_s}, metadataWith(metadata));
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(chosen);
        if (status)
            *status = opened;
        else
            EXPECT_TRUE(opened.ok()) << opened.error();
        return manager;
    }

    static QString templateOf(const std::shared_ptr<PackageManager> &manager)
    {
        // The placeholder text turns a missing template into a readable mismatch instead of a null
        // dereference.
        return manager->documentTemplate() ? manager->documentTemplate()->name : u"<none>"_s;
    }

private:
    int m_packages = 0;
};

TEST_F(PackageTemplateTest, TheStoredTemplateBeatsTheChosenOneAndOldNamesAreMapped)
{
    // The second row has both names set and expects the stored one. The next two rows store old
    // names that must open under their present ones, for example "Storvane" as "Screenplay". The
    // last row has no chosen name, so the retired name alone must be enough to find a template.
    const struct
    {
        std::optional<QString> stored;
        std::optional<QString> chosen;
        QString opened;
    } cases[] = {
        {std::nullopt, u"Novel"_s, u"Novel"_s},
        {u"Stage-Play Standard"_s, u"Novel"_s, u"Stage-Play Standard"_s},
        {u"Storvane"_s, u"Novel"_s, u"Screenplay"_s},
        {u"Storvane (Act Based)"_s, u"Novel"_s, u"Screenplay with Acts"_s},
        {PackageMetadata::retiredDebugTemplateName, std::nullopt, u"Screenplay"_s},
    };
    for (const auto &[stored, chosen, opened] : cases) {
        SCOPED_TRACE(stored.value_or(u"-"_s).toStdString());
        ArchiveMap metadata;
        // A row without a stored name leaves the key out altogether, so it tests an absent entry
        // and not an empty one.
        if (stored)
            metadata.insert(u"template"_s, *stored);
        auto manager = openWith(metadata, chosen);
        EXPECT_EQ(templateOf(manager), opened);
        EXPECT_TRUE(manager->templates().contains(manager->documentTemplate()));
    }
    // A "template" entry that is not text counts as none.
    EXPECT_EQ(templateOf(openWith({{u"template"_s, qint64(3)}}, u"Novel"_s)), u"Novel"_s);
}

TEST_F(PackageTemplateTest, AnUnknownOrMissingTemplateFailsTheOpening)
{
    PackageStatus status;
    auto unknown = openWith({}, u"Sonnet"_s, &status);
    // Stops the test if the opening succeeded, since the checks below read the error.
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain(), PackageError::Domain::templateNotFound);
    EXPECT_EQ(status.error().code(), -4);
    EXPECT_TRUE(status.error().message().contains(u"Sonnet"_s));
    // The template is looked up after the store is opened. The failure therefore leaves a database
    // behind, but the notifier is not mounted and no background task manager exists.
    EXPECT_NE(unknown->database(), nullptr) << "the store was opened";
    EXPECT_FALSE(dispatcher->mounted);
    EXPECT_EQ(unknown->backgroundTaskManager(), nullptr);

    // With neither a stored nor a chosen name there is no fallback template; the opening fails in
    // the same error domain as an unknown name.
    auto nameless = openWith({}, std::nullopt, &status);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain(), PackageError::Domain::templateNotFound);
}

TEST_F(PackageTemplateTest, TheLastTemplateOfTheNameIsUsedAndEachPackageHasItsOwn)
{
    // Starts from a copy of the current environment, so that only the template loader changes and
    // the other services stay as they were.
    auto environment = PackageEnvironment::current();
    environment.loadTemplates = [] {
        QList<std::shared_ptr<Template>> templates;
        // Both templates are called "Twin" and differ only in fixture, 1 then 2. Finding 2 in the
        // opened package shows that the later one wins.
        for (qint64 fixture : {1, 2}) {
            auto made = std::make_shared<Template>();
            made->name = u"Twin"_s;
            made->fixture = fixture;
            templates << made;
        }
        return templates;
    };
    // Has to happen before the packages are opened, or they would load the templates of the
    // earlier environment.
    PackageEnvironment::setCurrent(environment);
    auto first = openWith({}, u"Twin"_s);
    auto second = openWith({}, u"Twin"_s);
    EXPECT_EQ(first->documentTemplate()->fixture, 2);
    // The loader makes new objects on each call, so different pointers show that the two packages
    // do not share one loaded template.
    EXPECT_NE(first->documentTemplate(), second->documentTemplate());
}

TEST_F(PackageTemplateTest, StoredTemplateItemsReplaceTheTemplatesOwn)
{
    TemplateItem dialogue(u"Dialogue"_s, u"Dialogue"_s, false);
    dialogue.fontSize = 15;
    TemplateItem renamed(u"Somebody"_s, u"Dialogue"_s, false);
    TemplateItem otherKind(u"Parenthetical"_s, u"General"_s, false);
    // Only the Dialogue entry is usable. The others are each wrong in their own way: bytes that
    // are no archive, an item whose name differs from its key, an item of the right name with
    // another base, and text where bytes are expected.
    const ArchiveMap metadata = {
        {TemplateItem::key(u"Dialogue"_s), dialogue.archivedData()},
        {TemplateItem::key(u"General"_s), QByteArray("not an archive")},
        {TemplateItem::key(u"Character"_s), renamed.archivedData()},
        {TemplateItem::key(u"Parenthetical"_s), otherKind.archivedData()},
        {TemplateItem::key(u"Transition"_s), u"error in encoding"_s},
    };
    auto manager = openWith(metadata, u"Screenplay"_s);
    // Opened after the package with the overrides, so a change made to shared template objects
    // would show up here.
    auto pristine = openWith({}, u"Screenplay"_s);
    const auto item = [](const std::shared_ptr<PackageManager> &owner, const QString &name) {
        return owner->documentTemplate()->findItemByNameOrExtends(name);
    };
    EXPECT_EQ(item(manager, u"Dialogue"_s)->fontSize, 15.0f);
    EXPECT_NE(item(pristine, u"Dialogue"_s)->fontSize, 15.0f) << "another package keeps the parsed item";
    for (const QString &name : {u"General"_s, u"Character"_s, u"Parenthetical"_s, u"Transition"_s}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(item(manager, name)->name, name);
        EXPECT_EQ(item(manager, name)->extends, item(pristine, name)->extends) << "a bad entry is ignored";
        EXPECT_EQ(item(manager, name)->fontSize, item(pristine, name)->fontSize);
    }
    // Reading a damaged entry directly gives null, not a partly filled item.
    EXPECT_EQ(manager->metadata()->templateItem(TemplateItem::key(u"General"_s)), nullptr);
}

TEST_F(PackageTemplateTest, StoringATemplateItemArchivesItAndAnnouncesIt)
{
    auto manager = openWith({}, u"Screenplay"_s);
    int posted = 0;
    // The callback counts through a reference to the local variable above, which is declared first
    // and so outlives this registration.
    ObserverRegistration registration(
        NotificationCenter::defaultCenter(),
        NotificationCenter::defaultCenter().addObserver(PackageMetadata::packageManagerChangeNotification, manager.get(),
                                                        [&](const Notification &) { ++posted; }));
    TemplateItem dialogue(u"Dialogue"_s, u"Dialogue"_s, false);
    dialogue.spaceBefore = 30;
    const QString key = TemplateItem::key(u"Dialogue"_s);
    manager->metadata()->set(dialogue, key);
    // Storing the identical item again must still notify; an equality check that skips unchanged
    // values would leave the count at 1.
    manager->metadata()->set(dialogue, key);
    EXPECT_EQ(posted, 2) << "template items are archived and announced every time";
    const auto read = manager->metadata()->templateItem(key);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->spaceBefore, 30.0f);
}

TEST_F(PackageTemplateTest, PrintSettingsComeFromThePackageOrTheDefault)
{
    PrintInfo shared = PrintInfo::defaultPrintInfo();
    shared.paperSize = QSizeF(500, 700);
    // Replaces the default before any package opens, because packages without stored settings are
    // expected to take 500 by 700 from it.
    PackageManager::doPrintInfoInit(shared);

    PrintInfo stored = PrintInfo::defaultPrintInfo();
    stored.paperSize = QSizeF(400, 600);
    // One readable and one damaged entry in the same package show that each is judged separately:
    // the first gives 400 by 600, the second falls back to the default.
    auto withSettings = openWith({{PackageMetadata::printInfoKey, stored.archived()},
                                  {PackageMetadata::printInfoAnalyzeKey, QByteArray("damaged")}},
                                 u"Screenplay"_s);
    EXPECT_EQ(withSettings->metadata()->size(), QSizeF(400, 600));
    EXPECT_EQ(withSettings->metadata()->printInfoAnalyze().paperSize, QSizeF(500, 700))
        << "settings that cannot be read give the default";

    auto first = openWith({}, u"Screenplay"_s);
    auto second = openWith({}, u"Screenplay"_s);
    EXPECT_EQ(first->metadata()->size(), QSizeF(500, 700));
    // Changes only the main settings of this package; the checks below make sure the other package
    // and the analyze settings keep 500 by 700.
    first->metadata()->set(QSizeF(300, 300));
    EXPECT_EQ(first->metadata()->size(), QSizeF(300, 300));
    EXPECT_EQ(second->metadata()->size(), QSizeF(500, 700)) << "each package has its own settings";
    EXPECT_EQ(first->metadata()->printInfoAnalyze().paperSize, QSizeF(500, 700));
    const auto archived = first->metadata()->metadata(PackageMetadata::printInfoKey);
    // Both the entry and its bytes must exist before the next line dereferences them.
    ASSERT_TRUE(archived && archived->toData());
    EXPECT_EQ(PrintInfo::unarchived(*archived->toData())->paperSize, QSizeF(300, 300));

    first->metadata()->printInfo().copies = 3;
    EXPECT_EQ(first->metadata()->printInfo().copies, 3) << "the cached object is the one handed out";
    // The opposite direction: changing the analyze size must leave the main size at 300 by 300.
    first->metadata()->setAnalyzeSize(QSizeF(200, 100));
    EXPECT_EQ(first->metadata()->printInfoAnalyze().paperSize, QSizeF(200, 100));
    EXPECT_EQ(first->metadata()->size(), QSizeF(300, 300));
}

} // namespace
