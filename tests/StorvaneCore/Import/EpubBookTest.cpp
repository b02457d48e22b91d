/*
 * Builds books in memory and checks the content of their files: pages, table of contents,
 * navigation, package file, images and cover. A test writes a small document in tree notation, and
 * the fixture turns it into a book and wraps it in a lookup by file name. From there the XML files
 * are parsed into flat lists of elements, which two small helpers filter by name and attribute.
 * Most expectations are joined into one string, so a failure shows the whole order at once. The
 * last test checks how a cover file is accepted or turned down before it gets into a book.
 */
#include "EpubTestSupport.h"
#include "ExportTestSupport.h"

#include "Import/EpubBook.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Text.h"
#include "StorvaneCore/support/TestDocument.h"
#include "StorvaneCore/support/TreeNotation.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace EpubTestSupport;
using namespace ExportTestSupport;

namespace {

// An element of a parsed file: its name, attributes and the text of it and its descendants.
struct Element
{
    // The local name without its prefix, so a search for "title" also finds a prefixed one.
    QString name;
    // Keyed by the qualified name, prefix included: "opf:scheme" and "xlink:href" have to be asked
    // for in full.
    QHash<QString, QString> attributes;
    QString text;
};

// The elements of an XML file in document order; an assertion failure when it is not well-formed.
std::vector<Element> parse(const QByteArray &bytes, const QString &file)
{
    // Elements are appended when they start, which gives document order, parents before children.
    // Their text is filled in while they are open.
    std::vector<Element> elements;
    // Holds indexes, not pointers, because the list of elements moves its content as it grows.
    std::vector<std::size_t> open;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element element;
            element.name = reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            // The size before the push is the index the new element is about to get.
            open.push_back(elements.size());
            elements.push_back(std::move(element));
        } else if (reader.isEndElement()) {
            open.pop_back();
        } else if (reader.isCharacters()) {
            // Text goes to each open element, not only to the innermost. For <p>a<b>c</b></p> the
            // p ends up with "ac" and the b with "c".
            for (std::size_t index : open)
                elements[index].text += reader.text();
        }
    }
    // The reader also reports its end after an error, so the loop stops on a broken file and the
    // cause is told here. The caller still gets the elements read up to that point.
    EXPECT_FALSE(reader.hasError()) << file.toStdString() << ": " << reader.errorString().toStdString() << " at line "
                                    << reader.lineNumber();
    return elements;
}

// Keeps document order, which the comparisons of joined strings rely on.
std::vector<Element> named(const std::vector<Element> &elements, const QString &name)
{
    std::vector<Element> result;
    for (const Element &element : elements)
        if (element.name == name)
            result.push_back(element);
    return result;
}

// An element without the attribute adds an empty string instead of being left out, so the list has
// one value for each element of that name.
QStringList values(const std::vector<Element> &elements, const QString &name, const QString &attribute)
{
    QStringList result;
    for (const Element &element : named(elements, name))
        result << element.attributes.value(attribute);
    return result;
}

// The book's files, parsed.
class ParsedBook
{
public:
    // Takes the book over, so it does not depend on the document or the assets after it was made.
    explicit ParsedBook(EpubBook book) : m_book(std::move(book)) {}

    QByteArray bytes(const QString &name) const
    {
        // The first entry of that name wins. A missing one fails the test but does not stop it;
        // the caller goes on with empty bytes, which then fail to parse as XML too.
        for (const ArchiveEntry &entry : m_book.entries)
            if (entry.name == name)
                return entry.bytes;
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }
    std::vector<Element> xml(const QString &name) const { return parse(bytes(name), name); }
    QString text(const QString &name) const { return QString::fromUtf8(bytes(name)); }
    // In the order of the archive, folders included.
    QStringList names() const
    {
        QStringList result;
        for (const ArchiveEntry &entry : m_book.entries)
            result << entry.name;
        return result;
    }
    const QStringList &warnings() const { return m_book.warnings; }

private:
    EpubBook m_book;
};

