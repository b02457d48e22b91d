#include "EngineFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Import/FdxWriter.h"
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/Import/ExportTestSupport.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// The pages as they are handed in: written to PDF and read back as text with pdftotext -layout (and
// rendered with pdftoppm), as a reader of the printout sees them. Both come with poppler-utils.

namespace {

const QDir &printedDir()
{
    static const QDir dir = [] {
        QDir screens(STORVANE_SCREENS_DIR);
        screens.mkpath(QStringLiteral("printed-pages"));
        return QDir(screens.filePath(QStringLiteral("printed-pages")));
    }();
    return dir;
}

// The fixture's pages as a PDF file of that name in the printed-pages folder; its path.
QString writePdfFile(EngineFixture &fixture, const QString &name)
{
    TextRenderer renderer;
    PageDrawingSettings settings;
    settings.today = [] { return QDate(2024, 3, 7); };
    settings.displayName = name;
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), settings);
    const QString path = printedDir().filePath(name + QStringLiteral(".pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const Result<void, Failure> written = writePdf(file, drawing, fixture.chain(), name);
    EXPECT_TRUE(written.ok()) << written.error().message().toStdString();
    return path;
}

// A poppler tool's standard output; a failure when it is missing or fails.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " did not run (scripts/install-deps installs poppler-utils): "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Each page's lines as pdftotext -layout lays them out, blank lines left out.
std::vector<QStringList> pdfPages(const QString &pdf)
{
    std::vector<QStringList> pages;
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QStringList chunks = text.split(u'\f');
    if (!chunks.isEmpty() && chunks.back().trimmed().isEmpty())
        chunks.removeLast();
    for (const QString &chunk : chunks) {
        QStringList lines;
        for (const QString &line : chunk.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines << line;
        }
        pages.push_back(lines);
    }
    return pages;
}

// The columns of a line: its pieces between runs of three blanks or more.
QStringList columns(const QString &line)
{
    static const QRegularExpression gap(QStringLiteral("\\s{3,}"));
    return line.trimmed().split(gap, Qt::SkipEmptyParts);
}

void generateWithSeed(EngineFixture &fixture, int pages, quint32 seed)
{
    ScriptOptions options;
    options.seed = seed;
    options.pages = pages;
    generateScript(fixture.document.context(), fixture.document.revision(), fixture.document.root(), options);
    fixture.document.root()->assignDefaultMarginsRec();
}

QSet<QString> cueNames(BaseItem &root)
{
    QSet<QString> names;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.type() == ItemType::persona)
            names.insert(item.textString().value_or(QString()).toUpper());
    });
    return names;
}

// The horizontal extent of the dark pixels of the image in the rows from `top` to `bottom`.
std::pair<int, int> inkColumns(const QImage &image, int top, int bottom)
{
    int left = image.width();
    int right = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

// The file imported into the fixture's context as the revision it shows, laid out.
void importAndLayOut(EngineFixture &fixture, const QByteArray &bytes, ImportFormat format)
{
    const ImportResult<ImportedScript> script = readScript(bytes, format, importVocabulary(fixture.document.context()));
    ASSERT_TRUE(script.ok()) << script.error().message().toStdString();
    const ModelResult<Revision *> built = buildImportedScript(fixture.document.context(), script.value(),
                                                              TestDocumentServices::letterPaper);
    ASSERT_TRUE(built.ok()) << built.error().message().toStdString();
    fixture.document.show(*built.value());
    fixture.pages.readFromRevision();
    fixture.layout();
}

} // namespace

