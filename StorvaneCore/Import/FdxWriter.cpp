/*
 * Turns a script's item tree into the bytes of a Final Draft XML document, built in memory with
 * pugixml and then saved in one go. The tree is walked twice, once for the scenes' paragraphs and
 * once for the title pages, and the root's revision then supplies the header and footer. Item text
 * passes through one helper that cuts it into runs by emphasis, and characters XML cannot hold are
 * dealt with run by run. The page break is the one state carried between paragraphs, so the
 * script's paragraphs must be written in reading order by a single writer object. Element names
 * and values match what the FDX reader looks for, so most of a script comes back on import.
 */
#include "Import/FdxWriter.h"

#include "Import/ExportSource.h"
#include "Import/ExportText.h"
#include "Import/FdxVocabulary.h"
#include "Import/TextEmphasis.h"
#include "Model/BaseItem.h"
#include "Model/DecorationTabStops.h"
#include "Model/IntExt.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Model/Scene.h"

#include <pugixml.hpp>

#include <utility>
#include <vector>

namespace {

// Lets pugixml save straight into a byte array. Chunks are appended, so what the array already
// holds stays in front of them; the array is held by reference and must outlive the writer.
class ByteWriter final : public pugi::xml_writer
{
public:
    explicit ByteWriter(QByteArray &bytes) : m_bytes(bytes) {}
    void write(const void *data, size_t size) override { m_bytes.append(static_cast<const char *>(data), qsizetype(size)); }

private:
    QByteArray &m_bytes;
};

// The item's text as "Text" runs, one for each stretch of one emphasis, those with emphasis with their
// "Style"; one empty "Text" when the item has no text.
void appendTexts(pugi::xml_node paragraph, const BaseItem &item)
{
    // The emphasis ranges count characters of this plain text, so it must be cut by them before
    // xmlSafeCharacters sees it: cleaning the whole string first could shift every later range.
    const QString string = ExportText::plainText(item);
    const auto piece = [&](qsizetype from, qsizetype to, const Emphasis &emphasis) {
        pugi::xml_node text = paragraph.append_child("Text");
        if (emphasis.any())
            text.append_attribute("Style") = FdxVocabulary::styleOfEmphasis(emphasis).constData();
        const QString part = ExportText::xmlSafeCharacters(string.mid(from, to - from));
        if (!part.isEmpty())
            text.text().set(part.toUtf8().constData());
    };
    // `at` is the end of what has been written, which relies on runs that come in order and do not
    // overlap. For "Go now!" with bold at 3 to 6, the loop writes "Go " plain and "now" bold, and
    // the step after it writes "!".
    qsizetype at = 0;
    for (const EmphasisRun &run : TextEmphasis::emphasisOf(item)) {
        if (run.range.location > at)
            piece(at, run.range.location, Emphasis{});
        piece(run.range.location, run.range.end(), run.emphasis);
        at = run.range.end();
    }
    if (at < string.size() || string.isEmpty())
        piece(at, string.size(), Emphasis{});
}

// The alignment of an item as an "Alignment" value.
const char *alignmentValue(const BaseItem &item)
{
    // A code outside the table gives null, and the callers then leave the attribute out instead of
    // reading past the array.
    const qint64 code = item.alignment();
    return code >= 0 && code < qint64(FdxVocabulary::alignments.size()) ? FdxVocabulary::alignments[std::size_t(code)]
                                                                         : nullptr;
}

// The paragraph type for a general item: its template item's name when that is exactly
// "Transition" or "Shot", otherwise "Action". The reader does the reverse and sets the template
// item from these two types.
const char *generalType(const BaseItem &item)
{
    const QString name = item.templateItem();
    for (const char *type : FdxVocabulary::generalTypes)
        if (name == QLatin1String(type))
            return type;
    return FdxVocabulary::action;
}

// The scenes of the root and every child of its acts, in tree order.
std::vector<BaseItem *> containers(const BaseItem &root)
{
    // Only direct children are looked at, so title pages and other items beside the scenes are
    // left out here. An act's children are taken whatever their type, which is why a container
    // need not be a scene.
    std::vector<BaseItem *> result;
    for (BaseItem *child = root.firstChild(); child; child = child->next()) {
        if (child->type() == ItemType::scene)
            result.push_back(child);
        else if (child->type() == ItemType::act)
            for (BaseItem *inAct = child->firstChild(); inAct; inAct = inAct->next())
                result.push_back(inAct);
    }
    return result;
}

// The paragraphs of the script in reading order. A page break of ours follows its item; Final Draft marks
// the paragraph after it as one that starts a new page.
class ScriptContent
{
public:
    void write(pugi::xml_node content, const BaseItem &root)
    {
        for (BaseItem *container : containers(root)) {
            for (BaseItem *child = container->firstChild(); child; child = child->next()) {
                switch (child->type()) {
                case ItemType::general:
                    generic(content, *child, generalType(*child));
                    break;
                case ItemType::statement:
                    statement(content, *child);
                    break;
                case ItemType::dualStatement:
                    dualStatement(content, *child);
                    break;
                case ItemType::intExt:
                    sceneHeading(content, *child);
                    // The list must directly follow its heading: the reader takes a cast list back
                    // into the scene only when the paragraph before it is a heading.
                    castList(content, *container);
                    break;
                default:
                    break;
                }
            }
        }
    }

private:
    // A "Paragraph" of the type with the item's text; its alignment when it is not the usual left.
    pugi::xml_node generic(pugi::xml_node parent, const BaseItem &item, const char *kind)
    {
        pugi::xml_node paragraph = parent.append_child("Paragraph");
        paragraph.append_attribute("Type") = kind;
        if (const char *alignment = alignmentValue(item); alignment && item.alignment() != 0)
            paragraph.append_attribute("Alignment") = alignment;
        // One step reads the break left by the item before and stores this item's own for the
        // next. If A has a page break and B follows, A stores true and B is the one marked. A
        // break after the last paragraph has nothing to mark and is dropped.
        if (std::exchange(m_breakBefore, item.hasPageBreak()))
            paragraph.append_attribute(FdxVocabulary::startsNewPage) = "Yes";
        appendTexts(paragraph, item);
        return paragraph;
    }