class EpubBookTest : public testing::Test
{
protected:
    // The folder has to exist before a test can put assets into it.
    void SetUp() override { ASSERT_TRUE(m_assetsFolder.isValid()); }

    // Builds the book of the document's current root, without a cover unless one is given.
    ParsedBook book(TestDocument &document, const std::optional<EpubCover> &cover = std::nullopt)
    {
        // The assets live only for this call. That is enough, because the finished book carries
        // the image bytes in its entries.
        FolderAssets assets(m_assetsFolder.path());
        return ParsedBook(epubBook(TestExportSource(document.root(), true, &assets), cover));
    }

    // Has to be called before the book is built, since the pictures are read from the folder at
    // that time.
    void asset(const QString &name, const QByteArray &bytes) { writeFile(m_assetsFolder.filePath(name), bytes); }

    QTemporaryDir m_assetsFolder;
};

TEST_F(EpubBookTest, everyXmlFileParsesAndItsIdsAreUnique)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(),
                        QStringLiteral("A(AI:ONE S(H:ROOM G:a) S(H:HALL G:b)) A(AI:TWO S(H:YARD G:c) S(H:ROAD G:d))"));
    asset(QStringLiteral("p.png"), encodedPicture("png"));
    // Goes to the first scene of the first act, past the act's heading line. The figure and the
    // cover make the book contain its optional parts, so they are checked as well.
    appendFigure(document, document.root()->firstChild()->firstChild()->next(), QStringLiteral("p.png"));
    const ParsedBook parsed = book(document, EpubCover{encodedPicture("png"), QStringLiteral("___cover.png"),
                                                       QStringLiteral("image/png")});
    for (const QString &name : parsed.names()) {
        // Only the XML files are parsed; style sheets, images, folders and the mimetype are passed
        // over.
        if (!name.endsWith(u".html") && !name.endsWith(u".xhtml") && !name.endsWith(u".ncx") && !name.endsWith(u".opf")
            && !name.endsWith(u".xml"))
            continue;
        // Starts anew for each file, as an id has to be unique only within its own document.
        QSet<QString> ids;
        for (const Element &element : parsed.xml(name)) {
            const QString id = element.attributes.value(QStringLiteral("id"));
            // Most elements need no id, and the empty value must not count as a duplicate.
            if (id.isEmpty())
                continue;
            EXPECT_FALSE(ids.contains(id)) << name.toStdString() << ": id " << id.toStdString();
            ids.insert(id);
        }
    }
    // The table of contents: one entry per act, then its scenes, each leading to the page of its act.
    const auto toc = parsed.xml(QStringLiteral("OEBPS/toc.html"));
    // The leading space comes from the first paragraph, which has no id. After it, chapter_1_2 is
    // the second scene of the first act.
    EXPECT_EQ(values(toc, QStringLiteral("p"), QStringLiteral("id")).join(u' ').toStdString(),
              " chapter_1 chapter_1_1 chapter_1_2 chapter_2 chapter_2_1 chapter_2_2");
    // A scene has no page of its own, so an act with two scenes gives three links to the same
    // page.
    EXPECT_EQ(values(toc, QStringLiteral("a"), QStringLiteral("href")).join(u' ').toStdString(),
              "body_split_1.html body_split_1.html body_split_1.html body_split_2.html body_split_2.html body_split_2.html");
}

