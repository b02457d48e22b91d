/*
 * Checks how the revisions of a document hang together as a linked chain, and what a revision
 * answers about its label, root, pages, header, footer and paper. The fixture's document begins
 * with one revision and its root, and appendRevision lengthens the chain where a test needs more.
 * The order of calls matters in the caching tests: a getter such as firstPage() or root() fills a
 * cache that _firstPage() and cachedRoot() merely read. The last two tests damage a store on
 * purpose, one expecting an error result from checkDocumentIntegrity, the other a thrown
 * FatalErrorThrown.
 */
#include "Foundation/NotificationCenter.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DocumentIntegrity.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"

#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

class RevisionTest : public testing::Test
{
protected:
    // A further revision with a root, linked behind the last one.
    Revision *appendRevision(qint64 version)
    {
        Revision *made = requiredDocumentServices(document.context()).newRevision(document.context(), TestDocumentServices::letterPaper).value();
        made->setVersion(version);
        // Passing made puts the root into the new revision instead of the document's first one.
        document.item(ItemType::root, std::nullopt, made);
        // The old tail is looked up before made is linked. Setting next also gives made its
        // previous, which previousOrNext() on the last revision depends on.
        Revision::last(document.context())->setNext(made);
        return made;
    }

    // Turns a fatal error into a thrown FatalErrorThrown that a test can expect. Declared before
    // document, so it is in force while the document is built and until it is gone.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
};

} // namespace

TEST_F(RevisionTest, LabelsFillTheirDatePlaceholdersOnceThereIsASecondRevision)
{
    // Day and month have one digit, so the expected labels also show that no zero is padded:
    // 5.3.2025, not 05.03.2025.
    const QDate fifthOfMarch(2025, 3, 5);
    Revision *first = document.revision();
    first->setLabel(QStringLiteral("DD.MM.YY"));
    // With a single revision the label is answered as empty, although one has been set.
    EXPECT_EQ(first->revisionLabel(fifthOfMarch, QLocale(QLocale::English)), QStringLiteral(""));
    appendRevision(2);

    struct Case
    {
        QString label;
        QLocale::Language language;
        QString expected;
    };
    // The language decides what an ambiguous placeholder means: JJ gives the day 5 in French but
    // the year 2025 in English. Other placeholders work across languages, as MM/DD/YY does under
    // German. Two letters still give the full year, and text around the placeholders stays as it
    // is.
    const Case cases[] = {
        {QStringLiteral("DD.MM.YY"), QLocale::English, QStringLiteral("5.3.2025")},
        {QStringLiteral("JJ"), QLocale::French, QStringLiteral("5")},
        {QStringLiteral("JJ"), QLocale::English, QStringLiteral("2025")},
        {QStringLiteral("Blue (MM/DD/YY)"), QLocale::German, QStringLiteral("Blue (3/5/2025)")},
        {QStringLiteral("TT-AA"), QLocale::German, QStringLiteral("5-2025")},
        {QString(), QLocale::English, QStringLiteral("")},
        {QStringLiteral("plain"), QLocale::English, QStringLiteral("plain")},
    };
    for (const Case &c : cases) {
        first->setLabel(c.label);
        EXPECT_EQ(first->revisionLabel(fifthOfMarch, QLocale(c.language)), c.expected) << c.label.toStdString();
    }
    first->setLabel(QStringLiteral("DD"));
    // An invalid date leaves the placeholder standing instead of filling in a wrong number.
    EXPECT_EQ(first->revisionLabel(QDate(), QLocale(QLocale::English)), QStringLiteral("DD"));
    EXPECT_EQ(first->revisionLabel(), QString::number(QDate::currentDate().day()));
}

TEST_F(RevisionTest, QueriesWalkTheChain)
{
    Revision *first = document.revision();
    Revision *second = appendRevision(2);
    // Has the same version as second, so that the lookup by version has to choose between two.
    Revision *third = appendRevision(2);
    EXPECT_EQ(Revision::first(document.context()), first);
    EXPECT_EQ(Revision::last(document.context()), third);
    // The cast picks the overload that searches by version; a string picks the one that searches
    // by id.
    EXPECT_EQ(Revision::revisionFor(document.context(), qint64(2)), third); // the later of two
    EXPECT_EQ(Revision::revisionFor(document.context(), qint64(1)), first);
    EXPECT_EQ(Revision::revisionFor(document.context(), qint64(9)), nullptr);
    EXPECT_EQ(Revision::revisionFor(document.context(), second->uniqId()), second);
    EXPECT_EQ(Revision::revisionFor(document.context(), QStringLiteral("gone")), nullptr);
    // The first revision has no previous and so answers its next; the last one has a previous and
    // answers that.
    EXPECT_EQ(first->previousOrNext(), second);
    EXPECT_EQ(third->previousOrNext(), second);
    EXPECT_EQ(second->description(), QStringLiteral("Revision version: 2"));
}

