/*
 * Checks where traits set through a controller end up: in paragraphs, in the selected characters,
 * or in the current traits that the next typed text takes. Most tests place a caret or range, copy
 * the controller's current traits, change a value or two and set the copy, then read back the
 * items, the selection and the kind of the last undo chunk. The selection decides the outcome, as
 * do the flag for applying to the whole kind and whether the revision shown is an older one. The
 * last test needs no document and checks how differences between traits are worded.
 */
#include "EditingTestSupport.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/EditorTraits.h"
#include "Editor/EditorTyping.h"
#include "Editor/NotchKind.h"
#include "Editor/TraitsDifferenceText.h"
#include "Layout/TraitsApplication.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "Selection/Selection.h"
#include "Selection/SelectionTraits.h"

#include <gtest/gtest.h>

using namespace EditingTestSupport;

namespace {

// Adds to the editing fixture a delegate that logs changes of the traits. Tests that do not look
// at that log open the script directly and leave the delegate null.
class TraitsEditingTest : public EditingFixture
{
protected:
    EditorController &openWithTraitsDelegate()
    {
        EditorController &controller = openScript();
        traitsDelegate = std::make_unique<TraitsDelegate>(QStringLiteral("t"), log);
        controller.delegates().add(*traitsDelegate, true);
        return controller;
    }
    // The delegate is a member of this class and dies before the session, which belongs to the
    // base. It is therefore taken off the controllers here, while both still exist.
    ~TraitsEditingTest() override
    {
        if (traitsDelegate && session)
            for (const auto &controller : session->controllers())
                controller->delegates().remove(*traitsDelegate);
    }

    // The alignment of every general paragraph, in order.
    std::vector<qint64> generalAlignments(EditorController &controller)
    {
        std::vector<qint64> alignments;
        controller.rootItem().forSelfAndEachDescendant([&](BaseItem &item) {
            if (item.type() == ItemType::general)
                alignments.push_back(item.alignment());
        });
        return alignments;
    }

