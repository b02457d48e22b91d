#include "EpubTestSupport.h"
#include "ExportTestSupport.h"

#include "Import/Exporter.h"
#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Model/BaseItem.h"
#include "Model/Root.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneTestPaths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ExportTestSupport;

// Every Fountain syntax sample, imported as a writer imports it, exported in each format a screenplay
// offers but RTF (which ExportRtfCheck.py reads), and read back where the format can be: no word may be
// lost or change its kind on the way.
namespace {

struct SampleFile
{
    QString name;
    QByteArray bytes;
};

std::vector<SampleFile> syntaxSampleFiles()
{
    std::vector<SampleFile> samples;
    for (const QFileInfo &info : QDir(QString(STORVANE_FOUNTAIN_SAMPLES))
                                     .entryInfoList({QStringLiteral("*.fountain")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            samples.push_back({info.fileName(), file.readAll()});
    }
    return samples;
}

QString exportedText(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The texts of the paragraphs in reading order, without their emphasis; the title page's when asked.
QStringList textsOfParagraphs(BaseItem &root, bool titles)
{
    QStringList texts;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (!isTextKind(item.type()) || (!titles && item.type() == ItemType::title))
            return;
        texts << item.textString().value_or(QString());
    });
    return texts;
}

// What a reader sees of a piece of (X)HTML: each "br" a line break, no tags, the entities read.
QString shownText(QString markup)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br/?>\\n?"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    markup.replace(lineBreak, QStringLiteral("\n")).remove(tag);
    return markup.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The shown texts of the "p" elements of an HTML page.
QStringList htmlParagraphTexts(const QString &page)
{
    static const QRegularExpression paragraph(QStringLiteral("<p[ >].*?</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    QStringList texts;
    for (QRegularExpressionMatchIterator it = paragraph.globalMatch(page); it.hasNext();)
        texts << shownText(it.next().captured());
    return texts;
}

// The shown text of the pages of a book, in the order of its archive.
QString epubText(const QString &path)
{
    const auto entries = EpubTestSupport::readArchive(path);
    if (!entries)
        return QString();
    QString text;
    for (const EpubTestSupport::ReadEntry &entry : *entries)
        if (entry.name.startsWith(QStringLiteral("OEBPS/body")))
            text += shownText(QString::fromUtf8(entry.bytes));
    return text;
}

// The index of the first text that does not stand in `file` after the texts before it; -1 when all
// stand there in order.
qsizetype firstMissing(const QString &file, const QStringList &texts)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const qsizetype at = file.indexOf(texts.at(i), from);
        if (at < 0)
            return i;
        from = at + texts.at(i).size();
    }
    return -1;
}

struct SampleTemplate
{
    const char *templateName;
    bool actBased;
};

void PrintTo(const SampleTemplate &c, std::ostream *out)
{
    *out << c.templateName;
}

class FountainSampleRoundTrip : public testing::TestWithParam<SampleTemplate>
{
protected:
    void SetUp() override
    {
        m_samples = syntaxSampleFiles();
        ASSERT_GE(m_samples.size(), std::size_t(10))
            << "the Fountain samples are expected in ../shared/fixtures/fountain beside the project";
    }

    QString templateName() const { return QString::fromUtf8(GetParam().templateName); }

    std::vector<SampleFile> m_samples;
};

TEST_P(FountainSampleRoundTrip, fountainAndFdxExportsReadBackAsTheImport)
{
    // FDX carries neither act lines nor the keys of the title page.
    const DumpOptions fdxKeeps{false, true, true, false};
    for (const SampleFile &sample : m_samples) {
        SCOPED_TRACE(sample.name.toStdString());
        TestDocument first(templateName());
        BaseItem *root = reimport(first, sample.bytes, ImportFormat::fountain);
        ASSERT_NE(root, nullptr);
        const TestExportSource source(root, GetParam().actBased);

        const QByteArray fountain = fountainDocument(source);
        TestDocument fromFountain(templateName());
        BaseItem *fountainRoot = reimport(fromFountain, fountain, ImportFormat::fountain);
        ASSERT_NE(fountainRoot, nullptr);
        EXPECT_EQ(dumpParagraphs(*fountainRoot).toStdString(), dumpParagraphs(*root).toStdString())
            << fountain.toStdString();

        const QByteArray fdx = fdxDocument(source);
        TestDocument fromFdx(templateName());
        BaseItem *fdxRoot = reimport(fromFdx, fdx, ImportFormat::fdx);
        ASSERT_NE(fdxRoot, nullptr);
        // A script of act lines alone comes back as the one empty paragraph of an empty script.
        QString expected = dumpParagraphs(*root, fdxKeeps);
        if (expected.isEmpty())
            expected = QStringLiteral("G ");
        EXPECT_EQ(dumpParagraphs(*fdxRoot, fdxKeeps).toStdString(), expected.toStdString());
    }
}

TEST_P(FountainSampleRoundTrip, textHtmlAndEpubExportsShowEveryParagraph)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const SampleFile &sample : m_samples) {
        SCOPED_TRACE(sample.name.toStdString());
        TestDocument document(templateName());
        BaseItem *root = reimport(document, sample.bytes, ImportFormat::fountain);
        ASSERT_NE(root, nullptr);
        const TestExportSource source(root, GetParam().actBased);

        const QString text = folder.filePath(sample.name + QStringLiteral(".txt"));
        ASSERT_TRUE(Exporter(text, source).doExport(QStringLiteral("txt")).ok());
        const QStringList all = textsOfParagraphs(*root, true);
        const qsizetype missing = firstMissing(exportedText(text), all);
        EXPECT_EQ(missing, -1) << "missing from the text: " << all.value(missing).toStdString();

        const QString html = folder.filePath(sample.name + QStringLiteral(".html"));
        const ExportResult page = Exporter(html, source).doExport(QStringLiteral("html"));
        ASSERT_TRUE(page.ok());
        EXPECT_TRUE(page.value().warnings.isEmpty());
        EXPECT_EQ(htmlParagraphTexts(exportedText(html)).join(u'|').toStdString(),
                  textsOfParagraphs(*root, false).join(u'|').toStdString());

        const QString book = folder.filePath(sample.name + QStringLiteral(".epub"));
        ASSERT_TRUE(Exporter(book, source).doExport(QStringLiteral("epub")).ok());
        const QStringList shown = textsOfParagraphs(*root, false);
        const qsizetype notInBook = firstMissing(epubText(book), shown);
        EXPECT_EQ(notInBook, -1) << "missing from the book: " << shown.value(notInBook).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Export, FountainSampleRoundTrip,
                         testing::Values(SampleTemplate{"Screenplay", false},
                                         SampleTemplate{"Screenplay with Acts", true}));

} // namespace