TEST_F(RevisionTest, TheRevisionIdIsTheUniqIdOnlyInRevisionMode)
{
    Revision *revision = document.revision();
    revision->setRevisionMode(false);
    EXPECT_EQ(revision->revisionId(), std::nullopt);
    // Switching the mode after nullopt was answered shows that the answer follows the current
    // mode.
    revision->setRevisionMode(true);
    EXPECT_EQ(revision->revisionId(), revision->uniqId());
}

TEST_F(RevisionTest, RootAndFirstPageAreCachedWhileTheyStayWhatWasCached)
{
    Revision *revision = document.revision();
    // Has to be asked before root(), which fills the cache.
    EXPECT_EQ(revision->cachedRoot(), nullptr);
    EXPECT_EQ(revision->root(), document.root());
    EXPECT_EQ(revision->cachedRoot(), document.root());

    EXPECT_EQ(revision->firstPage(), nullptr);
    EXPECT_EQ(revision->_firstPage(), nullptr);
    Page *second = newPage(document.context(), revision);
    EXPECT_EQ(revision->firstPage(), second); // nothing was kept: fetched again
    EXPECT_EQ(revision->_firstPage(), second);
    Page *first = newPage(document.context(), revision);
    // Makes the newer page the first one, so the cached second is out of date.
    first->setNext(second);
    revision->invalidateFirstPageCache();
    // Reading the cache does not refill it; the firstPage() call after this does.
    EXPECT_EQ(revision->_firstPage(), nullptr);
    EXPECT_EQ(revision->firstPage(), first);
    EXPECT_EQ(revision->lastPage(), second);

    // A first page that is deleted or gets a page before it is not answered from the cache.
    first->deleteFromContext();
    EXPECT_EQ(revision->firstPage(), second);
    // The check above has cached second again. Linking front before it must be noticed without a
    // call of invalidateFirstPageCache().
    Page *front = newPage(document.context(), revision);
    front->setNext(second);
    EXPECT_EQ(revision->firstPage(), front);
}

TEST_F(RevisionTest, HeaderAndFooterAreCreatedOnFirstSetAndFetchedAgainAfterASet)
{
    Revision *revision = document.revision();
    EXPECT_EQ(revision->pageHeader(), nullptr);
    // Tells whether the header was looked up, not whether there is one: the null answer is
    // remembered too, unlike a missing first page.
    EXPECT_TRUE(revision->cachedPageHeader());
    revision->setPageHeader(QStringLiteral("Pg:{Page}"), true);
    EXPECT_FALSE(revision->cachedPageHeader());
    PageHeader *header = revision->pageHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Pg:{Page}"));
    EXPECT_TRUE(header->enabled());
    EXPECT_EQ(header->revision(), revision);
    // The second set changes the existing header. The pointer fetched earlier stays valid, and the
    // store still holds one header.
    revision->setPageHeader(QStringLiteral("Other"), false);
    EXPECT_EQ(revision->pageHeader(), header);
    EXPECT_EQ(header->text(), QStringLiteral("Other"));
    EXPECT_FALSE(header->enabled());
    EXPECT_EQ(document.context().fetch(PageHeader::fetchRequest()).size(), 1u);

    revision->setPageFooter(QStringLiteral("{Page}"), true);
    PageFooter *footer = revision->pageFooter();
    ASSERT_NE(footer, nullptr);
    footer->deleteFromContext(); // an undo of its creation
    EXPECT_EQ(revision->pageFooter(), nullptr);
}

