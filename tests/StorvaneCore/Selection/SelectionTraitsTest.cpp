/*
 * Checks how character and paragraph traits are read from a selection and written back to it, and
 * how single items delete their selected part. The fixture gives one paragraph a bold run and
 * another an underlined run, so each test can put its ends on, before or across a run boundary.
 * Reading merges the runs into one set of traits; applying changes characters only inside the
 * range but paragraph values on whole items.
 */
#include "SelectionFixture.h"

#include "Selection/SelectionTraits.h"

#include "Model/Text.h"
#include "Services/StringUtilities.h"
#include "Text/AttributedString.h"

#include <gtest/gtest.h>

namespace {

// One general paragraph "boldplain" whose first four letters are bold (Courier New 12), and a second
// paragraph "under over" whose first five characters are underlined.
class TraitsOfASelection : public SelectionFixture
{
public:
    TraitsOfASelection()
    {
        scene = named(QStringLiteral("scene"), nullptr, ItemType::scene);
        named(QStringLiteral("heading"), scene, ItemType::intExt, QStringLiteral("INT. ROOM - DAY"));
        a = named(QStringLiteral("a"), scene, ItemType::general, QStringLiteral("boldplain"));
        b = named(QStringLiteral("b"), scene, ItemType::general, QStringLiteral("under over"));
        MutableAttributedString bold(a->attributedString().value());
        Font plain = bold.attributesAt(0).font.value_or(Font::systemFont(12));
        // Bold is cleared over the whole text before the first four letters get it back, so the
        // boundary at 4 doesn't depend on the paragraph's default font.
        plain.bold = false;
        bold.setFont(plain, bold.wholeRange());
        Font heavy = plain;
        heavy.bold = true;
        bold.setFont(heavy, TextRange{0, 4});
        a->text()->setAttributedString(bold);
        MutableAttributedString underlined(b->attributedString().value());
        underlined.modifyAttributes(TextRange{0, 5},
                                    [](TextAttributes &attributes) { StringUtilities::setUnderline(true, attributes); });
        b->text()->setAttributedString(underlined);
        layout();
    }

