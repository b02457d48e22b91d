/*
 * Exercises how page headers, page footers and paragraph alignment survive import from FDX and
 * Fountain and export to FDX, Fountain, HTML and RTF. The tests build a script as bytes, load it
 * through reimport into a fresh TestDocument and check the resulting model under the returned
 * root. The round-trip tests then pass that root through TestExportSource to a writer, check the
 * written bytes and import them into a second document, so a loss on either the reading or the
 * writing side shows up. The small FDX builder and the text lookup at the top are shared;
 * documents are not shared between tests.
 */
#include "ExportTestSupport.h"

#include "Import/FdxWriter.h"
#include "Import/FountainWriter.h"
#include "Import/HtmlWriter.h"
#include "Import/TextWriters.h"
#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Model/BaseItem.h"
#include "Model/ContextFactories.h"
#include "Model/DecorationTabStops.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "Text/Rtf.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <gtest/gtest.h>

using namespace ExportTestSupport;

// Imported scripts number their pages as new documents do, or as their FDX file says; centred and
// right-aligned paragraphs keep their alignment through import and export.

namespace {

// Puts the given markup after the Content element and inside FinalDraft, which is where the
// round-trip tests look for HeaderAndFooter in the written file. An empty argument gives a script
// with no header or footer of its own. The body covers the four alignment cases: no attribute,
// Center, Right and Full. Its paragraph texts differ from one another because the tests find items
// by text.
QByteArray fdxWith(const QByteArray &inside)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft DocumentType=\"Script\" Version=\"3\"><Content>"
           "<Paragraph Type=\"Scene Heading\"><Text>INT. ROOM - DAY</Text></Paragraph>"
           "<Paragraph Type=\"Action\"><Text>Left.</Text></Paragraph>"
           "<Paragraph Type=\"Action\" Alignment=\"Center\"><Text>THE END</Text></Paragraph>"
           "<Paragraph Type=\"Action\" Alignment=\"Right\"><Text>Right.</Text></Paragraph>"
           "<Paragraph Type=\"Action\" Alignment=\"Full\"><Text>Justified.</Text></Paragraph>"
           "</Content>"
           + inside + "</FinalDraft>";
}

// The page number sits in the header and the visibility and first-page switches differ between the
// two lines, so swapping header and footer would be noticed. The header text is split over two
// Text elements around a DynamicLabel, and the importer has to join the three into one string.
const QByteArray ownHeaderAndFooter =
    "<HeaderAndFooter HeaderVisible=\"Yes\" FooterVisible=\"No\" HeaderFirstPage=\"No\" FooterFirstPage=\"Yes\">"
    "<Header><Paragraph Type=\"Header\" Alignment=\"Right\"><Text>\tPage </Text><DynamicLabel Type=\"Page #\"/>"
    "<Text>.</Text></Paragraph></Header>"
    "<Footer><Paragraph Type=\"Footer\"><Text>Draft</Text></Paragraph></Footer></HeaderAndFooter>";

// Returns the first item in traversal order whose whole text equals the argument, or nullptr if
// there is none. The match is exact, so leftover markup or blanks around the text make the lookup
// fail.
BaseItem *itemWithText(BaseItem &root, const QString &text)
{
    BaseItem *found = nullptr;
    root.forSelfAndEachDescendant([&](BaseItem &item) {
        // The walk goes on after a match, so the check on found is what keeps a later duplicate
        // from replacing the first one.
        if (!found && item.textString() == text)
            found = &item;
    });
    return found;
}

} // namespace

TEST(ImportedPageLines, AnImportGetsTheHeaderAndFooterOfANewDocument)
{
    TestDocument made;
    // This document serves as the yardstick: the imports are compared with what
    // newDocumentHeaderAndFooter sets up here, not with a footer text spelled out in the test.
    newDocumentHeaderAndFooter(made.context(), made.revision());
    ASSERT_TRUE(made.revision()->pageFooter());

    const QByteArray fountain("INT. ROOM - DAY\n\nAction.\n");
    // Both pairs must have the same type for the braced list to be deduced, which is why the
    // Fountain source is a QByteArray and not a bare string literal.
    for (const auto &[format, bytes] :
         {std::pair(ImportFormat::fdx, fdxWith({})), std::pair(ImportFormat::fountain, fountain)}) {
        SCOPED_TRACE(int(format));
        TestDocument imported;
        BaseItem *root = reimport(imported, bytes, format);
        ASSERT_NE(root, nullptr);
        Revision &revision = *root->revision();
        // Only presence is compared, so the test holds whether or not new documents have a header.
        EXPECT_EQ(revision.pageHeader() != nullptr, made.revision()->pageHeader() != nullptr);
        ASSERT_TRUE(revision.pageFooter());
        EXPECT_EQ(revision.pageFooter()->text(), made.revision()->pageFooter()->text());
        EXPECT_TRUE(revision.pageFooter()->enabled());
        // Equality with the new document's footer would also hold if both had lost the page
        // number, so the placeholder is checked separately.
        EXPECT_TRUE(revision.pageFooter()->text().contains(QStringLiteral("{Page}")));
    }
}

