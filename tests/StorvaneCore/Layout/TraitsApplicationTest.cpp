/*
 * Checks how layout traits and default geometry move between items, texts and template items, all
 * through static calls on LayoutTraits. Default geometry is read per kind, dual-dialogue column
 * and paper width, then traits are written to a text, an item, a whole subtree or a template item,
 * and the results are read back. Template items outlive a single test document, so a test that
 * alters them must first build a restorer, whose destructor puts the old values back. The free
 * helpers build dual dialogues and read attributed text; the fixture supplies a fresh document for
 * each test.
 */
#include "Layout/LayoutDocumentServices.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/Geometry.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Templates/DocumentTemplate.h"
#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

namespace {

// A dual dialogue appended to the root: two statements, each with an item of the kind.
std::pair<BaseItem *, BaseItem *> dualColumns(TestDocument &document, ItemType type)
{
        BaseItem *dual = document.item(ItemType::dualStatement);
        TestDocument::append(document.root(), dual);
        std::pair<BaseItem *, BaseItem *> columns;
        // Walks pointers to the two members of the pair, so each pass fills one of them. The order
        // of appending decides the column: the first statement becomes column 0 and the second
        // column 1, which the geometry cases rely on.
        for (BaseItem **column : {&columns.first, &columns.second}) {
            BaseItem *statement = document.item(ItemType::statement);
            TestDocument::append(dual, statement);
            *column = document.item(type, QStringLiteral("x"));
            // The item must hang under its statement, and that under the dual dialogue, since the
            // column is found from the parents and not stored on the item here.
            TestDocument::append(statement, *column);
        }
        return columns;
}

// The template items are shared by every test document: what a test changes in them is put back.
class TemplateItemsRestorer
{
public:
    // Must be built before the first change to a template item, because the values found at this
    // moment are the ones that come back.
    explicit TemplateItemsRestorer(TestDocument &document)
    {
        // Keeps the shared pointer together with a copy of the value. The pointer keeps the item
        // alive and names the place to write back to.
        for (const std::shared_ptr<TemplateItem> &item : documentTemplate(document.context()).items)
            m_saved.append({item, *item});
    }
    ~TemplateItemsRestorer()
    {
        // Assigns the saved value into the existing object instead of swapping the pointer, so
        // everyone who holds the same template item sees the restored fields. This also runs when
        // a failed ASSERT leaves the test early.
        for (auto &[item, saved] : m_saved)
            *item = saved;
    }

private:
    QList<std::pair<std::shared_ptr<TemplateItem>, TemplateItem>> m_saved;
};

// Empties the left and right indents of every template item, so that defaults have to come from
// elsewhere. The change reaches beyond this document: call it only while a TemplateItemsRestorer
// is alive.
void clearTemplateIndents(TestDocument &document)
{
    for (const std::shared_ptr<TemplateItem> &item : documentTemplate(document.context()).items) {
        item->left.reset();
        item->right.reset();
    }
}

// The layout services are handed to the document at construction, unlike in a document built with
// its default arguments.
class TraitsApplicationTest : public ::testing::Test
{
protected:
    TestDocument document{QStringLiteral("Screenplay"), std::make_shared<LayoutDocumentServices>()};
};

// Gives an empty string when the text holds none. The item itself must have a text, as the pointer
// is dereferenced unchecked; containers such as scenes don't qualify.
AttributedString textOf(const BaseItem &item)
{
    return item.text()->attributedString().value_or(AttributedString());
}

} // namespace

