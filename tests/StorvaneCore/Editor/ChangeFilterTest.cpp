/*
 * Runs ChangeFilter over a small script tree and checks which sets and flags come out for given
 * inserted, updated and deleted objects. The fixture builds the tree and gives its objects short
 * names; classify() resets the filter, runs it and prints the result as one line, so a test
 * compares a single string. Objects a test makes itself go into the same name table when they are
 * expected in a set. GoogleTest builds a new fixture for each test, so filter state can carry over
 * only between calls inside one test.
 */
#include "Editor/ChangeFilter.h"

#include "StorvaneCore/support/TestDocument.h"

#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Geometry.h"
#include "Model/Note.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A small script: a scene with a heading and a paragraph, a dialogue block, and a second scene.
class ChangeFilterTest : public ::testing::Test
{
protected:
    // The order of the add() calls is the sibling order in the tree, and the expected strings
    // depend on it: inserting paragraph, for example, also reaches statement, which was appended
    // after it, but not heading.
    ChangeFilterTest()
    {
        scene = add(document.root(), ItemType::scene, QStringLiteral("scene"));
        heading = add(scene, ItemType::intExt, QStringLiteral("heading"), QStringLiteral("INT. ROOM"));
        paragraph = add(scene, ItemType::general, QStringLiteral("paragraph"), QStringLiteral("Hello."));
        statement = add(scene, ItemType::statement, QStringLiteral("statement"));
        cue = add(statement, ItemType::persona, QStringLiteral("cue"), QStringLiteral("JOHN"));
        speech = add(statement, ItemType::dialog, QStringLiteral("speech"), QStringLiteral("Hi."));
        scene2 = add(document.root(), ItemType::scene, QStringLiteral("scene2"));
        // Created without add(), so it has no parent and stands for a detached item; that is why
        // its name is entered by hand.
        loose = document.item(ItemType::general, QStringLiteral("Loose"));
        names.insert(loose, QStringLiteral("loose"));
    }

    // Creates an item, appends it as the last child of parent and names it. Without a text
    // argument, std::nullopt is handed on, as for the scenes and the dialogue block.
    BaseItem *add(BaseItem *parent, ItemType type, const QString &name, const std::optional<QString> &text = std::nullopt)
    {
        BaseItem *made = document.item(type, text);
        TestDocument::append(parent, made);
        names.insert(made, name);
        return made;
    }
    // The static_cast is unchecked, so T must be the class that belongs to entity or a base of it.
    // Tests that need no members of the class use ManagedObject.
    template<class T>
    T *make(const QString &entity, const QString &name)
    {
        auto *made = static_cast<T *>(newRevisionable(document.context(), document.revision(), entity));
        names.insert(made, name);
        return made;
    }

    // The filter's result as one line: each non-empty set with its members, then the raised flags.
    QString classify(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                     const std::vector<ManagedObject *> &deleted, const ChangeFilter::ChangedKeys &changes = {})
    {
        // Has to come before each filter() call, or the sets and flags of an earlier classify() in
        // the same test would show up in this result.
        filter.prepareFilters();
        filter.filter(inserted, updated, deleted, changes);
        QStringList parts;
        // Members are printed in the order the container yields them, so the expected strings pin
        // that order as well as the content. An object missing from names prints as "?" and makes
        // the comparison fail instead of going unnoticed.
        const auto set = [&](const char *label, const auto &members) {
            QStringList named;
            for (const auto *member : members)
                named << names.value(member, QStringLiteral("?"));
            if (!named.isEmpty())
                parts << QStringLiteral("%1[%2]").arg(QLatin1String(label), named.join(' '));
        };
        set("spell", filter.toSpell);
        set("create", filter.creations);
        set("update", filter.updates);
        set("delete", filter.deletions);
        set("chars", filter.interestingCharakters);
        set("personas", filter.interestingPersonas);
        set("headings", filter.updatedIntExts);
        set("statements", filter.updatedStatements);
        set("cards", filter.modifiedCards);
        set("media", filter.modifiedMedia);
        set("pages", filter.modifiedPages);
        // The flags follow the sets in this fixed order, whichever was raised first, so a revision
        // change can read "more whole repaint". With no set filled and no flag raised the result
        // is an empty string.
        if (filter.destroyedRevision)
            parts << QStringLiteral("destroyed");
        if (filter.insertedPersonas)
            parts << QStringLiteral("insertedPersonas");
        if (filter.changedGeometry)
            parts << QStringLiteral("geometry");
        if (filter.rebuildMoreSize)
            parts << QStringLiteral("more");
        if (filter.redisplayWholeDoc)
            parts << QStringLiteral("whole");
        if (filter.repaintEverything)
            parts << QStringLiteral("repaint");
        return parts.join(' ');
    }