    BaseItem *scene, *a, *b;
};

// Offset 4 is the boundary: the run before it is bold, so the caret is bold although the next
// letter is plain. Offset 0 has no run before it and takes the first one. In b the underline
// likewise still counts at 5 and is gone at 6.
TEST_F(TraitsOfASelection, AtACaretTheRunBeforeTheCaretWins)
{
    struct Row
    {
        qsizetype offset;
        bool bold;
    };
    for (const Row row : {Row{0, true}, Row{2, true}, Row{4, true}, Row{5, false}, Row{9, false}}) {
        selection.set(*a, row.offset, *a, row.offset);
        EXPECT_EQ(SelectionTraits::forSelection(selection).bold, row.bold) << row.offset;
    }
    selection.set(*b, 5, *b, 5);
    EXPECT_TRUE(SelectionTraits::forSelection(selection).underlined);
    selection.set(*b, 6, *b, 6);
    EXPECT_FALSE(SelectionTraits::forSelection(selection).underlined);
}

TEST_F(TraitsOfASelection, OverARangeOnlyWhatEveryRunShares)
{
    selection.set(*a, 0, *a, 4);
    EXPECT_TRUE(SelectionTraits::forSelection(selection).bold);
    // The range 2 to 6 crosses the boundary at 4, and one plain run is enough to make bold false.
    selection.set(*a, 2, *a, 6);
    EXPECT_FALSE(SelectionTraits::forSelection(selection).bold);
    selection.set(*b, 0, *b, 5);
    EXPECT_TRUE(SelectionTraits::forSelection(selection).underlined);
    selection.set(*b, 3, *b, 8);
    const Traits partly = SelectionTraits::forSelection(selection);
    EXPECT_FALSE(partly.underlined);
    // Paragraph values come from the item and are unaffected by the mixed runs.
    EXPECT_EQ(partly.alignment, int(b->alignment()));
    EXPECT_EQ(partly.left, b->left());
}

TEST_F(TraitsOfASelection, ForceKeepsTheFaceOfEachRun)
{
    selection.set(*a, 0, *a, 9);
    Traits traits = SelectionTraits::forSelection(selection);
    traits.font.pointSize = 18;
    // The same traits are passed as new and old, so there is no difference between them to act on
    // and force has to carry the change. Over the mixed range the traits read as not bold, yet the
    // first run must stay bold while both take the new size.
    SelectionTraits::apply(traits, selection, traits, true);
    const AttributedString text = a->attributedString().value();
    EXPECT_TRUE(text.attributesAt(1).font->bold);
    EXPECT_FALSE(text.attributesAt(6).font->bold);
    EXPECT_EQ(text.attributesAt(1).font->pointSize, 18);
    EXPECT_EQ(text.attributesAt(6).font->pointSize, 18);
}

// The selection holds a from 5 on and the first two characters of b, so the letters at a:2 and b:3
// keep their font. Spacing and alignment belong to the paragraph and change on both items, however
// little of them is selected.
TEST_F(TraitsOfASelection, AppliedFontAndSpacingReachTheSelectedPartsAndItems)
{
    selection.set(*a, 5, *b, 2);
    const Traits before = SelectionTraits::forSelection(selection);
    Traits traits = before;
    traits.font.family = QStringLiteral("Charter");
    traits.spaceBefore = 24;
    traits.alignment = 2;
    SelectionTraits::apply(traits, selection, before, false);
    EXPECT_NE(a->attributedString()->attributesAt(2).font->family, QStringLiteral("Charter"));
    EXPECT_EQ(a->attributedString()->attributesAt(6).font->family, QStringLiteral("Charter"));
    EXPECT_EQ(b->attributedString()->attributesAt(1).font->family, QStringLiteral("Charter"));
    EXPECT_NE(b->attributedString()->attributesAt(3).font->family, QStringLiteral("Charter"));
    EXPECT_EQ(a->spaceBefore(), 24);
    EXPECT_EQ(b->spaceBefore(), 24);
    EXPECT_EQ(a->alignment(), 2);
    EXPECT_EQ(b->alignment(), 2);
}

TEST_F(TraitsOfASelection, BoldItalicUnderlineOverARange)
{
    // Applying a style at a caret has no characters to change, so the text stays as it is.
    selection.set(*a, 2, *a, 2);
    SelectionTraits::apply(selection, SelectionTraits::CharacterStyle::italic, true);
    EXPECT_FALSE(a->attributedString()->attributesAt(2).font->italic);

    selection.set(*a, 2, *a, 6);
    SelectionTraits::apply(selection, SelectionTraits::CharacterStyle::bold, false);
    const AttributedString text = a->attributedString().value();
    EXPECT_TRUE(text.attributesAt(1).font->bold);
    EXPECT_FALSE(text.attributesAt(2).font->bold);
    SelectionTraits::apply(selection, SelectionTraits::CharacterStyle::underline, true);
    // The end of the range is exclusive: from 2 to 6 the last character changed is the one at 5.
    EXPECT_TRUE(a->attributedString()->attributesAt(5).underlineStyle.has_value());
    EXPECT_FALSE(a->attributedString()->attributesAt(6).underlineStyle.has_value());
}

// The item operations work on the editor's selection through its ItemSelection side.
TEST_F(TraitsOfASelection, ItemOperationsDeleteTheSelectedPart)
{
    // Each call removes only the part in its own item: a keeps "bo", and b loses "und" and keeps
    // the seven characters "er over".
    selection.set(*a, 2, *b, 3);
    a->deleteText(selection, false);
    EXPECT_EQ(a->textString(), QStringLiteral("bo"));
    b->erase(selection, false);
    EXPECT_EQ(b->textString(), QStringLiteral("er over"));

    selection.set(*b, 0, *b, 7);
    b->deleteText(selection, false);
    EXPECT_EQ(b->textString(), QStringLiteral(""));
    // An emptied paragraph that holds the selection's start stays.
    b->destroy(static_cast<const ItemSelection &>(selection));
    EXPECT_FALSE(b->removedFromContext());
    // With the selection moved to a, nothing holds the empty b any longer and the same call
    // removes it.
    selection.set(*a, 1, *a, 1);
    b->destroy(static_cast<const ItemSelection &>(selection));
    EXPECT_TRUE(b->removedFromContext());
}

} // namespace
