/*
 * Checks the caret rectangle a selection gives for an item whose caret stands beside a child's
 * canvas instead of inside text. The fixture connects a real selection to a layout fixture, text
 * metrics and a stub editor; each case then builds one page by hand and asks for the caret after
 * every change. The order of the steps carries the test: each earlier question must yield no
 * rectangle, so the final answers can come only from the set selection together with the matching
 * canvas.
 */
#include "LayoutTestSupport.h"

#include "Selection/PostActions.h"
#include "Selection/Selection.h"
#include "Selection/SelectionEditor.h"

#include "Layout/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

// Stub editor that names no listeners and no selection objects, so a selection change has nobody
// to notify through it.
class QuietEditor : public SelectionEditor
{
public:
    Revision *revision = nullptr;
    PostActions actions;
    Revision *shownRevision() const override { return revision; }
    bool autoIndenting() const override { return true; }
    void setCurrentTraits(const Traits &) override { }
    std::vector<SelectionListener *> selectionListeners() const override { return {}; }
    PostActions &postActions() override { return actions; }
    SelectionObjects *selectionObjects() const override { return nullptr; }
};

struct ContainerCaretCase
{
    const char *name;
    ItemType container;
    ItemType child;
    // The attribute the child's canvas must carry before the container gets a caret.
    CanvasAttribute attribute;
};

void PrintTo(const ContainerCaretCase &row, std::ostream *out)
{
    *out << row.name;
}

// A figure's caret stands beside its picture, a table of contents' caret beside its table: a 1-point bar
// one point left of the child's canvas at offset 0, one point right of it at any other offset.
class ContainerCarets : public ::testing::TestWithParam<ContainerCaretCase>
{
public:
    ContainerCarets()
    {
        // The stub's revision stays null until this assignment, so it comes before the selection
        // receives the editor.
        editor.revision = layout.document.revision();
        selection.setLayout(&layout, &layout.canvases, &layout.pages, &metrics);
        selection.setEditor(&editor);
    }
    LayoutFixture layout;
    TextMetrics metrics;
    QuietEditor editor;
    // Declared last and therefore destroyed first, before the layout, metrics and editor whose
    // addresses it was given.
    Selection selection;
};

TEST_P(ContainerCarets, StandBesideTheChildCanvas)
{
    const ContainerCaretCase &row = GetParam();
    Page *page = layout.makePages(1).front();
    auto container = layout.proxy(row.container);
    auto child = layout.proxy(row.child);
    BaseItem *item = container->item();
    TestDocument::append(item, child->item());
    // Same rectangle as the later canvas, so the attribute is the only difference between no caret
    // and a caret.
    layout.canvas(child, page, QRectF(100, 200, 50, 40), {CanvasAttribute::background});
    EXPECT_FALSE(selection.caretRect(*item, 0, true).has_value()); // no selection yet
    selection.set(*item, 0, *item, 0);
    EXPECT_FALSE(selection.caretRect(*item, 0, true).has_value()); // no canvas of the right kind
    layout.canvas(child, page, QRectF(100, 200, 50, 40), {row.attribute});
    const std::optional<PageRect> before = selection.caretRect(*item, 0, true);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->page, page);
    // The bar runs from x = 99 to 100 and touches the left edge of the picture; its height is the
    // canvas height, 40.
    EXPECT_EQ(before->canonical, QRectF(99, 200, 1, 40));
    const std::optional<PageRect> after = selection.caretRect(*item, 1, true);
    ASSERT_TRUE(after.has_value());
    // The right edge is 100 + 50 = 150, and one point further puts the bar at 151.
    EXPECT_EQ(after->canonical, QRectF(151, 200, 1, 40));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerCarets,
    ::testing::Values(ContainerCaretCase{"figure", ItemType::figure, ItemType::image, CanvasAttribute::image},
                      ContainerCaretCase{"tableOfContents", ItemType::tocContainer, ItemType::toc, CanvasAttribute::toc}),
    [](const ::testing::TestParamInfo<ContainerCaretCase> &info) { return std::string(info.param.name); });

} // namespace
