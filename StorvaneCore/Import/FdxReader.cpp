#include "Import/FdxReader.h"

#include "Import/FdxVocabulary.h"
#include "Import/TextEmphasis.h"
#include "Model/Persona.h"

#include <QRegularExpression>
#include <QSet>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int maximumDepth = 256;
constexpr std::size_t maximumParagraphs = 100000;

QString utf8(const char *text)
{
    return QString::fromUtf8(text, qsizetype(std::strlen(text)));
}

// The deepest nesting of elements below `node`, walked without recursion; stops past the limit.
bool deeperThanLimit(const pugi::xml_node &root)
{
    int depth = 0;
    pugi::xml_node node = root.first_child();
    while (node && node != root) {
        if (node.type() == pugi::node_element && depth + 1 > maximumDepth)
            return true;
        if (node.type() == pugi::node_element && node.first_child()) {
            ++depth;
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != root)
            node = node.next_sibling();
    }
    return false;
}

std::optional<double> inches(const pugi::xml_node &node, const char *name)
{
    bool ok = false;
    const double value = utf8(node.attribute(name).value()).toDouble(&ok);
    if (!ok || value < 3 || value > 30)
        return std::nullopt;
    return value;
}

class FdxScript
{
public:
    explicit FdxScript(const ImportVocabulary &vocabulary)
        : m_vocabulary(vocabulary)
    {
    }

    ImportResult<ImportedScript> read(const pugi::xml_node &root)
    {
        // Every line of the title page as the file lays it out, the empty ones too: they are its spacing.
        // A line without a space before of its own has none, not the one of our template's title lines.
        for (const pugi::xml_node &paragraph : root.child("TitlePage").child("Content").children("Paragraph")) {
            if (!count())
                return ImportError(ImportError::Kind::tooManyParagraphs);
            ImportedParagraph &title = add(ItemType::title, textOf(paragraph));
            title.alignment = FdxVocabulary::alignmentCode(paragraph.attribute("Alignment").value());
            title.spaceBefore = points(paragraph, "SpaceBefore").value_or(0);
        }
        for (const pugi::xml_node &child : root.child("Content").children()) {
            if (!readContentChild(child))
                return ImportError(ImportError::Kind::tooManyParagraphs);
        }
        takeCastLists();
        const pugi::xml_node pageSize = root.child("PageLayout").child("PageSize");
        const std::optional<double> width = inches(pageSize, "Width");
        const std::optional<double> height = inches(pageSize, "Height");
        if (width && height)
            m_script.paperSize = QSizeF(*width * 72, *height * 72);
        readHeaderAndFooter(root.child("HeaderAndFooter"));
        return std::move(m_script);
    }

private:
    bool count() { return ++m_count <= maximumParagraphs; }

    // A Paragraph, or a DualDialogue standing in Content itself.
    bool readContentChild(const pugi::xml_node &child)
    {
        if (std::strcmp(child.name(), "DualDialogue") == 0)
            return readDual(child);
        if (std::strcmp(child.name(), "Paragraph") != 0)
            return true;
        if (!count())
            return false;
        // A paragraph that holds a dual dialogue is only its frame.
        if (!child.child("DualDialogue"))
            readParagraph(child);
        for (const pugi::xml_node &dual : child.children("DualDialogue"))
            if (!readDual(dual))
                return false;
        return true;
    }

    // The speeches of a dual dialogue: every cue after the first stands beside the speech before it.
    bool readDual(const pugi::xml_node &dual)
    {
        bool first = true;
        for (const pugi::xml_node &paragraph : dual.children("Paragraph")) {
            if (!count())
                return false;
            ImportedParagraph *read = readParagraph(paragraph);
            if (read && read->kind == ItemType::persona) {
                read->dual = !first;
                first = false;
            }
        }
        return true;
    }

    ImportedParagraph *readParagraph(const pugi::xml_node &paragraph)
    {
        // A paragraph that starts a new page: the page break follows the paragraph before it.
        if (paragraph.attribute(FdxVocabulary::startsNewPage).as_bool() && !m_script.paragraphs.empty())
            m_script.paragraphs.back().pageBreak = true;
        ImportedParagraph *read = classify(paragraph);
        read->alignment = FdxVocabulary::alignmentCode(paragraph.attribute("Alignment").value());
        return read;
    }

    // A paragraph's spacing attribute in points, when it is one a page can hold.
    static std::optional<double> points(const pugi::xml_node &paragraph, const char *name)
    {
        bool ok = false;
        const double value = utf8(paragraph.attribute(name).value()).toDouble(&ok);
        if (!ok || value < 0 || value > 720)
            return std::nullopt;
        return value;
    }

