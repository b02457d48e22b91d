/*
 * Builds a complete HTML page in UTF-8 from a script's item tree. The item tree is walked first:
 * paragraphs turn into styled <p> elements, dual speeches into a two-cell table and figures into
 * <img> elements. During that walk the figures also add style rules and warnings to shared
 * members, so the head of the page can only be put together afterwards. Text is escaped on its way
 * into the markup, and a figure whose picture can't be read is left out with a warning while the
 * rest of the page is still written.
 */
#include "Import/HtmlWriter.h"

#include "Import/ExportSource.h"
#include "Import/ExportText.h"
#include "Import/TextEmphasis.h"
#include "Model/AssetLocator.h"
#include "Model/BaseItem.h"
#include "Model/Image.h"
#include "Model/ItemFactory.h"
#include "Services/AssetReader.h"
#include "Templates/TemplateItem.h"
#include "Templates/Traits.h"

using ExportText::decimal;
using ExportText::htmlAttribute;
using ExportText::htmlText;

namespace {

// A font family as it may stand in a CSS string inside a double-quoted attribute.
QString cssFamily(const QString &family)
{
    // Characters that could end or escape the CSS string, and control characters, are dropped
    // rather than escaped: the name My "Own" Font becomes My Own Font.
    QString result;
    for (QChar c : family)
        if (c != u'"' && c != u'\\' && c != u'\'' && c.unicode() >= 0x20)
            result += c;
    return result;
}

// The page is built in UTF-8, paragraph by paragraph, so that a long script is copied as little as
// possible: half the size of UTF-16, and written out once.
void append(QByteArray &out, const QString &piece)
{
    out += piece.toUtf8();
}

// The item's text as page markup: escaped, its emphasis as <b>, <i> and <u>, and each line break inside
// it as <br> followed by the line feed itself, so that the paragraph's text keeps it.
QString htmlMarkup(const BaseItem &item)
{
    const QString text = ExportText::plainText(item);
    QString out;
    // Emphasis ranges count characters of the unescaped text, so each slice is cut first and
    // escaped after; escaping the whole text beforehand would shift every later position. The <br>
    // goes in after escaping, or it would be escaped itself.
    const auto plain = [&](qsizetype from, qsizetype to) {
        QString part = htmlText(text.mid(from, to - from));
        part.replace(u'\n', QStringLiteral("<br>\n"));
        out += part;
    };
    // End of the last run written. Runs have to come in ascending order without overlap: with "one
    // two three" and a run over 4 to 7, the loop writes 0 to 4 plain and 4 to 7 inside tags, and
    // the call after the loop adds 7 to 13.
    qsizetype at = 0;
    for (const EmphasisRun &run : TextEmphasis::emphasisOf(item)) {
        plain(at, run.range.location);
        out += TextEmphasis::openingTags(run.emphasis);
        plain(run.range.location, run.range.end());
        out += TextEmphasis::closingTags(run.emphasis);
        at = run.range.end();
    }
    // The text after the last run, or the whole text when there is no emphasis.
    plain(at, text.size());
    return out;
}

// Holds the state of one page. Nothing resets the counter, the collected styles or the warnings,
// so an object is meant for a single run(); it keeps a reference to the source, which must outlive
// it.
class HtmlText
{
public:
    explicit HtmlText(const ExportSource &source)
        : m_source(source)
        , m_paperWidth(source.paperSize().width())
    {
    }

