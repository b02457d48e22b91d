/*
 * Exports whole books to disk and reads the archives back, checking the ZIP container rather than
 * the text of the pages. Each test writes its pictures into one temporary folder and exports into
 * another, so the output folder can be listed for leftovers. The export asks a fake chooser for
 * the cover, which also counts how often it was asked. One test skips the exporter and stores
 * entries directly, to check the bytes of the archive writer on its own.
 */
#include "EpubTestSupport.h"
#include "ExportTestSupport.h"

#include "Import/EpubArchive.h"
#include "Import/Exporter.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace EpubTestSupport;
using namespace ExportTestSupport;

namespace {

// Each test gets a fresh folder, with the assets kept apart from the output.
class EpubArchiveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fatal on purpose: without the folders every later path would point nowhere.
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("assets")));
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("out")));
    }

    QString asset(const QString &name) const { return m_folder.filePath(QStringLiteral("assets/") + name); }
    QString out(const QString &name) const { return m_folder.filePath(QStringLiteral("out/") + name); }
    // Hidden entries are listed too, so a temporary file whose name starts with a dot does not go
    // unnoticed.
    QStringList outEntries() const
    {
        return QDir(m_folder.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ExportResult exportBook(const QString &path, BaseItem *root, EpubCoverChooser *chooser)
    {
        // The source gets the address of the assets, so they are declared first and outlive it.
        // The chooser stays with the caller, who reads its counters afterwards.
        FolderAssets assets(m_folder.filePath(QStringLiteral("assets")));
        const TestExportSource source(root, true, &assets);
        Exporter exporter(path, source);
        exporter.setEpubCoverChooser(chooser);
        return exporter.doExport(QStringLiteral("epub"));
    }

    // Removes the folder and everything in it when the test ends.
    QTemporaryDir m_folder;
};

TEST_F(EpubArchiveTest, entriesComeInBookOrderWithTheMimetypeStoredFirstAndNoExtraFields)
{
    writeFile(asset(QStringLiteral("a.png")), encodedPicture("png"));
    writeFile(asset(QStringLiteral("b.jpg")), encodedPicture("jpeg"));
    writeFile(asset(QStringLiteral("cover.png")), encodedPicture("png", 20, 26));
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a)) A(AI:TWO S(H:YARD G:b))"));
    // Walks from the first act to the second, then past its heading line to its scene. That makes
    // both figures belong to page 2, hence the names 2_1.png and 2_2.jpg.
    BaseItem *secondScene = document.root()->firstChild()->next()->firstChild()->next();
    appendFigure(document, secondScene, QStringLiteral("a.png"));
    appendFigure(document, secondScene, QStringLiteral("b.jpg"));
    // Agrees to a cover and answers the panel with this file, so one question and one panel are
    // expected.
    FakeCoverChooser chooser(true, asset(QStringLiteral("cover.png")));

    const ExportResult exported = exportBook(out(QStringLiteral("book.epub")), document.root(), &chooser);
    ASSERT_TRUE(exported.ok()) << exported.error().message().toStdString();
    EXPECT_TRUE(exported.value().warnings.isEmpty());
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(chooser.panels, 1);

    const auto entries = readArchive(out(QStringLiteral("book.epub")));
    ASSERT_TRUE(entries.has_value());
    // The order counts, not just the presence: the mimetype leads and the package file, which
    // lists the others, comes last. Folders have entries of their own, ending in a slash.
    EXPECT_EQ(names(*entries).join(u'\n').toStdString(),
              "mimetype\nMETA-INF/\nMETA-INF/container.xml\nOEBPS/\nOEBPS/body_split_1.html\n"
              "OEBPS/body_split_2.html\nOEBPS/images/\nOEBPS/images/2_1.png\nOEBPS/images/2_2.jpg\n"
              "OEBPS/images/___cover.png\nOEBPS/toc.html\nstylesheet.css\npage_styles.css\ntoc.ncx\n"
              "OEBPS/cover.xhtml\ncontent.opf");
    // Method 0 means stored. Extra fields are checked in both places where ZIP keeps them, the
    // local header and the central directory.
    for (const ReadEntry &entry : *entries) {
        EXPECT_EQ(entry.method, 0) << entry.name.toStdString() << " is compressed";
        EXPECT_TRUE(entry.localExtra.isEmpty()) << entry.name.toStdString();
        EXPECT_EQ(entry.centralExtra, 0u) << entry.name.toStdString();
    }
    EXPECT_EQ(entries->front().bytes, "application/epub+zip");
    EXPECT_EQ(entry(*entries, QStringLiteral("OEBPS/images/2_1.png")), encodedPicture("png"));
    EXPECT_EQ(entry(*entries, QStringLiteral("OEBPS/images/___cover.png")), encodedPicture("png", 20, 26));

    // Reading systems find the mimetype by its place: the name at byte 30, the text at byte 38.
    QFile file(out(QStringLiteral("book.epub")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 58 bytes are the fixed header of 30, the name "mimetype" of 8 and the text
    // "application/epub+zip" of 20.
    const QByteArray head = file.read(58);
    EXPECT_EQ(head.left(4), QByteArray("PK\x03\x04", 4));
    // ZIP numbers are little-endian. An extra field would sit between name and content and push
    // the text away from byte 38, so its length must be 0.
    EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 26), 8u);  // name length
    EXPECT_EQ(qFromLittleEndian<quint16>(head.constData() + 28), 0u);  // extra field length
    EXPECT_EQ(head.mid(30), QByteArray("mimetypeapplication/epub+zip"));
    EXPECT_EQ(outEntries(), QStringList{QStringLiteral("book.epub")}) << "no temporary file stays";
}

