#include "Import/FountainReader.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/DocumentServices.h"
#include "Model/ItemType.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// Default margins that tell places apart as the layout's do: by kind, by dual-dialogue column, by
// depth in the tree, by the kind of the parent and inside a dual dialogue or not (never by what comes
// after the item, as the layout's do not either). A margin given before the item reached its
// place shows as a wrong number.
class PlaceDependentServices : public TestDocumentServices
{
public:
    ItemGeometry defaultGeometry(const BaseItem &item) const override
    {
        int depth = 0;
        for (const BaseItem *above = item.parent(); above; above = above->parent())
            ++depth;
        ItemGeometry geometry;
        geometry.left = 100 * double(int(item.type())) + 10 * depth + (item.inside(0) ? 1 : 0) + (item.inside(1) ? 2 : 0);
        geometry.right = item.insideDualStatement() ? 7 : 3;
        geometry.spaceBefore = depth;
        geometry.spaceAfter = item.parent() ? double(int(item.parent()->type())) : -1;
        geometry.alignment = item.inside(1) ? 2 : 0;
        return geometry;
    }
};

// One line per item, pre-order: kind, the indents, spacing around it and alignment.
QString margins(BaseItem &root)
{
    QStringList lines;
    root.forSelfAndEachDescendant([&lines](BaseItem &item) {
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(caseName(item.type()))
                     .arg(item.left())
                     .arg(item.right())
                     .arg(item.spaceBefore())
                     .arg(item.spaceAfter())
                     .arg(item.alignment());
    });
    return lines.join(QLatin1Char('\n'));
}

// The margins of a Fountain script's items as the import gives them, and as a walk over the finished
// tree gives them again.
struct ImportedMargins
{
    QString imported;
    QString reassigned;
};

ImportedMargins importedMargins(const QString &fountain, std::shared_ptr<DocumentServices> services)
{
    TestDocument document(QStringLiteral("Screenplay"), std::move(services));
    const ImportedScript script = readFountain(fountain, importVocabulary(document.context()));
    const ModelResult<Revision *> built =
        buildImportedScript(document.context(), script, TestDocumentServices::letterPaper);
    if (!built) {
        ADD_FAILURE() << built.error().message().toStdString();
        return {};
    }
    BaseItem &root = *built.value()->root();
    ImportedMargins result{margins(root), {}};
    root.assignDefaultMarginsRec();
    result.reassigned = margins(root);
    return result;
}

} // namespace

// The import gives each item its default margins as it places it; they must be those that a walk over
// the finished tree gives, dual dialogues (whose first speech moves into a column after it was placed),
// title page and notes included. (A line the file centres gets its own indents afterwards.)
TEST(ImportMarginsTest, EveryItemHasTheDefaultMarginsOfItsFinalPlace)
{
    const QString fountain = QStringLiteral("Title: Margins\n"
                                            "Author: Someone\n"
                                            "\n"
                                            "Action before any heading.\n"
                                            "\n"
                                            "INT. HOUSE - DAY\n"
                                            "\n"
                                            "Two lines\n"
                                            "of action. [[a note]]\n"
                                            "\n"
                                            "ANNA\n"
                                            "(softly)\n"
                                            "Hello.\n"
                                            "\n"
                                            "BEN ^\n"
                                            "Hi.\n"
                                            "(beat)\n"
                                            "Again.\n"
                                            "\n"
                                            "EXT. GARDEN - NIGHT\n"
                                            "\n"
                                            "CARL\n"
                                            "Alone.\n"
                                            "\n"
                                            "DANA ^\n"
                                            "Together.\n"
                                            "\n"
                                            "===\n"
                                            "\n"
                                            "CUT TO:\n");
    const auto [imported, reassigned] = importedMargins(fountain, std::make_shared<PlaceDependentServices>());
    EXPECT_EQ(imported.toStdString(), reassigned.toStdString());
    // Both columns of both dual dialogues were told apart.
    EXPECT_EQ(imported.count(QStringLiteral("dualStatement")), 2) << imported.toStdString();
    EXPECT_TRUE(imported.contains(QStringLiteral(" 7 "))) << imported.toStdString();
}

namespace {

// Place-dependent margins that also tell apart parents of one kind at one depth, by the parent's place
// among its siblings: a margin kept for the items under one parent and given under another shows.
class ParentDependentServices : public PlaceDependentServices
{
public:
    ItemGeometry defaultGeometry(const BaseItem &item) const override
    {
        ItemGeometry geometry = PlaceDependentServices::defaultGeometry(item);
        int position = 0;
        if (const BaseItem *parent = item.parent()) {
            for (const BaseItem *before = parent->previous(); before; before = before->previous())
                ++position;
        }
        geometry.left += 1000 * position;
        return geometry;
    }
};

} // namespace

// Many scenes, each with speeches side by side and alone between lines of action: more places than the
// import keeps the margins of at once, places left and come back to, and speeches moved into columns.
TEST(ImportMarginsTest, ManyScenesOfSpeechesHaveTheMarginsOfTheirFinalPlaces)
{
    QString fountain;
    for (int scene = 0; scene < 20; ++scene) {
        fountain += QStringLiteral("INT. ROOM %1 - DAY\n\n"
                                   "Action before.\n\n"
                                   "ANNA\n(softly)\nHello.\n\n"
                                   "BEN ^\nHi.\n\n"
                                   "Action between.\n\n"
                                   "CARL\nAlone.\n(beat)\nStill.\n\n"
                                   "DANA\nFirst.\n\n"
                                   "EVE ^\nSecond.\n\n")
                        .arg(scene);
    }
    const auto [imported, reassigned] = importedMargins(fountain, std::make_shared<ParentDependentServices>());
    EXPECT_EQ(imported.toStdString(), reassigned.toStdString());
    EXPECT_EQ(imported.count(QStringLiteral("dualStatement")), 40);
    EXPECT_EQ(imported.count(QStringLiteral("intExt")), 20);
}
