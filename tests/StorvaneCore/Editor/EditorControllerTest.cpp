/*
 * Checks the editor controller as a whole: which revision and colours it starts with, how setup
 * lays the document out, and how it finds pages and reports to its delegates. The fixture makes a
 * package from a DocumentSpec, opens a session on it and asks that session for the controller, so
 * the controller lives no longer than the session. Recording delegates write into one shared log,
 * and the order of its entries is what many of the tests compare. Tests that need pages or
 * canvases open the document laid out; others skip that step.
 */
#include "EditorTestSupport.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditingEnvironment.h"
#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/EditorDelegateMembership.h"
#include "Editor/EditorPages.h"
#include "Editor/PageDrawing.h"
#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/PageContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/TocProxies.h"
#include "Model/Charakter.h"
#include "Model/DocumentServices.h"
#include "Model/Page.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Model/Text.h"
#include "Model/Toc.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "Selection/Selection.h"
#include "Services/Constants.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Follows next() from the first revision, so an index in the result is a position along the chain
// and has nothing to do with the version number.
std::vector<Revision *> revisionChain(const ObjectContext &context)
{
    std::vector<Revision *> chain;
    for (Revision *revision = Revision::first(context); revision; revision = revision->next())
        chain.push_back(revision);
    return chain;
}

// The first item of the tree, in pre-order, that the test accepts; null when none does.
BaseItem *findItem(BaseItem &root, const std::function<bool(BaseItem &)> &accept)
{
    BaseItem *found = nullptr;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!found && accept(item))
            found = &item;
    });
    return found;
}

// Owns the packages, the session and the log. open() replaces the session, so references from an
// earlier call, such as the controller or its revisions, must not be used after another one.
class EditorControllerTest : public testing::Test
{
protected:
    // Opens a package made from the given DocumentSpec and makes its main controller; with `laidOut`, sets it up.
    EditorController &open(const DocumentSpec &spec = {}, bool laidOut = true)
    {
        // The counter gives each package of a test its own name, which matters for tests that call
        // open() in a loop.
        session = packages.open(packages.makePackage(u"Doc%1.storvane"_s.arg(++made), spec));
        // Throws because an ASSERT macro cannot be used in a function that returns a reference.
        // GoogleTest reports the exception as a failure of the running test.
        if (!session)
            throw std::runtime_error("the package did not open");
        auto controller = session->makeController(true);
        if (!controller.ok())
            throw std::runtime_error(controller.error().message().toStdString());
        if (laidOut) {
            // setup() prints its layout delay. The text is kept in setupOutput so that tests can
            // check it.
            testing::internal::CaptureStdout();
            controller.value()->setup();
            setupOutput = QString::fromStdString(testing::internal::GetCapturedStdout());
        }
        // Lets work left over from opening run first and then empties the log, so a test sees only
        // entries that it caused itself.
        packages.advance(10);
        log->clear();
        return *controller.value();
    }

    ObjectContext &context() { return *session->packageManager().objectContext(); }

    // Declared before the session so that it is destroyed after it: members go in reverse order,
    // and the session is the one opened from these packages.
    EditorPackages packages;
    std::unique_ptr<DocumentSession> session;
    // Shared with the recording delegates, which are often local to a test.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    QString setupOutput;
    int made = 0;
};