    ImportedParagraph *classify(const pugi::xml_node &paragraph)
    {
        const char *type = paragraph.attribute("Type").value();
        const EmphasisedText text = textOf(paragraph);
        if (std::strcmp(type, FdxVocabulary::sceneHeading) == 0) {
            ImportedParagraph &heading = add(ItemType::intExt, text);
            heading.number = utf8(paragraph.attribute("Number").value()).trimmed();
            return &heading;
        }
        if (std::strcmp(type, FdxVocabulary::character) == 0) {
            static const QRegularExpression continued(QStringLiteral("\\(\\s*cont['\\x{2019}]d\\s*\\)"),
                                                      QRegularExpression::CaseInsensitiveOption);
            const QString name = QString(text.text).remove(continued).simplified();
            // A cue whose extension went loses its emphasis too, which a cue seldom has.
            return &add(ItemType::persona, EmphasisedText{name, name == text.text ? text.emphasis : std::vector<EmphasisRun>{}});
        }
        if (std::strcmp(type, FdxVocabulary::dialogue) == 0)
            return &add(ItemType::dialog, text);
        if (std::strcmp(type, FdxVocabulary::parenthetical) == 0)
            return &add(ItemType::parenthetical, text);
        if (std::strcmp(type, FdxVocabulary::castList) == 0 && !m_script.paragraphs.empty()
            && m_script.paragraphs.back().kind == ItemType::intExt)
            m_castLists.push_back(m_script.paragraphs.size());
        ImportedParagraph &general = add(ItemType::general, text);
        if ((std::strcmp(type, FdxVocabulary::generalTypes[0]) == 0 && m_vocabulary.transition)
            || (std::strcmp(type, FdxVocabulary::generalTypes[1]) == 0 && m_vocabulary.shot))
            general.templateItem = utf8(type);
        return &general;
    }

    // A cast list under a heading that names the scene's speakers, in the order they first speak, is the
    // list our scene shows of itself: the heading's scene shows its cast, and the paragraph goes. Any
    // other stays a line of text, so that no word of it is lost.
    void takeCastLists()
    {
        std::deque<ImportedParagraph> &paragraphs = m_script.paragraphs;
        std::vector<bool> taken(paragraphs.size(), false);
        std::size_t takenCount = 0;
        for (const std::size_t at : m_castLists) {
            const ImportedParagraph &list = paragraphs[at];
            if (!list.emphasis.empty() || !list.notes.isEmpty())
                continue;
            const QStringList names = castNames(list.text);
            QStringList speakers;
            QSet<QString> seen;
            // The scene's speakers, until they are more than the list names.
            for (std::size_t i = at + 1; i < paragraphs.size() && paragraphs[i].kind != ItemType::intExt
                                         && speakers.size() <= names.size();
                 ++i) {
                if (paragraphs[i].kind != ItemType::persona)
                    continue;
                const QString name = Persona::trimmedName(paragraphs[i].text).name.toUpper();
                if (!name.isEmpty() && !seen.contains(name)) {
                    seen.insert(name);
                    speakers << name;
                }
            }
            if (speakers.isEmpty() || names != speakers)
                continue;
            ImportedParagraph &heading = paragraphs[at - 1];
            heading.castList = true;
            heading.pageBreak = heading.pageBreak || list.pageBreak;
            taken[at] = true;
            ++takenCount;
        }
        if (takenCount == 0)
            return;
        // One pass for all of them: a file of many scenes must not be copied once for each.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            if (!taken[i])
                paragraphs[kept++] = std::move(paragraphs[i]);
        paragraphs.resize(kept);
    }

    // The names of a cast list, "(ANN, BEN)" or "ANN, BEN", in upper case.
    static QStringList castNames(QString text)
    {
        text = text.trimmed();
        if (text.startsWith(u'(') && text.endsWith(u')'))
            text = text.mid(1, text.size() - 2);
        QStringList names;
        for (const QString &name : text.split(u','))
            names << name.trimmed().toUpper();
        return names;
    }

    // The file's header and footer, taken only when one of them holds the page number.
    void readHeaderAndFooter(const pugi::xml_node &node)
    {
        ImportedHeaderAndFooter own;
        own.header = lineOf(node.child("Header"), own.headerTabStops);
        own.footer = lineOf(node.child("Footer"), own.footerTabStops);
        const QLatin1String page(FdxVocabulary::pagePlaceholder);
        if (!own.header.contains(page) && !own.footer.contains(page))
            return;
        own.headerShown = std::strcmp(node.attribute("HeaderVisible").value(), "No") != 0;
        own.footerShown = std::strcmp(node.attribute("FooterVisible").value(), "No") != 0;
        // Without the switch a line keeps where a new document shows it.
        if (const pugi::xml_attribute first = node.attribute("HeaderFirstPage"))
            own.headerOnFirstPage = std::strcmp(first.value(), "No") != 0;
        if (const pugi::xml_attribute first = node.attribute("FooterFirstPage"))
            own.footerOnFirstPage = std::strcmp(first.value(), "No") != 0;
        m_script.headerAndFooter = own;
    }

