#include "EditorTestSupport.h"
#include "EngineFixture.h"
#include "StorvaneTestPaths.h"

#include "Editor/DocumentSession.h"
#include "Editor/EditorController.h"
#include "Editor/PageDrawing.h"
#include "Editor/PdfOutput.h"
#include "Import/FdxWriter.h"
#include "Import/Importer.h"
#include "Layout/TextRenderer.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DecorationTabStops.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Package/PackageManager.h"
#include "Package/PackageMetadata.h"
#include "StorvaneCore/Import/ExportTestSupport.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "Foundation/KeyedArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

// The foot of the printed pages of a whole script that the core alone opened or imported and laid out,
// as an export or a tool that drives the core does, without a window: read back from the PDF with
// pdftotext -bbox (poppler-utils), word by word with each word's box in points.

namespace PrintedFoot {

struct Word
{
    QString text;
    QRectF box;
};

using namespace EditorTestSupport;

// The pages of the controller's revision written to a PDF file of that name (kept to be looked at);
// its path.
QString printed(EditorController &controller, const QString &name)
{
    QDir screens(STORVANE_SCREENS_DIR);
    screens.mkpath(QStringLiteral("printed-pages"));
    std::vector<Page *> pages;
    for (Page *page = controller.revision().firstPage(); page; page = page->next())
        pages.push_back(page);
    TextRenderer renderer;
    PageDrawingSettings settings;
    settings.displayName = QStringLiteral("Script");
    PageDrawing drawing(controller.proxies(), renderer, controller.revision(), settings);
    const QString path = screens.filePath(QStringLiteral("printed-pages/") + name + QStringLiteral(".pdf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const Result<void, Failure> written = writePdf(file, drawing, pages, QStringLiteral("Script"));
    EXPECT_TRUE(written.ok()) << written.error().message().toStdString();
    return path;
}

// Each page's words with their boxes, as pdftotext -bbox reads them.
std::vector<std::vector<Word>> wordsOf(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext did not run (scripts/install-deps installs poppler-utils)";
        return {};
    }
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<std::vector<Word>> pages;
    for (const QRegularExpressionMatch &match : tag.globalMatch(html)) {
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.emplace_back();
            continue;
        }
        if (pages.empty())
            continue;
        const QRectF box(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                         QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
        pages.back().push_back({match.captured(5), box});
    }
    return pages;
}

// A generated feature as a Fountain file in the folder; its path.
QString fountainFile(const ObjectContext &context, const ScriptOptions &options, const QString &folder)
{
    const QString path = folder + QStringLiteral("/script.fountain");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(generateFountainScript(context, options).toUtf8());
    return path;
}

// The same feature as a Final Draft file in the folder; its path.
QString fdxFile(const ScriptOptions &options, const QString &folder)
{
    EngineFixture original;
    generateScript(original.document.context(), original.document.revision(), original.document.root(), options);
    const QString path = folder + QStringLiteral("/script.fdx");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(fdxDocument(ExportTestSupport::TestExportSource(original.document.root())));
    return path;
}

// Imports the file into a new document as the application does, before any window shows it.
void importInto(DocumentSession &session, const QString &path)
{
    PackageManager &package = session.packageManager();
    ObjectContext &context = *package.objectContext();
    package.metadata()->set(ArchiveValue(QStringLiteral("Screenplay")), PackageMetadata::templateKey);
    context.setUndoManager(nullptr);
    const auto imported = importScript(path, context, package.metadata()->size());
    ASSERT_TRUE(imported.ok()) << imported.error().message().toStdString();
    context.processPendingChanges();
}

} // namespace PrintedFoot

// Opened or imported and laid out by the core alone, every page but the first prints its own number,
// alone at its foot and clear of the text above it, and no printed word covers another: the numbers are
// set with the cut, and the footer keeps below the body (a speech's MORE included).
TEST(PrintedPageFootTest, EveryPageOfAScriptLaidOutWithoutAWindowPrintsItsNumberClearOfTheText)
{
    using namespace PrintedFoot;
    ScriptOptions options;
    options.seed = 23;
    options.pages = 40;
    const char *const cases[] = {"opened", "imported Fountain", "imported FDX"};
    for (const char *origin : cases) {
        SCOPED_TRACE(origin);
        EditorPackages packages;
        std::unique_ptr<DocumentSession> session;
        if (QByteArray(origin) == "opened") {
            DocumentSpec spec;
            spec.script = options;
            spec.edit = [](ObjectContext &context, const std::vector<Revision *> &revisions) {
                newDocumentHeaderAndFooter(context, revisions.front());
                // The margins a document's items get as they are written.
                revisions.front()->root()->assignDefaultMarginsRec();
            };
            session = packages.open(packages.makeFreshPackage(QStringLiteral("Feature.storvane"), spec));
        } else {
            DocumentSession::Options opening;
            opening.chosenTemplate = QStringLiteral("Screenplay");
            auto opened = DocumentSession::openNew(std::move(opening));
            ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
            session = std::move(opened).value();
            const QString folder = packages.folder.path();
            const QString file = QByteArray(origin) == "imported FDX"
                ? fdxFile(options, folder)
                : fountainFile(*session->packageManager().objectContext(), options, folder);
            importInto(*session, file);
        }
        ASSERT_TRUE(session);
        auto made = session->makeController(true);
        ASSERT_TRUE(made.ok()) << made.error().message().toStdString();
        EditorController &controller = *made.value();
        controller.setup();

        std::vector<Page *> chain;
        for (Page *page = controller.revision().firstPage(); page; page = page->next())
            chain.push_back(page);
        ASSERT_GE(chain.size(), 20u);
        const QString name = QStringLiteral("foot-%1").arg(QString::fromUtf8(origin).replace(u' ', u'-'));
        const std::vector<std::vector<Word>> pages = wordsOf(printed(controller, name));
        ASSERT_EQ(pages.size(), chain.size());
        for (std::size_t index = 0; index < pages.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "page " << index + 1);
            const std::vector<Word> &words = pages[index];
            ASSERT_FALSE(words.empty());
            // The boxes reach from the font's ascent to its descent, 13.6 points of a 12-point line: the
            // boxes of two lines meet by 1.6 points; a footer at its margin met the last line by 3.6.
            for (std::size_t a = 0; a < words.size(); ++a) {
                for (std::size_t b = a + 1; b < words.size(); ++b) {
                    const QRectF both = words[a].box.intersected(words[b].box);
                    EXPECT_FALSE(both.width() > 0 && both.height() > 2)
                        << words[a].text.toStdString() << " and " << words[b].text.toStdString() << " overlap";
                }
            }
            if (index == 0 || chain[index]->isTitle() > 0)
                continue;
            const QString label = chain[index]->label();
            EXPECT_EQ(label, QString::number(index + 1 - std::count_if(chain.begin(), chain.end(), [](Page *page) {
                                                 return page->isTitle() > 0;
                                             })));
            // The lowest word is the number, alone on its line and below every other word.
            const auto lowest = std::max_element(words.begin(), words.end(), [](const Word &a, const Word &b) {
                return a.box.top() < b.box.top();
            });
            EXPECT_EQ(lowest->text, label);
            for (const Word &word : words) {
                if (&word != &*lowest)
                    EXPECT_LE(word.box.bottom(), lowest->box.top()) << word.text.toStdString() << " reaches the footer";
            }
        }
    }
}

