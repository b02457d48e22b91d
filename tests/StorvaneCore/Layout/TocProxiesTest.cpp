#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Model/Toc.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <gtest/gtest.h>

namespace {

// A table of contents at the top of a screenplay with acts: the container, the table.
struct TocDocument
{
    explicit TocDocument(const QString &notation, qint64 kind = 0)
    {
        container = fixture.add(nullptr, ItemType::tocContainer);
        fixture.add(container, ItemType::general, QStringLiteral("Contents"));
        toc = fixture.add(container, ItemType::toc);
        static_cast<Toc *>(toc)->setKind(kind);
        TreeNotation::build(fixture.document, fixture.document.root(), notation);
        fixture.document.root()->assignDefaultMarginsRec();
        fixture.layout();
        refresh();
    }

    // The table shows the labels of the layout before: the refresh lays it out again.
    void refresh()
    {
        fixture.proxies.itemWasUpdated(*toc);
        fixture.relayout();
    }

    TocProxy &proxy() { return static_cast<TocProxy &>(*fixture.proxies.proxyFor(*toc)); }

    // The table's canvases as "text" for texts, "leader" and "toggle", in registration order.
    QStringList canvases()
    {
        QStringList out;
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxy())) {
            EXPECT_FALSE(canvas->has(CanvasAttribute::selectable));
            if (canvas->has(CanvasAttribute::dots))
                out << QStringLiteral("leader");
            else if (canvas->has(CanvasAttribute::tocc))
                out << QStringLiteral("toggle");
            else if (canvas->isText())
                out << canvas->textSlice().text.string().trimmed();
        }
        return out;
    }

    EngineFixture fixture{QStringLiteral("Screenplay with Acts")};
    BaseItem *container = nullptr;
    BaseItem *toc = nullptr;
};

} // namespace

TEST(TocProxiesTest, ADocumentWithoutActsGivesAnEmptyTable)
{
    TocDocument document(QStringLiteral("S(H:KITCHEN G:a)"));
    TocProxy &proxy = document.proxy();
    EXPECT_TRUE(document.canvases().isEmpty()) << "no toggle either";
    EXPECT_TRUE(proxy.signature().isEmpty());
    EXPECT_TRUE(proxy.upToDate());
    const LayoutInfo &info = proxy.layoutInfo;
    EXPECT_EQ(info.at, info.original);
    EXPECT_EQ(info.bottom, info.original);
    EXPECT_EQ(info.next, info.original);
    EXPECT_EQ(info.immediate, info.original);
}

// Both styles over the same acts: only the acts' scenes are listed, by their headings' first lines; an
// act without scenes still gets its (empty) scene paragraph in the modern style.
TEST(TocProxiesTest, BothStylesListTheActsAndTheirScenesOnly)
{
    struct Case
    {
        const char *name;
        qint64 kind;
        QStringList canvases;
    };
    const Case cases[] = {
        {"standard", 0,
         {QStringLiteral("ONE"), QStringLiteral("2"), QStringLiteral("INT. KITCHEN"), QStringLiteral("leader"),
          QStringLiteral("2"), QStringLiteral("INT. GARDEN"), QStringLiteral("leader"), QStringLiteral("2"),
          QStringLiteral("TWO"), QStringLiteral("3"), QStringLiteral("toggle")}},
        {"modern", 1,
         {QStringLiteral("ONE"), QStringLiteral("2"), QStringLiteral("leader"),
          QStringLiteral("INT. KITCHEN\u00a0[2] INT. GARDEN\u00a0[2]"), QStringLiteral("TWO"), QStringLiteral("3"),
          QStringLiteral("leader"), QString(), QStringLiteral("toggle")}},
        {"another kind lays out as standard", 7, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TocDocument document(QStringLiteral("A(AI:ONE S(H:KITCHEN G:a) S(H:GARDEN G:b)) A(AI:TWO) S(H:LOOSE G:c)"),
                             c.kind);
        QStringList canvases = document.canvases();
        // Act lines carry their table-of-contents text, which may lead with a number.
        for (QString &text : canvases)
            text = text.section(QStringLiteral("   "), -1);
        const QStringList &expected = c.canvases.isEmpty() ? cases[0].canvases : c.canvases;
        EXPECT_EQ(canvases.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString());
        EXPECT_FALSE(document.proxy().signature().join(QLatin1Char('|')).contains(QStringLiteral("LOOSE")));
    }
}

TEST(TocProxiesTest, ATwoLineHeadingIsListedByItsFirstLine)
{
    TocDocument document(QStringLiteral("A(AI:ONE S(H:KITCHEN G:a))"));
    BaseItem *heading = document.fixture.document.root()->firstChild()->next()->firstChild()->next()->firstChild();
    ASSERT_EQ(heading->type(), ItemType::intExt);
    heading->text()->setAttributedString(AttributedString(heading->text()->string().value() + QStringLiteral("\nSECOND")));
    document.fixture.proxies.itemWasUpdated(*heading);
    document.refresh();
    const QStringList signature = document.proxy().signature();
    ASSERT_EQ(signature.size(), 4);
    EXPECT_TRUE(signature.at(2).endsWith(QStringLiteral("KITCHEN"))) << signature.at(2).toStdString();
    EXPECT_FALSE(signature.join(QLatin1Char('|')).contains(QStringLiteral("SECOND")));
}

// The table ends its page; when a scene moves to another page, the signature differs from the last run
// until the table is laid out again; a click toggles between the styles.
TEST(TocProxiesTest, TheSignatureChangesWhenASceneMovesAndTheTableEndsItsPage)
{
    TocDocument document(QStringLiteral("A(AI:ONE S(H:KITCHEN G:a) S(H:GARDEN G:b))"));
    BaseItem *act = document.container->next();
    EXPECT_EQ(document.fixture.placesOf(*act->firstChild()).section(QLatin1Char(':'), 0, 0), QStringLiteral("2"))
        << "the act line after the table starts a new page";
    EXPECT_TRUE(document.proxy().upToDate());
    const QStringList before = document.proxy().signature();

    BaseItem *firstScene = act->firstChild()->next();
    BaseItem *action = firstScene->firstChild()->next();
    action->text()->setAttributedString(AttributedString(linesOfText(70)));
    document.fixture.proxies.itemWasUpdated(*action);
    document.fixture.relayout();
    EXPECT_NE(document.proxy().signature(), before) << "the second scene moved to the next page";
    EXPECT_FALSE(document.proxy().upToDate());
    document.refresh();
    EXPECT_TRUE(document.proxy().upToDate());
}
