#include "Package/PackageMetadata.h"

#include "Foundation/KeyedArchive.h"
#include "Services/PrintInfo.h"

#include <gtest/gtest.h>

// A package whose stored print settings name a paper no layout can have opens with the default settings:
// the paper size its revisions and layout take is the default one, not the stored 3e9 points.
TEST(PackagePrintSettings, APaperOutsideTheBoundsGivesTheDefaults)
{
    const QByteArray stored = KeyedArchive::encode(ArchiveMap{
        {QStringLiteral("kind"), QStringLiteral("PrintInfo")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("attributes"),
         ArchiveMap{{QStringLiteral("NSPrintPaperSize"),
                     ArchiveMap{{QStringLiteral("width"), 3e9}, {QStringLiteral("height"), 3e9}}},
                    {QStringLiteral("NSPrintCopies"), 4}}}});
    ASSERT_FALSE(PrintInfo::unarchived(stored).has_value());

    int sender = 0;
    PackageMetadata metadata(&sender, ArchiveMap{{PackageMetadata::printInfoKey, stored}});
    const std::optional<QByteArray> shared = PackageMetadata::defaultPrintInfo();
    const PrintInfo defaults = shared ? *PrintInfo::unarchived(*shared) : PrintInfo::defaultPrintInfo();
    EXPECT_TRUE(metadata.printInfo() == defaults);
    EXPECT_EQ(metadata.size(), defaults.paperSize.value());
}

// Print settings stored without a paper keep what they hold and take the default paper, so a new revision
// never gets an empty page.
TEST(PackagePrintSettings, SettingsWithoutAPaperTakeTheDefaultPaper)
{
    const QByteArray stored = KeyedArchive::encode(ArchiveMap{
        {QStringLiteral("kind"), QStringLiteral("PrintInfo")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("attributes"), ArchiveMap{{QStringLiteral("NSPrintCopies"), 4}}}});
    ASSERT_TRUE(PrintInfo::unarchived(stored).has_value());

    int sender = 0;
    PackageMetadata metadata(&sender, ArchiveMap{{PackageMetadata::printInfoKey, stored}});
    const QSizeF size = metadata.size();
    EXPECT_TRUE(size.isValid() && !size.isEmpty()) << size.width() << " x " << size.height();
    EXPECT_EQ(metadata.printInfo().copies, 4);
}