// A plain TEST under a suite name of its own, because each case builds its own document and
// googletest doesn't allow TEST and TEST_F to share a suite name.
TEST(TraitsApplication, DefaultGeometryByKindColumnAndPaperWidth)
{
    const struct
    {
        const char *name;
        ItemType type;
        int column; // -1 outside a dual dialogue
        float paperWidth;
        // When false, the template's indents are cleared first. For a cue outside a dual dialogue
        // this moves the right margin from 90 to 72, while the left stays at 252.
        bool templateIndents;
        // Margins are in points, with the right one measured from the right paper edge. A cue in
        // column 1 ends at 612 - 72 = 540; on paper 500 wide its margin turns to -40, and 500 + 40
        // is again 540. Negative margins are therefore expected values. Column 0 shifts alike: 297
        // - 112 = 185.
        double left;
        double right;
    } cases[] = {
        {"CueColumn1", ItemType::persona, 1, 612, true, 403.2, 72},
        {"CueColumn1Narrow", ItemType::persona, 1, 500, true, 403.2, -40},
        {"CueColumn0", ItemType::persona, 0, 612, true, 189, 297},
        {"CueColumn0Narrow", ItemType::persona, 0, 500, true, 189, 185},
        {"CueOutsideWithoutTemplateIndents", ItemType::persona, -1, 612, false, 252, 72},
        {"CueOutsideWithTemplateIndents", ItemType::persona, -1, 612, true, 252, 90},
        {"DialogueColumn0", ItemType::dialog, 0, 612, true, 108, 297},
        {"DialogueColumn0Narrow", ItemType::dialog, 0, 500, true, 108, 185},
        {"DialogueColumn1", ItemType::dialog, 1, 500, true, 333, 72},
        {"DialogueOutside", ItemType::dialog, -1, 500, false, 180, 180},
        {"ParentheticalColumn0", ItemType::parenthetical, 0, 500, true, 126, 315},
        {"ParentheticalColumn1", ItemType::parenthetical, 1, 612, true, 360, 72},
        {"ParentheticalOutside", ItemType::parenthetical, -1, 612, false, 216, 72},
        {"ParentheticalOutsideWithTemplateIndents", ItemType::parenthetical, -1, 612, true, 216, 216},
        {"GeneralWithoutTemplateIndents", ItemType::general, -1, 500, false, 108, 108},
        {"GeneralWithTemplateIndents", ItemType::general, -1, 612, true, 108, 72},
    };
    for (const auto &c : cases) {
        // A new document per case keeps the paper width of one case out of the next.
        TestDocument document{QStringLiteral("Screenplay"), std::make_shared<LayoutDocumentServices>()};
        // Declared after the document, so it is destroyed first, at the end of each pass. The next
        // case then starts with the template's indents in place again.
        const TemplateItemsRestorer restorer(document);
        document.revision()->geometry()->setPaperWidth(c.paperWidth);
        if (!c.templateIndents)
            clearTemplateIndents(document);
        BaseItem *item = nullptr;
        if (c.column < 0) {
            item = document.item(c.type, QStringLiteral("x"));
            TestDocument::append(document.root(), item);
        } else {
            const auto columns = dualColumns(document, c.type);
            item = c.column == 0 ? columns.first : columns.second;
        }
        // Reads the defaults without writing them to the item, so the item's own margins play no
        // part in the comparison.
        const ItemGeometry geometry = LayoutTraits::defaults(*item);
        EXPECT_DOUBLE_EQ(geometry.left, c.left) << c.name;
        EXPECT_DOUBLE_EQ(geometry.right, c.right) << c.name;
    }
}

// The item's kind is general in both halves; only the template item's name differs. That shows the
// name, when it is found, decides spacing, alignment and indent.
TEST_F(TraitsApplicationTest, DefaultGeometryTakesSpacingAndAlignmentFromTheTemplateItem)
{
    BaseItem *transition = document.item(ItemType::general, QStringLiteral("CUT TO:"));
    transition->setTemplateItem(QStringLiteral("Transition"));
    const ItemGeometry geometry = LayoutTraits::defaults(*transition);
    EXPECT_EQ(geometry.alignment, 2);
    EXPECT_EQ(geometry.spaceBefore, 12);
    // The indent is 5.5 inches at 72 points to the inch, thus 396 points.
    EXPECT_DOUBLE_EQ(geometry.left, 5.5 * 72);

    BaseItem *unstyled = document.item(ItemType::general, QStringLiteral("x"));
    unstyled->setTemplateItem(QStringLiteral("No such item"));
    EXPECT_EQ(LayoutTraits::defaults(*unstyled).spaceBefore, 12) << "the first item styling the kind";
}

// Covers the two inputs that must be left alone, an empty text and a null pointer, and then the
// mapping from an item's alignment and spacing indices to a paragraph style.
TEST_F(TraitsApplicationTest, ParagraphStyleOfAText)
{
    BaseItem *empty = document.item(ItemType::general, QString());
    // A non-default alignment, so that a style written to the empty text would show up as a
    // difference.
    empty->setAlignment(2);
    const AttributedString before = textOf(*empty);
    LayoutTraits::apply(empty->text());
    EXPECT_EQ(textOf(*empty), before);
    LayoutTraits::apply(nullptr);

    // Spacing indices 0 to 3 stand for 0, 2, 5 and 10 points of line spacing. Index 7 is above the
    // range and -1 below it, so both ends are tried.
    const struct
    {
        qint64 alignment;
        qint64 spacing;
        TextAlignment expectedAlignment;
        double expectedSpacing;
    } cases[] = {
        {0, 0, TextAlignment::Left, 0}, {1, 1, TextAlignment::Center, 2}, {2, 2, TextAlignment::Right, 5},
        {3, 3, TextAlignment::Justified, 10}, {7, -1, TextAlignment::Left, 0}, // damaged indices count as 0
    };
    for (const auto &c : cases) {
        BaseItem *item = document.item(ItemType::general, QStringLiteral("Some text"));
        item->setAlignment(c.alignment);
        item->setSpacing(c.spacing);
        LayoutTraits::apply(item->text());
        const AttributedString text = textOf(*item);
        // One run means the style covers the whole text without splitting it. The check also has
        // to hold before the attributes at position 0 can speak for all characters.
        ASSERT_EQ(text.runCount(), 1) << c.alignment;
        const std::optional<ParagraphStyle> style = text.attributesAt(0).paragraphStyle;
        ASSERT_TRUE(style);
        EXPECT_EQ(style->alignment, c.expectedAlignment) << c.alignment;
        EXPECT_EQ(style->lineSpacing, c.expectedSpacing) << c.spacing;
    }
}

