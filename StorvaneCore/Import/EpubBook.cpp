/*
 * Turns a script into the entries of an EPUB 2 book and prepares its cover picture.
 * BookBuilder::run settles the title and identifier, walks the item tree to fill one BookPage per
 * act, and then renders pages, contents and package document through the templates. The walk has
 * to be finished before the rendering, because it also collects the manifest lines of the
 * pictures, which the package document needs, and the warnings handed back with the book.
 * epubCover works apart from this and returns its failures to the caller instead of adding
 * warnings.
 */
#include "Import/EpubBook.h"

#include "Import/EpubTemplates.h"
#include "Import/ExportSource.h"
#include "Import/ExportText.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/Scene.h"
#include "Services/AssetReader.h"
#include "Services/AttributedStringUtilities.h"
#include "Services/StringUtilities.h"
#include "Text/AttributedString.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QUuid>

#include <utility>

using EpubTemplates::fill;
using ExportText::htmlText;

namespace {

// The namespace of the name-based identifiers of our books.
constexpr QUuid bookNamespace(0x5d1f3c2a, 0x8b47, 0x4e0e, 0x9a, 0x63, 0x1c, 0x7e, 0x52, 0xd4, 0x0b, 0x96);

// A picture as a book may hold it: the EPUB 2 core types as they are, any other converted to PNG.
struct BookPicture
{
    QByteArray bytes;
    QString extension;
    QString mediaType;
};

std::optional<BookPicture> bookPicture(const AssetReader::AssetPicture &picture)
{
    // The three accepted types keep their original bytes, so they are not encoded a second time
    // and lose no quality.
    if (picture.mediaType == u"image/jpeg")
        return BookPicture{picture.bytes, QStringLiteral("jpg"), picture.mediaType};
    if (picture.mediaType == u"image/png")
        return BookPicture{picture.bytes, QStringLiteral("png"), picture.mediaType};
    if (picture.mediaType == u"image/gif")
        return BookPicture{picture.bytes, QStringLiteral("gif"), picture.mediaType};
    // Any other type is encoded anew from the decoded image; the result is empty if the PNG writer
    // refuses it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture.image))
        return std::nullopt;
    return BookPicture{png, QStringLiteral("png"), QStringLiteral("image/png")};
}

// Attributed text as the markup of a page: escaped, with <b> and <i> for its styles and a span for
// underlining, since the XHTML of EPUB 2 has no <u>. The text itself is escaped, so every "<u>" is a tag.
QString epubMarkup(const std::optional<AttributedString> &text)
{
    if (!text)
        return QString();
    // toHTML drops control characters: the lines of a paragraph are converted apart and joined by <br/>.
    QString html;
    const QString &string = text->string();
    qsizetype start = 0;
    // The loop runs one step past the last character so that the final line is converted too,
    // although no newline ends it. For "ab\ncd" it takes the ranges (0, 2) and (3, 2).
    for (qsizetype i = 0; i <= string.size(); ++i) {
        if (i < string.size() && string.at(i) != u'\n')
            continue;
        // From the second line on start is at least 1, so a break goes between lines and not
        // before the first; a text that begins with a newline still gets its break.
        if (start > 0)
            html += QStringLiteral("<br/>\n");
        html += AttributedStringUtilities::toHTML(text->attributedSubstring({start, i - start}));
        start = i + 1;
    }
    html = ExportText::xmlSafeCharacters(html);
    html.replace(QStringLiteral("<u>"), QStringLiteral("<span class=\"underline\">"));
    html.replace(QStringLiteral("</u>"), QStringLiteral("</span>"));
    return html;
}

// A text of the document as plain page text, without control characters.
QString plain(const QString &text)
{
    return htmlText(StringUtilities::clean(text));
}

struct BookPage
{
    int number = 0;
    QString title;   // plain, escaped
    QString heading; // markup
    QString body;
    // Contents lines of the act and its scenes, gathered while the page is filled and joined in
    // page order by tocText.
    QString tocEntries;
    // Besides holding the pictures until run adds them, its size numbers the next picture of the
    // page.
    std::vector<std::pair<QString, QByteArray>> images; // name in the images folder, bytes
};

// Serves for one book: the manifest lines and warnings pile up in its members during run. It holds
// references to the source and the cover, so both must outlive it.
class BookBuilder
{
public:
    BookBuilder(const ExportSource &source, const std::optional<EpubCover> &cover)
        : m_source(source)
        , m_cover(cover)
    {
    }

