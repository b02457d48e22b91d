/*
 * Checks where the layout engine puts items that hold other items, and what it does with broken
 * item trees. Tests build items through the engine fixture, lay them out, and read the rulers in a
 * proxy's layoutInfo and the pages and rectangles of its canvases. Picture tests also need a
 * folder of assets, filled before the layout pass and outliving the fixture that was given its
 * address. Expected positions follow from the standard page, which starts at 72 and takes 55 lines
 * of 12 points.
 */
#include "EngineFixture.h"

#include "Layout/ProxyKinds.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Page.h"
#include "Model/Root.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The assets folder of a package: bare names inside a temporary folder.
class ConfinedFolderAssets : public AssetLocator
{
public:
    // Only the form of the name is checked, not whether the file exists: "missing.png" gets a path
    // that then cannot be read, while "../small.png" gets no path at all. The image test covers
    // both routes.
    std::optional<QString> assetsUrl(const QString &file) const override
    {
        if (file.contains(QLatin1Char('/')) || file == QStringLiteral("..") || file == QStringLiteral("."))
            return std::nullopt;
        return folder.filePath(file);
    }

    // A failing ASSERT leaves only this helper, so the calling test runs on with the failure
    // recorded; it also needs a function that returns void.
    void picture(const QString &name, int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(folder.filePath(name), "PNG"));
    }
    void bytes(const QString &name, const QByteArray &data) const
    {
        // The destructor closes the file, so the bytes are on disk when the helper returns.
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    QTemporaryDir folder;
};

// A figure holding one image of the file, in a document whose pictures come from the folder.
struct FigureDocument
{
    // Only the file name goes into the image; the file itself may be written afterwards, provided
    // that happens before the layout pass. Both vertical spaces are set to zero so that the
    // picture's y depends on the top margin and the gap alone.
    FigureDocument(const QString &file, qint64 alignment, double left, double right)
    {
        fixture.proxies.setAssets(&assets);
        figure = fixture.add(nullptr, ItemType::figure);
        image = fixture.add(figure, ItemType::image);
        static_cast<Image *>(image)->setUrl(file);
        figure->setAlignment(alignment);
        figure->setLeft(left);
        figure->setRight(right);
        figure->setSpaceBefore(0);
        image->setSpaceAfter(0);
    }

    // An EXPECT does not stop the function, and an ASSERT cannot be used where a value is
    // returned, so the empty list needs its own branch before front() is called.
    QRectF imageRect()
    {
        const CanvasList &canvases = fixture.canvases.canvasesForProxy(proxyOf(fixture, *image));
        EXPECT_EQ(canvases.size(), 1u);
        return canvases.empty() ? QRectF() : canvases.front()->pageRect().canonical;
    }

    // Declared before the fixture because members are destroyed in reverse order: the fixture goes
    // first, while the assets whose address it was given still exist.
    ConfinedFolderAssets assets;
    EngineFixture fixture;
    BaseItem *figure = nullptr;
    BaseItem *image = nullptr;
};

} // namespace

