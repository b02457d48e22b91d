#include "Model/BaseItem.h"
#include "Model/DocumentIntegrity.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"

#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "support/FatalErrors.h"
#include "support/QtPrinters.h"
#include "support/ResultMessages.h"

#include <gtest/gtest.h>

#include <functional>

// The item trees of an opened document: a tree whose links do not hold (a sibling chain that runs in a
// circle would never end a walk) or an item without revision makes the document damaged.
namespace {

// "S(H:A G:a G:b G:c) S(H:B G:d)" in revision 1 and in its copy, revision 2.
struct TwoRevisions
{
    TwoRevisions()
    {
        TreeNotation::build(document, document.root(), QStringLiteral("S(H:A G:a G:b G:c) S(H:B G:d)"));
        ModelResult<Revision *> made = document.revision()->copyToNewRevision(TestDocumentServices::letterPaper);
        if (!made.ok()) {
            ADD_FAILURE() << made.error().message().toStdString();
            return;
        }
        second = made.value();
        second->setVersion(2);
    }

    // The item at the path of child positions under the root of revision 1 or 2.
    BaseItem *itemAt(int version, std::initializer_list<int> path)
    {
        BaseItem *item = (version == 1 ? document.revision() : second)->root();
        for (int position : path)
            item = item->childAt(position).value();
        return item;
    }

    TestDocument document;
    Revision *second = nullptr;
};

} // namespace

TEST(DocumentIntegrity, ASoundDocumentPasses)
{
    FatalErrorsThrow fatalErrors;
    TwoRevisions sound;
    ASSERT_NE(sound.second, nullptr);
    EXPECT_EQ(TreeNotation::describeChildren(*sound.second->root()), QStringLiteral("S(H:A G:a G:b G:c) S(H:B G:d)"));
    EXPECT_EQ(failureMessage(checkDocumentIntegrity(sound.document.context())), QString());
}

TEST(DocumentIntegrity, ABrokenTreeOrAnItemWithoutRevisionIsDamaged)
{
    FatalErrorsThrow fatalErrors;
    struct Case
    {
        const char *name;
        std::function<void(TwoRevisions &)> damage;
        const char *reason;
    };
    const Case cases[] = {
        {"the first scene's chain closes on its first child in the second revision",
         [](TwoRevisions &d) { d.itemAt(2, {0, 3})->setNext(d.itemAt(2, {0, 0})); },
         "the paragraphs of revision 2 are not linked as one tree"},
        {"a circle cut off from the heading in the first revision",
         [](TwoRevisions &d) { d.itemAt(1, {0, 3})->setNext(d.itemAt(1, {0, 1})); },
         "the paragraphs of revision 1 are not linked as one tree"},
        {"a child that names another parent",
         [](TwoRevisions &d) { d.itemAt(2, {1, 1})->setParent(d.itemAt(2, {0})); },
         "the paragraphs of revision 2 are not linked as one tree"},
        {"a paragraph of the tree without revision",
         [](TwoRevisions &d) { d.itemAt(1, {1, 1})->setRevision(nullptr); },
         "some of its paragraphs belong to no revision"},
        {"an unlinked item without revision",
         [](TwoRevisions &d) { d.document.item(ItemType::general, QStringLiteral("x"))->setRevision(nullptr); },
         "some of its paragraphs belong to no revision"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TwoRevisions damaged;
        ASSERT_NE(damaged.second, nullptr);
        c.damage(damaged);
        EXPECT_EQ(failureMessage(checkDocumentIntegrity(damaged.document.context())), QStringLiteral("The document is damaged: %1.").arg(QLatin1String(c.reason)));
    }
}