TEST_F(EpubBookTest, theNavigationFileHasOnePointForEachPageThatExists)
{
    // The second case has an act without a heading, which is listed as "Untitled", and an act
    // without scenes, which still gets a page and a point.
    const std::pair<const char *, const char *> cases[] = {
        {"A(AI:ONE S(H:ROOM G:a))", "1:ONE:OEBPS/body_split_1.html"},
        {"A(AI:ONE S(G:a)) A(S(G:b)) A(AI:THREE)",
         "1:ONE:OEBPS/body_split_1.html 2:Untitled:OEBPS/body_split_2.html 3:THREE:OEBPS/body_split_3.html"},
    };
    for (const auto &[notation, expected] : cases) {
        TestDocument document(QStringLiteral("Screenplay with Acts"));
        TreeNotation::build(document, document.root(), QString::fromUtf8(notation));
        const ParsedBook parsed = book(document);
        const auto ncx = parsed.xml(QStringLiteral("toc.ncx"));
        // Each point is put together as order, label and target, such as
        // "1:ONE:OEBPS/body_split_1.html".
        QStringList points;
        for (const Element &point : named(ncx, QStringLiteral("navPoint")))
            points << point.attributes.value(QStringLiteral("playOrder")) + u':' + point.text.trimmed();
        const QStringList sources = values(ncx, QStringLiteral("content"), QStringLiteral("src"));
        // Bounded by both lists: a point without a source stays incomplete and fails the
        // comparison instead of reading past the end.
        for (qsizetype i = 0; i < points.size() && i < sources.size(); ++i)
            points[i] += u':' + sources.at(i);
        EXPECT_EQ(points.join(u' ').toStdString(), expected) << notation;
        for (const QString &source : sources)
            EXPECT_TRUE(parsed.names().contains(source)) << source.toStdString();
        // The spine reads the pages in the same order.
        const auto opf = parsed.xml(QStringLiteral("content.opf"));
        // The spine has one more item than there are points, since the table of contents is read
        // too but is no point itself. Three acts give four items.
        EXPECT_EQ(values(opf, QStringLiteral("itemref"), QStringLiteral("idref")).size(), points.size() + 1) << notation;
    }
}

TEST_F(EpubBookTest, theIdentifierIsTheSameOnEveryExportAndRevisionAndDiffersBetweenDocuments)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a))"));
    // Takes the root separately, so that the copied revision can be exported as well. The answer
    // holds the identifier of the package file with its scheme, then the one of the navigation
    // file.
    auto identifiers = [this](TestDocument &of, BaseItem *root) {
        FolderAssets assets(m_assetsFolder.path());
        const ParsedBook parsed(epubBook(TestExportSource(root, true, &assets), std::nullopt));
        const auto opf = parsed.xml(QStringLiteral("content.opf"));
        const auto ncx = parsed.xml(QStringLiteral("toc.ncx"));
        Q_UNUSED(of)
        QStringList result;
        for (const Element &identifier : named(opf, QStringLiteral("identifier")))
            result << identifier.attributes.value(QStringLiteral("opf:scheme")) + u'=' + identifier.text;
        for (const Element &meta : named(ncx, QStringLiteral("meta")))
            if (meta.attributes.value(QStringLiteral("name")) == u"dtb:uid")
                result << meta.attributes.value(QStringLiteral("content"));
        return result;
    };
    const QStringList first = identifiers(document, document.root());
    // Exactly two strings, one from each file; another identifier in the package file would make
    // it three.
    ASSERT_EQ(first.size(), 2) << first.join(u' ').toStdString() << " (one identifier, no ISBN)";
    // Both files must name the same book, so the first string is the second with its scheme in
    // front.
    EXPECT_EQ(first.at(0), QStringLiteral("uuid=") + first.at(1));
    // A SHA-1 UUID is computed from a name, so the same input gives the same value again; a random
    // one would change with every export.
    EXPECT_TRUE(QUuid::fromString(first.at(1)).version() == QUuid::Sha1) << first.at(1).toStdString();
    EXPECT_EQ(identifiers(document, document.root()), first);

    // The copy is another revision of the same document, so readers should take its book for the
    // same one.
    const ModelResult<Revision *> copy = document.revision()->copyToNewRevision(TestDocumentServices::letterPaper);
    ASSERT_TRUE(copy.ok()) << copy.error().message().toStdString();
    EXPECT_EQ(identifiers(document, copy.value()->root()), first);

    // Has the same text as the first document, so the identifier cannot come from the content
    // alone.
    TestDocument other(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(other, other.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a))"));
    EXPECT_NE(identifiers(other, other.root()), first);
}

