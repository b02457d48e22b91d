#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/ActInfo.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Services/Localization.h"

#include <gtest/gtest.h>

namespace {

// The first "page:y" of the item's text pieces.
QString firstPlace(EngineFixture &fixture, const BaseItem &item)
{
    return fixture.placesOf(item).section(QLatin1Char(' '), 0, 0);
}

void addPageBreak(EngineFixture &fixture, BaseItem &item)
{
    Note *note = newNote(fixture.document.context(), fixture.document.revision());
    note->setType(qint64(NoteType::pageBreak));
    note->setItem(&item);
}

// Every page of the chain with its lock and what it shows, one page a line.
QString shownPages(EngineFixture &fixture)
{
    QStringList pages;
    for (const Page *page : fixture.chain()) {
        pages << QStringLiteral("%1%2: %3")
                     .arg(page->managedNumber() + 1)
                     .arg(page->managedLocked() ? QStringLiteral(" locked") : QString(),
                          pageContents(fixture, *page).join(QStringLiteral(" / ")));
    }
    return pages.join(QLatin1Char('\n'));
}

} // namespace

// Title lines without space before, so that the places show the 200 points alone: the first line of the
// block drops by 200 from the top margin (72); the second follows it without the drop; a title page after
// other content on the first page moves to the next page and drops there.
TEST(TitleActProxiesTest, TheFirstTitleLineDropsTwoHundredPointsAtAPageTop)
{
    struct Case
    {
        const char *name;
        bool sceneBefore;
        QString first;
    };
    const Case cases[] = {
        {"the title page first", false, QStringLiteral("1:272")},
        {"after a scene on the first page", true, QStringLiteral("2:272")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        if (c.sceneBefore)
            fixture.document.scene(QStringLiteral("INT. HALL - DAY"), {QStringLiteral("a")});
        BaseItem *page = fixture.add(nullptr, ItemType::titlePage);
        BaseItem *first = fixture.add(page, ItemType::title, QStringLiteral("THE TITLE"));
        BaseItem *second = fixture.add(page, ItemType::title, QStringLiteral("by Someone"));
        first->setSpaceBefore(0);
        second->setSpaceBefore(0);
        fixture.layout();
        EXPECT_EQ(firstPlace(fixture, *first), c.first);
        const Proxy &firstProxy = proxyOf(fixture, *first);
        EXPECT_EQ(proxyOf(fixture, *second).layoutInfo.original, firstProxy.layoutInfo.next);
        EXPECT_EQ(firstPlace(fixture, *second),
                  QStringLiteral("%1:%2").arg(c.sceneBefore ? 2 : 1).arg(firstProxy.layoutInfo.next.y));
        EXPECT_EQ(firstProxy.layoutInfo.at, firstProxy.layoutInfo.original) << "where the line was handed the ruler";
        EXPECT_GE(fixture.chain().at(c.sceneBefore ? 1 : 0)->isTitle(), 1);
    }
}

// Acts end their page when another act follows; the last one forces no break.
TEST(TitleActProxiesTest, TheLastActForcesNoBreak)
{
    EngineFixture fixture(QStringLiteral("Screenplay with Acts"));
    BaseItem *acts[2];
    for (BaseItem *&act : acts) {
        act = fixture.add(nullptr, ItemType::act);
        fixture.add(act, ItemType::actInfo, QStringLiteral("ACT"));
        BaseItem *scene = fixture.add(act, ItemType::scene);
        fixture.add(scene, ItemType::intExt, QStringLiteral("HALL"));
        fixture.add(scene, ItemType::general, QStringLiteral("a"));
    }
    fixture.layout();
    const LayoutInfo &first = proxyOf(fixture, *acts[0]).layoutInfo;
    const LayoutInfo &last = proxyOf(fixture, *acts[1]).layoutInfo;
    ASSERT_TRUE(first.next.page);
    EXPECT_NE(first.next.page, first.bottom.page);
    EXPECT_TRUE(first.next.atTop());
    EXPECT_EQ(last.next, last.bottom);
    EXPECT_EQ(firstPlace(fixture, *acts[1]->firstChild()).section(QLatin1Char(':'), 0, 0), QStringLiteral("2"));
}

// Only the empty line of the first act shows the grey hint: the act text in screenplays, the chapter
// text in books. A numbered act line gets its number in the left margin only.
TEST(TitleActProxiesTest, TheHintOnlyInTheFirstActAndTheNumberOnTheLeft)
{
    struct Case
    {
        const char *templateName;
        LocalizedString hint;
    };
    const Case cases[] = {{"Screenplay with Acts", LocalizedString::WRITE_DOCUMENT_FIRST_ACT},
                          {"Novel", LocalizedString::WRITE_DOCUMENT_FIRST_CHAPTER}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templateName);
        EngineFixture fixture(QString::fromLatin1(c.templateName));
        BaseItem *lines[2];
        for (BaseItem *&line : lines) {
            BaseItem *act = fixture.add(nullptr, ItemType::act);
            line = fixture.add(act, ItemType::actInfo, QString());
            line->text()->setAttributedString(AttributedString());
            static_cast<ActInfo *>(line)->setNumber(QStringLiteral("4"));
            BaseItem *scene = fixture.add(act, ItemType::scene);
            fixture.add(scene, ItemType::intExt, QStringLiteral("Hall"));
            fixture.add(scene, ItemType::general, QStringLiteral("a"));
        }
        fixture.layout();
        const QString hint = loc(c.hint);
        for (BaseItem *line : lines) {
            QString shown;
            int numbers = 0;
            for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *line))) {
                if (canvas->isEditable())
                    shown += canvas->textSlice().text.string();
                else if (canvas->isText() && canvas->has(CanvasAttribute::hoverable))
                    ++numbers;
            }
            EXPECT_EQ(shown.contains(hint, Qt::CaseInsensitive), line == lines[0]) << shown.toStdString();
            EXPECT_EQ(numbers, 1);
        }
    }
}