// A picture keeps its pixels as points up to the width between its figure's indents, and is placed by
// the figure's alignment; a file that cannot be read and data that is no picture keep their own sizes.
TEST(StructureProxiesTest, ImagesAreSizedToTheTextWidthAndPlacedByTheFigureAlignment)
{
    struct Case
    {
        const char *name;
        QString file;
        qint64 alignment;
        double left;
        double right;
        // x as a function of the paper width; the size
        std::function<double(double paper)> x;
        // An invalid size, the QSizeF() of the wide picture, makes the loop compute the size from
        // the paper width: on paper 612 points wide, 512 by 102.4.
        QSizeF size;
    };
    // On paper 612 points wide the indents 70 and 70 leave 472, so the centred picture starts at
    // 236 + 70 - 50 = 256. With 80 and 60 the justified one starts at 266, as the centre shifts
    // with the left indent. The right-aligned one starts at 612 - 90 - 100 = 422.
    const Case cases[] = {
        {"left", QStringLiteral("small.png"), 0, 70, 70, [](double) { return 70.0; }, QSizeF(100, 40)},
        {"centred", QStringLiteral("small.png"), 1, 70, 70, [](double paper) { return (paper - 140) * 0.5 + 70 - 50; },
         QSizeF(100, 40)},
        {"right", QStringLiteral("small.png"), 2, 70, 90, [](double paper) { return paper - 90 - 100; }, QSizeF(100, 40)},
        {"justified is centred", QStringLiteral("small.png"), 3, 80, 60,
         [](double paper) { return (paper - 140) * 0.5 + 80 - 50; }, QSizeF(100, 40)},
        {"narrowed to the text width", QStringLiteral("wide.png"), 0, 100, 0, [](double) { return 100.0; }, QSizeF()},
        {"unreadable", QStringLiteral("missing.png"), 0, 70, 70, [](double) { return 70.0; }, QSizeF(150, 150)},
        {"not a picture", QStringLiteral("bad.png"), 0, 70, 70, [](double) { return 70.0; }, QSizeF(100, 100)},
        {"not a bare name", QStringLiteral("../small.png"), 0, 70, 70, [](double) { return 70.0; }, QSizeF(150, 150)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FigureDocument document(c.file, c.alignment, c.left, c.right);
        document.assets.picture(QStringLiteral("small.png"), 100, 40);
        document.assets.picture(QStringLiteral("wide.png"), 1000, 200);
        document.assets.bytes(QStringLiteral("bad.png"), QByteArray("no picture at all"));
        document.fixture.layout();
        const double paper = document.image->paperWidthPts();
        // 1000 pixels in a text width of paper - 100: the height scales alike.
        const QSizeF size = c.size.isValid() ? c.size : QSizeF(paper - 100, 200 * (paper - 100) / 1000);
        const QRectF rect = document.imageRect();
        EXPECT_DOUBLE_EQ(rect.x(), c.x(paper));
        EXPECT_DOUBLE_EQ(rect.width(), size.width());
        EXPECT_DOUBLE_EQ(rect.height(), size.height());
        EXPECT_DOUBLE_EQ(rect.y(), 72 + ImageProxy::topGap) << "below the top margin, the gap and no space before";
        // A placeholder has a size but no pixels: the proxy's image is null unless the file was
        // decoded.
        const bool decoded = c.file == QStringLiteral("small.png") || c.file == QStringLiteral("wide.png");
        EXPECT_EQ(static_cast<ImageProxy &>(proxyOf(document.fixture, *document.image)).img().isNull(), !decoded);
    }
}

// A picture that does not fit below other content moves to the next page's top, without the gap; one
// too tall for a page that holds nothing else stays.
TEST(StructureProxiesTest, APictureThatDoesNotFitMovesToTheNextPageTop)
{
    for (const bool contentBefore : {true, false}) {
        SCOPED_TRACE(contentBefore ? "after action" : "alone");
        ConfinedFolderAssets assets;
        // Forty lines take 480 of the page's 660 points, so a height of 300 does not fit in the
        // remaining 180. At 900 the picture exceeds even a blank page, and moving it on would gain
        // nothing.
        assets.picture(QStringLiteral("tall.png"), 100, contentBefore ? 300 : 900);
        EngineFixture fixture;
        fixture.proxies.setAssets(&assets);
        if (contentBefore)
            fixture.add(nullptr, ItemType::general, linesOfText(40));
        BaseItem *figure = fixture.add(nullptr, ItemType::figure);
        figure->setSpaceBefore(0);
        BaseItem *image = fixture.add(figure, ItemType::image);
        static_cast<Image *>(image)->setUrl(QStringLiteral("tall.png"));
        fixture.layout();
        const CanvasPointer &canvas = fixture.canvases.canvasesForProxy(proxyOf(fixture, *image)).front();
        EXPECT_EQ(canvas->page()->managedNumber(), contentBefore ? 1 : 0);
        EXPECT_DOUBLE_EQ(canvas->rectMinY(), contentBefore ? 72 : 72 + ImageProxy::topGap);
        // The figure ends where its image ends and anchors on the image's page.
        EXPECT_EQ(proxyOf(fixture, *figure).layoutInfo.bottom, proxyOf(fixture, *image).layoutInfo.bottom);
        const CanvasList &anchors = fixture.canvases.canvasesForProxy(proxyOf(fixture, *figure));
        ASSERT_EQ(anchors.size(), 1u);
        EXPECT_EQ(anchors.front()->page(), canvas->page());
        EXPECT_EQ(anchors.front()->pageRect().canonical, canvas->pageRect().canonical);
    }
}

// The dual dialogue ends where the column that ends later ends: the later page wins, on the same page
// the lower column; what follows starts there.
TEST(StructureProxiesTest, ADualDialogueEndsBelowItsLaterColumn)
{
    struct Case
    {
        const char *name;
        int leftLines;
        int rightLines;
        bool leftWins;
    };
    // Thirty lines of action leave 25 on the first page. A speech of 30 lines has to run on to the
    // second page while one of 2 ends on the first; speeches of 5 and 2 lines both end on the
    // first, where the lower bottom decides.
    const Case cases[] = {
        {"left on a later page", 30, 2, true},
        {"right on a later page", 2, 30, false},
        {"same page, left lower", 5, 2, true},
        {"same page, right lower", 2, 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(30));
        BaseItem *dual = fixture.add(nullptr, ItemType::dualStatement);
        BaseItem *left = fixture.speech(dual, QStringLiteral("ANN"), linesOfText(c.leftLines));
        BaseItem *right = fixture.speech(dual, QStringLiteral("BOB"), linesOfText(c.rightLines));
        BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
        fixture.layout();
        const Ruler leftEnd = proxyOf(fixture, *left).layoutInfo.bottom;
        const Ruler rightEnd = proxyOf(fixture, *right).layoutInfo.bottom;
        EXPECT_EQ(proxyOf(fixture, *left->firstChild()).layoutInfo.at,
                  proxyOf(fixture, *right->firstChild()).layoutInfo.at) << "side by side";
        // The case name steers this check: the word "later" marks the cases whose columns must end
        // on different pages, so renaming a case can switch it off.
        if (std::string(c.name).find("later") != std::string::npos) {
            EXPECT_NE(leftEnd.page, rightEnd.page);
        }
        const Ruler expected = c.leftWins ? leftEnd : rightEnd;
        EXPECT_EQ(proxyOf(fixture, *dual).layoutInfo.bottom, expected);
        EXPECT_EQ(proxyOf(fixture, *after).layoutInfo.original, expected);
    }
}

// One frame canvas per page the statement reaches, 10 points larger than its content on every side.
TEST(StructureProxiesTest, AStatementOverTwoPagesHasAFramePerPage)
{
    EngineFixture fixture;
    fixture.add(nullptr, ItemType::general, linesOfText(40));
    BaseItem *statement = fixture.speech(nullptr, QStringLiteral("ANN"), linesOfText(30));
    fixture.layout();
    // Slots are indexed by zero-based page number; 40 lines of action and 30 of speech end on the
    // second page. A null rectangle united with another gives the other, so the slots need no
    // starting value.
    std::vector<QRectF> content(2);
    for (BaseItem *child = statement->firstChild(); child; child = child->next()) {
        for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *child)))
            content[std::size_t(canvas->page()->managedNumber())] |= canvas->pageRect().canonical;
    }
    std::vector<QRectF> frames;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForProxy(proxyOf(fixture, *statement))) {
        // The number of frames so far is the page number expected next, so this checks both that
        // no page is skipped or doubled and that the canvases come in page order.
        EXPECT_EQ(canvas->page()->managedNumber(), qint64(frames.size()));
        EXPECT_TRUE(canvas->attributes().empty());
        frames.push_back(canvas->pageRect().canonical);
    }
    ASSERT_EQ(frames.size(), 2u);
    for (std::size_t page = 0; page < 2; ++page)
        EXPECT_EQ(frames[page], content[page].adjusted(-10, -10, 10, 10));
}