TEST_F(RevisionTest, LoadingEagerlyAnnouncesTheRevision)
{
    Revision *revision = document.revision();
    newPage(document.context(), revision);
    // Fills the first page cache, so that finding it empty further down proves that eager loading
    // dropped it.
    revision->firstPage();
    const void *announced = nullptr;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("localRevisionChanged"), nullptr, [&announced](const Notification &n) { announced = n.object; });
    revision->fetchEverythingEagerly();
    // The observer holds a reference to the local variable announced and sits in a shared center,
    // so it must be removed before the test returns.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced, revision);
    EXPECT_EQ(revision->_firstPage(), nullptr);
    EXPECT_EQ(revision->cachedRoot(), document.root());
}

TEST_F(RevisionTest, PaperSizeComesFromTheGeometry)
{
    Revision *revision = document.revision();
    // Letter paper in points at 72 to the inch: 8.5 * 72 = 612 and 11 * 72 = 792.
    EXPECT_DOUBLE_EQ(revision->paperWidthPts(), 612);
    EXPECT_DOUBLE_EQ(revision->paperHeightPts(), 792);
    EXPECT_FLOAT_EQ(revision->geometry()->marginTop(), 72);
    EXPECT_FLOAT_EQ(revision->geometry()->marginBottom(), 60);
    EXPECT_FLOAT_EQ(revision->geometry()->marginHeader(), 54);
    revision->setGeometry(nullptr);
    // Without a geometry both sides fall back to 500 points.
    EXPECT_DOUBLE_EQ(revision->paperWidthPts(), 500);
    EXPECT_DOUBLE_EQ(revision->paperHeightPts(), 500);
}

TEST_F(RevisionTest, AStoreThatBreaksTheChainOrLacksARootIsDamaged)
{
    // The untouched document passes, so the failures below come from the damage done in each case.
    EXPECT_EQ(failureMessage(checkDocumentIntegrity(document.context())), QString());

    struct Case
    {
        const char *name;
        std::function<void(TestDocument &)> damage;
    };
    const Case cases[] = {
        {"no revision",
         [](TestDocument &d) {
             d.root()->deleteFromContext();
             d.revision()->deleteFromContext();
         }},
        {"no root", [](TestDocument &d) { d.root()->deleteFromContext(); }},
        {"two chains",
         [](TestDocument &d) {
             // The loose revision gets a root of its own, so the only thing wrong is that it is
             // not linked to the first chain.
             Revision *loose = d.context().insert<Revision>();
             d.item(ItemType::root, std::nullopt, loose);
         }},
        {"a cycle",
         [](TestDocument &d) {
             // Builds an intact chain of three beside a ring of two, with a root in each revision.
             // The ring's members both have a previous, so there is still just one revision that
             // starts a chain, and counting the starts alone would not find the ring.
             Revision *second = d.context().insert<Revision>();
             Revision *third = d.context().insert<Revision>();
             d.item(ItemType::root, std::nullopt, second);
             d.item(ItemType::root, std::nullopt, third);
             d.revision()->setNext(second);
             second->setNext(third);
             Revision *cycle = d.context().insert<Revision>();
             d.item(ItemType::root, std::nullopt, cycle);
             Revision *cycleNext = d.context().insert<Revision>();
             d.item(ItemType::root, std::nullopt, cycleNext);
             cycle->setNext(cycleNext);
             cycleNext->setNext(cycle);
         }},
    };
    for (const Case &c : cases) {
        // A new document for each case keeps the damage from adding up.
        TestDocument damaged;
        c.damage(damaged);
        const ModelResult<void> error = checkDocumentIntegrity(damaged.context());
        // Has to stop the test on success, since the next line reads the error.
        ASSERT_FALSE(error.ok()) << c.name;
        EXPECT_TRUE(error.error().message().startsWith(QStringLiteral("The document is damaged"))) << c.name;
    }
}

TEST_F(RevisionTest, BrokenInvariantsOfTheProgramEndIt)
{
    document.root()->deleteFromContext();
    // Without clearing the cached root, root() might answer from the cache instead of searching
    // the store.
    document.revision()->setCachedRoot(nullptr);
    EXPECT_THROW(document.revision()->root(), FatalErrorThrown);
    document.revision()->deleteFromContext();
    // An empty chain is a fatal error here, whereas revisionFor() answers null when it finds
    // nothing.
    EXPECT_THROW(Revision::first(document.context()), FatalErrorThrown);
    EXPECT_THROW(Revision::last(document.context()), FatalErrorThrown);
}