// Declining the cover opens no panel, while agreeing and then cancelling opens one. Both end in a
// complete book, not in an error.
TEST_F(EpubArchiveTest, theCoverIsAskedForOnceAndACancelledPanelGivesABookWithoutCover)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a))"));
    struct Case
    {
        const char *name;
        bool wantsCover;
        int panels;
    };
    // Both rounds write to the same path, so the second also shows that an existing book can be
    // replaced.
    for (const Case &c : {Case{"without cover", false, 0}, Case{"panel cancelled", true, 1}}) {
        FakeCoverChooser chooser(c.wantsCover, std::nullopt);
        const ExportResult exported = exportBook(out(QStringLiteral("book.epub")), document.root(), &chooser);
        ASSERT_TRUE(exported.ok()) << c.name << ": " << exported.error().message().toStdString();
        EXPECT_EQ(chooser.asked, 1) << c.name;
        EXPECT_EQ(chooser.panels, c.panels) << c.name;
        const auto entries = readArchive(out(QStringLiteral("book.epub")));
        ASSERT_TRUE(entries.has_value());
        // One search covers the picture and its page, as both have "cover" in their names.
        EXPECT_FALSE(names(*entries).join(u' ').contains(QStringLiteral("cover"))) << c.name;
    }
}

TEST_F(EpubArchiveTest, storedArchivesKeepEveryByteAndAnEmptyEntry)
{
    // 7 and 256 share no factor, so every run of 256 bytes holds each value once; i = 37 gives
    // 259, stored as 3. With 70,000 bytes the length also exceeds what 16 bits can hold.
    QByteArray binary;
    for (int i = 0; i < 70'000; ++i)
        binary += char(i * 7);
    const std::vector<ArchiveEntry> entries{{QStringLiteral("empty"), {}},
                                            {QStringLiteral("folder/"), {}},
                                            {QStringLiteral("folder/binary"), binary}};
    // ZIP dates begin in 1980, so this time lies before the first one the format can express; the
    // archive must still be made.
    const Result<QByteArray, Failure> archive = storedZipArchive(entries, QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    ASSERT_TRUE(archive.ok()) << archive.error().message().toStdString();
    writeFile(out(QStringLiteral("plain.zip")), archive.value());
    const auto read = readArchive(out(QStringLiteral("plain.zip")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(names(*read).join(u' ').toStdString(), "empty folder/ folder/binary");
    // The names compared above prove that the entry exists, so empty here does not mean absent.
    EXPECT_TRUE(entry(*read, QStringLiteral("empty")).isEmpty());
    EXPECT_EQ(entry(*read, QStringLiteral("folder/binary")), binary);
}

// Failures before and during writing must leave the output folder as it was, including a book
// already at the destination.
TEST_F(EpubArchiveTest, aFailedExportLeavesNoArchiveAndNoTemporaryFile)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a))"));
    writeFile(asset(QStringLiteral("notes.png")), "not a picture");
    // Stands for an earlier export. The first case aims at this path, so a writer that clears its
    // destination too early would destroy it.
    writeFile(out(QStringLiteral("kept.epub")), "old");

    struct Case
    {
        const char *name;
        QString destination;
        // Without a value the chooser declines the cover, so the export gets as far as writing.
        std::optional<QString> cover;
        ExportError::Kind kind;
        const char *message;
    };
    // The file a.gif is never created, yet the expected complaint is about its type: the extension
    // is judged before the file is looked for.
    const Case cases[] = {
        {"cover that is no picture", out(QStringLiteral("kept.epub")), asset(QStringLiteral("notes.png")),
         ExportError::Kind::noData, "is not a picture"},
        {"missing cover", out(QStringLiteral("new.epub")), asset(QStringLiteral("gone.png")), ExportError::Kind::noData,
         "is missing"},
        {"cover of another type", out(QStringLiteral("new.epub")), asset(QStringLiteral("a.gif")),
         ExportError::Kind::noData, "is not a JPEG or PNG file"},
        {"folder that does not exist", out(QStringLiteral("gone/new.epub")), std::nullopt, ExportError::Kind::writeFailed,
         "gone"},
    };
    for (const Case &c : cases) {
        FakeCoverChooser chooser(c.cover.has_value(), c.cover);
        const ExportResult exported = exportBook(c.destination, document.root(), &chooser);
        ASSERT_FALSE(exported.ok()) << c.name;
        EXPECT_EQ(exported.error().kind(), c.kind) << c.name;
        EXPECT_TRUE(exported.error().message().contains(QLatin1String(c.message)))
            << c.name << ": " << exported.error().message().toStdString();
    }
    // Checked once after all cases, so anything left by any of them would show up here.
    EXPECT_EQ(outEntries(), QStringList{QStringLiteral("kept.epub")});
    QFile kept(out(QStringLiteral("kept.epub")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

} // namespace