// Which revision create() shows: by "revision-version", the last one along the chain with it.
TEST_F(EditorControllerTest, CreateShowsTheRevisionThatTheMetadataNames)
{
    struct Case
    {
        const char *name;
        std::optional<ArchiveValue> stored;
        std::vector<qint64> versions; // of the three revisions, in chain order
        int shown;                    // index along the chain
    };
    // With versions 1, 2, 2 and a stored 2 there are two matches, and the later one at index 2
    // wins. A stored 7 matches nothing and shows the last revision, while a missing entry or the
    // text "2" is treated like version 1.
    const Case cases[] = {
        {"no entry: version 1", std::nullopt, {1, 2, 3}, 0},
        {"an integer", ArchiveValue(qint64(2)), {1, 2, 3}, 1},
        {"not an integer counts as missing", ArchiveValue(u"2"_s), {1, 2, 3}, 0},
        {"several with it: the last", ArchiveValue(qint64(2)), {1, 2, 2}, 2},
        {"none with it: the last revision", ArchiveValue(qint64(7)), {1, 2, 3}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSpec spec;
        spec.script = ScriptOptions{1, 1, 4};
        spec.furtherRevisions = 2;
        if (c.stored)
            spec.metadata.insert(PackageMetadata::revisionVersionKey, *c.stored);
        // Gives the revisions their version numbers while the package is being made. The versions
        // list is indexed by position, so it needs an entry for each of the three revisions.
        spec.edit = [&](ObjectContext &, const std::vector<Revision *> &revisions) {
            for (std::size_t i = 0; i < revisions.size(); ++i)
                revisions[i]->setVersion(c.versions[i]);
        };
        EditorController &controller = open(spec, false);
        const auto chain = revisionChain(context());
        ASSERT_EQ(chain.size(), 3u);
        // Compares addresses, since two revisions in one row can carry the same version.
        EXPECT_EQ(&controller.revision(), chain[c.shown]);
        EXPECT_TRUE(controller.mainController());
        // Closes the document before the next row. The pointers in chain end with it.
        session.reset();
    }
}

TEST_F(EditorControllerTest, CreateReadsTheColoursStoredAsText)
{
    struct Case
    {
        const char *name;
        std::optional<ArchiveValue> stored;
        std::optional<QColor> colour;
    };
    // A colour is stored as three fractions with semicolons between them, so "1;0;0" is pure red.
    // An entry of another type or a text that cannot be read gives no colour instead of an error.
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt},
        {"not a string", ArchiveValue(qint64(3)), std::nullopt},
        {"a colour text", ArchiveValue(u"1;0;0"_s), QColor::fromRgbF(1, 0, 0)},
        {"a text that does not parse", ArchiveValue(u"red"_s), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSpec spec;
        spec.script = std::nullopt;
        // The same value goes under both keys, which lets one expected colour serve for the
        // background and the text.
        if (c.stored) {
            spec.metadata.insert(u"bgColor"_s, *c.stored);
            spec.metadata.insert(u"textColor"_s, *c.stored);
        }
        EditorController &controller = open(spec, false);
        EXPECT_EQ(controller.appearance().backgroundColor(), c.colour);
        EXPECT_EQ(controller.appearance().textColor(), c.colour);
        session.reset();
    }
}

TEST_F(EditorControllerTest, CreateAnswersAnErrorWithoutAnOpenPackageOrTheEditorServices)
{
    open({}, false);
    // Closes the document but keeps the session object, so its package manager can still be passed
    // to create().
    EXPECT_TRUE(session->close().ok());
    const auto closed = EditorController::create(session->packageManager(), true);
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error().message(), u"The document is not open."_s);

    const QString package = packages.makePackage(u"NoTasks.storvane"_s, {});
    // Replaces the current environment after the package has been made. The session below is
    // opened under it directly and not through open(), which would throw on the failed controller.
    PackageEnvironment::setCurrent(editingEnvironment(fakeEditorServices(packages.serviceLog, false)));
    auto opened = DocumentSession::open(package);
    // Opening the document has to succeed here. Only making a controller needs the editor
    // services, and it reports their absence as an error value.
    ASSERT_TRUE(opened.ok());
    const auto made = opened.value()->makeController(true);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message(), u"The document was opened without the editor services."_s);
}

TEST_F(EditorControllerTest, CreateWiresTheComponentsAndSetupLaysOut)
{
    EditorController &controller = open();
    // The following checks compare addresses: the components must refer to this very controller,
    // its root item and its context, not to equal copies.
    EXPECT_EQ(controller.proxies().root()->item(), &controller.rootItem());
    EXPECT_EQ(controller.selection().editor(), &controller);
    EXPECT_EQ(controller.objectContext(), &context());
    EXPECT_EQ(controller.shownRevision(), &controller.revision());
    EXPECT_EQ(controller.pages().proxies(), &controller.proxies());
    EXPECT_FALSE(controller.canvases().allElements().empty());
    EXPECT_NE(controller.coreDataObserver(), nullptr) << "the window's \"Main\" observer";
    EXPECT_TRUE(setupOutput.startsWith(u"First layout delay: "_s)) << setupOutput.toStdString();
    EXPECT_EQ(setupOutput.count(u'\n'), 1) << "one line";
    // The description contains the controller's own address in hexadecimal, so it differs between
    // controllers that exist at the same time.
    EXPECT_EQ(controller.description(), u"Editor Controller 0x%1"_s.arg(quintptr(&controller), 0, 16));
    EXPECT_EQ(controller.paperWidthPts(), 612);
    EXPECT_TRUE(controller.editable());
    EXPECT_FALSE(controller.inExecution());
}

