/*
 * Checks how paragraphs of the general kind are laid out: the first-line indent and spacing of a
 * book, the start of a new page, and the fixed measures of an item without text. Each test builds
 * its own fixture and puts switches, notes and flags in place before the pass, then reads the
 * result from canvases, proxies or places. The last test makes the proxies without a layout pass
 * and asks one of them directly.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/ItemFactory.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

#include <gtest/gtest.h>

namespace {

// Reads the indent from the text slice of the item's first canvas, not from the model's text. The
// item needs a proxy with at least one canvas, so a layout pass must come first; text without a
// paragraph style counts as indent 0.
double firstLineIndentOf(EngineFixture &fixture, const BaseItem &item)
{
    const CanvasPointer first = fixture.canvases.canvasesForProxy(*fixture.proxies.proxyFor(item)).front();
    const std::optional<ParagraphStyle> style = first->textSlice().text.attributesAt(0).paragraphStyle;
    return style ? style->firstLineHeadIndent : 0;
}

} // namespace

TEST(GeneralProxyTest, FollowingBookParagraphsAreIndentedWhenAutoIndentIsOn)
{
    struct Case
    {
        QString name;
        QString templateName;
        bool autoIndent;
        double secondLeft; // the second paragraph's left indent, when moved
        bool indented;
    };
    // Only the first case indents the second paragraph: auto-indent off, the screenplay template
    // or a left indent of 90 each leaves it at 0.
    const Case cases[] = {
        {QStringLiteral("book, auto-indent on"), QStringLiteral("Novel"), true, 0, true},
        {QStringLiteral("book, auto-indent off"), QStringLiteral("Novel"), false, 0, false},
        {QStringLiteral("screenplay"), QStringLiteral("Screenplay"), true, 0, false},
        {QStringLiteral("book, another left indent"), QStringLiteral("Novel"), true, 90, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EngineFixture fixture(c.templateName);
        fixture.proxies.setAutoIndentSource([&c] { return c.autoIndent; });
        BaseItem *first = fixture.add(nullptr, ItemType::general, QStringLiteral("The first paragraph."));
        BaseItem *second = fixture.add(nullptr, ItemType::general, QStringLiteral("The second paragraph."));
        if (c.secondLeft)
            second->setLeft(c.secondLeft);
        // Taken before the pass and compared with the model's text afterwards, since the indent
        // may show only in the canvas.
        const AttributedString stored = second->text()->attributedString().value();
        fixture.layout();
        EXPECT_EQ(firstLineIndentOf(fixture, *first), 0);
        EXPECT_EQ(firstLineIndentOf(fixture, *second), c.indented ? GeneralProxy::firstLineIndent : 0);
        EXPECT_TRUE(second->text()->attributedString().value() == stored) << "the stored text keeps no indent";
        const LayoutInfo &info = fixture.proxies.proxyFor(*first)->layoutInfo;
        // The fixed gap depends on the template and the switch alone: in the last case the second
        // paragraph gets no indent, yet the first still has the forced space after it.
        const bool forced = c.autoIndent && c.templateName == QStringLiteral("Novel");
        EXPECT_EQ(info.bottom.y - info.immediate.y, forced ? GeneralProxy::forcedSpaceAfter : first->spaceAfter());
    }
}

TEST(GeneralProxyTest, AParagraphAtTheTopOfAPageIsNotIndented)
{
    EngineFixture fixture(QStringLiteral("Novel"));
    BaseItem *before = fixture.add(nullptr, ItemType::general, QStringLiteral("Before the break."));
    Note *pageBreak = newNote(fixture.document.context(), fixture.document.revision());
    pageBreak->setType(qint64(NoteType::pageBreak));
    pageBreak->setItem(before);
    BaseItem *top = fixture.add(nullptr, ItemType::general, QStringLiteral("At the top."));
    fixture.layout();
    // The indent below proves something only if the note really pushed the paragraph to the top of
    // page 2, so the test stops here otherwise.
    ASSERT_EQ(fixture.placesOf(*top), QStringLiteral("2:72"));
    EXPECT_EQ(firstLineIndentOf(fixture, *top), 0);
}

TEST(GeneralProxyTest, AParagraphWhoseTemplateItemStartsANewPageStartsOne)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, QStringLiteral("Before."));
    BaseItem *moved = fixture.add(nullptr, ItemType::general, QStringLiteral("On a new page."));
    const std::shared_ptr<TemplateItem> templateItem = templateItemObject(*moved);
    ASSERT_TRUE(templateItem);
    // The parsed template is shared by the tests: the flag is set for this test only.
    struct Restore
    {
        TemplateItem &item;
        ~Restore() { item.startsNewPage = false; }
    } restore{*templateItem};
    // Set only once the guard exists, so the flag is cleared again even when the pass throws.
    templateItem->startsNewPage = true;
    fixture.layout();
    EXPECT_EQ(fixture.placesOf(*moved), QStringLiteral("2:72"));
    EXPECT_EQ(fixture.placesOf(*fixture.document.root()->firstChild()), QStringLiteral("1:72"))
        << "at the top of the first page the first paragraph stays";
}

TEST(GeneralProxyTest, AGeneralItemWithoutTextMeasuresTenByTen)
{
    EngineFixture fixture;
    BaseItem *empty = fixture.add(nullptr, ItemType::general);
    empty->text()->setAttributedString(std::nullopt);
    // Gives the item a proxy without laying anything out; it comes after the text is removed, so
    // the proxy is built for an item that has none.
    fixture.proxies.recreateProxiesAndRebootCanvases();
    Proxy &proxy = *fixture.proxies.proxyFor(*empty);
    EXPECT_FALSE(proxy.dataForParallelNaturalSizeCalculation());
    EXPECT_EQ(proxy.calcNaturalSize(), QSizeF(10, 10));
    EXPECT_EQ(proxy.placeHolderHeight(), 16);
}