// The difference is taken between the two sets of traits, not between the wanted traits and the
// item. A value the item holds on its own thus survives unless the traits disagree or force is
// set.
TEST_F(TraitsApplicationTest, ApplyWritesOnlyWhatDiffersAndForceWritesAll)
{
    Traits current;
    current.font = Font{QStringLiteral("Courier New"), 12};
    current.spaceBefore = 12;
    current.alignment = 1;

    Traits wanted = current;
    wanted.underlined = true;
    wanted.spaceAfter = 6;

    BaseItem *item = document.item(ItemType::general, QStringLiteral("Hello"));
    // Values that match neither set of traits, so any write to them is visible. Both sets hold 12
    // and 1 here, hence 99 and 3 must stay after the first call.
    item->setSpaceBefore(99);
    item->setAlignment(3);
    LayoutTraits::apply(wanted, *item, current, false);
    EXPECT_EQ(item->spaceBefore(), 99) << "equal in both traits: not written";
    EXPECT_EQ(item->alignment(), 3);
    EXPECT_EQ(item->spaceAfter(), 6);
    EXPECT_EQ(textOf(*item).attributesAt(0).underlineStyle, UnderlineStyle::Single);

    // The same traits again, now forced: the equal fields are written too, and 99 becomes 12 and 3
    // becomes 1.
    LayoutTraits::apply(wanted, *item, current, true);
    EXPECT_EQ(item->spaceBefore(), 12);
    EXPECT_EQ(item->alignment(), 1);
    EXPECT_EQ(textOf(*item).attributesAt(0).font, wanted.font);
    EXPECT_EQ(textOf(*item).attributesAt(0).paragraphStyle->alignment, TextAlignment::Center);

    // Only the point size differs, 14 against 12. The font then counts as changed, with
    // onlyFontSize telling a size change from a change of family.
    const TraitsDifference sizeOnly = [&] {
        Traits bigger = current;
        bigger.font.pointSize = 14;
        return TraitsDifference::between(bigger, current, false);
    }();
    EXPECT_TRUE(sizeOnly.font && sizeOnly.onlyFontSize);
    EXPECT_FALSE(sizeOnly.alignment || sizeOnly.spaceBefore || sizeOnly.color || sizeOnly.underlined);
}

// The scene itself carries the matching template name but has no text, so it must be passed over
// while its paragraphs are still reached.
TEST_F(TraitsApplicationTest, ApplyToManyVisitsTheSubtreeAndSkipsItemsWithoutText)
{
    BaseItem *scene = document.scene(QStringLiteral("INT. HALL - DAY"), {QStringLiteral("One"), QStringLiteral("Two")});
    BaseItem *other = document.item(ItemType::general, QStringLiteral("Elsewhere"));
    TestDocument::append(document.root(), other);
    scene->setTemplateItem(QStringLiteral("General")); // a container without text
    // Taken before the call, to prove that the container's own spacing isn't touched.
    const double sceneSpace = scene->spaceBefore();

    Traits traits;
    traits.font = Font{QStringLiteral("Courier New"), 14};
    traits.spaceBefore = 30;
    traits.left = 0;
    traits.right = 50;
    traits.alignment = 2;
    LayoutTraits::applyToMany(traits, *scene, QStringLiteral("General"));

    const double leftBefore = scene->firstChild()->next()->left();
    int changed = 0;
    for (BaseItem *child = scene->firstChild(); child; child = child->next()) {
        if (child->templateItem() != QLatin1String("General"))
            continue;
        ++changed;
        EXPECT_EQ(child->spaceBefore(), 30);
        EXPECT_EQ(child->right(), 50);
        EXPECT_EQ(child->left(), leftBefore) << "a zero indent is not written";
        EXPECT_EQ(child->alignment(), 2);
        EXPECT_EQ(textOf(*child).attributesAt(0).font, traits.font);
    }
    // Guards against a loop that skips everything and passes without a check. The heading is
    // styled by another template item, which leaves the two paragraphs.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(scene->spaceBefore(), sceneSpace);
    EXPECT_NE(other->spaceBefore(), 30) << "outside the subtree";
}