TEST_F(EpubBookTest, imagesAreNamedByPageAndNumberWithTheTypeOfTheirContent)
{
    // Names and contents disagree on purpose here and in the last of these files: the content
    // decides about the type, not the extension.
    asset(QStringLiteral("png.jpg"), encodedPicture("png")); // a PNG under a JPEG name
    asset(QStringLiteral("photo.jpeg"), encodedPicture("jpeg"));
    asset(QStringLiteral("anim.gif"), encodedPicture("gif"));
    asset(QStringLiteral("old.bmp"), encodedPicture("bmp"));
    asset(QStringLiteral("text.png"), "no picture");
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    QString notation;
    // Eleven acts, so that page numbers with two digits occur.
    for (int act = 1; act <= 11; ++act)
        notation += QStringLiteral("A(AI:ACT_%1 S(H:ROOM)) ").arg(act);
    TreeNotation::build(document, document.root(), notation);
    std::vector<BaseItem *> scenes;
    // The walk meets the scenes in document order, one for each act, so scenes.at(10) belongs to
    // page 11.
    document.root()->forSelfAndEachDescendant([&scenes](BaseItem &item) {
        if (item.type() == ItemType::scene)
            scenes.push_back(&item);
    });
    // Twelve figures on one page bring the image numbers to two digits as well; a list sorted as
    // text would put 1_10 before 1_2.
    for (int i = 0; i < 12; ++i)
        appendFigure(document, scenes.at(0), QStringLiteral("photo.jpeg"));
    // The file that is no picture uses up no number: png.jpg becomes 2_1.png, anim.gif 2_2.gif and
    // old.bmp 2_3.png.
    for (const char *name : {"png.jpg", "text.png", "anim.gif", "old.bmp"})
        appendFigure(document, scenes.at(1), QString::fromUtf8(name));
    TestDocument::append(scenes.at(1), document.item(ItemType::figure)); // no image
    // The count starts again on every page, and the same asset is stored once more under the name
    // of this page.
    appendFigure(document, scenes.at(10), QStringLiteral("photo.jpeg"));
    appendFigure(document, scenes.at(10), QStringLiteral("png.jpg"));

    const ParsedBook parsed = book(document);
    // As many warnings as there are figures without a usable picture: the text file and the figure
    // with no image. Neither stops the export.
    EXPECT_EQ(parsed.warnings().size(), 2) << parsed.warnings().join(u'\n').toStdString();
    const auto opf = parsed.xml(QStringLiteral("content.opf"));
    // Collects the images from the manifest as name and media type. "OEBPS/images/" is 13
    // characters long, and cutting it off leaves a name such as 2_1.png.
    QStringList items;
    for (const Element &item : named(opf, QStringLiteral("item")))
        if (item.attributes.value(QStringLiteral("href")).startsWith(u"OEBPS/images/"))
            items << item.attributes.value(QStringLiteral("href")).mid(13) + u' '
                         + item.attributes.value(QStringLiteral("media-type"));
    // The first ten are 1_1 to 1_10 and are skipped. The rest shows that page 11 comes after page
    // 2.
    EXPECT_EQ(items.mid(10).join(u", ").toStdString(),
              "1_11.jpg image/jpeg, 1_12.jpg image/jpeg, 2_1.png image/png, 2_2.gif image/gif, 2_3.png image/png, "
              "11_1.jpg image/jpeg, 11_2.png image/png");
    EXPECT_EQ(parsed.bytes(QStringLiteral("OEBPS/images/2_2.gif")), encodedPicture("gif"));
    // The signature shows that the bytes themselves were converted, not only the name.
    EXPECT_TRUE(parsed.bytes(QStringLiteral("OEBPS/images/2_3.png")).startsWith("\x89PNG")) << "BMP converted";
    const auto page = parsed.xml(QStringLiteral("OEBPS/body_split_2.html"));
    // The page lies in OEBPS too, so its links leave that folder out.
    EXPECT_EQ(values(page, QStringLiteral("img"), QStringLiteral("src")).join(u' ').toStdString(),
              "images/2_1.png images/2_2.gif images/2_3.png");
}

