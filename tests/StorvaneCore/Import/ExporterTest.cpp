/*
 * Runs the exporter against a small script in a temporary folder and checks the files it leaves
 * and the result it returns. The fixture builds one scene with a heading, an action line and a
 * speech, and gives the tests helpers to write, read and list files in the folder. The tests cover
 * the formats, the three kinds of error seen here and the passing on of warnings. After a failure
 * they also look at the folder, where an old file must be untouched and nothing new may appear.
 */
#include "ExportTestSupport.h"

#include "Import/Exporter.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"
#include "Text/AttributedString.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ExportTestSupport;

namespace {

class ExporterTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on a usable
    // folder and a filled tree.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TreeNotation::build(m_document, m_document.root(), QStringLiteral("S(H:ROOM G:Ann_waits. St(P:ANN D:Hi.))"));
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    QByteArray content(const QString &name) const
    {
        QFile file(path(name));
        // The marker tells a file that cannot be opened from one that is there but empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
    }

    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QStringList entries() const
    {
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // show up. Sorting by name gives the joined lists in the tests a fixed order.
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    TestDocument m_document;
    // The folder and all that was written to it are removed when the fixture is destroyed, so no
    // test sees the files of another.
    QTemporaryDir m_folder;
};

TEST_F(ExporterTest, everyFormatOfTheSavePanelHasItsWriter)
{
    const TestExportSource source(m_document.root());
    // Each format is paired with the start of the file it must produce. The two plain forms differ
    // in their empty lines: "txt" sets the paragraphs directly under each other, "fountain"
    // separates heading, action and speech.
    const std::pair<const char *, const char *> formats[] = {
        {"fdx", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<FinalDraft"},
        {"html", "<!DOCTYPE html>\n<HTML><HEAD><meta charset=\"utf-8\">"},
        {"rtf", "{\\rtf1"},
        {"txt", "INT. ROOM\nAnn waits.\nANN\nHi.\n"},
        {"fountain", "INT. ROOM\n\nAnn waits.\n\nANN\nHi.\n\n"},
    };
    for (const auto &[format, start] : formats) {
        const QString name = QStringLiteral("script.") + QLatin1String(format);
        // An existing file is put in place first, so the check of the start also proves that the
        // export replaces old content.
        write(name, "old");
        const ExportResult exported = Exporter(path(name), source).doExport(QLatin1String(format));
        ASSERT_TRUE(exported.ok()) << format << ": " << exported.error().message().toStdString();
        EXPECT_TRUE(exported.value().warnings.isEmpty()) << format;
        EXPECT_TRUE(content(name).startsWith(start)) << format << ": " << content(name).left(80).toStdString();
    }
    // Five exports leave exactly five files, so no writer left a helper file next to its result.
    EXPECT_EQ(entries().join(u' ').toStdString(), "script.fdx script.fountain script.html script.rtf script.txt");
}

TEST_F(ExporterTest, anUnknownFormatIsAnErrorThatWritesNothing)
{
    const TestExportSource source(m_document.root());
    // Format names are matched with their case, so "FDX" is as unknown as "pdf" or an empty name.
    const std::pair<const char *, ExportError::Kind> cases[] = {
        {"pdf", ExportError::Kind::unknownFormat},
        {"FDX", ExportError::Kind::unknownFormat},
        {"", ExportError::Kind::unknownFormat},
    };
    for (const auto &[format, kind] : cases) {
        const ExportResult exported = Exporter(path(QStringLiteral("out")), source).doExport(QLatin1String(format));
        ASSERT_FALSE(exported.ok()) << format;
        EXPECT_EQ(exported.error().kind(), kind) << format;
        EXPECT_FALSE(exported.error().message().isEmpty());
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ExporterTest, anRtfConversionWithoutDataIsAnErrorAndKeepsTheOldFile)
{
    write(QStringLiteral("script.rtf"), "old");
    const TestExportSource source(m_document.root());
    Exporter exporter(path(QStringLiteral("script.rtf")), source);
    // The conversion is replaced by one that yields no bytes. That must end as noData before the
    // target is touched, so the "old" written above is still there afterwards.
    exporter.setRtfConversion([](const AttributedString &) { return QByteArray(); });
    const ExportResult exported = exporter.doExport(QStringLiteral("rtf"));
    ASSERT_FALSE(exported.ok());
    EXPECT_EQ(exported.error().kind(), ExportError::Kind::noData);
    EXPECT_EQ(content(QStringLiteral("script.rtf")), "old");
    EXPECT_EQ(entries().join(u' ').toStdString(), "script.rtf");
}

TEST_F(ExporterTest, aFailedWriteReachesTheCallerAndLeavesNoTemporaryFile)
{
    const TestExportSource source(m_document.root());
    // A destination in a folder that does not exist, and one that is a folder.
    const ExportResult noFolder = Exporter(path(QStringLiteral("gone/script.fdx")), source).exportFdx();
    ASSERT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error().kind(), ExportError::Kind::writeFailed);
    EXPECT_TRUE(noFolder.error().message().contains(QStringLiteral("gone"))) << noFolder.error().message().toStdString();

    // A folder takes the name of the target file, so the write cannot succeed. The folder must
    // stay, still empty, and be the only entry, which also shows that the first failed export did
    // not create "gone".
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("script.txt")));
    const ExportResult onFolder = Exporter(path(QStringLiteral("script.txt")), source).exportTxt();
    ASSERT_FALSE(onFolder.ok());
    EXPECT_EQ(onFolder.error().kind(), ExportError::Kind::writeFailed);
    EXPECT_EQ(entries().join(u' ').toStdString(), "script.txt");
    EXPECT_TRUE(QDir(path(QStringLiteral("script.txt"))).isEmpty());
}

TEST_F(ExporterTest, theHtmlWarningsReachTheCaller)
{
    // The image item is given no file, and the source has no asset lookup either. The export still
    // succeeds with the text of the script in the page, and reports the picture as its one
    // warning.
    BaseItem *figure = m_document.item(ItemType::figure);
    figure->append(*m_document.item(ItemType::image));
    TestDocument::append(m_document.root()->firstChild(), figure);
    const TestExportSource source(m_document.root());
    const ExportResult exported = Exporter(path(QStringLiteral("page.html")), source).exportHtml();
    ASSERT_TRUE(exported.ok());
    EXPECT_EQ(exported.value().warnings.size(), 1);
    EXPECT_TRUE(content(QStringLiteral("page.html")).contains("Ann waits."));
}

} // namespace