// The table of contents needs a second layout: the first one lists the page labels of no layout.
TEST_F(EditorControllerTest, SetupLaysOutAgainWhenTheScriptHasATableOfContents)
{
    DocumentSpec spec;
    spec.templateName = u"Screenplay with Acts"_s;
    spec.script = std::nullopt;
    BaseItem *tocItem = nullptr;
    // Builds the script by hand: a container with a title and the table of contents, then two acts
    // with one scene each.
    spec.edit = [&](ObjectContext &context, const std::vector<Revision *> &revisions) {
        Revision *revision = revisions.front();
        DocumentServices &services = requiredDocumentServices(context);
        // Creates an item and appends it to its parent, so the order of the calls is the order of
        // the items in the document.
        const auto make = [&](BaseItem *parent, ItemType type, std::optional<QString> text = std::nullopt) {
            ItemCreation creation;
            creation.text = text;
            BaseItem *item = services.createItem(context, revision, type, creation);
            parent->append(*item);
            return item;
        };
        BaseItem *root = revision->root();
        BaseItem *container = make(root, ItemType::tocContainer);
        make(container, ItemType::general, u"Contents"_s);
        tocItem = make(container, ItemType::toc);
        for (const QString &name : {u"ONE"_s, u"TWO"_s}) {
            BaseItem *act = make(root, ItemType::act);
            make(act, ItemType::actInfo, name);
            BaseItem *scene = make(act, ItemType::scene);
            make(scene, ItemType::intExt, u"INT. KITCHEN"_s);
            make(scene, ItemType::general, u"Text."_s);
        }
    };
    EditorController &controller = open(spec);
    const auto tocs = context().fetch(Toc::fetchRequest());
    ASSERT_EQ(tocs.size(), 1u);
    // The proxy is looked up by the item that was fetched. The cast gives null for a proxy of
    // another kind, which the next line rules out.
    auto *proxy = dynamic_cast<TocProxy *>(controller.proxies().proxyFor(*tocs.front()));
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->upToDate()) << "laid out a second time with the page labels of the first";
    // Although the document is laid out twice, the delay is printed once.
    EXPECT_EQ(setupOutput.count(u"First layout delay: "_s), 1);

    // The caret in the table of contents, then in a scene.
    Selection &selection = controller.selection();
    EXPECT_FALSE(controller.insideTOC()) << "no selection yet";
    BaseItem &root = controller.rootItem();
    BaseItem *contents = findItem(root, [](BaseItem &item) { return item.textString() == u"Contents"_s; });
    BaseItem *inScene = findItem(root, [](BaseItem &item) { return item.textString() == u"Text."_s; });
    ASSERT_TRUE(contents && inScene);
    // "Contents" is an ordinary paragraph beside the table, so the caret counts as inside because
    // of the container around both.
    selection.select(*contents, 0);
    EXPECT_TRUE(controller.insideTOC());
    selection.select(*inScene, 0);
    EXPECT_FALSE(controller.insideTOC());
}

TEST_F(EditorControllerTest, PagesAreReachedAlongTheChain)
{
    EditorController &controller = open();
    std::vector<Page *> chain;
    for (Page *page = controller.revision().firstPage(); page; page = page->next())
        chain.push_back(page);
    ASSERT_GE(chain.size(), 2u);
    // A negative index is answered with the first page. An index equal to the number of pages is
    // the first one past the end and gives null.
    const std::pair<int, Page *> cases[] = {{0, chain[0]}, {-3, chain[0]}, {1, chain[1]}, {int(chain.size()), nullptr}};
    for (const auto &[index, page] : cases)
        EXPECT_EQ(controller.pageQueries().page(index), page) << "index " << index;

    // Gives all pages the same wrong number, so the correct numbers afterwards can only come from
    // fixPageOffsets(). It counts from 0 along the chain.
    for (Page *page : chain)
        page->setManagedNumber(40);
    controller.pageQueries().fixPageOffsets();
    for (std::size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i]->managedNumber(), qint64(i));
    EXPECT_TRUE(controller.pageQueries().allPagesWithChanges().empty()) << "nothing starred in a first revision";
}