    // Declared before filter, so it is destroyed after it and outlives the pointers the filter's
    // sets hold.
    TestDocument document;
    ChangeFilter filter;
    // Keyed by address, so objects of different classes share one table. A lookup works only if
    // the pointer has the same address through the type it was inserted with and the type of the
    // set it is read from.
    QHash<const void *, QString> names;
    BaseItem *scene, *heading, *paragraph, *statement, *cue, *speech, *scene2, *loose;
};

TEST_F(ChangeFilterTest, insertedItemsGetProxiesForThemAndTheSiblingsAfterThem)
{
    // The siblings after paragraph, with the children of statement, appear in create alone; only
    // the inserted item itself is spell-checked and updated.
    EXPECT_EQ(classify({paragraph}, {}, {}),
              "spell[paragraph] create[paragraph statement cue speech] update[paragraph]");
}

// Items inserted together book each of them and every sibling after them once, whatever the order of
// the insertions, and a sibling booked alone (through its text) does not stand for those after it.
TEST_F(ChangeFilterTest, insertedSiblingsAreBookedOnceInAnyOrder)
{
    // Looks at creations alone, in their order, since the cases differ in who books an item first.
    const auto created = [this](const std::vector<ManagedObject *> &inserted) {
        filter.prepareFilters();
        filter.filter(inserted, {}, {}, {});
        QStringList named;
        for (const BaseItem *member : filter.creations)
            named << names.value(member, QStringLiteral("?"));
        return named.join(' ');
    };
    // In the third case the text books paragraph alone; heading then adds itself, skips paragraph
    // and still goes on to statement, cue and speech. In the fifth, heading brings in paragraph,
    // statement and cue but not speech, already booked, so scene has only itself left to add.
    const struct
    {
        const char *name;
        std::vector<ManagedObject *> inserted;
        const char *expected;
    } cases[] = {
        {"first sibling first", {heading, paragraph}, "heading paragraph statement cue speech"},
        {"later sibling first", {paragraph, heading}, "paragraph statement cue speech heading"},
        {"a sibling's text first", {paragraph->text(), heading}, "paragraph heading statement cue speech"},
        {"a speech's text, then its cue", {speech->text(), cue}, "speech cue"},
        {"scenes and what they hold", {speech, scene2, heading, scene, cue, statement},
         "speech scene2 heading paragraph statement cue scene"},
        {"the same item twice", {paragraph, paragraph}, "paragraph statement cue speech"},
    };
    for (const auto &test : cases)
        EXPECT_EQ(created(test.inserted), QString::fromLatin1(test.expected)) << test.name;
}

TEST_F(ChangeFilterTest, aChangedTextReachesItsItemTheCueAndTheDialogueBlock)
{
    // The block is listed under statements but not under create or update, so only the item that
    // owns the text is relinked. The personas set is filled for a cue's text, not for a speech's.
    EXPECT_EQ(classify({}, {cue->text()}, {}),
              "spell[cue] create[cue] update[cue] personas[cue] statements[statement]");
    EXPECT_EQ(classify({}, {heading->text()}, {}), "spell[heading] create[heading] update[heading] headings[heading]");
    EXPECT_EQ(classify({}, {speech->text()}, {}),
              "spell[speech] create[speech] update[speech] statements[statement]");
}

TEST_F(ChangeFilterTest, aTextOfADetachedItemAlsoDropsItsProxy)
{
    // The deletion comes on top of the other bookings: loose is in create and delete at once.
    EXPECT_EQ(classify({}, {loose->text()}, {}), "spell[loose] create[loose] update[loose] delete[loose]");
}