    std::unique_ptr<TraitsDelegate> traitsDelegate;
};

// The caret stands in the second general paragraph, yet the first changes too, while the dialogue
// keeps its alignment. A single undo puts both paragraphs back.
TEST_F(TraitsEditingTest, appliedToAllParagraphsOfTheKindAsOneUndoStep)
{
    EditorController &controller = openWithTraitsDelegate();
    BaseItem &second = nth(controller, ItemType::general, 1);
    caretAt(controller, second, 3);
    ASSERT_EQ(generalAlignments(controller), (std::vector<qint64>{0, 0}));
    Traits centred = controller.currentTraits;
    centred.alignment = 1;
    // Placing the caret may have logged something already; from here on an entry can only come
    // from setting the traits.
    log->clear();
    controller.traits().set(centred, false, true);
    EXPECT_EQ(chunks().lastKind(), NotchKind::structural);
    EXPECT_EQ(generalAlignments(controller), (std::vector<qint64>{1, 1}));
    EXPECT_EQ(nth(controller, ItemType::dialog).alignment(), 0) << "other kinds keep theirs";
    EXPECT_EQ(controller.currentTraits, centred);
    EXPECT_TRUE(log->contains(QStringLiteral("t:traitsChanged")));
    settle();
    controller.undo();
    settle();
    EXPECT_EQ(generalAlignments(controller), (std::vector<qint64>{0, 0}));
}

// Paragraphs of a kind are found by the name of their template item. The first paragraph has lost
// its name, so there is nothing to match and the change stays with it: alignments 1 and 0,
// although the flag asks for all.
TEST_F(TraitsEditingTest, appliedToAllWithoutATemplateItemNameChangesOnlyTheSelection)
{
    EditorController &controller = openWithTraitsDelegate();
    BaseItem &first = nth(controller, ItemType::general, 0);
    first.setTemplateItem(QString());
    settle();
    caretAt(controller, first, 3);
    Traits centred = controller.currentTraits;
    centred.alignment = 1;
    controller.traits().set(centred, false, true);
    EXPECT_EQ(generalAlignments(controller), (std::vector<qint64>{1, 0}));
}

// Alignment and spacing belong to the paragraph and change at once. Bold belongs to characters,
// and a caret selects none, so it waits in the current traits.
TEST_F(TraitsEditingTest, atACaretOnlyTheParagraphValuesChange)
{
    EditorController &controller = openWithTraitsDelegate();
    BaseItem &paragraph = nth(controller, ItemType::general, 0);
    caretAt(controller, paragraph, 3);
    // Read before the change, because the check is that the kind stays the same, whatever it was.
    const NotchKind kindBefore = chunks().lastKind();
    const AttributedString textBefore = *paragraph.attributedString();
    Traits changed = controller.currentTraits;
    changed.spaceBefore = 30;
    changed.alignment = 2;
    changed.bold = true;
    controller.traits().set(changed, false, false);
    EXPECT_EQ(paragraph.spaceBefore(), 30);
    EXPECT_EQ(paragraph.alignment(), 2);
    EXPECT_EQ(paragraph.attributedString()->string(), textBefore.string());
    EXPECT_FALSE(SelectionTraits::forSelection(controller.selection()).bold) << "no character changed";
    EXPECT_EQ(chunks().lastKind(), kindBefore) << "a caret announces no notch";
    EXPECT_EQ(controller.currentTraits, changed);

    // The typed "x" lands at the caret, position 3, so the range from 3 to 4 holds just that
    // character and shows whether it took the waiting bold.
    controller.typing().insert(QStringLiteral("x"));
    selectRange(controller, paragraph, 3, paragraph, 4);
    EXPECT_TRUE(SelectionTraits::forSelection(controller.selection()).bold) << "the next text typed has the new style";
}

// With characters selected, the style goes into the text and is recorded as an insert chunk. The
// second range, from 6 to 9, lies outside the first and shows that the underline did not spread.
TEST_F(TraitsEditingTest, overARangeTheSelectedTextChanges)
{
    EditorController &controller = openWithTraitsDelegate();
    BaseItem &paragraph = nth(controller, ItemType::general, 0);
    selectRange(controller, paragraph, 0, paragraph, 5);
    Traits underlined = controller.currentTraits;
    underlined.underlined = true;
    controller.traits().set(underlined, false, false);
    EXPECT_EQ(chunks().lastKind(), NotchKind::insert);
    EXPECT_TRUE(SelectionTraits::forSelection(controller.selection()).underlined);
    selectRange(controller, paragraph, 6, paragraph, 9);
    EXPECT_FALSE(SelectionTraits::forSelection(controller.selection()).underlined);
}

// Uses the overload that names one character style, whose last argument switches that style on or
// off. At a caret it changes the current traits and tells the delegate; over a range it changes
// the text.
TEST_F(TraitsEditingTest, boldItalicAndUnderline)
{
    EditorController &controller = openWithTraitsDelegate();
    BaseItem &paragraph = nth(controller, ItemType::general, 0);

    caretAt(controller, paragraph, 3);
    const AttributedString textBefore = *paragraph.attributedString();
    Traits bold = controller.currentTraits;
    bold.bold = true;
    log->clear();
    controller.traits().set(bold, SelectionTraits::CharacterStyle::bold, true);
    EXPECT_EQ(controller.currentTraits, bold);
    EXPECT_TRUE(log->contains(QStringLiteral("t:traitsChanged")));
    EXPECT_EQ(*paragraph.attributedString(), textBefore) << "a caret changes no text";

    selectRange(controller, paragraph, 0, paragraph, 5);
    Traits italic = controller.currentTraits;
    italic.italic = true;
    controller.traits().set(italic, SelectionTraits::CharacterStyle::italic, true);
    EXPECT_TRUE(SelectionTraits::forSelection(controller.selection()).italic);
    EXPECT_EQ(chunks().lastKind(), NotchKind::insert);
    // The flag is now false, and the selected range loses its italic again.
    controller.traits().set(controller.currentTraits, SelectionTraits::CharacterStyle::italic, false);
    EXPECT_FALSE(SelectionTraits::forSelection(controller.selection()).italic);
}

// The default traits are those of the paragraph at the caret, here the dialogue. Updating from the
// template goes by the item passed in instead, so the current traits become those of the cue while
// the caret stays in the dialogue.
TEST_F(TraitsEditingTest, theStyleOfTheTemplate)
{
    EditorController &controller = openScript();
    BaseItem &dialogue = nth(controller, ItemType::dialog);
    BaseItem &cue = nth(controller, ItemType::persona);
    caretAt(controller, dialogue, 2);
    EXPECT_EQ(controller.traits().defaultTraits(), preferredTraits(dialogue));
    controller.traits().updateTraitsFromTemplate(cue);
    EXPECT_EQ(controller.currentTraits, preferredTraits(cue));
    EXPECT_NE(preferredTraits(cue), preferredTraits(dialogue)) << "the check tells the two apart";
}

// Tries all three ways of setting traits: for the whole kind, for the selection and for one
// character style. The revision shown has a successor, so none may alter the paragraph, its
// characters or the current traits.
TEST_F(TraitsEditingTest, noTraitsChangeInAnOlderRevision)
{
    EditorController &controller = openScript(kitchenScene(), QStringLiteral("Screenplay"), {}, 1);
    ASSERT_TRUE(controller.revision().next());
    BaseItem &paragraph = nth(controller, ItemType::general, 0);
    selectRange(controller, paragraph, 0, paragraph, 5);
    const Traits before = controller.currentTraits;
    Traits centred = before;
    centred.alignment = 1;
    centred.bold = true;
    controller.traits().set(centred, false, true);
    controller.traits().set(centred, false, false);
    controller.traits().set(centred, SelectionTraits::CharacterStyle::bold, true);
    EXPECT_EQ(paragraph.alignment(), 0);
    EXPECT_EQ(controller.currentTraits, before);
    EXPECT_FALSE(SelectionTraits::forSelection(controller.selection()).bold);
}

// The wording has a fixed order, and every label brings its own blank, so the text ends with one.
TEST(TraitsDifferenceTextTest, labelsTheDifferingPartsInOrder)
{
    TraitsDifference fontAndColour;
    fontAndColour.font = true;
    fontAndColour.color = true;
    EXPECT_EQ(description(fontAndColour), QStringLiteral("Differences in: Font Color "));

    // The two traits are equal; it is the last argument that makes every labelled part count as
    // different.
    TraitsDifference all = TraitsDifference::between(Traits(), Traits(), true);
    EXPECT_EQ(description(all), QStringLiteral("Differences in: Underlined Font Alignment Spacing Color SpaceBefore "
                                                "SpaceAfter "));
    // A difference in font size alone has no label, which leaves the bare introduction.
    TraitsDifference sizeOnly;
    sizeOnly.onlyFontSize = true;
    EXPECT_EQ(description(sizeOnly), QStringLiteral("Differences in: "));
}

} // namespace