// A title line after the first that starts at the top of a page (its predecessor ends with a page break)
// drops by 200 points as well; away from a page top it follows without the drop.
TEST(TitleActProxiesTest, ALaterTitleLineAtAPageTopDropsAsWell)
{
    for (const bool pageBreak : {true, false}) {
        SCOPED_TRACE(pageBreak ? "after a page break" : "no page break");
        EngineFixture fixture;
        fixture.document.scene(QStringLiteral("INT. HALL - DAY"), {QStringLiteral("a")});
        BaseItem *page = fixture.add(nullptr, ItemType::titlePage);
        BaseItem *first = fixture.add(page, ItemType::title, QStringLiteral("THE TITLE"));
        BaseItem *second = fixture.add(page, ItemType::title, QStringLiteral("by Someone"));
        first->setSpaceBefore(0);
        second->setSpaceBefore(0);
        if (pageBreak)
            addPageBreak(fixture, *first);
        fixture.layout();
        EXPECT_EQ(firstPlace(fixture, *first), QStringLiteral("2:272"));
        const Ruler after = proxyOf(fixture, *first).layoutInfo.next;
        EXPECT_EQ(firstPlace(fixture, *second), pageBreak ? QStringLiteral("3:272")
                                                          : QStringLiteral("2:%1").arg(after.y));
    }
}

// A title page put in front of a scene whose page is locked. Its first line would begin that page,
// which keeps what it showed when it was locked: the title page takes a new page in front of it (and
// the locked page follows), whether the line came to the page's top after a page break or moved there
// to begin a page. The layout comes to rest there: a pass with nothing changed lays nothing out again
// and makes and removes no page; and the layout made after the insertion is the one a fresh layout makes.
TEST(TitleActProxiesTest, ATitlePageInFrontOfASceneOnALockedPageTakesANewPageBeforeIt)
{
    for (const bool pageBreak : {true, false}) {
        SCOPED_TRACE(pageBreak ? "after a page break" : "moved to begin a page");
        EngineFixture fixture;
        BaseItem *opening = fixture.add(nullptr, ItemType::titlePage);
        fixture.add(opening, ItemType::title, QStringLiteral("THE TITLE"));
        BaseItem *before = fixture.document.scene(QStringLiteral("INT. HALL - DAY"), {QStringLiteral("a")});
        fixture.document.scene(QStringLiteral("EXT. PIER - NIGHT"), {QStringLiteral("b")});
        addPageBreak(fixture, *before->lastChild());
        fixture.layout();
        ASSERT_EQ(fixture.pageCount(), 3);
        Page *locked = fixture.chain().at(2);
        fixture.pages.lock(*locked);
        const QString held = pageContents(fixture, *locked).join(QStringLiteral(" / "));
        ASSERT_TRUE(held.endsWith(QStringLiteral("PIER - NIGHT / G b"))) << held.toStdString();

        if (!pageBreak) {
            before->lastChild()->removePageBreak();
            fixture.proxies.itemWasUpdated(*before->lastChild());
        }
        BaseItem *inserted = fixture.item(ItemType::titlePage);
        BaseItem *line = fixture.item(ItemType::title, QStringLiteral("SECOND TITLE"));
        line->setSpaceBefore(0);
        TestDocument::append(inserted, line);
        before->appendSibling(*inserted);
        for (BaseItem *made : {inserted, line})
            fixture.proxies.itemWasCreated(*made);
        for (BaseItem *told : {inserted, line, before, inserted->next()})
            fixture.proxies.itemWasUpdated(*told);
        fixture.relayout();

        ASSERT_EQ(fixture.pageCount(), 4) << shownPages(fixture).toStdString();
        EXPECT_EQ(fixture.chain().at(3), locked);
        EXPECT_EQ(pageContents(fixture, *locked).join(QStringLiteral(" / ")).toStdString(), held.toStdString())
            << "the locked page shows what it showed";
        EXPECT_EQ(fixture.placesOf(*line).toStdString(), "3:272");
        EXPECT_EQ(pageContents(fixture, *fixture.chain().at(2)).join(QStringLiteral(" / ")).toStdString(),
                  "T SECOND TITLE");

        const quint64 removals = fixture.pages.removals();
        const RelayoutSummary again = fixture.relayout();
        EXPECT_TRUE(again.laidOut.empty()) << again.laidOut.size() << " proxies laid out again";
        EXPECT_EQ(fixture.pages.removals(), removals) << "a page made and removed again";

        const QString edited = shownPages(fixture);
        fixture.layout();
        EXPECT_EQ(shownPages(fixture).toStdString(), edited.toStdString());
    }
}