TEST_F(ChangeFilterTest, aTextWithoutParentAddsNothing)
{
    Text *orphan = newText(document.context(), document.revision());
    EXPECT_EQ(classify({orphan}, {orphan}, {}), "");
}

TEST_F(ChangeFilterTest, updatedItemsAreRelinkedWhenAttachedAndDroppedWhenNot)
{
    // Unlike an insertion, an update adds nothing to spell. A detached item lands in delete alone,
    // and deleting a block takes its children along.
    EXPECT_EQ(classify({}, {scene2}, {}), "create[scene2] update[scene2]");
    EXPECT_EQ(classify({}, {loose}, {}), "delete[loose]");
    EXPECT_EQ(classify({}, {}, {statement}), "delete[statement cue speech]");
}

// A container updated in any key, its list of children alone among them, relinks everything below it:
// a paragraph that came or left between two speeches changes whether the cue after it continues the
// speaker before.
TEST_F(ChangeFilterTest, anUpdatedContainerRelinksEverythingBelowIt)
{
    const struct
    {
        const char *name;
        QStringList keys;
    } cases[] = {
        {"children", {QStringLiteral("children")}},
        {"children gathered twice", {QStringLiteral("children"), QStringLiteral("children")}},
        {"children and another key", {QStringLiteral("children"), QStringLiteral("next")}},
        {"another key", {QStringLiteral("next")}},
        {"keys not known", {}},
    };
    for (const auto &test : cases) {
        ChangeFilter::ChangedKeys changes;
        // The last case leaves scene out of the changes altogether instead of entering an empty
        // list.
        if (!test.keys.isEmpty())
            changes.insert(scene, test.keys);
        // The expected line is the same for each case because the keys make no difference here.
        // scene2 is absent: an update reaches down to the children, not on to later siblings as an
        // insertion does.
        EXPECT_EQ(classify({}, {scene}, {}, changes),
                  QStringLiteral("create[scene heading paragraph statement cue speech] update[scene heading paragraph statement cue speech]"))
            << test.name;
    }
}

TEST_F(ChangeFilterTest, anUpdatedCueOrBlockNamesItsDialogueBlock)
{
    // An update of the cue itself does not put it in personas, as a change of its text does.
    // Inserting it raises insertedPersonas, names no block, and creates speech again as the
    // sibling after it.
    EXPECT_EQ(classify({}, {cue}, {}), "create[cue] update[cue] statements[statement]");
    EXPECT_EQ(classify({}, {statement}, {}),
              "create[statement cue speech] update[statement cue speech] statements[statement]");
    EXPECT_EQ(classify({cue}, {}, {}), "spell[cue] create[cue speech] update[cue] insertedPersonas");
}

TEST_F(ChangeFilterTest, anUpdatedNoteRelinksItsItemAlone)
{
    Note *note = newNote(document.context(), document.revision());
    note->setItem(scene);
    // The scene is in update but not in create, and its children are left out, unlike when the
    // scene itself is updated.
    EXPECT_EQ(classify({}, {note}, {}), "update[scene]");
}

TEST_F(ChangeFilterTest, charactersCountWhenMadeDeletedOrRenamed)
{
    auto *john = make<Charakter>(QStringLiteral("Charakter"), QStringLiteral("john"));
    EXPECT_EQ(classify({john}, {}, {}), "chars[john]");
    EXPECT_EQ(classify({}, {}, {john}), "chars[john]");
    // For an update the changed keys decide: "name" counts, "actor" leaves the result empty.
    // Insertion and deletion need no keys.
    EXPECT_EQ(classify({}, {john}, {}, {{john, {QStringLiteral("name")}}}), "chars[john]");
    EXPECT_EQ(classify({}, {john}, {}, {{john, {QStringLiteral("actor")}}}), "");
}