// Registering twice, with and without onlyOnce, and removing every copy.
TEST_F(EditorControllerTest, DelegatesAreListedAsOftenAsTheyAreAdded)
{
    EditorController &controller = open({}, false);
    RecordingDelegate a(u"A"_s, log);
    RecordingDelegate b(u"B"_s, log);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        std::vector<EditorDelegate *> listed;
    };
    // The steps build on each other and must run in this order. Each row states the complete list
    // after its action, in the order of adding. Adding with false allows duplicates, adding with
    // true does not, and remove() takes out both copies of A and tolerates a delegate that is not
    // listed.
    const Step steps[] = {
        {"add A", [&] { controller.delegates().add(a, false); }, {&a}},
        {"add A again", [&] { controller.delegates().add(a, false); }, {&a, &a}},
        {"add B only once", [&] { controller.delegates().add(b, true); }, {&a, &a, &b}},
        {"add B only once again", [&] { controller.delegates().add(b, true); }, {&a, &a, &b}},
        {"remove A: both copies", [&] { controller.delegates().remove(a); }, {&b}},
        {"remove A, not there", [&] { controller.delegates().remove(a); }, {&b}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(controller.delegates().allDelegates(), step.listed);
    }
    EXPECT_TRUE(controller.delegates().contains(b));
    EXPECT_FALSE(controller.delegates().contains(a));
    EXPECT_EQ(session->dispatcher().editorControllers(), std::vector<EditorController *>{&controller});
}

// A view joins while shown and leaves when it goes: once at most, from the controller it joined, and not
// from one that is gone.
TEST_F(EditorControllerTest, AMembershipJoinsOnceAndLeavesOnlyTheControllerItJoined)
{
    EditorController &first = open({}, false);
    // A second controller on the same session, so that joining and leaving can be checked against
    // the lists of both.
    EditorController &second = *session->makeController(false).value();
    RecordingDelegate a(u"A"_s, log);
    auto membership = std::make_unique<EditorDelegateMembership>(a);
    const std::vector<EditorDelegate *> none;
    const std::vector<EditorDelegate *> listed{&a};
    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool joined;
        std::vector<EditorDelegate *> firstLists;
        std::vector<EditorDelegate *> secondLists;
    };
    // The steps share one membership and run in order. While it belongs to the first controller,
    // joining the second changes nothing, so it has to leave before it can switch. In the last
    // rows the first controller lists the delegate through a direct add, and leaving must not
    // touch that entry, because the membership joined only the second.
    const Step steps[] = {
        {"join no controller", [&] { membership->join(nullptr); }, false, none, none},
        {"leave before joining", [&] { membership->leave(); }, false, none, none},
        {"join the first", [&] { membership->join(&first); }, true, listed, none},
        {"join the first again", [&] { membership->join(&first); }, true, listed, none},
        {"join the second while a member", [&] { membership->join(&second); }, true, listed, none},
        {"leave", [&] { membership->leave(); }, false, none, none},
        {"leave again", [&] { membership->leave(); }, false, none, none},
        {"join the second", [&] { membership->join(&second); }, true, none, listed},
        {"the first lists it by itself", [&] { first.delegates().add(a, false); }, true, listed, listed},
        {"leave: only the second", [&] { membership->leave(); }, false, listed, none},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(membership->joined(), step.joined);
        EXPECT_EQ(first.delegates().allDelegates(), step.firstLists);
        EXPECT_EQ(second.delegates().allDelegates(), step.secondLists);
    }
    // Removes the entry that was added directly, so the part below starts with an empty list.
    first.delegates().remove(a);

    membership->join(&first);
    // Destroying the membership has the same effect as leave(), so an owner need not call it
    // first.
    membership.reset();
    EXPECT_EQ(first.delegates().allDelegates(), none) << "a membership leaves when it goes";

    membership = std::make_unique<EditorDelegateMembership>(a);
    membership->join(&second);
    session->closeController(second);
    // The membership still counts as joined to a controller that no longer exists. Leaving must
    // not reach into it, but must reset the membership so that the next join works.
    membership->leave(); // reaches no controller: the second is destroyed
    EXPECT_FALSE(membership->joined());
    membership->join(&first);
    EXPECT_EQ(first.delegates().allDelegates(), listed) << "free to join another after leaving one that is gone";
}

