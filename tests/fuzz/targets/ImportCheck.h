#pragma once

#include "FuzzSupport.h"

#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

// The two stages of an import, as importScript runs them on a file's bytes: what the reader refuses says
// why; what it reads builds a revision whose tree validates and which a second repair leaves as it is,
// and which is the tree that a repair of the whole tree after building it makes (the import repairs each
// scene as soon as it is complete).
inline int checkImport(const uint8_t *data, size_t size, ImportFormat format)
{
    TestDocument document;
    const auto script = readScript(Fuzz::bytes(data, size), format, importVocabulary(document.context()));
    if (!script) {
        FUZZ_CHECK(!script.error().message().isEmpty(), QStringLiteral("an error without a message"));
        return 0;
    }
    const auto built = buildImportedScript(document.context(), script.value(), TestDocumentServices::letterPaper);
    FUZZ_CHECK(built.ok(), built ? QString() : QStringLiteral("a script that was read is not built: ") + built.error().message());
    BaseItem *root = built.value()->root();
    FUZZ_CHECK(root != nullptr, QStringLiteral("the imported revision has no root"));
    const auto valid = root->validate();
    FUZZ_CHECK(valid.ok(), valid ? QString() : valid.error().message());
    FUZZ_CHECK(!root->repair(), QStringLiteral("a second repair changed the imported tree"));
    TestDocument inTwoSteps;
    const auto tree = buildImportedTree(inTwoSteps.context(), script.value(), TestDocumentServices::letterPaper);
    FUZZ_CHECK(tree.ok(), QStringLiteral("a script that was read is not built in two steps"));
    repairAndLinkImportedTree(*tree.value());
    FUZZ_CHECK(TreeNotation::describeChildren(*root) == TreeNotation::describeChildren(*tree.value()->root()),
               QStringLiteral("the imported tree is not the one a repair of the whole tree makes"));
    return 0;
}
