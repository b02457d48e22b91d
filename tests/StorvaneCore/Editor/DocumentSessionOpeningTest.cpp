/*
 * Covers the two openings that yield a session whose package counts as new: a fresh document made
 * from a template, and a copy of a document that is already open. Both are static DocumentSession
 * calls that answer a result, so ok() is asserted before value() is used. In each test
 * EditorPackages is declared first and so destroyed last, after the sessions that were opened
 * under it.
 */
#include "EditorTestSupport.h"

#include "Editor/Dispatcher.h"
#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Revision.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"

#include "Foundation/UndoManager.h"

#include <gtest/gtest.h>

using namespace EditorTestSupport;
using namespace Qt::StringLiterals;

namespace {

// An undo manager the test can recognise.
class OwnUndoManager final : public UndoManager
{
};

TEST(DocumentSessionOpeningTest, ANewDocumentOpensAnEmptyUntitledPackageWithTheGivenUndoManager)
{
    EditorPackages packages;
    DocumentSession::Options options;
    options.chosenTemplate = u"Screenplay"_s;
    UndoManager *given = nullptr;
    // The object moves into the session, so its raw address is kept here; comparing it later shows
    // that the session uses this very manager and not one of its own.
    options.makeUndoManager = [&given] {
        auto made = std::make_unique<OwnUndoManager>();
        given = made.get();
        return made;
    };
    auto opened = DocumentSession::openNew(std::move(options));
    ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
    DocumentSession &session = *opened.value();
    EXPECT_EQ(&session.undoManager(), given);
    EXPECT_TRUE(session.packageManager().isNew());
    ASSERT_NE(session.packageManager().objectContext(), nullptr);
    EXPECT_EQ(session.packageManager().objectContext()->count(FetchRequest(u"Revision"_s)), 0u);
    // Still queued because the main queue has not been advanced since the opening.
    EXPECT_EQ(session.dispatcher().postActionNames(), std::vector<QString>{u"undoreset"_s});
    EXPECT_TRUE(session.close().ok());

    // Default options choose no template, which is an error and not an empty document.
    const auto withoutTemplate = DocumentSession::openNew({});
    ASSERT_FALSE(withoutTemplate.ok());
}

TEST(DocumentSessionOpeningTest, ACopyHoldsTheOpenDocumentsUnsavedObjects)
{
    EditorPackages packages;
    const QString package = packages.makePackage(u"Doc.storvane"_s, {});
    auto source = DocumentSession::open(package);
    ASSERT_TRUE(source.ok()) << source.error().message().toStdString();
    auto controller = source.value()->makeController(true);
    ASSERT_TRUE(controller.ok());
    ObjectContext &context = *source.value()->packageManager().objectContext();
    // Counted before the insertion. Nothing saves the source afterwards, so saved + 1 in the copy
    // can only come from the open context.
    const std::size_t saved = context.count(FetchRequest(u"Charakter"_s));
    newCharakter(context, &controller.value()->revision())->setName(u"ANNA"_s);

    auto copy = DocumentSession::openCopyOf(source.value()->packageManager());
    ASSERT_TRUE(copy.ok()) << copy.error().message().toStdString();
    ObjectContext &copied = *copy.value()->packageManager().objectContext();
    EXPECT_NE(&copied, &context);
    EXPECT_EQ(copied.count(FetchRequest(u"Charakter"_s)), saved + 1);
    EXPECT_TRUE(copy.value()->packageManager().isNew());
    EXPECT_TRUE(copy.value()->makeController(true).ok());
    EXPECT_TRUE(copy.value()->close().ok());
    EXPECT_TRUE(source.value()->close().ok());
}

} // namespace