// A Final Draft header of tabs, a "Last Revised" label and the page number ("<tab><Last Revised><tab>
// <Page #>.") prints each page's own number in the header of an imported script, never the label of a
// page just made, ending at the right tab stop (7.25 inches) as Final Draft prints it; the file's
// HeaderFirstPage="No" leaves the script's first page without it, and a title page before it too. The
// other label is not kept.
TEST(PrintedPageFootTest, AFinalDraftHeaderPrintsEachPagesNumber)
{
    using namespace PrintedFoot;
    QString content;
    for (int scene = 1; scene <= 12; ++scene) {
        content += QStringLiteral("<Paragraph Type=\"Scene Heading\"><Text>EXT. MAST HOUSE - DAY</Text></Paragraph>");
        for (int speech = 0; speech < 4; ++speech) {
            content += QStringLiteral("<Paragraph Type=\"Action\"><Text>%1</Text></Paragraph>"
                                      "<Paragraph Type=\"Character\"><Text>ANN</Text></Paragraph>"
                                      "<Paragraph Type=\"Dialogue\"><Text>%2</Text></Paragraph>")
                           .arg(QStringLiteral("The rain keeps falling on the roof. ").repeated(4),
                                QStringLiteral("I never told you. ").repeated(6));
        }
    }
    // Without a title page and with one, which Final Draft keeps apart from the script's first page.
    for (const bool titled : {false, true}) {
        SCOPED_TRACE(titled ? "with a title page" : "without a title page");
        const QString titlePage = titled ? QStringLiteral("<TitlePage><Content><Paragraph Alignment=\"Center\">"
                                                          "<Text>MAST HOUSE</Text></Paragraph></Content></TitlePage>")
                                         : QString();
        const QString fdx =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<FinalDraft DocumentType=\"Script\" Version=\"5\"><Content>%1</Content>%2"
                           "<HeaderAndFooter HeaderFirstPage=\"No\" HeaderVisible=\"Yes\" "
                           "FooterVisible=\"No\"><Header><Paragraph Type=\"Header\"><Tabstops><Tabstop "
                           "Position=\"4.50\" Type=\"Center\"/><Tabstop Position=\"7.25\" Type=\"Right\"/></Tabstops>"
                           "<Text>\t</Text><DynamicLabel Type=\"Last Revised\"/><Text>\t</Text><DynamicLabel "
                           "Type=\"Page #\"/><Text>.</Text></Paragraph></Header><Footer><Paragraph Type=\"Footer\"/>"
                           "</Footer></HeaderAndFooter></FinalDraft>")
                .arg(content, titlePage);
        EditorPackages packages;
        DocumentSession::Options opening;
        opening.chosenTemplate = QStringLiteral("Screenplay");
        auto opened = DocumentSession::openNew(std::move(opening));
        ASSERT_TRUE(opened.ok()) << opened.error().message().toStdString();
        std::unique_ptr<DocumentSession> session = std::move(opened).value();
        const QString path = packages.folder.filePath(QStringLiteral("Mast.fdx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fdx.toUtf8());
        file.close();
        importInto(*session, path);
        auto made = session->makeController(true);
        ASSERT_TRUE(made.ok()) << made.error().message().toStdString();
        EditorController &controller = *made.value();
        controller.setup();

        std::vector<Page *> chain;
        for (Page *page = controller.revision().firstPage(); page; page = page->next())
            chain.push_back(page);
        const std::size_t titlePages = titled ? 1 : 0;
        ASSERT_EQ(std::count_if(chain.begin(), chain.end(), [](Page *page) { return page->isTitle() > 0; }),
                  qsizetype(titlePages));
        const std::vector<std::vector<Word>> pages =
            wordsOf(printed(controller, titled ? QStringLiteral("foot-fdx-header-titled")
                                               : QStringLiteral("foot-fdx-header")));
        ASSERT_GE(pages.size(), 5u);
        ASSERT_EQ(pages.size(), chain.size());
        for (std::size_t index = 0; index < pages.size(); ++index) {
            SCOPED_TRACE(testing::Message() << "page " << index + 1);
            ASSERT_FALSE(pages[index].empty());
            // Above the body (from 72 points down) stand the header and a scene's continuation line.
            QStringList above;
            for (const Word &word : pages[index]) {
                if (word.box.bottom() < 72)
                    above << word.text;
            }
            if (index <= titlePages) {
                EXPECT_TRUE(above.isEmpty()) << above.join(u' ').toStdString();
                continue;
            }
            const QString number = QString::number(index + 1 - titlePages) + u'.';
            EXPECT_EQ(chain[index]->label() + u'.', number);
            EXPECT_EQ(above.count(number), 1) << above.join(u' ').toStdString();
            EXPECT_FALSE(above.contains(QStringLiteral("New"))) << above.join(u' ').toStdString();
            for (const Word &word : pages[index]) {
                if (word.text == number && word.box.bottom() < 72)
                    EXPECT_NEAR(word.box.right(), 7.25 * 72, 1);
            }
        }
    }
}

// A header's tab stops and first-page switch are kept in the stored document: opened again, its pages
// print the number ending at the right stop, and nothing at the top of the title page and of the
// script's first page; the footer, to show on the first page too, prints there as well, its number
// centred on the page.
TEST(PrintedPageFootTest, AStoredHeadersTabStopsAndFirstPageSwitchesPrintAfterOpening)
{
    using namespace PrintedFoot;
    using Stop = DecorationTabStop;
    EditorPackages packages;
    DocumentSpec spec;
    spec.script = ScriptOptions{1, 3, 6};
    spec.script->pages = 4;
    spec.edit = [](ObjectContext &context, const std::vector<Revision *> &revisions) {
        PageHeader *header = newPageHeader(context, revisions.front(), QStringLiteral("\t{Page}."), true);
        header->setTabStops(DecorationTabStops::stored({{522, Stop::Alignment::right}}));
        header->setFirstPage(false);
        PageFooter *footer = newPageFooter(context, revisions.front(), QStringLiteral("\t- {Page} -"), true);
        footer->setTabStops(DecorationTabStops::stored({{306, Stop::Alignment::center}}));
        footer->setFirstPage(true);
        revisions.front()->root()->assignDefaultMarginsRec();
    };
    std::unique_ptr<DocumentSession> session =
        packages.open(packages.makeFreshPackage(QStringLiteral("Tabs.storvane"), spec));
    ASSERT_TRUE(session);
    auto made = session->makeController(true);
    ASSERT_TRUE(made.ok()) << made.error().message().toStdString();
    EditorController &controller = *made.value();
    controller.setup();

    std::vector<Page *> chain;
    for (Page *page = controller.revision().firstPage(); page; page = page->next())
        chain.push_back(page);
    const std::vector<std::vector<Word>> pages = wordsOf(printed(controller, QStringLiteral("stored-tab-stops")));
    ASSERT_GE(pages.size(), 3u);
    ASSERT_EQ(pages.size(), chain.size());
    ASSERT_GT(chain.front()->isTitle(), 0) << "the script opens with a title page";
    for (std::size_t index = 0; index < pages.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "page " << index + 1);
        const QString label = chain[index]->label();
        std::vector<Word> top;
        std::vector<Word> numbers;
        std::vector<Word> foot;
        for (const Word &word : pages[index]) {
            if (word.box.bottom() < 72)
                top.push_back(word);
            if (word.box.bottom() < 72 && !label.isEmpty() && word.text == label + u'.')
                numbers.push_back(word);
            else if (word.box.top() > 11 * 72 - 60)
                foot.push_back(word);
        }
        // The footer shows on every page, the first (a title page, unnumbered) included.
        ASSERT_FALSE(foot.empty());
        // The title page and the script's first page print no header.
        if (std::all_of(chain.begin(), chain.begin() + index, [](Page *page) { return page->isTitle() > 0; })) {
            EXPECT_TRUE(top.empty()) << top.front().text.toStdString();
        } else {
            ASSERT_EQ(numbers.size(), 1u);
            EXPECT_NEAR(numbers[0].box.right(), 522, 1);
        }
        if (index == 0)
            continue;
        ASSERT_FALSE(label.isEmpty());
        // "- N -" centred on the middle of a Letter page.
        ASSERT_EQ(foot.size(), 3u);
        EXPECT_EQ(foot[1].text, label);
        EXPECT_NEAR((foot.front().box.left() + foot.back().box.right()) / 2, 306, 1);
    }
}
