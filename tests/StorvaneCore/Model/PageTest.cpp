/*
 * Checks how pages, rulers, lock records, stars, headers, footers and tab stops behave against an
 * object context supplied by a test document. Most tests take a page from the fixture, change its
 * revision, geometry or relations, and read back the derived values. Relations are often set from
 * one side and checked from the other, so both ends must stay in step. Layout numbers are in
 * points, with y growing down the page, and the expected values follow from the page height and
 * the margins.
 */
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DecorationTabStops.h"
#include "Model/Geometry.h"
#include "Model/LockInfo.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "ObjectStore/ObjectContext.h"

#include "StorvaneCore/support/ModelTestSupport.h"
#include "StorvaneCore/support/TestDocument.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a fresh fixture for each test, so stars, locks and margins set in one test do
// not reach the next.
class PageTest : public testing::Test
{
protected:
    // A page of the document's revision: 612 × 792 points; the geometry's bottom margin of 72 puts the
    // content bottom at 720.
    Page *page(qint64 number = 1)
    {
        // The page belongs to the document's revision, so a change to that revision's geometry
        // also moves this page's top and content bottom.
        Page *made = newPage(document.context(), document.revision());
        made->setOffset(number);
        made->setSize(QSizeF(612, 792));
        return made;
    }
    // Gives an extra revision beside the document's own, with only its version set, for tests that
    // compare versions.
    Revision *revisionOfVersion(qint64 version)
    {
        Revision *made = document.context().insert<Revision>();
        made->setVersion(version);
        return made;
    }

    // Declared before the document, so it is constructed first and destroyed last and covers the
    // document's whole lifetime. Tests can then expect a fatal error as a FatalErrorThrown
    // exception.
    FatalErrorsThrow fatalErrors;
    TestDocument document;
};

} // namespace

TEST_F(PageTest, OnlyALabelThatIsNoPlainNumberNamesAPageOfItsOwn)
{
    struct Case
    {
        QString label;
        bool isAPage;
    };
    // Digits alone, even with leading zeros as in 007, do not make a page of its own. One letter
    // or an inner space is enough to do so, as in 12A or "1 2".
    const Case cases[] = {
        {QString(), false},           {QStringLiteral(""), false},   {QStringLiteral("12"), false},
        {QStringLiteral("007"), false}, {QStringLiteral("12A"), true}, {QStringLiteral("A"), true},
        {QStringLiteral("1 2"), true},
    };
    Page *subject = page();
    for (const Case &c : cases) {
        subject->setLabel(c.label);
        EXPECT_EQ(subject->isAPage(), c.isAPage) << c.label.toStdString();
    }
}

TEST_F(PageTest, NumberAndSizeAreStoredInTheManagedAttributes)
{
    Page *subject = page();
    subject->setOffset(7);
    EXPECT_EQ(subject->offset(), 7);
    EXPECT_EQ(subject->managedNumber(), 7);
    subject->setSize(QSizeF(612, 792));
    EXPECT_EQ(subject->size(), QSizeF(612, 792));
    EXPECT_EQ(subject->managedSizeWidth(), 612.0f);
    EXPECT_TRUE(subject->empty());
    EXPECT_EQ(subject->isTitle(), 0);
    EXPECT_FALSE(subject->scene());
}

TEST_F(PageTest, TheNewestRevisionAmongTheStarsWins)
{
    Page *subject = page();
    BaseItem *first = document.item(ItemType::general, QStringLiteral("a"));
    BaseItem *second = document.item(ItemType::general, QStringLiteral("b"));
    Revision *two = revisionOfVersion(2);
    Revision *three = revisionOfVersion(3);
    EXPECT_EQ(subject->hasStarredItems(), nullptr);

    // Both insertion orders run, because the higher version must win whether it arrives first or
    // last. Adding 2 after 3 must not replace 3.
    for (const auto &order : {std::pair{two, three}, std::pair{three, two}}) {
        subject->addToStarred(first, order.first);
        subject->addToStarred(first, order.second);
        EXPECT_EQ(subject->starredItems().value(first), three);
        EXPECT_EQ(subject->hasStarredItems(), three);
        // Clears the star so that the second round starts without revision 3 already in place.
        subject->removeFromStarred(first);
    }
    // With the first item's star gone, the answer drops to version 2, so the page may not hold on
    // to the earlier maximum of 3.
    subject->addToStarred(second, two);
    EXPECT_TRUE(second->starredInPage().contains(subject));
    EXPECT_EQ(subject->hasStarredItems(), two);
    subject->removeFromStarred(second);
    EXPECT_FALSE(second->starredInPage().contains(subject));
    EXPECT_EQ(subject->hasStarredItems(), nullptr);
}