TEST_F(EditorControllerTest, ADelegateThatDiesOrIsRemovedDuringAWalkIsNotCalled)
{
    EditorController &controller = open();
    RecordingDelegate a(u"A"_s, log);
    auto b = std::make_unique<RecordingDelegate>(u"B"_s, log);
    RecordingDelegate c(u"C"_s, log);
    controller.delegates().add(a, false);
    controller.delegates().add(*b, false);
    controller.delegates().add(c, false);
    // The delegate is destroyed while still registered. It has to vanish from the list by itself,
    // since calling it later would use freed memory.
    b.reset();
    EXPECT_EQ(controller.delegates().allDelegates(), (std::vector<EditorDelegate *>{&a, &c}));

    // A removes C while the pages are sent to it.
    struct Remover : RecordingDelegate
    {
        using RecordingDelegate::RecordingDelegate;
        // Logs the commit through the base class first and then removes the victim. At that moment
        // the walk has finished with this delegate and not yet reached the next.
        void commitModifications() override
        {
            RecordingDelegate::commitModifications();
            controller->delegates().remove(*victim);
        }
        EditorController *controller = nullptr;
        EditorDelegate *victim = nullptr;
    } remover(u"R"_s, log);
    remover.controller = &controller;
    remover.victim = &c;
    // Takes out the two old entries so that the remover can be added before C. With C in front,
    // its pages would already have been sent when the removal happens.
    controller.delegates().remove(a);
    controller.delegates().remove(c);
    controller.delegates().add(remover, false);
    controller.delegates().add(c, false);
    controller.sendAllPages(true);
    // No entry of C may appear, neither a page nor a commit. The walk must therefore check whether
    // a delegate is still registered before calling it.
    EXPECT_FALSE(log->join(u'|').contains(u"C:"_s)) << log->join(u'|').toStdString();
    EXPECT_TRUE(log->contains(u"R:commit"_s));
}

TEST_F(EditorControllerTest, SendAllPagesReportsEveryPageToOneDelegateAfterTheOther)
{
    EditorController &controller = open();
    RecordingDelegate a(u"A"_s, log);
    RecordingDelegate b(u"B"_s, log);
    controller.delegates().add(a, false);
    controller.delegates().add(b, false);
    // An empty list of characters sets no filter, so this is the number of all pages.
    const int pages = int(controller.pageQueries().allPages({}).size());
    QStringList expected;
    // Expects A to get its pages in order and then its commit before B hears of the first page.
    // With two pages that is A 0, A 1, A commit, B 0, B 1, B commit.
    for (const QString &name : {u"A"_s, u"B"_s}) {
        for (int i = 0; i < pages; ++i)
            expected << u"%1:modified %2"_s.arg(name).arg(i);
        expected << name + u":commit"_s;
    }
    controller.sendAllPages(true);
    EXPECT_EQ(*log, expected);

    log->clear();
    // With false the same pages are reported without the closing commit, which leaves one entry
    // per page and delegate.
    controller.sendAllPages(false);
    EXPECT_FALSE(log->join(u'|').contains(u"commit"_s));
    EXPECT_EQ(log->size(), 2 * pages);
}