    EpubBook run()
    {
        BaseItem *root = m_source.rootItem();
        // Has to be set before the pages are built, since they fall back on it when an act has no
        // text of its own or there is no act.
        m_title = bookTitle(root);
        m_identifier = epubIdentifier(root ? root->sharedId() : QString());
        std::vector<BookPage> pages = buildPages(root);

        EpubBook book;
        auto add = [&book](const QString &name, QByteArray bytes = {}) {
            book.entries.push_back(ArchiveEntry{name, std::move(bytes)});
        };
        // Must remain the first entry, because storedZipArchive keeps the order given here and
        // readers look for this one at a fixed place.
        add(QStringLiteral("mimetype"), QString::fromUtf16(EpubTemplates::mimetype).toUtf8());
        add(QStringLiteral("META-INF/"));
        add(QStringLiteral("META-INF/container.xml"), QString::fromUtf16(EpubTemplates::container).toUtf8());
        add(QStringLiteral("OEBPS/"));
        // The images folder comes before its first picture; an empty folder would draw a warning.
        bool imagesFolder = false;
        auto addImage = [&](const QString &name, const QByteArray &bytes) {
            // The exchange returns the old value, so only the first picture, be it from a page or
            // the cover, adds the folder.
            if (!std::exchange(imagesFolder, true))
                add(QStringLiteral("OEBPS/images/"));
            add(QStringLiteral("OEBPS/images/") + name, bytes);
        };
        for (const BookPage &page : pages) {
            add(QStringLiteral("OEBPS/body_split_%1.html").arg(page.number), pageText(page).toUtf8());
            for (const auto &[name, bytes] : page.images)
                addImage(name, bytes);
        }
        if (m_cover)
            addImage(m_cover->fileName, m_cover->bytes);
        add(QStringLiteral("OEBPS/toc.html"), tocText(pages).toUtf8());
        add(QStringLiteral("stylesheet.css"), QString::fromUtf16(EpubTemplates::stylesheet).toUtf8());
        add(QStringLiteral("page_styles.css"), QString::fromUtf16(EpubTemplates::pageStyles).toUtf8());
        add(QStringLiteral("toc.ncx"), ncxText(pages).toUtf8());
        if (m_cover)
            add(QStringLiteral("OEBPS/cover.xhtml"),
                fill(EpubTemplates::coverPage, {{u"COVER_FILE", m_cover->fileName}}).toUtf8());
        add(QStringLiteral("content.opf"), opfText(pages).toUtf8());
        book.warnings = m_warnings;
        return book;
    }

private:
    // The first title of the script with text, escaped; "Untitled" without one.
    static QString bookTitle(BaseItem *root)
    {
        QString title;
        if (root)
            root->forSelfAndEachDescendant([&title](BaseItem &item) {
                // A title item that is blank after trimming leaves the title empty, so the search
                // goes on to the next one; once a text is found, later titles are ignored.
                if (title.isEmpty() && item.type() == ItemType::title)
                    title = plain(ExportText::plainText(item)).trimmed();
            });
        return title.isEmpty() ? QStringLiteral("Untitled") : title;
    }

    // One page per act; the whole script on one page when the root has no act.
    std::vector<BookPage> buildPages(BaseItem *root)
    {
        std::vector<BookPage> pages;
        if (root)
            for (BaseItem *child = root->firstChild(); child; child = child->next())
                if (child->type() == ItemType::act)
                    pages.push_back(actPage(*child, int(pages.size()) + 1));
        // The book keeps at least one page even for a missing root, so the spine and the
        // navigation are not left empty.
        if (pages.empty()) {
            BookPage page;
            page.number = 1;
            page.title = m_title;
            page.heading = m_title;
            if (root)
                fillScenes(*root, page);
            pages.push_back(std::move(page));
        }
        return pages;
    }

    // An act without info text takes the book's title and gets no contents line of its own, yet
    // ncxText still lists its page under that title.
    BookPage actPage(const BaseItem &act, int number)
    {
        BookPage page;
        page.number = number;
        const BaseItem *info = ExportText::firstChildOfType(act, ItemType::actInfo);
        const QString infoText = info ? plain(ExportText::plainText(*info)).trimmed() : QString();
        page.heading = info ? epubMarkup(info->attributedString()) : QString();
        page.title = infoText.isEmpty() ? m_title : infoText;
        // The text is appended after arg has run, so a percent sign followed by a digit in it is
        // not mistaken for a placeholder.
        if (!infoText.isEmpty())
            page.tocEntries += QStringLiteral("<p class=\"toccn\" id=\"chapter_%1\"><a href=\"body_split_%1.html\">")
                                   .arg(number)
                               + infoText + QStringLiteral("</a></p>");
        fillScenes(act, page);
        return page;
    }