TEST(ImportedPageLines, AnFdxHeaderWithThePageNumberIsReadAndWrittenBack)
{
    TestDocument imported;
    BaseItem *root = reimport(imported, fdxWith(ownHeaderAndFooter), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    Revision &revision = *root->revision();
    ASSERT_TRUE(revision.pageHeader() && revision.pageFooter());
    // The leading tab becomes a blank because this header has no tab stops, and the \"Page #\"
    // label becomes {Page}: tab, \"Page \", label and \".\" are read as \" Page {Page}.\".
    EXPECT_EQ(revision.pageHeader()->text(), QStringLiteral(" Page {Page}."));
    EXPECT_TRUE(revision.pageHeader()->enabled());
    EXPECT_EQ(revision.pageFooter()->text(), QStringLiteral("Draft"));
    // FooterVisible=\"No\" switches the footer off but keeps its text, so the line can be written
    // back and enabled later.
    EXPECT_FALSE(revision.pageFooter()->enabled());

    const QByteArray written = fdxDocument(TestExportSource(root));
    pugi::xml_document document;
    // By default pugixml drops text nodes made only of whitespace; parse_ws_pcdata keeps them, as
    // a header's lone blank or tab is content.
    ASSERT_TRUE(document.load_buffer(written.constData(), std::size_t(written.size()),
                                     pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node lines = document.child("FinalDraft").child("HeaderAndFooter");
    ASSERT_TRUE(lines);
    EXPECT_STREQ(lines.attribute("HeaderVisible").value(), "Yes");
    EXPECT_STREQ(lines.attribute("FooterVisible").value(), "No");
    // A missing child or attribute in pugixml yields an empty handle whose value is an empty
    // string, so a broken chain fails the comparison and does not crash.
    EXPECT_STREQ(lines.child("Header").child("Paragraph").child("DynamicLabel").attribute("Type").value(), "Page #");

    // Read back once more, the header and footer are the same.
    TestDocument again;
    BaseItem *second = reimport(again, written, ImportFormat::fdx);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->revision()->pageHeader() && second->revision()->pageFooter());
    EXPECT_EQ(second->revision()->pageHeader()->text(), revision.pageHeader()->text());
    EXPECT_EQ(second->revision()->pageFooter()->text(), revision.pageFooter()->text());
    EXPECT_EQ(second->revision()->pageFooter()->enabled(), revision.pageFooter()->enabled());
}

// A header's and footer's tab stops and first-page switches come in with their tabs kept, and go out
// again as the file had them; a line without tab stops keeps printing its tabs as blanks.
TEST(ImportedPageLines, AnFdxHeadersTabStopsAndFirstPageSwitchesAreReadAndWrittenBack)
{
    using Stop = DecorationTabStop;
    // The stops are listed out of order and one has a position that is not a number, to show that
    // reading sorts them and skips the bad one. The footer has a tab but no stops, the contrasting
    // case.
    const QByteArray tabbed =
        "<HeaderAndFooter HeaderVisible=\"Yes\" FooterVisible=\"Yes\" HeaderFirstPage=\"No\" FooterFirstPage=\"Yes\">"
        "<Header><Paragraph Type=\"Header\"><Tabstops><Tabstop Position=\"7.25\" Type=\"Right\"/>"
        "<Tabstop Position=\"4.50\" Type=\"Center\"/><Tabstop Position=\"bad\" Type=\"Right\"/></Tabstops>"
        "<Text>\t</Text><DynamicLabel Type=\"Last Revised\"/><Text>\t</Text><DynamicLabel Type=\"Page #\"/>"
        "<Text>.</Text></Paragraph></Header>"
        "<Footer><Paragraph Type=\"Footer\"><Text>Draft\tTwo</Text></Paragraph></Footer></HeaderAndFooter>";
    TestDocument imported;
    BaseItem *root = reimport(imported, fdxWith(tabbed), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    Revision &revision = *root->revision();
    ASSERT_TRUE(revision.pageHeader() && revision.pageFooter());
    // The \"Last Revised\" label adds nothing to the text, so the tabs on either side of it end up
    // next to each other.
    EXPECT_EQ(revision.pageHeader()->text(), QStringLiteral("\t\t{Page}."));
    EXPECT_FALSE(revision.pageHeader()->firstPage());
    // Positions are inches in the file and points in the model, 72 to the inch: 4.50 becomes 324
    // and 7.25 becomes 522.
    EXPECT_EQ(DecorationTabStops::parsed(revision.pageHeader()->tabStops()),
              (std::vector<Stop>{{324, Stop::Alignment::center}, {522, Stop::Alignment::right}}));
    EXPECT_EQ(revision.pageFooter()->text(), QStringLiteral("Draft Two"));
    EXPECT_TRUE(revision.pageFooter()->firstPage());
    EXPECT_TRUE(revision.pageFooter()->tabStops().isEmpty());

    const QByteArray written = fdxDocument(TestExportSource(root));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_buffer(written.constData(), std::size_t(written.size()),
                                     pugi::parse_default | pugi::parse_ws_pcdata));
    const pugi::xml_node lines = document.child("FinalDraft").child("HeaderAndFooter");
    ASSERT_TRUE(lines);
    EXPECT_STREQ(lines.attribute("HeaderFirstPage").value(), "No");
    EXPECT_STREQ(lines.attribute("FooterFirstPage").value(), "Yes");
    QStringList stops;
    for (const pugi::xml_node &stop : lines.child("Header").child("Paragraph").child("Tabstops").children("Tabstop"))
        stops << QStringLiteral("%1 %2").arg(QString::fromUtf8(stop.attribute("Position").value()),
                                              QString::fromUtf8(stop.attribute("Type").value()));
    // Writing turns points back into inches with two decimals, so 324 must come out as 4.50 and
    // not 4.5, now in rising order.
    EXPECT_EQ(stops, QStringList({QStringLiteral("4.50 Center"), QStringLiteral("7.25 Right")}));
    // A line without stops gets no Tabstops element at all, not an empty one.
    EXPECT_FALSE(lines.child("Footer").child("Paragraph").child("Tabstops"));

    TestDocument again;
    BaseItem *second = reimport(again, written, ImportFormat::fdx);
    ASSERT_NE(second, nullptr);
    Revision &back = *second->revision();
    ASSERT_TRUE(back.pageHeader() && back.pageFooter());
    EXPECT_EQ(back.pageHeader()->text(), revision.pageHeader()->text());
    EXPECT_EQ(back.pageHeader()->tabStops(), revision.pageHeader()->tabStops());
    EXPECT_EQ(back.pageHeader()->firstPage(), false);
    EXPECT_EQ(back.pageFooter()->firstPage(), true);
}

// The file's header is visible but holds only \"Draft\". Without a page number it is dropped, and
// the default footer takes over the numbering.
TEST(ImportedPageLines, AnFdxHeaderWithoutThePageNumberGivesWayToTheNewDocumentsFooter)
{
    TestDocument imported;
    const QByteArray plain = "<HeaderAndFooter HeaderVisible=\"Yes\"><Header><Paragraph><Text>Draft</Text></Paragraph>"
                             "</Header></HeaderAndFooter>";
    BaseItem *root = reimport(imported, fdxWith(plain), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->revision()->pageHeader());
    ASSERT_TRUE(root->revision()->pageFooter());
    EXPECT_TRUE(root->revision()->pageFooter()->text().contains(QStringLiteral("{Page}")));
}

TEST(ImportedAlignment, FdxCentredAndRightAlignedParagraphsComeInStyledAndGoOutAgain)
{
    TestDocument imported;
    BaseItem *root = reimport(imported, fdxWith({}), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    // Alignment is held twice, as a number on the item and as a paragraph style in its text. The
    // table ties the two together: 0 left, 1 centre, 2 right, 3 justified.
    const std::vector<std::tuple<QString, qint64, TextAlignment>> expected{
        {QStringLiteral("Left."), 0, TextAlignment::Left},
        {QStringLiteral("THE END"), 1, TextAlignment::Center},
        {QStringLiteral("Right."), 2, TextAlignment::Right},
        {QStringLiteral("Justified."), 3, TextAlignment::Justified}};
    for (const auto &[text, alignment, style] : expected) {
        SCOPED_TRACE(text.toStdString());
        BaseItem *item = itemWithText(*root, text);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->alignment(), alignment);
        const std::optional<ParagraphStyle> paragraph =
            item->text()->attributedString()->attributesAt(0).paragraphStyle;
        ASSERT_TRUE(paragraph);
        EXPECT_EQ(paragraph->alignment, style) << "the text is laid out and drawn by its paragraph style";
    }
    // A centred line stands centred on the page: its indents are alike.
    BaseItem *centred = itemWithText(*root, QStringLiteral("THE END"));
    EXPECT_EQ(centred->left(), centred->right());

    const QByteArray written = fdxDocument(TestExportSource(root));
    // The search string runs from the attribute into the text, so it proves that the alignment
    // belongs to this very paragraph.
    EXPECT_TRUE(written.contains("Alignment=\"Center\"><Text>THE END</Text>")) << written.toStdString();
    EXPECT_TRUE(written.contains("Alignment=\"Right\"><Text>Right.</Text>"));
    EXPECT_TRUE(written.contains("Alignment=\"Full\"><Text>Justified.</Text>"));
    TestDocument again;
    BaseItem *second = reimport(again, written, ImportFormat::fdx);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(itemWithText(*second, QStringLiteral("THE END"))->alignment(), 1);
    EXPECT_EQ(itemWithText(*second, QStringLiteral("Right."))->alignment(), 2);
    EXPECT_EQ(itemWithText(*second, QStringLiteral("Justified."))->alignment(), 3);
    EXPECT_EQ(itemWithText(*second, QStringLiteral("Left."))->alignment(), 0);
}

TEST(ImportedAlignment, AFountainCentredLineComesInStyledAndGoesOutAgain)
{
    TestDocument imported;
    // Fountain marks a centred line with > and <. The lookup for the bare \"THE END\" succeeds
    // only if import has removed the marks, and export has to put them back.
    BaseItem *root = reimport(imported, "INT. ROOM - DAY\n\nThey leave.\n\n> THE END <\n", ImportFormat::fountain);
    ASSERT_NE(root, nullptr);
    BaseItem *centred = itemWithText(*root, QStringLiteral("THE END"));
    ASSERT_TRUE(centred);
    EXPECT_EQ(centred->alignment(), 1);
    EXPECT_EQ(centred->text()->attributedString()->attributesAt(0).paragraphStyle.value_or(ParagraphStyle{}).alignment,
              TextAlignment::Center);
    const QByteArray written = fountainDocument(TestExportSource(root));
    EXPECT_TRUE(written.contains("> THE END <")) << written.toStdString();
    TestDocument again;
    BaseItem *second = reimport(again, written, ImportFormat::fountain);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(itemWithText(*second, QStringLiteral("THE END"))->alignment(), 1);
}

TEST(ImportedAlignment, HtmlAndRtfExportsAlignTheLinesAsTheFileDid)
{
    TestDocument imported;
    BaseItem *root = reimport(imported, fdxWith({}), ImportFormat::fdx);
    ASSERT_NE(root, nullptr);
    const QString html = QString::fromUtf8(htmlDocument(TestExportSource(root)).bytes);
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("text-align:center; \">THE END</p>"))))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("text-align:right; \">Right.</p>"))));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("text-align:justify; \">Justified.</p>"))));
    // The left-aligned line must have no text-align directly before its text, whatever the value.
    EXPECT_FALSE(html.contains(QRegularExpression(QStringLiteral("text-align:[a-z]+; \">Left.</p>"))));

    // The RTF is checked by reading it back into an attributed string, so the test does not depend
    // on the exact control words written.
    const Result<AttributedString, Failure> rtf = Rtf::read(Rtf::write(rtfText(TestExportSource(root))));
    ASSERT_TRUE(rtf.ok());
    const AttributedString &text = rtf.value();
    const auto alignmentOf = [&](const QString &line) {
        const qsizetype at = text.string().indexOf(line);
        // ASSERT macros return void and cannot be used in a lambda that returns a value. A missing
        // line is therefore recorded here as a failure, and the index is clamped from -1 to 0 so
        // the lookup below still gets a valid position.
        EXPECT_GE(at, 0) << line.toStdString();
        return text.attributesAt(std::max<qsizetype>(at, 0)).paragraphStyle.value_or(ParagraphStyle{}).alignment;
    };
    EXPECT_EQ(alignmentOf(QStringLiteral("THE END")), TextAlignment::Center);
    EXPECT_EQ(alignmentOf(QStringLiteral("Right.")), TextAlignment::Right);
    EXPECT_EQ(alignmentOf(QStringLiteral("Justified.")), TextAlignment::Justified);
    EXPECT_NE(alignmentOf(QStringLiteral("Left.")), TextAlignment::Center);
}