TEST_F(ChangeFilterTest, pagesCardsAndMediaAreCollected)
{
    Page *page = newPage(document.context(), document.revision());
    names.insert(page, QStringLiteral("page"));
    auto *card = make<ManagedObject>(QStringLiteral("Card"), QStringLiteral("card"));
    auto *media = make<ManagedObject>(QStringLiteral("Media"), QStringLiteral("media"));
    // Each kind arrives by a different route, one inserted, one updated and one deleted. The
    // output follows the label order in classify(), not the order of the arguments.
    EXPECT_EQ(classify({card}, {page}, {media}), "cards[card] media[media] pages[page]");
}

TEST_F(ChangeFilterTest, headersFootersAndRevisionsRedisplayTheWholeDocument)
{
    auto *header = make<ManagedObject>(QStringLiteral("PageHeader"), QStringLiteral("header"));
    auto *footer = make<ManagedObject>(QStringLiteral("PageFooter"), QStringLiteral("footer"));
    EXPECT_EQ(classify({}, {header}, {}), "whole");
    EXPECT_EQ(classify({}, {}, {footer}), "whole");
}

TEST_F(ChangeFilterTest, revisionRules)
{
    Revision *revision = document.revision();
    const QString members = QStringLiteral("revisionables");
    // Only member objects gained or lost: no repaint, though every page is redisplayed.
    EXPECT_EQ(classify({}, {revision}, {}, {{revision, {members}}}), "whole");
    // The same key gathered twice still counts as members only, so the repaint flag stays down.
    EXPECT_EQ(classify({}, {revision}, {}, {{revision, {members, members}}}), "whole");
    EXPECT_EQ(classify({}, {revision}, {}, {{revision, {QStringLiteral("color")}}}), "whole repaint");
    // One further key beside the members is enough to repaint; "more" and "contd" also raise
    // rebuildMoreSize, which "color" does not.
    EXPECT_EQ(classify({}, {revision}, {}, {{revision, {members, QStringLiteral("more")}}}), "more whole repaint");
    EXPECT_EQ(classify({}, {revision}, {}, {{revision, {QStringLiteral("contd")}}}), "more whole repaint");
    // An updated revision without an entry in the changes does not repaint.
    EXPECT_EQ(classify({}, {revision}, {}), "whole");
    EXPECT_EQ(classify({}, {}, {revision}), "destroyed whole");
}

TEST_F(ChangeFilterTest, oneNewBoardDoesNotRepaintEverything)
{
    Revision *revision = document.revision();
    auto *sociogram = make<ManagedObject>(QStringLiteral("Sociogram"), QStringLiteral("sociogram"));
    auto *ideas = make<ManagedObject>(QStringLiteral("IdeaCollection"), QStringLiteral("ideas"));
    const ChangeFilter::ChangedKeys keys{{revision, {QStringLiteral("sociograms")}}};
    // The same key lets a single new board of either kind pass without a repaint; two boards
    // inserted together raise it.
    EXPECT_EQ(classify({sociogram}, {revision}, {}, keys), "whole");
    EXPECT_EQ(classify({ideas}, {revision}, {}, keys), "whole");
    EXPECT_EQ(classify({ideas, sociogram}, {revision}, {}, keys), "whole repaint");
}

TEST_F(ChangeFilterTest, anUpdatedGeometryIsKept)
{
    ManagedObject *geometry = document.revision()->geometry();
    // Stops the test here if the revision has no geometry, so a null pointer never reaches the
    // filter.
    ASSERT_TRUE(geometry);
    EXPECT_EQ(classify({}, {geometry}, {}), "geometry");
    EXPECT_EQ(classify({geometry}, {}, {}), "");
}

TEST_F(ChangeFilterTest, flagsStayRaisedForTheRestOfTheChangeAndResetForTheNext)
{
    Revision *revision = document.revision();
    auto *header = make<ManagedObject>(QStringLiteral("PageHeader"), QStringLiteral("header"));
    // The header and the paragraph come after the revision in the list, so this shows that
    // handling them does not clear the flags the revision raised.
    EXPECT_EQ(classify({}, {revision, header, paragraph}, {}, {{revision, {QStringLiteral("more")}}}),
              "create[paragraph] update[paragraph] more whole repaint");
    // Runs on the same filter object, so a flag left over from the call above would appear in this
    // line.
    EXPECT_EQ(classify({}, {paragraph}, {}), "create[paragraph] update[paragraph]");
}

} // namespace