// Turning a cue into a cue (the toolbar's paragraph-kind pop-up) restyles every cue of the script: those
// of a dual dialogue take the font and spacing but keep their columns, else both names stand on one spot.
TEST_F(TraitsApplicationTest, ApplyToManyKeepsTheColumnsOfADualDialogue)
{
    const QString cueKind = QStringLiteral("Character");
    BaseItem *single = document.item(ItemType::persona, QStringLiteral("ADAM"));
    TestDocument::append(document.root(), single);
    const auto [first, second] = dualColumns(document, ItemType::persona);
    // The template name is set first, as the default geometry depends on it. Afterwards each cue
    // stands at the margins that the columns are compared with later.
    for (BaseItem *cue : {single, first, second}) {
        cue->setTemplateItem(cueKind);
        LayoutTraits::applyDefaultGeometry(*cue);
    }
    const ItemGeometry firstColumn = LayoutTraits::defaults(*first);
    const ItemGeometry secondColumn = LayoutTraits::defaults(*second);
    // If both columns began at the same place, the checks below couldn't tell a kept column from a
    // lost one, so the test stops here.
    ASSERT_LE(firstColumn.left + 1, secondColumn.left);

    Traits traits;
    traits.font = Font{QStringLiteral("Courier New"), 13};
    traits.spaceBefore = 18;
    // Indents that fit neither column. The single cue must take them, and the two in the dual
    // dialogue must not.
    traits.left = 250;
    traits.right = 90;
    LayoutTraits::applyToMany(traits, *document.root(), cueKind);

    EXPECT_EQ(single->left(), 250);
    EXPECT_EQ(single->right(), 90);
    const struct
    {
        const char *name;
        BaseItem *cue;
        ItemGeometry column;
    } columns[] = {{"first column", first, firstColumn}, {"second column", second, secondColumn}};
    for (const auto &c : columns) {
        EXPECT_DOUBLE_EQ(c.cue->left(), c.column.left) << c.name;
        EXPECT_DOUBLE_EQ(c.cue->right(), c.column.right) << c.name;
        EXPECT_EQ(c.cue->spaceBefore(), 18) << c.name;
        EXPECT_EQ(textOf(*c.cue).attributesAt(0).font, traits.font) << c.name;
    }
}

// Follows the cache through one round: reading the preferred traits fills it, writing to the
// template item empties it, and the next read gives the new values.
TEST_F(TraitsApplicationTest, WritingIntoATemplateItemClearsItsCache)
{
    const std::shared_ptr<TemplateItem> general = documentTemplate(document.context()).findItemByNameOrExtends(QStringLiteral("General"));
    ASSERT_TRUE(general);
    // Restores by assigning to the same objects, so the pointer found above stays valid
    // throughout.
    const TemplateItemsRestorer restorer(document);
    BaseItem *item = document.item(ItemType::general, QStringLiteral("x"));
    const Traits before = preferredTraits(*item);
    ASSERT_TRUE(general->cachedTraits);
    EXPECT_EQ(*general->cachedTraits, before);

    Traits changed = before;
    changed.bold = true;
    changed.underlined = true;
    changed.alignment = 3;
    changed.font.pointSize = 14;
    // The indents and the spacing are taken from the item, not from the traits, which still carry
    // the old indents.
    item->setLeft(144);
    item->setRight(36);
    item->setSpacing(2);
    LayoutTraits::to(changed, *general, *item);
    EXPECT_FALSE(general->cachedTraits);
    EXPECT_EQ(general->styles, (QStringList{QStringLiteral("bold"), QStringLiteral("underlined")}));
    EXPECT_EQ(general->alignment, QStringLiteral("justified"));
    // Template items keep indents in inches: 144 / 72 = 2 and 36 / 72 = 0.5. Alignment and styles
    // are likewise stored as words, not as the indices and flags of the traits.
    EXPECT_EQ(general->left, 2.0f);
    EXPECT_EQ(general->right, 0.5f);
    EXPECT_EQ(general->spacing, 2);
    EXPECT_EQ(general->fontSize, 14.0f);
    EXPECT_EQ(general->font, QStringLiteral("Courier New"));

    // Had the cache survived the write, this read could still give the old traits. The left indent
    // comes back in points, 2 × 72 = 144.
    const Traits after = preferredTraits(*item);
    EXPECT_TRUE(after.bold);
    EXPECT_EQ(after.font.pointSize, 14);
    EXPECT_EQ(after.left, 144);
}
