/*
 * Exports whole books through Exporter and reads each one back from disk. A test builds its
 * document from a generated script or from tree notation, then passes the root to the fixture's
 * write, which checks the result, the number of warnings and the first entry of the archive. SetUp
 * has to run first, because it chooses the folder for the books and writes the pictures that
 * FolderAssets later finds by name.
 */
#include "EpubTestSupport.h"
#include "ExportTestSupport.h"

#include "Import/Exporter.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EpubTestSupport;
using namespace ExportTestSupport;

// The books that epubcheck reads after this test (CTest's entry EpubCheck, or EpubCheck.<name> for each
// book where the JDK's compiler is missing): CTest gives the folder in STORVANE_EPUB_SAMPLES; run alone, the books go to a temporary folder. Each book is
// also read back here, so that a book that cannot be opened fails this test as well.
namespace {

class EpubSamples : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no book is exported
        // without its folders.
        ASSERT_TRUE(m_fallback.isValid());
        const QByteArray folder = qgetenv("STORVANE_EPUB_SAMPLES");
        m_folder = folder.isEmpty() ? m_fallback.path() : QString::fromLocal8Bit(folder);
        m_assetsFolder = m_folder + QStringLiteral("/epub-assets");
        // mkpath also succeeds when the folder is already there, which matters when several tests
        // share the folder from the environment.
        ASSERT_TRUE(QDir().mkpath(m_assetsFolder));
        writeFile(m_assetsFolder + QStringLiteral("/a.png"), encodedPicture("png"));
        writeFile(m_assetsFolder + QStringLiteral("/b.jpg"), encodedPicture("jpeg"));
        writeFile(m_assetsFolder + QStringLiteral("/c.gif"), encodedPicture("gif"));
        writeFile(m_assetsFolder + QStringLiteral("/d.bmp"), encodedPicture("bmp"));
        // Unlike the other pictures, this one is upright (50 × 66) and has an upper-case
        // extension.
        writeFile(m_assetsFolder + QStringLiteral("/Cover.JPEG"), encodedPicture("jpeg", 50, 66));
    }

    // Writes the book through the exporter, as the Write pane does, and reads it back.
    void write(const QString &name, BaseItem *root, bool actBased, EpubCoverChooser *chooser = nullptr,
               qsizetype expectedWarnings = 0)
    {
        // Locals are destroyed in reverse order, so the assets outlive the source that gets their
        // address, and both outlive the exporter.
        FolderAssets assets(m_assetsFolder);
        const TestExportSource source(root, actBased, &assets);
        const QString path = m_folder + u'/' + name + QStringLiteral(".epub");
        Exporter exporter(path, source);
        exporter.setEpubCoverChooser(chooser);
        const ExportResult exported = exporter.doExport(QStringLiteral("epub"));
        // A failed ASSERT leaves only this function, not the test that called it: in a test that
        // writes two books, the second is still tried.
        ASSERT_TRUE(exported.ok()) << name.toStdString() << ": " << exported.error().message().toStdString();
        EXPECT_EQ(exported.value().warnings.size(), expectedWarnings)
            << exported.value().warnings.join(u'\n').toStdString();
        const auto entries = readArchive(path);
        ASSERT_TRUE(entries.has_value());
        // EPUB requires the mimetype entry to come first in the container. readArchive keeps the
        // archive's order, so the front entry shows it.
        EXPECT_EQ(entries->front().name.toStdString(), "mimetype");
    }

    // A generated screenplay of the template, with figures in its first scene.
    void generate(TestDocument &document, int pages, const QStringList &figures = {})
    {
        ScriptOptions options;
        options.pages = pages;
        generateScript(document.context(), document.revision(), document.root(), options);
        BaseItem *scene = nullptr;
        // The walk goes on after a match; the check for null is what keeps the first scene met.
        document.root()->forSelfAndEachDescendant([&scene](BaseItem &item) {
            if (!scene && item.type() == ItemType::scene)
                scene = &item;
        });
        ASSERT_NE(scene, nullptr);
        for (const QString &figure : figures)
            appendFigure(document, scene, figure);
    }

    // Each test has its own fixture and so its own temporary folder, which is deleted with it.
    // Books outlast the run only in the folder given by the environment.
    QTemporaryDir m_fallback;
    QString m_folder;
    QString m_assetsFolder;
};

TEST_F(EpubSamples, imagesWithAndWithoutCover)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    // Four of the five names have a file from SetUp. missing.png has none, which accounts for the
    // one warning expected from each book below.
    generate(document, 60,
             {QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.gif"), QStringLiteral("d.bmp"),
              QStringLiteral("missing.png")});
    FakeCoverChooser withCover(true, m_assetsFolder + QStringLiteral("/Cover.JPEG"));
    write(QStringLiteral("with-cover"), document.root(), true, &withCover, 1);
    // The same document is exported again, so the two books differ only in the chooser's answers.
    FakeCoverChooser withoutCover(false, std::nullopt);
    write(QStringLiteral("without-cover"), document.root(), true, &withoutCover, 1);
}

TEST_F(EpubSamples, screenplayWithActs)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    generate(document, 95);
    // No chooser is passed and no warning is expected, as the script has no figures.
    write(QStringLiteral("screenplay-acts"), document.root(), true);
}

TEST_F(EpubSamples, documentWithoutActs)
{
    TestDocument document;
    // The default template goes with actBased false below. a.png exists, so this figure must not
    // cause a warning.
    generate(document, 20, {QStringLiteral("a.png")});
    write(QStringLiteral("no-acts"), document.root(), false);
}

TEST_F(EpubSamples, boldActHeadingAndEscapedTexts)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    // The texts hold raw markup characters, both kinds of quotes and an &amp; that already looks
    // escaped but is plain text. The last act has no content at all.
    TreeNotation::build(document, document.root(),
                        QStringLiteral("TP(T:Tom_&_Jerry_<3>) A(AI:ACT_&_<ONE> S(H:A&B_<HOUSE>_-_DAY G:x_<b>y</b>_&amp; "
                                       "St(P:ANN_&_CO D:\"quoted\"_<and>_'single'))) A(S(H:YARD G:z)) A"));
    BaseItem *actLine = nullptr;
    document.root()->forSelfAndEachDescendant([&actLine](BaseItem &item) {
        if (!actLine && item.type() == ItemType::actInfo)
            actLine = &item;
    });
    // makeBold takes a reference, so the pointer must be checked before it is dereferenced.
    ASSERT_NE(actLine, nullptr);
    makeBold(*actLine);
    write(QStringLiteral("escapes"), document.root(), true);
}

} // namespace