// Markup characters are used in the title, the headings and the text, as each of them takes a
// different way into the files.
TEST_F(EpubBookTest, anActPageTitleIsPlainTextWhileItsHeadingKeepsTheStyles)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(),
                        QStringLiteral("TP(T:Tom_&_Jerry_<3>) A(AI:ACT_&_<ONE> S(H:A&B_<HOUSE> G:x_<b>y</b> G:###TEXT###_###TITLE###)) A(S)"));
    // The title page is the first child, so the act is the next one and its heading line the first
    // item in it.
    BaseItem *actLine = document.root()->firstChild()->next()->firstChild();
    ASSERT_EQ(actLine->type(), ItemType::actInfo);
    makeBold(*actLine);
    const ParsedBook parsed = book(document);

    // Read as raw text, because parsing would undo the escapes that are checked here.
    const QString page = parsed.text(QStringLiteral("OEBPS/body_split_1.html"));
    // The heading is bold, but a title element can hold no markup, so the b element must appear
    // only in the heading.
    EXPECT_TRUE(page.contains(QStringLiteral("<title>ACT &amp; &lt;ONE&gt;</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("class=\"storvane2\"><b>ACT &amp; &lt;ONE&gt;</b></a>"))) << page.toStdString();
    const auto elements = parsed.xml(QStringLiteral("OEBPS/body_split_1.html"));
    QStringList paragraphs;
    for (const Element &p : named(elements, QStringLiteral("p")))
        paragraphs << p.text;
    // After parsing, the text reads as it was written: the tags in the script are plain
    // characters, and the words between ### signs come through unchanged.
    EXPECT_EQ(paragraphs.join(u'|').toStdString(), "ACT & <ONE>|INT. A&B <HOUSE>|x <b>y</b>|###TEXT### ###TITLE###");
    // An act without a heading is named after the book.
    EXPECT_TRUE(parsed.text(QStringLiteral("OEBPS/body_split_2.html"))
                    .contains(QStringLiteral("<title>Tom &amp; Jerry &lt;3&gt;</title>")));

    // The book's title goes into three more files, each of which has to hold it once and escaped.
    for (const QString &file : {QStringLiteral("OEBPS/toc.html"), QStringLiteral("toc.ncx"), QStringLiteral("content.opf")}) {
        const auto parsedFile = parsed.xml(file);
        // The navigation file has its own element for the title; the other two use "title".
        const auto titles = named(parsedFile, file == u"toc.ncx" ? QStringLiteral("docTitle") : QStringLiteral("title"));
        ASSERT_EQ(titles.size(), 1u) << file.toStdString();
        EXPECT_EQ(titles.front().text.trimmed().toStdString(), "Tom & Jerry <3>") << file.toStdString();
    }
    QStringList entries;
    for (const Element &a : named(parsed.xml(QStringLiteral("OEBPS/toc.html")), QStringLiteral("a")))
        entries << a.text;
    // The second act and its scene have no headings, so they get no entry. The scene is listed
    // without the "INT." that its page shows.
    EXPECT_EQ(entries.join(u'|').toStdString(), "ACT & <ONE>|A&B <HOUSE>");
}

