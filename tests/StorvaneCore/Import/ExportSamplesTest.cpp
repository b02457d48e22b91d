/*
 * Writes sample HTML and RTF files, each with a JSON list of the paragraphs a reader should find
 * in it. The test first puts three pictures into an assets folder, then exports a generated script
 * with an awkward scene at its end, a small script with cast line and styled runs, and an imported
 * script with emphasis. Expected paragraphs are mostly gathered from the model by walking the
 * tree; for the cast script they are spelled out. The test itself checks little beyond the success
 * of each export and the number of warnings.
 */
#include "ExportTestSupport.h"

#include "Import/Exporter.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/IntExt.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Model/Text.h"
#include "StorvaneCore/support/ScriptGenerator.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Text/AttributedString.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ExportTestSupport;

// The files that the checkers outside this program read: ExportHtmlCheck.py parses the HTML pages with
// html5lib, ExportRtfCheck.py has LibreOffice turn the RTF files into text. Each file comes with the
// paragraphs it must show, in "<file>.expected.json". CTest gives the folder in STORVANE_EXPORT_SAMPLES
// and runs the checkers after this test; run alone, the files go to a temporary folder.
namespace {

// The fallback folder belongs to the caller and is deleted with its object, so it must outlive
// every use of the returned path.
QString samplesFolder(QTemporaryDir &fallback)
{
    const QByteArray folder = qgetenv("STORVANE_EXPORT_SAMPLES");
    if (folder.isEmpty())
        return fallback.path();
    QDir().mkpath(QString::fromLocal8Bit(folder));
    return QString::fromLocal8Bit(folder);
}

// Encodes a picture of 9 by 7 pixels in memory, in the named format. This needs the Qt image
// plugin for that format; if writing fails, the expectation names the format and the test goes on.
QByteArray samplePicture(const char *format)
{
    QImage image(9, 7, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// ASSERT_TRUE needs a function that returns void, and it leaves only this function: the caller
// goes on after a failure. A call without media types writes an empty array, so both keys are in
// each JSON file.
void writeExpected(const QString &file, const QStringList &paragraphs, const QStringList &mediaTypes = {})
{
    QJsonObject expected;
    expected.insert(QStringLiteral("paragraphs"), QJsonArray::fromStringList(paragraphs));
    expected.insert(QStringLiteral("mediaTypes"), QJsonArray::fromStringList(mediaTypes));
    QFile out(file + QStringLiteral(".expected.json"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(expected).toJson());
}

// The texts of the paragraphs of the script in reading order, as the HTML page shows them (no title
// page) or as the RTF file does (everything).
QStringList paragraphTexts(BaseItem &root, bool titlePage)
{
    QStringList texts;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        // Title lines are text items too, so they have to be skipped by kind when the title page
        // is not wanted.
        if (!isTextKind(item.type()) || (!titlePage && item.type() == ItemType::title))
            return;
        // An item without text still counts as a paragraph and adds an empty string, which keeps
        // the list in step with the items.
        QString text = item.textString().value_or(QString());
        // The awkward scene holds "beep \x01 beep", and the control character is not expected in
        // the output, so the list has "beep  beep" with two spaces.
        text.remove(QChar(1));
        texts << text;
    });
    return texts;
}

// Adds one scene whose texts would break a page or an RTF file if they were written unescaped,
// with one figure for each name given.
void addAwkwardScene(TestDocument &document, const QStringList &figures)
{
    BaseItem *scene = document.item(ItemType::scene);
    TestDocument::append(document.root(), scene);
    BaseItem *heading = exactItem(document, ItemType::intExt, QStringLiteral("<script>alert(1)</script>"));
    static_cast<IntExt *>(heading)->setNumber(QStringLiteral("12A"));
    TestDocument::append(scene, heading);
    // Angle brackets, entities and quotes try the HTML side; braces, backslashes and a literal
    // \par try the RTF side. The escaped bytes are UTF-8 for an emoji and for accented letters,
    // hence fromUtf8.
    for (const char *text : {"a & b < c > d", "<b>not bold</b> &amp; \"quoted\" 'single'", "beep \x01 beep",
                             "{braces} \\backslash\\ \\par no paragraph", "Emoji \xF0\x9F\xA4\xA0 and \xC3\xA9t\xC3\xA9"})
        TestDocument::append(scene, exactItem(document, ItemType::general, QString::fromUtf8(text)));
    for (const QString &name : figures) {
        BaseItem *figure = document.item(ItemType::figure);
        auto *image = static_cast<Image *>(document.item(ItemType::image));
        image->setUrl(name);
        figure->append(*image);
        TestDocument::append(scene, figure);
    }
    BaseItem *statement = document.item(ItemType::statement);
    statement->append(*exactItem(document, ItemType::persona, QStringLiteral("McCLANE")));
    // The closing tag would end the paragraph early in HTML if it were not escaped.
    statement->append(*exactItem(document, ItemType::dialog, QStringLiteral("</p><script>x()</script>")));
    TestDocument::append(scene, statement);
}

TEST(ExportSamples, htmlAndRtfForTheOutsideCheckers)
{
    // Declared first so that it is destroyed last; when it is in use, the samples disappear at the
    // end of the test.
    QTemporaryDir fallback;
    ASSERT_TRUE(fallback.isValid());
    const QString folder = samplesFolder(fallback);
    const QString assetsFolder = folder + QStringLiteral("/assets");
    ASSERT_TRUE(QDir().mkpath(assetsFolder));
    const std::pair<const char *, const char *> pictures[] = {
        {"a.png", "png"}, {"b.jpg", "jpeg"}, {"c.bmp", "bmp"}};
    for (const auto &[name, format] : pictures) {
        // The file object lives for one pass of the loop, so its destructor has closed and flushed
        // the picture before an export reads it.
        QFile file(assetsFolder + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(samplePicture(format));
    }
    FolderAssets assets(assetsFolder);

    // A generated screenplay with an awkward scene at its end.
    TestDocument document;
    ScriptOptions options;
    options.pages = 12;
    generateScript(document.context(), document.revision(), document.root(), options);
    addAwkwardScene(document, {QStringLiteral("a.png"), QStringLiteral("b.jpg"), QStringLiteral("c.bmp"),
                               QStringLiteral("missing.png")});
    document.root()->assignDefaultMarginsRec();
    // The source is given a pointer to the assets, so they have to stay alive as long as it is
    // used.
    const TestExportSource source(document.root(), false, &assets);

    const QString html = folder + QStringLiteral("/script.html");
    const ExportResult page = Exporter(html, source).exportHtml();
    ASSERT_TRUE(page.ok()) << page.error().message().toStdString();
    // Four figures are exported but only three pictures exist; the one warning stands for
    // missing.png, and the list below names three media types.
    EXPECT_EQ(page.value().warnings.size(), 1);
    writeExpected(html, paragraphTexts(*document.root(), false),
                  {QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/bmp")});

    const QString rtf = folder + QStringLiteral("/script.rtf");
    ASSERT_TRUE(Exporter(rtf, source).exportRtf().ok());
    // The RTF file shows the title page as well, so its list includes the title lines that the
    // HTML list leaves out.
    writeExpected(rtf, paragraphTexts(*document.root(), true));

    // Styled runs and cast lines.
    TestDocument cast;
    BaseItem *scene = cast.item(ItemType::scene);
    TestDocument::append(cast.root(), scene);
    // The expected line is "(ANN, BEN)": the extension "(V.O.)" is dropped, and ANN is named once
    // although she speaks again at the end of the scene.
    static_cast<Scene *>(scene)->setShowCastList(true);
    TestDocument::append(scene, exactItem(cast, ItemType::intExt, QStringLiteral("INT. ROOM - DAY")));
    for (const char *name : {"ANN", "BEN (V.O.)"}) {
        BaseItem *statement = cast.item(ItemType::statement);
        statement->append(*exactItem(cast, ItemType::persona, QString::fromUtf8(name)));
        statement->append(*exactItem(cast, ItemType::dialog, QStringLiteral("Hello.")));
        TestDocument::append(scene, statement);
    }
    BaseItem *styled = exactItem(cast, ItemType::general, QStringLiteral("placeholder"));
    TextAttributes bold;
    bold.font = Font{QStringLiteral("Courier New"), 12, true, false};
    TextAttributes underlined;
    // This run sets no font of its own, unlike the bold one before it. The two runs must still
    // show as one paragraph, "Bold and underlined."
    underlined.underlineStyle = UnderlineStyle::Single;
    styled->replace(std::nullopt, AttributedString(QStringLiteral("Bold "), bold)
                                      + AttributedString(QStringLiteral("and underlined."), underlined),
                    std::nullopt, std::nullopt);
    TestDocument::append(scene, styled);
    // The lines of one paragraph stay one paragraph.
    TestDocument::append(scene, exactItem(cast, ItemType::general, QStringLiteral("Two lines\nof action.")));
    BaseItem *song = cast.item(ItemType::statement);
    song->append(*exactItem(cast, ItemType::persona, QStringLiteral("ANN")));
    song->append(*exactItem(cast, ItemType::dialog, QStringLiteral("La la,\nla la,\n\nla.")));
    TestDocument::append(scene, song);
    const QString castRtf = folder + QStringLiteral("/cast.rtf");
    ASSERT_TRUE(Exporter(castRtf, TestExportSource(cast.root())).exportRtf().ok());
    // Written out by hand because the cast line is not an item of the tree, so paragraphTexts
    // would not find it.
    writeExpected(castRtf, {QStringLiteral("INT. ROOM - DAY"), QStringLiteral("(ANN, BEN)"), QStringLiteral("ANN"),
                            QStringLiteral("Hello."), QStringLiteral("BEN (V.O.)"), QStringLiteral("Hello."),
                            QStringLiteral("Bold and underlined."), QStringLiteral("Two lines\nof action."),
                            QStringLiteral("ANN"), QStringLiteral("La la,\nla la,\n\nla.")});

    // An imported script with emphasis of every form, nested and across the lines of a paragraph.
    TestDocument imported;
    // The script goes through the Fountain import, so the emphasis marks are already styles when
    // the page is written. Single, double and triple stars, underscores and nested forms occur,
    // and "&" and "<tags>" stand next to a styled run.
    BaseItem *importedRoot = reimport(imported,
                                      "Title: **BIG** _film_\n\nINT. ROOM - DAY\n\n"
                                      "Ann *waits*, **bold *and italic* bold** and _**under bold**_.\n"
                                      "A second line with ***both*** & <tags>.\n\n"
                                      "ANN\n_Quietly_ now,\n**still** talking.\n",
                                      ImportFormat::fountain);
    ASSERT_NE(importedRoot, nullptr);
    const QString emphasisHtml = folder + QStringLiteral("/emphasis.html");
    ASSERT_TRUE(Exporter(emphasisHtml, TestExportSource(importedRoot)).exportHtml().ok());
    // The list holds the texts of the imported items, without the title, since the HTML page does
    // not show it.
    writeExpected(emphasisHtml, paragraphTexts(*importedRoot, false));
}

} // namespace