TEST_F(PageTest, ALockedFirstPartTakesItsHeightWhereItStillFits)
{
    Page *subject = page();
    document.revision()->geometry()->setMarginBottom(72);
    document.revision()->geometry()->setMarginTop(72);
    ASSERT_DOUBLE_EQ(subject->contentBottom(), 720);
    BaseItem *item = document.item(ItemType::general, QStringLiteral("locked"));
    item->setSpaceBefore(12);
    LockInfo *record = newLockInfo(document.context(), document.revision(), item);
    record->setUsedHeightForFirstPart(100);

    struct Case
    {
        double y;
        double height;
    };
    // The height is the space before plus the first part, 12 + 100 = 112, if it ends no lower than
    // 720. From 608 it ends exactly at 720 and still fits; from 620 it would reach 732 and gives
    // 0. At 72, the top of the page, the space before is dropped, leaving 100.
    const Case cases[] = {{600, 112}, {608, 112}, {620, 0}, {72, 100}, {640, 0}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(record->heightOnPage(Ruler{subject, c.y}), c.height) << "y " << c.y;
    // A ruler without a page has no content bottom to measure against, so this is a fatal error
    // and not a height of 0.
    EXPECT_THROW(record->heightOnPage(Ruler{nullptr, 100}), FatalErrorThrown);
}

TEST_F(PageTest, LockingRecordsWhereTheProxyLaidTheItemOut)
{
    Page *first = page(1);
    Page *second = page(2);
    first->setNext(second);
    BaseItem *item = document.item(ItemType::general, QStringLiteral("locked"));
    FakeProxy proxy;
    proxy.laidOutItem = item;
    // Only the first height, 48, goes into the record as the first part; 24 belongs to what
    // follows.
    proxy.heights = {48, 24};
    proxy.at = Ruler{first, 300.5};

    LockInfo *record = LockInfo::lock(proxy);
    EXPECT_EQ(item->lockInfo(), record);
    EXPECT_EQ(record->item(), item);
    EXPECT_EQ(record->revision(), document.revision());
    EXPECT_FLOAT_EQ(record->usedHeightForFirstPart(), 48);
    EXPECT_FLOAT_EQ(record->layoutAtY(), 300.5f);
    EXPECT_EQ(record->layoutAtPage(), first);
    EXPECT_TRUE(first->lockInfosLayoutAt().contains(record));

    // Locking the same item again updates its existing record. The record moves to the second
    // page, and the first page's inverse set must lose it.
    proxy.at = Ruler{second, 90};
    proxy.heights = {30};
    EXPECT_EQ(LockInfo::lock(proxy), record);
    EXPECT_EQ(record->layoutAtPage(), second);
    EXPECT_TRUE(first->lockInfosLayoutAt().isEmpty());
    EXPECT_TRUE(record->description().startsWith(QStringLiteral("LockingInfo: General-")));
    // Only the 12 characters of the prefix are compared, so the rest of this description is left
    // open.
    EXPECT_EQ(newLockInfo(document.context(), document.revision(), document.item(ItemType::general, QString()))
                  ->description()
                  .left(12),
              QStringLiteral("LockingInfo:"));
    record->setItem(nullptr);
    EXPECT_EQ(record->description(), QStringLiteral("LockingInfo: ???"));
}

TEST_F(PageTest, TheTopIsTheGeometrysTopMarginOr70)
{
    Page *subject = page(4);
    document.revision()->geometry()->setMarginTop(72);
    EXPECT_EQ(subject->top(), (Ruler{subject, 72}));
    // Being at the top depends on the geometry: 70 is not the top while the margin is 72, but
    // becomes it below once the geometry is removed.
    EXPECT_FALSE((Ruler{subject, 70}).atTop());
    EXPECT_TRUE((Ruler{subject, 72}).atTop());
    EXPECT_EQ((Ruler{subject, 72}).description(), QStringLiteral("<<4: 72.0>>"));
    EXPECT_EQ((Ruler{subject, 72.5}).description(), QStringLiteral("<<4: 72.5>>"));
    // Without a page the number prints as a question mark and y as -1.0, whatever y was given.
    EXPECT_EQ((Ruler{nullptr, 300}).description(), QStringLiteral("<<?: -1.0>>"));
    document.revision()->setGeometry(nullptr);
    EXPECT_EQ(subject->top().y, 70);
    EXPECT_TRUE((Ruler{subject, 70}).atTop());
    subject->setRevision(nullptr);
    EXPECT_EQ(subject->top().y, 70);
    // The bottom margin also falls back to 70 without a revision: 792 - 70 = 722.
    EXPECT_DOUBLE_EQ(subject->contentBottom(), 722);
}

TEST_F(PageTest, DescriptionsNameTheNeighbours)
{
    Page *first = page(1);
    Page *second = page(2);
    // Setting next on the first page also gives the second its previous page, which the P: part
    // below relies on. A missing neighbour is left out, and an unset label prints as a dash.
    first->setNext(second);
    second->setLabel(QStringLiteral("2A"));
    EXPECT_EQ(first->description(),
              QStringLiteral("Page: 1 Label: - ::: %1  / N:%2").arg(first->shortId()).arg(second->shortId()));
    EXPECT_EQ(second->description(),
              QStringLiteral("Page: 2 Label: 2A ::: %1  / P:%2").arg(second->shortId()).arg(first->shortId()));
}

TEST_F(PageTest, HeaderAndFooterAreFoundByRevision)
{
    EXPECT_EQ(PageHeader::pageHeaderFor(*document.revision()), nullptr);
    EXPECT_EQ(PageFooter::pageFooterFor(*document.revision()), nullptr);
    PageHeader *header = newPageHeader(document.context(), document.revision(), QStringLiteral("Head"), true);
    // This footer has no revision, so the lookup for the document's revision must pass it over.
    newPageFooter(document.context(), nullptr, QStringLiteral("Elsewhere"), true);
    EXPECT_EQ(PageHeader::pageHeaderFor(*document.revision()), header);
    EXPECT_EQ(PageFooter::pageFooterFor(*document.revision()), nullptr);
}

// A new header shows on the first page and a new footer does not; neither has tab stops.
TEST_F(PageTest, ANewHeaderShowsOnTheFirstPageAndANewFooterDoesNot)
{
    const PageHeader *header = newPageHeader(document.context(), document.revision(), QStringLiteral("Head"), true);
    const PageFooter *footer = newPageFooter(document.context(), document.revision(), QStringLiteral("Foot"), true);
    EXPECT_TRUE(header->firstPage());
    EXPECT_FALSE(footer->firstPage());
    EXPECT_TRUE(header->tabStops().isEmpty());
    EXPECT_TRUE(footer->tabStops().isEmpty());
}

// The stored form of tab stops reads back as written, in order of position, and leaves out what it
// cannot read.
TEST(PageLineTabStops, TheStoredFormReadsBackAndSkipsWhatItCannotRead)
{
    using Stop = DecorationTabStop;
    const std::vector<Stop> stops{
        {324, Stop::Alignment::center}, {522.5, Stop::Alignment::right}, {90, Stop::Alignment::left}};
    // Ascending positions: 90, 324, 522.5.
    const std::vector<Stop> sorted{stops[2], stops[0], stops[1]};
    EXPECT_EQ(DecorationTabStops::parsed(DecorationTabStops::stored(stops)), sorted);
    EXPECT_TRUE(DecorationTabStops::parsed(QString()).empty());
    // Five entries drop out in turn: a position that is no number, a negative one, an unknown
    // alignment, a missing alignment and nan. A bad entry does not stop the parsing, so the last
    // one, 72 right, is still read.
    EXPECT_EQ(DecorationTabStops::parsed(QStringLiteral("x center;-5 left;300 sideways;300;nan right;72 right")),
              (std::vector<Stop>{{72, Stop::Alignment::right}}));
}