TEST_F(EpubBookTest, aDocumentWithoutActsIsOnePageWithAllItsScenesAndSpeeches)
{
    // Made without naming a template, unlike the other documents here, and its scenes stand
    // directly under the root.
    TestDocument document;
    TreeNotation::build(document, document.root(),
                        QStringLiteral("TP(T:THE_BOOK) S(H:ROOM G:Ann_waits. St(P:ANN Par:softly D:Hi.)) "
                                       "S(H:YARD Dual(St(P:BEN D:Left.) St(P:CY D:Right.)))"));
    const ParsedBook parsed = book(document);
    EXPECT_FALSE(parsed.names().contains(QStringLiteral("OEBPS/body_split_2.html")));
    // The folder entry is written only when an image goes into it.
    EXPECT_FALSE(parsed.names().contains(QStringLiteral("OEBPS/images/"))) << "no empty images folder";
    QStringList paragraphs;
    for (const Element &p : named(parsed.xml(QStringLiteral("OEBPS/body_split_1.html")), QStringLiteral("p")))
        paragraphs << p.attributes.value(QStringLiteral("class")) + u'=' + p.text;
    // Class and text together show which style each kind of paragraph gets. The two speeches of
    // the dual dialogue follow each other, left before right.
    EXPECT_EQ(paragraphs.join(u'|').toStdString(),
              "fmh=THE BOOK|storvane3=INT. ROOM|cotl=Ann waits.|cue=ANN|parenthetical=softly|dialogue=Hi.|"
              "storvane3=INT. YARD|cue=BEN|dialogue=Left.|cue=CY|dialogue=Right.");
    // Two scenes give two links and no act entry, both to the only page.
    EXPECT_EQ(values(parsed.xml(QStringLiteral("OEBPS/toc.html")), QStringLiteral("a"), QStringLiteral("href"))
                  .join(u' ')
                  .toStdString(),
              "body_split_1.html body_split_1.html");
    const auto stylesheet = parsed.text(QStringLiteral("stylesheet.css"));
    for (const char *rule : {".cue {", ".parenthetical {", ".dialogue {", ".underline {"})
        EXPECT_TRUE(stylesheet.contains(QLatin1String(rule))) << rule;
    EXPECT_TRUE(stylesheet.contains(QStringLiteral("    margin: 20% 0 2em 0\n")));
    EXPECT_FALSE(stylesheet.contains(QStringLiteral("0m")));
}

TEST_F(EpubBookTest, generalParagraphsTakeTheClassOfTheirAlignment)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(S(G:left G:centre G:right G:justified G:odd))"));
    // This act has no heading line, so its first child is the scene, and the scene's first child
    // the first general paragraph.
    BaseItem *general = document.root()->firstChild()->firstChild()->firstChild();
    // Five values for the five paragraphs, one each. The 7 is no alignment with a class of its own
    // and comes out like 3, as cotj.
    for (qint64 alignment : {0, 1, 2, 3, 7}) {
        general->setAlignment(alignment);
        general = general->next();
    }
    BaseItem *withoutText = document.item(ItemType::general);
    // A paragraph with no text at all, which is not the same as an empty one: it still gets its
    // line, with a question mark and the left-aligned class.
    withoutText->setText(nullptr);
    TestDocument::append(document.root()->firstChild()->firstChild(), withoutText);
    QStringList paragraphs;
    for (const Element &p : named(book(document).xml(QStringLiteral("OEBPS/body_split_1.html")), QStringLiteral("p")))
        paragraphs << p.attributes.value(QStringLiteral("class")) + u'=' + p.text;
    // Two paragraphs come before the general ones and are skipped.
    EXPECT_EQ(paragraphs.mid(2).join(u'|').toStdString(),
              "cotl=left|cotc=centre|cotr=right|cotj=justified|cotj=odd|cotl=?");
}