// The watermark redraws delegate by delegate, the colours and the dark mode page by page.
TEST_F(EditorControllerTest, RedisplaysWalkTheDelegatesAndPagesInTheirOrders)
{
    EditorController &controller = open();
    controller.appearance().setShowWatermark(true);
    EXPECT_TRUE(controller.appearance().showWatermark()) << "no delegates: only the flag";
    EXPECT_TRUE(log->isEmpty());

    RecordingDelegate a(u"A"_s, log);
    RecordingDelegate b(u"B"_s, log);
    controller.delegates().add(a, false);
    controller.delegates().add(b, false);
    const int pages = int(controller.pageQueries().allPages({}).size());
    // With a single page both orders would give the same list, and the comparison would prove
    // nothing.
    ASSERT_GE(pages, 2);
    // For two pages the first list reads A 0, A 1, B 0, B 1 and the second A 0, B 0, A 1, B 1.
    QStringList delegateMajor;
    QStringList pageMajor;
    for (const QString &name : {u"A"_s, u"B"_s})
        for (int i = 0; i < pages; ++i)
            delegateMajor << u"%1:redisplay %2"_s.arg(name).arg(i);
    for (int i = 0; i < pages; ++i)
        for (const QString &name : {u"A"_s, u"B"_s})
            pageMajor << u"%1:redisplay %2"_s.arg(name).arg(i);

    controller.appearance().setShowWatermark(false);
    EXPECT_EQ(*log, delegateMajor);
    log->clear();
    controller.appearance().setBackgroundColor(QColor(Qt::gray));
    EXPECT_EQ(*log, pageMajor);
    log->clear();
    // Clearing the colour redraws just like setting one.
    controller.appearance().setTextColor(std::nullopt);
    EXPECT_EQ(*log, pageMajor);
    log->clear();
    // The notification goes through the default centre and not through the controller, so the
    // redraw shows that the controller has subscribed to it.
    NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
    EXPECT_EQ(*log, pageMajor);

    // The subscription ends with the controller.
    log->clear();
    // Both delegates still exist here, so an empty log means that the closed controller no longer
    // reacts.
    session->closeController(controller);
    NotificationCenter::defaultCenter().post(darkModeRelatedNotification);
    EXPECT_TRUE(log->isEmpty());
}

TEST_F(EditorControllerTest, TheEditGateTellsEachDelegateOncePerPass)
{
    DocumentSpec spec;
    spec.furtherRevisions = 1;
    // Names the older of the two revisions. The assertion on next() below confirms that the shown
    // one has a successor, which is what makes it read-only.
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(1)));
    EditorController &controller = open(spec);
    ASSERT_NE(controller.revision().next(), nullptr) << "an old revision";
    RecordingDelegate a(u"A"_s, log);
    RecordingDelegate b(u"B"_s, log);
    controller.delegates().add(a, false);
    controller.delegates().add(b, false);
    // Asking is not free of effects: a refusal tells the delegates. Five refusals within one pass
    // are still reported to each of them once.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(controller.editable());
    EXPECT_EQ(*log, (QStringList{u"A:tried"_s, u"B:tried"_s}));
    // Ends the pass, after which the next refusal is reported again.
    packages.advance(1);
    log->clear();
    EXPECT_FALSE(controller.editable());
    EXPECT_EQ(*log, (QStringList{u"A:tried"_s, u"B:tried"_s})) << "told again after the pass";
}

TEST_F(EditorControllerTest, TheLastRevisionIsEditableWithoutAWord)
{
    DocumentSpec spec;
    spec.furtherRevisions = 1;
    spec.metadata.insert(PackageMetadata::revisionVersionKey, ArchiveValue(qint64(2)));
    EditorController &controller = open(spec);
    RecordingDelegate a(u"A"_s, log);
    controller.delegates().add(a, false);
    EXPECT_TRUE(controller.editable());
    EXPECT_TRUE(log->isEmpty());
    // An allowed edit also leaves no action waiting in the dispatcher, so nothing would be
    // reported later either.
    EXPECT_TRUE(session->dispatcher().postActionNames().empty());
}