    HtmlPage run()
    {
        // Has to be filled before the head is built: walking the figures fills m_htmlExtra, which
        // the head contains.
        QByteArray body;
        if (BaseItem *root = m_source.rootItem())
            walk(*root, body);
        const QByteArray head = (QStringLiteral("<!DOCTYPE html>\n<HTML><HEAD><meta charset=\"utf-8\"><title>")
                                 + htmlText(pageTitle()) + QStringLiteral("</title><STYLE>.uppercase{text-transform: "
                                                "uppercase} .character {font-weight:bold;text-align:center} "
                                                ".dialogue {text-align:center} body{width:")
                                 + decimal(m_paperWidth) + QStringLiteral("px;}</STYLE>") + m_htmlExtra
                                 + QStringLiteral("</HEAD><BODY><div class=\"content\">"))
                                    .toUtf8();
        const QByteArray tail("</div></BODY></HTML>");
        QByteArray page;
        // Sized up front so that a body of many paragraphs is copied without the page growing step
        // by step.
        page.reserve(head.size() + body.size() + tail.size());
        page += head;
        page += body;
        page += tail;
        return HtmlPage{page, m_warnings};
    }

private:
    // The first title of the script with text, on one line; "Untitled" without one.
    QString pageTitle() const
    {
        QString title;
        if (BaseItem *root = m_source.rootItem())
            root->forSelfAndEachDescendant([&title](BaseItem &item) {
                // The visit goes on after a hit, so the emptiness test is what keeps the first
                // title. A title of blanks only simplifies to an empty string and lets the next
                // one have its turn.
                if (title.isEmpty() && item.type() == ItemType::title)
                    title = ExportText::xmlSafeCharacters(ExportText::plainText(item)).simplified();
            });
        return title.isEmpty() ? QStringLiteral("Untitled") : title;
    }

    // Items are taken at a fixed depth: root, act, container, item in an act-based script, and
    // root, container, item otherwise. The children of a title page also pass through here in the
    // second case, but itemRule() writes nothing for titles.
    void walk(const BaseItem &root, QByteArray &out)
    {
        for (BaseItem *child = root.firstChild(); child; child = child->next()) {
            if (m_source.actBased()) {
                if (child->type() != ItemType::act)
                    continue;
                if (BaseItem *info = ExportText::firstChildOfType(*child, ItemType::actInfo))
                    append(out, genericHTML(*info, QString()));
                for (BaseItem *inAct = child->firstChild(); inAct; inAct = inAct->next())
                    for (BaseItem *item = inAct->firstChild(); item; item = item->next())
                        itemRule(*item, out);
            } else {
                for (BaseItem *item = child->firstChild(); item; item = item->next())
                    itemRule(*item, out);
            }
        }
    }

    // The kind handed on is used only for items without a template item. Item types not listed
    // produce no output.
    void itemRule(const BaseItem &item, QByteArray &out)
    {
        switch (item.type()) {
        case ItemType::general:
            append(out, genericHTML(item, QStringLiteral("Action")));
            break;
        case ItemType::statement:
            append(out, statementHTML(item));
            break;
        case ItemType::dualStatement:
            append(out, dualStatementHTML(item));
            break;
        case ItemType::intExt:
            append(out, genericHTML(item, QString()));
            break;
        case ItemType::figure:
            append(out, imgHTML(item));
            break;
        default:
            break;
        }
    }

    QString statementHTML(const BaseItem &item)
    {
        QString out;
        for (BaseItem *child = item.firstChild(); child; child = child->next()) {
            switch (child->type()) {
            case ItemType::persona:
                out += genericHTML(*child, QStringLiteral("Character"));
                break;
            case ItemType::dialog:
                out += genericHTML(*child, QStringLiteral("Dialogue"));
                break;
            case ItemType::parenthetical:
                out += genericHTML(*child, QStringLiteral("Parenthetical"));
                break;
            default:
                break;
            }
        }
        return out;
    }

    QString dualStatementHTML(const BaseItem &item)
    {
        // Both cells are written even when a speech is missing, so the table keeps its two
        // columns.
        const BaseItem *first = item.firstChild();
        const BaseItem *second = first ? first->next() : nullptr;
        return QStringLiteral("<table><tr><td>") + (first ? statementHTML(*first) : QString())
               + QStringLiteral("</td><td>") + (second ? statementHTML(*second) : QString())
               + QStringLiteral("</td></tr></table>");
    }

