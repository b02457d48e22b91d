#include "Import/ImportProgress.h"
#include "Import/Importer.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "StorvaneCore/support/TestDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Wants the import stopped once it has told of more than `share` of its work.
class CancelPastShare final : public ImportProgress
{
public:
    explicit CancelPastShare(double share)
        : m_share(share)
    {
    }
    void report(double fraction) override { reports.push_back(fraction); }
    bool isCancelled() const override { return !reports.empty() && reports.back() > m_share; }

    std::vector<double> reports;

private:
    double m_share;
};

std::vector<std::size_t> objectsOfAnImport(const ObjectContext &context)
{
    std::vector<std::size_t> counts;
    for (const char *entity : {"Revision", "Geometry", "Revisionable", "Charakter", "Location"})
        counts.push_back(context.count(FetchRequest(QString::fromLatin1(entity))));
    return counts;
}

} // namespace

// A cancel while the tree is being built stops it there, long before its end, and takes back what was made.
TEST(ImportCancelTest, ACancelWhileTheTreeIsBuiltStopsItAndLeavesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Long.fountain"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int scene = 0; scene < 2000; ++scene)
            file.write(QStringLiteral("INT. ROOM %1 - DAY\n\nAnna waits.\n\nANNA\nHello.\n\n").arg(scene).toUtf8());
    }
    // Reading ends at 0.35 of the whole, and the tree, each scene repaired and linked as it is made, takes
    // the rest: the cancel comes a quarter and half of the way through the tree, after hundreds of scenes
    // were linked to their places and characters.
    for (const double share : {0.5, 0.7}) {
        SCOPED_TRACE(share);
        TestDocument document;
        const std::vector<std::size_t> before = objectsOfAnImport(document.context());
        CancelPastShare progress(share);
        const ImportResult<ImportedDocument> imported =
            importScript(path, document.context(), TestDocumentServices::letterPaper, &progress);
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind(), ImportError::Kind::cancelled);
        ASSERT_FALSE(progress.reports.empty());
        EXPECT_GT(progress.reports.back(), share);
        EXPECT_LT(progress.reports.back(), share + 0.05) << "the building stopped at the next report";
        EXPECT_EQ(objectsOfAnImport(document.context()), before);
    }
}