    void fillScenes(const BaseItem &parent, BookPage &page)
    {
        // Counts only the scenes that have a title, so the ids run on without gaps: in act 2, a
        // titled, an untitled and another titled scene give chapter_2_1 and chapter_2_2. The links
        // lead to the top of the act's page.
        int sceneEntries = 0;
        for (BaseItem *child = parent.firstChild(); child; child = child->next()) {
            if (child->type() != ItemType::scene)
                continue;
            const auto &scene = static_cast<const Scene &>(*child);
            if (const std::optional<QString> title = scene.titleWithoutIntExt())
                page.tocEntries += QStringLiteral("<p class=\"toccn2\" id=\"chapter_%1_%2\"><a href=\"body_split_%1.html\">")
                                       .arg(page.number)
                                       .arg(++sceneEntries)
                                   + plain(*title) + QStringLiteral("</a></p>");
            // Written for each scene, also for one that has no title and therefore no contents
            // line.
            page.body += QStringLiteral("<p class=\"storvane3\">") + epubMarkup(scene.attTitleWithoutIntExt())
                         + QStringLiteral("</p>");
            for (BaseItem *item = scene.firstChild(); item; item = item->next())
                paragraph(*item, page);
        }
    }

    void paragraph(const BaseItem &item, BookPage &page)
    {
        switch (item.type()) {
        case ItemType::general: {
            static const QString classes[] = {QStringLiteral("cotl"), QStringLiteral("cotc"), QStringLiteral("cotr")};
            // Values 0, 1 and 2 select a class from the array; anything else, negative values
            // included, gets "cotj", so the array is not read out of bounds.
            const qint64 alignment = item.alignment();
            const QString &name = alignment >= 0 && alignment < 3 ? classes[alignment] : QStringLiteral("cotj");
            // An item with no text object shows a question mark, while one whose text is merely
            // empty gives an empty paragraph.
            const std::optional<AttributedString> text = item.attributedString();
            page.body += QStringLiteral("<p class=\"") + name + QStringLiteral("\">")
                         + (text ? epubMarkup(text) : QStringLiteral("?")) + QStringLiteral("</p>");
            break;
        }
        case ItemType::statement:
            speech(item, page);
            break;
        // The speeches of a dual statement are written one after the other in document order, not
        // side by side.
        case ItemType::dualStatement:
            for (BaseItem *statement = item.firstChild(); statement; statement = statement->next())
                if (statement->type() == ItemType::statement)
                    speech(*statement, page);
            break;
        case ItemType::figure:
            figure(item, page);
            break;
        // Items of other types are left out without a warning.
        default:
            break;
        }
    }

    // Cue, parentheticals and dialogue, one paragraph each.
    static void speech(const BaseItem &statement, BookPage &page)
    {
        for (BaseItem *child = statement.firstChild(); child; child = child->next()) {
            QString name;
            switch (child->type()) {
            case ItemType::persona:
                name = QStringLiteral("cue");
                break;
            case ItemType::parenthetical:
                name = QStringLiteral("parenthetical");
                break;
            case ItemType::dialog:
                name = QStringLiteral("dialogue");
                break;
            default:
                // Moves on to the next child of the loop, skipping the paragraph below, so other
                // kinds of children leave no trace.
                continue;
            }
            page.body += QStringLiteral("<p class=\"") + name + QStringLiteral("\">") + epubMarkup(child->attributedString())
                         + QStringLiteral("</p>");
        }
    }

    void figure(const BaseItem &figure, BookPage &page)
    {
        // Only the first child is looked at. Each failure below adds a warning and returns before
        // the page or the manifest is touched, so a picture is either entered in the body, the
        // manifest and the image list or in none of them.
        const BaseItem *first = figure.firstChild();
        const auto *image = first && first->type() == ItemType::image ? static_cast<const Image *>(first) : nullptr;
        if (!image || image->url().isEmpty()) {
            m_warnings << QStringLiteral("A figure without a picture was left out.");
            return;
        }
        const AssetLocator *assets = m_source.assets();
        // Without an asset locator the lookup finds no file for any name.
        const AssetReader::AssetsUrl lookup = [assets](const QString &file) {
            return assets ? assets->assetsUrl(file) : std::nullopt;
        };
        const auto read = AssetReader::readPicture(image->url(), lookup);
        if (!read) {
            m_warnings << QStringLiteral("A figure was left out: %1").arg(read.error().message());
            return;
        }
        const std::optional<BookPicture> picture = bookPicture(read.value());
        if (!picture) {
            m_warnings << QStringLiteral("A figure was left out: its picture “%1” could not be converted.")
                              .arg(image->url());
            return;
        }
        // The number is taken before the picture is stored: with one picture already on page 2,
        // the next gets the key 2_2 and, as a PNG, the name 2_2.png. The page number keeps keys
        // distinct across the book.
        const QString key = QStringLiteral("%1_%2").arg(page.number).arg(page.images.size() + 1);
        const QString name = key + u'.' + picture->extension;
        // The prefix is needed because an XML id may not begin with a digit. The path starts from
        // the archive's root, where content.opf lies, whereas the page's own link below starts
        // from OEBPS.
        m_manifestImages += QStringLiteral("<item href=\"OEBPS/images/") + name + QStringLiteral("\" id=\"im_") + key
                            + QStringLiteral("\" media-type=\"") + picture->mediaType + QStringLiteral("\"/>");
        page.body += QStringLiteral("<p><img alt=\"") + key + QStringLiteral("\" src=\"images/") + name
                     + QStringLiteral("\"></img></p>");
        page.images.emplace_back(name, picture->bytes);
    }