// No printed page of a generated feature ends on a cue or a parenthetical, and every page after one
// that ends a speech with MORE goes on under "<CUE> (CONT'D)".
TEST(PrintedPagesTest, SpeechesOverPageBreaksInAPrintedFeature)
{
    EngineFixture fixture;
    generateWithSeed(fixture, 120, 11);
    fixture.layout();
    const std::vector<QStringList> pages = pdfPages(writePdfFile(fixture, QStringLiteral("feature")));
    ASSERT_EQ(int(pages.size()), fixture.pageCount());
    const QSet<QString> cues = cueNames(*fixture.document.root());
    const QString contd = QStringLiteral(" (CONT'D)");
    int continued = 0;
    for (std::size_t page = 1; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        // The page's text without its MORE marker and the scenes' continuation headers.
        QStringList lines;
        for (const QString &line : pages[page]) {
            if (!line.trimmed().startsWith(QStringLiteral("CONTINUED")) && line.trimmed() != QStringLiteral("(MORE)"))
                lines << line;
        }
        ASSERT_FALSE(lines.isEmpty());
        for (QString piece : columns(lines.back())) {
            if (piece == QStringLiteral("(MORE)"))
                continue;
            piece.remove(contd);
            EXPECT_FALSE(cues.contains(piece)) << "the page ends on the cue " << lines.back().toStdString();
            EXPECT_FALSE(piece.startsWith(u'(')) << "the page ends on a parenthetical " << lines.back().toStdString();
        }
        const bool afterMore = std::any_of(pages[page - 1].begin(), pages[page - 1].end(), [](const QString &line) {
            return line.contains(QStringLiteral("(MORE)"));
        });
        if (page + 1 < pages.size() && afterMore) {
            ++continued;
            // The first column's continuation line, which a narrow column of a dual dialogue wraps.
            QString head = columns(lines.front()).value(0);
            if (!head.endsWith(contd) && lines.size() > 1)
                head += u' ' + columns(lines[1]).value(0);
            EXPECT_TRUE(head.endsWith(contd) && cues.contains(head.chopped(contd.size())))
                << "the page goes on under " << lines.front().toStdString();
        }
    }
    EXPECT_GT(continued, 0) << "the feature has speeches over page breaks";
}

// An imported script numbers its pages as a new document does: every page but the first carries its
// number in the footer.
TEST(PrintedPagesTest, ImportedScriptsNumberEveryPageButTheFirst)
{
    EngineFixture original;
    generateWithSeed(original, 12, 5);
    ScriptOptions options;
    options.seed = 5;
    options.pages = 12;
    const std::vector<std::pair<const char *, std::pair<QByteArray, ImportFormat>>> files{
        {"imported-fountain",
         {generateFountainScript(original.document.context(), options).toUtf8(), ImportFormat::fountain}},
        {"imported-fdx",
         {fdxDocument(ExportTestSupport::TestExportSource(original.document.root())), ImportFormat::fdx}}};
    for (const auto &[name, file] : files) {
        SCOPED_TRACE(name);
        EngineFixture fixture;
        importAndLayOut(fixture, file.first, file.second);
        ASSERT_GE(fixture.pageCount(), 10);
        const std::vector<QStringList> pages = pdfPages(writePdfFile(fixture, QString::fromUtf8(name)));
        ASSERT_EQ(int(pages.size()), fixture.pageCount());
        static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\.?\\s*$"));
        EXPECT_FALSE(number.match(pages.front().back()).hasMatch()) << "the first page carries no number";
        for (std::size_t page = 1; page < pages.size(); ++page) {
            SCOPED_TRACE(page + 1);
            ASSERT_FALSE(pages[page].isEmpty());
            const QString label = fixture.chain()[page]->label();
            ASSERT_FALSE(label.isEmpty());
            EXPECT_EQ(pages[page].back().trimmed(), label) << "the last line is the page's number";
        }
    }
}