TEST_F(EpubBookTest, aCoverComesWithItsPageFirstInTheSpineAndNothingOfItWithoutOne)
{
    TestDocument document(QStringLiteral("Screenplay with Acts"));
    TreeNotation::build(document, document.root(), QStringLiteral("A(AI:ONE S(H:ROOM G:a))"));

    // The book without a cover comes first: no page, no meta element, no spine item, and a
    // manifest that names only files which are in the book.
    const ParsedBook plain = book(document);
    EXPECT_FALSE(plain.names().contains(QStringLiteral("OEBPS/cover.xhtml")));
    const auto plainOpf = plain.xml(QStringLiteral("content.opf"));
    EXPECT_EQ(values(plainOpf, QStringLiteral("meta"), QStringLiteral("name")), QStringList());
    EXPECT_EQ(values(plainOpf, QStringLiteral("itemref"), QStringLiteral("idref")).join(u' ').toStdString(), "toc act1");
    for (const QString &href : values(plainOpf, QStringLiteral("item"), QStringLiteral("href")))
        EXPECT_TRUE(plain.names().contains(href)) << href.toStdString();

    const ParsedBook covered = book(document, EpubCover{encodedPicture("jpeg"), QStringLiteral("___cover.jpg"),
                                                        QStringLiteral("image/jpeg")});
    const auto opf = covered.xml(QStringLiteral("content.opf"));
    // The cover's page leads the spine, ahead of the table of contents, so a reader opens the book
    // on it.
    EXPECT_EQ(values(opf, QStringLiteral("itemref"), QStringLiteral("idref")).join(u' ').toStdString(),
              "uoqPyJdKsq5wvst4kVmgnj8 toc act1");
    QStringList manifest;
    for (const Element &item : named(opf, QStringLiteral("item"))) {
        manifest << item.attributes.value(QStringLiteral("id")) + u'=' + item.attributes.value(QStringLiteral("media-type"));
        EXPECT_TRUE(covered.names().contains(item.attributes.value(QStringLiteral("href"))));
    }
    // The manifest begins with the picture and then its page; the id "cover" belongs to the
    // picture.
    EXPECT_EQ(manifest.mid(0, 2).join(u' ').toStdString(),
              "cover=image/jpeg uoqPyJdKsq5wvst4kVmgnj8=application/xhtml+xml");
    // The meta element points to the picture through its manifest id, so this value has to match
    // the "cover" checked above.
    EXPECT_EQ(values(opf, QStringLiteral("meta"), QStringLiteral("content")), QStringList{QStringLiteral("cover")});
    EXPECT_EQ(values(covered.xml(QStringLiteral("OEBPS/cover.xhtml")), QStringLiteral("image"),
                     QStringLiteral("xlink:href")),
              QStringList{QStringLiteral("images/___cover.jpg")});
}

TEST_F(EpubBookTest, theCoverFileIsJudgedByItsExtensionInAnyCaseAndNamedByItsContent)
{
    // Extension and content are judged in turn: g.gif is a real picture but is turned down by its
    // name, while h.png passes by name and fails by content. A PNG called e.jpg is accepted and
    // renamed, and the BMP in f.png comes out as a PNG.
    const struct
    {
        const char *file;
        QByteArray bytes;
        const char *expected; // file name and media type, or the start of the error
    } cases[] = {
        {"a.jpg", encodedPicture("jpeg"), "___cover.jpg image/jpeg"},
        {"b.JPG", encodedPicture("jpeg"), "___cover.jpg image/jpeg"},
        {"c.jpeg", encodedPicture("jpeg"), "___cover.jpg image/jpeg"},
        {"d.PNG", encodedPicture("png"), "___cover.png image/png"},
        {"e.jpg", encodedPicture("png"), "___cover.png image/png"},
        {"f.png", encodedPicture("bmp"), "___cover.png image/png"},
        {"g.gif", encodedPicture("gif"), "The cover “g.gif” is not a JPEG or PNG file."},
        {"h.png", "text", "The asset “h.png” is not a picture that can be shown."},
        {"cover", encodedPicture("png"), "The cover “cover” is not a JPEG or PNG file."},
    };
    for (const auto &c : cases) {
        const QString path = m_assetsFolder.filePath(QString::fromUtf8(c.file));
        writeFile(path, c.bytes);
        const Result<EpubCover, Failure> cover = epubCover(path);
        // Success and failure are brought into one string, so a single table can hold both kinds
        // of case.
        const QString outcome = cover ? cover.value().fileName + u' ' + cover.value().mediaType : cover.error().message();
        EXPECT_EQ(outcome.toStdString(), c.expected) << c.file;
    }
    // The extension is a valid one here, so the complaint can only be about the file that is not
    // there.
    const Result<EpubCover, Failure> missing = epubCover(m_assetsFolder.filePath(QStringLiteral("none.png")));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message().toStdString(), "The asset “none.png” is missing.");
}

} // namespace