    // A header or footer as one line of text, and the tab stops of its first paragraph that has any.
    // With tab stops its tabs stay, to be placed at them; without, tabs (like line breaks) stand for
    // blanks.
    static QString lineOf(const pugi::xml_node &part, std::vector<DecorationTabStop> &stops)
    {
        QStringList paragraphs;
        for (const pugi::xml_node &paragraph : part.children("Paragraph")) {
            if (stops.empty())
                stops = tabStopsOf(paragraph);
            QString text;
            for (const pugi::xml_node &piece : paragraph.children()) {
                if (std::strcmp(piece.name(), "Text") == 0)
                    text += utf8(piece.text().get());
                else if (std::strcmp(piece.name(), "DynamicLabel") == 0
                         && std::strcmp(piece.attribute("Type").value(), FdxVocabulary::pageNumber) == 0)
                    text += QLatin1String(FdxVocabulary::pagePlaceholder);
            }
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            paragraphs << text;
        }
        QString line = paragraphs.join(QLatin1Char(' '));
        if (stops.empty())
            line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return line;
    }

    // A paragraph's tab stops, in points from the paper's left edge (the file gives inches); a stop of
    // another kind than left, centre or right (a decimal one) aligns its text's start.
    static std::vector<DecorationTabStop> tabStopsOf(const pugi::xml_node &paragraph)
    {
        std::vector<DecorationTabStop> stops;
        for (const pugi::xml_node &stop : paragraph.child("Tabstops").children("Tabstop")) {
            bool ok = false;
            const double inches = QByteArray(stop.attribute("Position").value()).toDouble(&ok);
            if (!ok || !std::isfinite(inches) || inches < 0)
                continue;
            const char *type = stop.attribute("Type").value();
            DecorationTabStop::Alignment alignment = DecorationTabStop::Alignment::left;
            if (std::strcmp(type, "Center") == 0)
                alignment = DecorationTabStop::Alignment::center;
            else if (std::strcmp(type, "Right") == 0)
                alignment = DecorationTabStop::Alignment::right;
            stops.push_back({inches * 72, alignment});
        }
        std::stable_sort(stops.begin(), stops.end(), [](const DecorationTabStop &a, const DecorationTabStop &b) {
            return a.position < b.position;
        });
        return stops;
    }

    // The paragraph's own Text runs, in order, with the emphasis of their styles.
    static EmphasisedText textOf(const pugi::xml_node &paragraph)
    {
        EmphasisedText marked;
        for (const pugi::xml_node &run : paragraph.children("Text")) {
            const QString piece = utf8(run.text().get());
            const Emphasis emphasis = FdxVocabulary::emphasisOfStyle(run.attribute("Style").value());
            if (emphasis.any() && !piece.isEmpty())
                marked.emphasis.push_back({TextRange{marked.text.size(), piece.size()}, emphasis});
            marked.text += piece;
        }
        marked.text.replace(QChar(0x2019), QLatin1Char('\''));
        return TextEmphasis::trimmed(marked.text, marked.emphasis);
    }

    ImportedParagraph &add(ItemType kind, const EmphasisedText &text)
    {
        ImportedParagraph paragraph;
        paragraph.kind = kind;
        paragraph.text = text.text;
        paragraph.emphasis = text.emphasis;
        m_script.paragraphs.push_back(std::move(paragraph));
        return m_script.paragraphs.back();
    }

    ImportVocabulary m_vocabulary;
    ImportedScript m_script;
    std::vector<std::size_t> m_castLists; // the cast lists that stand right below a heading, in order
    std::size_t m_count = 0;
};

} // namespace

ImportResult<ImportedScript> readFdx(const QByteArray &bytes, const ImportVocabulary &vocabulary)
{
    // A file with far more paragraph elements than may be read is refused before it is parsed, which
    // costs a second or more for a file of a million of them.
    if (std::size_t(bytes.count("<Paragraph")) > 2 * maximumParagraphs)
        return ImportError(ImportError::Kind::tooManyParagraphs);
    pugi::xml_document document;
    // Without parse_doctype the DOCTYPE is skipped; pugixml expands only XML's own entities.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.constData(), std::size_t(bytes.size()),
                                                               options, pugi::encoding_auto);
    if (!parsed)
        return ImportError(ImportError::Kind::notWellFormed,
                           QStringLiteral("%1 (at byte %2)").arg(utf8(parsed.description())).arg(parsed.offset));
    const pugi::xml_node root = document.document_element();
    if (!root || std::strcmp(root.name(), "FinalDraft") != 0)
        return ImportError(ImportError::Kind::notFinalDraft);
    if (deeperThanLimit(root))
        return ImportError(ImportError::Kind::tooDeep);
    return FdxScript(vocabulary).read(root);
}