    // With a template item the look is written as inline CSS; without one the paragraph gets the
    // kind as its class and at most an alignment.
    QString genericHTML(const BaseItem &item, const QString &kind)
    {
        const std::shared_ptr<TemplateItem> templateItem = templateItemObject(item);
        QString attribute;
        if (templateItem) {
            QString style;
            if (templateItem->uppercased)
                style += QStringLiteral(" text-transform:uppercase; ");
            if (templateItem->fontSize)
                style += QStringLiteral(" font-size:") + decimal(*templateItem->fontSize) + QStringLiteral("pt; ");
            if (templateItem->styles.contains(QStringLiteral("bold")))
                style += QStringLiteral(" font-weight:bold; ");
            style += QStringLiteral(" margin-left:") + decimal(item.left()) + QStringLiteral("px; ");
            const Font font = preferredTraits(item).font;
            // Without a family of its own the paragraph takes the system font's, asked for at the
            // same point size.
            const QString family = font.family.isEmpty() ? Font::systemFont(font.pointSize).family : font.family;
            style += QStringLiteral(" font-family:\"") + cssFamily(family) + QStringLiteral("\"; ");
            style += QStringLiteral(" font-size:") + decimal(font.pointSize) + QStringLiteral("pt; ");
            // The style is escaped as a whole because the font family brings double quotes into a
            // double-quoted attribute.
            attribute = QStringLiteral(" style=\"") + htmlAttribute(style + alignment(item)) + u'"';
        } else {
            attribute = QStringLiteral(" class=\"") + htmlAttribute(kind) + u'"';
            // Needs no escaping: alignment() answers only fixed CSS without quotes.
            if (const QString aligned = alignment(item); !aligned.isEmpty())
                attribute += QStringLiteral(" style=\"") + aligned + u'"';
        }
        return QStringLiteral("<p") + attribute + u'>' + htmlMarkup(item) + QStringLiteral("</p>");
    }

    // The CSS of a centred, right-aligned or justified paragraph; empty for the others.
    static QString alignment(const BaseItem &item)
    {
        if (item.alignment() == 1)
            return QStringLiteral(" text-align:center; ");
        if (item.alignment() == 2)
            return QStringLiteral(" text-align:right; ");
        if (item.alignment() == 3)
            return QStringLiteral(" text-align:justify; ");
        return {};
    }

    // Answers an empty string and adds a warning when the figure's first child is no image, has no
    // address or can't be read.
    QString imgHTML(const BaseItem &figure)
    {
        const BaseItem *first = figure.firstChild();
        const auto *image = first && first->type() == ItemType::image ? static_cast<const Image *>(first) : nullptr;
        if (!image || image->url().isEmpty()) {
            m_warnings << QStringLiteral("A figure without a picture was left out.");
            return {};
        }
        const AssetLocator *assets = m_source.assets();
        // A script may come without assets; the lookup then finds nothing instead of following a
        // null pointer.
        const AssetReader::AssetsUrl lookup = [assets](const QString &file) {
            return assets ? assets->assetsUrl(file) : std::nullopt;
        };
        const AssetReader::AssetResult<AssetReader::AssetPicture> picture = AssetReader::readPicture(image->url(), lookup);
        if (!picture) {
            m_warnings << QStringLiteral("A figure was left out: %1").arg(picture.error().message());
            return {};
        }
        // The picture fills the paper between its own margins: a width of 600 with 40 left and 60
        // right gives 500px.
        const QString style = QStringLiteral(" margin-left:") + decimal(figure.left()) + QStringLiteral("px; width: ")
                              + decimal(m_paperWidth - image->left() - image->right()) + QStringLiteral("px; ");
        // The number ties the <img> to its own style rule. It rises only for pictures that are
        // written, so they run myImage0, myImage1 and so on without gaps.
        const QString className = QStringLiteral("myImage") + QString::number(m_counter);
        // The picture's bytes travel inside the page as a base64 data URL, so it needs no file
        // beside it. The rule's "content" supplies the image, and the src of "#" below is a mere
        // placeholder.
        m_htmlExtra += QStringLiteral("<style type=\"text/css\">.") + className + QStringLiteral(" {\ncontent: url('data:")
                       + picture.value().mediaType + QStringLiteral(";base64,")
                       + QString::fromLatin1(picture.value().bytes.toBase64()) + QStringLiteral("')}</style>");
        ++m_counter;
        return QStringLiteral("<img src=\"#\" alt=\"\" class=\"") + className + QStringLiteral("\" style=\"")
               + htmlAttribute(style) + QStringLiteral("\">");
    }

    const ExportSource &m_source;
    const double m_paperWidth;
    // Style rules of the pictures met so far, one for each, placed in the head by run().
    QString m_htmlExtra;
    int m_counter = 0;
    QStringList m_warnings;
};

} // namespace

// Each call starts with a fresh object, so picture numbers begin at 0 and warnings belong to this
// page alone.
HtmlPage htmlDocument(const ExportSource &source)
{
    return HtmlText(source).run();
}