    QString pageText(const BookPage &page) const
    {
        return fill(EpubTemplates::page, {{u"PAGE_TITLE", page.title}, {u"HEADING", page.heading}, {u"TEXT", page.body}});
    }

    QString tocText(const std::vector<BookPage> &pages) const
    {
        QString items;
        for (const BookPage &page : pages)
            items += page.tocEntries;
        return fill(EpubTemplates::toc, {{u"TITLE", m_title}, {u"ITEMS", items}});
    }

    QString ncxText(const std::vector<BookPage> &pages) const
    {
        QString points;
        // Every page gets a navigation point, including one that adds nothing to the contents
        // page.
        for (const BookPage &page : pages)
            points += fill(EpubTemplates::ncxPoint, {{u"N", QString::number(page.number)}, {u"LABEL", page.title}});
        return fill(EpubTemplates::ncx, {{u"UUID", m_identifier}, {u"TITLE", m_title}, {u"NAV_POINTS", points}});
    }

    QString opfText(const std::vector<BookPage> &pages) const
    {
        QString splits;
        QString spine;
        for (const BookPage &page : pages) {
            // The id written here must match the idref in the spine line below. The spine sets the
            // reading order, which is that of the pages.
            splits += QStringLiteral("    <item href=\"OEBPS/body_split_%1.html\" id=\"act%1\" "
                                     "media-type=\"application/xhtml+xml\"/>\n")
                          .arg(page.number);
            spine += QStringLiteral("    <itemref idref=\"act%1\"/>\n").arg(page.number);
        }
        // The cover has manifest lines of its own, since m_manifestImages holds only the pictures
        // of figures.
        const QString coverItems =
            m_cover ? fill(EpubTemplates::coverItems, {{u"COVER_FILE", m_cover->fileName}, {u"MEDIA_TYPE", m_cover->mediaType}})
                    : QString();
        // Stands in for the cover fields of a book without a cover, and gives both branches of the
        // conditionals below the same type.
        const QStringView none;
        return fill(EpubTemplates::contentOpf,
                    {{u"TITLE", m_title},
                     {u"UUID", m_identifier},
                     {u"COVER_META", m_cover ? QStringView(EpubTemplates::coverMeta) : none},
                     {u"COVER", coverItems},
                     {u"SPLITS", splits},
                     {u"IMAGES", m_manifestImages},
                     {u"COVER_SPINE", m_cover ? QStringView(EpubTemplates::coverSpine) : none},
                     {u"NCX", spine}});
    }

    const ExportSource &m_source;
    const std::optional<EpubCover> &m_cover;
    QString m_title;
    // Goes into both the NCX and the package document, which have to carry the same identifier.
    QString m_identifier;
    // Grows with each figure taken into a page and is read once by opfText.
    QString m_manifestImages;
    QStringList m_warnings;
};

} // namespace

Result<EpubCover, Failure> epubCover(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // Lower case lets names such as "Front.JPG" pass. The suffix only decides whether the file is
    // read at all; the extension used in the book follows the media type of the decoded picture.
    const QString extension = info.suffix().toLower();
    if (extension != u"jpg" && extension != u"jpeg" && extension != u"png")
        return Failure(QStringLiteral("The cover “%1” is not a JPEG or PNG file.").arg(name));
    auto bytes = AssetReader::readFile(path, name);
    if (!bytes)
        return Failure(bytes.error().message());
    auto decoded = AssetReader::decodePicture(std::move(bytes).value(), name);
    if (!decoded)
        return Failure(decoded.error().message());
    const std::optional<BookPicture> picture = bookPicture(decoded.value());
    if (!picture)
        return Failure(QStringLiteral("The cover “%1” could not be converted.").arg(name));
    // The cover shares the images folder with the figures; its leading underscores keep it apart
    // from their names, which begin with a page number.
    return EpubCover{picture->bytes, QStringLiteral("___cover.") + picture->extension, picture->mediaType};
}

EpubBook epubBook(const ExportSource &source, const std::optional<EpubCover> &cover)
{
    return BookBuilder(source, cover).run();
}

QString epubIdentifier(const QString &rootSharedId)
{
    // A version 5 UUID is computed from the namespace and the name alone, so exporting the same
    // script again gives the same identifier. Changing bookNamespace would give every book a new
    // one.
    return QUuid::createUuidV5(bookNamespace, rootSharedId).toString(QUuid::WithoutBraces);
}