TEST_F(EditorControllerTest, CharactersAreFoundInTheirScenesAndByTheirCues)
{
    EditorController &controller = open();
    BaseItem &root = controller.rootItem();
    const std::vector<Page *> every = controller.pageQueries().allPages({});
    ASSERT_GE(every.size(), 2u);

    // A character that belongs to no scene and has no cue is found on no page, which is the
    // starting point for the changes below.
    Charakter *nobody = Charakter::create(&controller.revision());
    nobody->setName(u"Nobody"_s);
    EXPECT_TRUE(controller.pageQueries().allPages({nobody}).empty());
    EXPECT_FALSE(controller.pageQueries().contains(root, *nobody));

    // A character named in the last scene, by one of its paragraphs.
    BaseItem *lastScene = nullptr;
    // Overwrites the pointer at each scene, so the last one in pre-order remains.
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (dynamic_cast<Scene *>(&item))
            lastScene = &item;
    });
    ASSERT_NE(lastScene, nullptr);
    // The second child, so that the character is attached to something other than the scene's
    // first item, which is queried below.
    BaseItem *paragraph = lastScene->firstChild()->next();
    ASSERT_NE(paragraph, nullptr);
    // One paragraph is enough to bring the character into the whole scene. The query for the first
    // child succeeds although the character hangs on its sibling, while the root, which lies above
    // the scenes, does not count.
    paragraph->addToBookCharacters(nobody);
    EXPECT_TRUE(controller.pageQueries().contains(*lastScene->firstChild(), *nobody)) << "any item of the scene";
    EXPECT_FALSE(controller.pageQueries().contains(root, *nobody)) << "not the root";
    const std::vector<Page *> found = controller.pageQueries().allPages({nobody});
    ASSERT_FALSE(found.empty());
    // The last scene reaches the end of the script, so the last page found has to be the last page
    // of the document.
    EXPECT_EQ(found.back(), every.back());
}

// The cue of a dialogue block is compared, trimmed, with the character's upper-cased name.
TEST_F(EditorControllerTest, ACueMatchesTheUpperCasedNameOnly)
{
    EditorController &controller = open();
    // Looks for a cue: a persona that is the first child of its statement. The order of the tests
    // matters, as the parent is used only after its type has been checked.
    auto *persona = static_cast<Persona *>(findItem(controller.rootItem(), [](BaseItem &item) {
        return dynamic_cast<Persona *>(&item) && dynamic_cast<Statement *>(item.parent())
               && item.parent()->firstChild() == &item;
    }));
    ASSERT_NE(persona, nullptr);
    Charakter *anna = Charakter::create(&controller.revision());
    anna->setName(u"Anna"_s);
    // Blanks around the cue are ignored, but the rest has to equal "ANNA". Mixed case fails, and
    // so does an addition such as (V.O.), because the whole text is compared and not only its
    // beginning.
    const std::pair<QString, bool> cases[] = {
        {u" ANNA "_s, true},
        {u"Anna"_s, false},
        {u"ANNA (V.O.)"_s, false},
    };
    // The test runs over the canvases of the dialogue block itself.
    bool statementHasCanvas = false;
    // Without a canvas for the statement the page query would have nothing to look at, and the
    // rows that expect no match would pass for the wrong reason.
    for (const CanvasPointer &canvas : controller.canvases().allElements())
        statementHasCanvas = statementHasCanvas || canvas->proxy().item() == persona->parent();
    ASSERT_TRUE(statementHasCanvas);
    for (const auto &[cue, matches] : cases) {
        SCOPED_TRACE(cue.toStdString());
        // Replaces the cue of the same persona in each row, so nothing but the text decides
        // between a match and none.
        persona->text()->setAttributedString(AttributedString(cue));
        EXPECT_EQ(!controller.pageQueries().allPages({anna}).empty(), matches);
    }
}

TEST_F(EditorControllerTest, PageDrawingReadsTheWindowsSettings)
{
    DocumentSpec spec;
    spec.metadata.insert(u"watermark"_s, ArchiveValue(u"DRAFT"_s));
    EditorController &controller = open(spec, false);
    controller.appearance().setShowWatermark(true);
    controller.displayName = u"Doc"_s;
    // The settings are gathered from three places: the flag from the appearance, the watermark
    // text from the package's metadata and the display name from the controller. No layout is
    // needed for this, so the document is opened without one.
    const PageDrawingSettings settings = controller.appearance().pageDrawingSettings();
    EXPECT_TRUE(settings.showWatermark);
    EXPECT_EQ(settings.watermark, u"DRAFT"_s);
    EXPECT_EQ(settings.displayName, u"Doc"_s);
    EXPECT_FALSE(settings.book);
    EXPECT_FALSE(settings.packageClosed);
}

} // namespace