    void sceneHeading(pugi::xml_node parent, const BaseItem &item)
    {
        pugi::xml_node paragraph = generic(parent, item, FdxVocabulary::sceneHeading);
        // The static cast holds because the only caller passes items of type intExt.
        const QString number = ExportText::xmlSafeCharacters(static_cast<const IntExt &>(item).number());
        if (!number.isEmpty())
            paragraph.append_attribute("Number") = number.toUtf8().constData();
    }

    // The cast a scene shows below its heading, as Final Draft's paragraph for it.
    void castList(pugi::xml_node parent, BaseItem &container)
    {
        auto *scene = dynamic_cast<Scene *>(&container);
        if (!scene || !scene->showCastList())
            return;
        const QStringList cast = scene->allPersonasInside();
        if (cast.isEmpty())
            return;
        pugi::xml_node paragraph = parent.append_child("Paragraph");
        paragraph.append_attribute("Type") = FdxVocabulary::castList;
        // The heading's break lands here, as this is the paragraph after it, and the reader puts
        // it back on the heading. The list is not an item and has no break of its own, so the flag
        // is cleared.
        if (std::exchange(m_breakBefore, false))
            paragraph.append_attribute(FdxVocabulary::startsNewPage) = "Yes";
        const QString text = ExportText::xmlSafeCharacters(u'(' + cast.join(QStringLiteral(", ")) + u')');
        paragraph.append_child("Text").text().set(text.toUtf8().constData());
    }

    void statement(pugi::xml_node parent, const BaseItem &item)
    {
        for (BaseItem *child = item.firstChild(); child; child = child->next()) {
            switch (child->type()) {
            case ItemType::persona:
                generic(parent, *child, FdxVocabulary::character);
                break;
            case ItemType::dialog:
                generic(parent, *child, FdxVocabulary::dialogue);
                break;
            case ItemType::parenthetical:
                generic(parent, *child, FdxVocabulary::parenthetical);
                break;
            default:
                break;
            }
        }
    }

    // Writes all speeches as one flat row of paragraphs within the group; the reader tells them
    // apart by their Character cues. A pending page break marks the first paragraph inside the
    // group, not the group itself.
    void dualStatement(pugi::xml_node parent, const BaseItem &item)
    {
        pugi::xml_node dual = parent.append_child("DualDialogue");
        for (BaseItem *child = item.firstChild(); child; child = child->next())
            statement(dual, *child);
    }