// Faults of the item tree are reported and laid out as nothing (or a box); the pass ends, and what
// follows is placed.
TEST(StructureProxiesTest, ACorruptStructureIsReportedAndLaidOutAsItsFallback)
{
    struct Case
    {
        const char *name;
        std::function<void(EngineFixture &)> build;
        QString problem;
    };
    // The inner lambda copies the type because it is called after the outer one has returned.
    const auto empty = [](ItemType type) {
        return [type](EngineFixture &fixture) { fixture.add(nullptr, type); };
    };
    const Case cases[] = {
        {"a scene without children", empty(ItemType::scene), QStringLiteral("A container without children")},
        {"a title page without children", empty(ItemType::titlePage), QStringLiteral("A container without children")},
        {"an act without children", empty(ItemType::act), QStringLiteral("A container without children")},
        {"a statement without children", empty(ItemType::statement), QStringLiteral("A container without children")},
        {"a figure without children", empty(ItemType::figure), QStringLiteral("A container without children")},
        {"a dual dialogue with one column",
         [](EngineFixture &fixture) {
             fixture.speech(fixture.add(nullptr, ItemType::dualStatement), QStringLiteral("ANN"), QStringLiteral("Hi."));
         },
         QStringLiteral("A dual dialogue with one column")},
        {"an image without file name",
         [](EngineFixture &fixture) { fixture.add(fixture.add(nullptr, ItemType::figure), ItemType::image); },
         QStringLiteral("An image without parent, file name or revision")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EngineFixture fixture;
        c.build(fixture);
        BaseItem *after = fixture.add(nullptr, ItemType::general, QStringLiteral("After."));
        fixture.proxies.recreateProxiesAndRebootCanvases();
        const RelayoutSummary summary = fixture.proxies.relayout();
        // Searches the joined list, so further problems reported in the same pass do not fail the
        // case.
        EXPECT_TRUE(summary.problems.join(QLatin1Char('\n')).contains(c.problem)) << summary.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(fixture.pageCount(), 1);
        EXPECT_FALSE(fixture.placesOf(*after).isEmpty());
    }
}

// Unlike the childless containers above, an empty root is no problem: the pass reports nothing,
// still makes a page, and the root ends at the ruler where it began.
TEST(StructureProxiesTest, ARootWithoutChildrenGivesOneEmptyPage)
{
    EngineFixture fixture;
    const RelayoutSummary summary = fixture.layout();
    EXPECT_TRUE(summary.problems.isEmpty());
    EXPECT_EQ(fixture.pageCount(), 1);
    const LayoutInfo &info = fixture.proxies.root()->layoutInfo;
    EXPECT_EQ(info.next, info.original);
}

// A table of contents outside any root (an item not linked into the tree) lays out as an empty table.
TEST(StructureProxiesTest, ATableOfContentsWithoutRootIsReportedAndEmpty)
{
    // The pass over the empty document is needed for its page: the first page of the chain
    // supplies the starting ruler below.
    EngineFixture fixture;
    fixture.layout();
    BaseItem *container = fixture.item(ItemType::tocContainer);
    BaseItem *toc = fixture.item(ItemType::toc);
    TestDocument::append(container, toc);
    // The container hangs in no tree, so the proxy is created and laid out by hand instead of
    // through a pass over the root.
    Proxy *proxy = fixture.proxies.createProxy(*toc);
    ASSERT_TRUE(proxy);
    const Ruler top = fixture.chain().front()->top();
    const LayoutInfo info = proxy->poLayout(top);
    EXPECT_EQ(info.at, top);
    EXPECT_EQ(info.next, top);
    EXPECT_TRUE(fixture.canvases.canvasesForProxy(*proxy).empty());
    EXPECT_TRUE(fixture.proxies.problems().join(QLatin1Char('\n')).contains(QStringLiteral("without root")));
}