// A centred line of an imported script stands centred on the page, on the screen and in the PDF.
TEST(PrintedPagesTest, ACentredLineIsCentredOnThePage)
{
    EngineFixture fixture;
    importAndLayOut(fixture,
                    "INT. ROOM - DAY\n\nThey leave the room without a word.\n\n> THE END <\n", ImportFormat::fountain);
    Page &page = *fixture.chain().front();
    const double middle = page.managedSizeWidth() / 2;
    const CanvasPointer *centred = nullptr;
    for (const CanvasPointer &canvas : fixture.canvases.canvasesForPage(page)) {
        if (canvas->isEditable() && canvas->textSlice().text.string() == QStringLiteral("THE END"))
            centred = &canvas;
    }
    ASSERT_TRUE(centred);
    const QRectF line = (*centred)->pageRect().canonical;

    // On the screen, drawn at four times the size.
    constexpr double zoom = 4;
    TextRenderer renderer;
    PageDrawing drawing(fixture.proxies, renderer, *fixture.document.revision(), {});
    QImage screen(int(page.managedSizeWidth() * zoom), int(page.managedSizeHeight() * zoom), QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    drawing.drawPageFragment(painter, page, QRectF(QPointF(0, 0), screen.size()), zoom, QColor(0xb3, 0xd7, 0xff),
                             false);
    painter.end();
    const auto [screenLeft, screenRight] = inkColumns(screen, int(line.top() * zoom), int(line.bottom() * zoom));
    ASSERT_LT(screenLeft, screenRight);
    EXPECT_NEAR((screenLeft + screenRight + 1) / 2.0 / zoom, middle, 0.5);

    // In the PDF, the band of the line rendered at ten pixels a point.
    const QString pdf = writePdfFile(fixture, QStringLiteral("centred-line"));
    const QString stem = printedDir().filePath(QStringLiteral("centred-line-ink"));
    const int top = int(line.top() * 10);
    const int height = int(line.height() * 10);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("720"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QString::number(top),
         QStringLiteral("-W"), QString::number(int(page.managedSizeWidth() * 10)), QStringLiteral("-H"),
         QString::number(height), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    const QImage printed(stem + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());
    const auto [left, right] = inkColumns(printed, 0, height);
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right + 1) / 2.0 / 10, middle, 0.5);
}

// Printed pages for people to look at, at 100 dots an inch: a speech split by a page break, a
// parenthetical that went over the page with its dialogue, and a centred line.
TEST(PrintedPagesTest, ScreensOfPrintedPages)
{
    const auto render = [](const QString &pdf, const QString &name, int last) {
        run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QString::number(last),
                                         QStringLiteral("-png"), pdf, printedDir().filePath(name)});
    };
    const QString words = QStringLiteral("I never told you what happened that night at the harbour, and I "
                                         "will not tell you now, but you should know this much. ");
    {
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(40, QStringLiteral("The rain keeps falling")));
        fixture.speech(nullptr, QStringLiteral("Edward"), QStringList{words.repeated(6)});
        fixture.layout();
        render(writePdfFile(fixture, QStringLiteral("split-speech")), QStringLiteral("split-speech"), 2);
    }
    {
        EngineFixture fixture;
        fixture.add(nullptr, ItemType::general, linesOfText(44, QStringLiteral("The rain keeps falling")));
        fixture.speech(nullptr, QStringLiteral("Edward"),
                       QStringList{words.repeated(2), QStringLiteral("(beat)"), words});
        fixture.layout();
        render(writePdfFile(fixture, QStringLiteral("parenthetical-over-the-page")),
               QStringLiteral("parenthetical-over-the-page"), 2);
    }
    {
        EngineFixture fixture;
        importAndLayOut(fixture, "INT. ROOM - DAY\n\nThey leave the room without a word.\n\n> THE END <\n",
                        ImportFormat::fountain);
        render(writePdfFile(fixture, QStringLiteral("centred")), QStringLiteral("centred"), 1);
    }
    for (const char *png : {"split-speech-1.png", "split-speech-2.png", "parenthetical-over-the-page-1.png",
                            "parenthetical-over-the-page-2.png", "centred-1.png"})
        EXPECT_FALSE(QImage(printedDir().filePath(QString::fromUtf8(png))).isNull()) << png;
}