    bool m_breakBefore = false;
};

// The lines of the root's title pages, when there are any, each with its alignment and space before:
// the empty lines too, which space the page.
void titlePage(pugi::xml_node finalDraft, const BaseItem &root)
{
    // Stays a null handle until the first title line turns up, so a script without one gets no
    // TitlePage element. Lines of several title pages all go into the same Content.
    pugi::xml_node lines;
    for (BaseItem *page = root.firstChild(); page; page = page->next()) {
        if (page->type() != ItemType::titlePage)
            continue;
        for (BaseItem *title = page->firstChild(); title; title = title->next()) {
            if (title->type() != ItemType::title)
                continue;
            if (!lines)
                lines = finalDraft.append_child("TitlePage").append_child("Content");
            pugi::xml_node paragraph = lines.append_child("Paragraph");
            if (const char *alignment = alignmentValue(*title))
                paragraph.append_attribute("Alignment") = alignment;
            paragraph.append_attribute("SpaceBefore") = QString::number(title->spaceBefore()).toUtf8().constData();
            appendTexts(paragraph, *title);
        }
    }
}

// One line of the header or footer: its tab stops (inches in the file), its text, the page number as
// the file's page label.
void headerOrFooterLine(pugi::xml_node part, const QString &line, const QString &storedTabStops)
{
    pugi::xml_node paragraph = part.append_child("Paragraph");
    if (const std::vector<DecorationTabStop> stops = DecorationTabStops::parsed(storedTabStops); !stops.empty()) {
        pugi::xml_node list = paragraph.append_child("Tabstops");
        for (const DecorationTabStop &stop : stops) {
            pugi::xml_node tab = list.append_child("Tabstop");
            // Points become inches with two decimals: a stop at 468 points is written as "6.50",
            // which the reader multiplies by 72 again.
            tab.append_attribute("Position") = QString::number(stop.position / 72, 'f', 2).toUtf8().constData();
            tab.append_attribute("Type") = stop.alignment == DecorationTabStop::Alignment::center ? "Center"
                : stop.alignment == DecorationTabStop::Alignment::right                         ? "Right"
                                                                                                : "Left";
        }
    }
    // Each placeholder lies between two pieces, so a label goes before every piece but the first.
    // "Page {Page}." gives "Page ", the label and "."; a line that starts with the placeholder
    // gives an empty first piece, which writes no Text.
    const QStringList pieces = line.split(QLatin1String(FdxVocabulary::pagePlaceholder));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            paragraph.append_child("DynamicLabel").append_attribute("Type") = FdxVocabulary::pageNumber;
        const QString piece = ExportText::xmlSafeCharacters(pieces[i]);
        if (!piece.isEmpty())
            paragraph.append_child("Text").text().set(piece.toUtf8().constData());
    }
}

// The revision's header and footer, when it has any, with where each shows: on every page, or from the
// second on.
void headerAndFooter(pugi::xml_node finalDraft, Revision &revision)
{
    const PageHeader *header = revision.pageHeader();
    const PageFooter *footer = revision.pageFooter();
    if (!header && !footer)
        return;
    // Both parts are written even when only one exists; the missing one is marked as not visible
    // and gets an empty line.
    pugi::xml_node node = finalDraft.append_child("HeaderAndFooter");
    node.append_attribute("HeaderVisible") = header && header->enabled() ? "Yes" : "No";
    node.append_attribute("FooterVisible") = footer && footer->enabled() ? "Yes" : "No";
    node.append_attribute("HeaderFirstPage") = !header || header->firstPage() ? "Yes" : "No";
    node.append_attribute("FooterFirstPage") = footer && footer->firstPage() ? "Yes" : "No";
    headerOrFooterLine(node.append_child("Header"), header ? header->text() : QString(),
                       header ? header->tabStops() : QString());
    headerOrFooterLine(node.append_child("Footer"), footer ? footer->text() : QString(),
                       footer ? footer->tabStops() : QString());
}

} // namespace

// Without a root item the result is still a well-formed document, with an empty Content.
QByteArray fdxDocument(const ExportSource &source)
{
    pugi::xml_document document;
    pugi::xml_node finalDraft = document.append_child("FinalDraft");
    finalDraft.append_attribute("DocumentType") = "Script";
    finalDraft.append_attribute("Template") = "No";
    finalDraft.append_attribute("Version") = "3";
    pugi::xml_node contentNode = finalDraft.append_child("Content");
    if (const BaseItem *root = source.rootItem()) {
        ScriptContent().write(contentNode, *root);
        titlePage(finalDraft, *root);
        if (Revision *revision = root->revision())
            headerAndFooter(finalDraft, *revision);
    }
    // The declaration is put in by hand and pugixml is told to leave out its own, so there is just
    // one. Raw format adds no indentation or line breaks, which matters because the reader keeps
    // whitespace in text.
    QByteArray bytes("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n");
    ByteWriter writer(bytes);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return bytes;
}
