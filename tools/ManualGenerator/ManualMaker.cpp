/*
 * Turns marked-up text into a paginated PDF and a JSON map, then saves both. parse collects
 * sections or stops at the first bad line with an error; make passes such an error on, and
 * otherwise fills a QTextDocument, corrects its page breaks, measures where the headings landed,
 * paints the lines and has ManualOutline add the outline. That order matters: outline positions
 * are measured after the last break is set, and the PDF is complete only once painting ends. write
 * refuses a Manual that carries an error.
 */
#include "ManualMaker.h"

#include "CQHelpOutline.h"
#include "ManualOutline.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace ManualMaker {
namespace {

constexpr int manualResolution = 300;           // dots per inch of the PDF writer's device units
constexpr double manualMarginMillimetres = 20.0;
constexpr int deepestHeading = 3;

// Both values are in points. The font takes its size as it is, while make turns the space into
// device units: 18 points * 300 / 72 = 75 units.
struct HeadingStyle
{
    qreal points;
    qreal spaceAbove;
};

// Index = level - 1.
constexpr HeadingStyle headingStyles[deepestHeading] = {{22, 0}, {15, 18}, {12.5, 12}};

QFont manualFont(qreal points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// Goes over the lines once: text gathers in `paragraph` until a blank line, a heading or the end
// hands it to the last section. After an error the sections read so far stay in the result, so
// callers must look at `error` first.
Source parse(const QString &text)
{
    // The title is matched lazily so that a closing identifier falls into the third group: "## 3.5
    // Cast {AnalyzeCast}" gives "##", "3.5 Cast" and "AnalyzeCast". Braces holding anything but
    // ASCII letters and digits stay in the title.
    static const QRegularExpression heading(QStringLiteral("^(#+)\\s+(.*?)\\s*(?:\\{([A-Za-z0-9]+)\\})?\\s*$"));
    Source source;
    QString paragraph;
    const auto endParagraph = [&] {
        if (!paragraph.isEmpty() && !source.sections.isEmpty())
            source.sections.last().paragraphs.append(paragraph);
        paragraph.clear();
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty()) {
            endParagraph();
            continue;
        }
        if (line.startsWith(QLatin1Char('#'))) {
            endParagraph();
            const QRegularExpressionMatch match = heading.match(line);
            const int level = match.hasMatch() ? int(match.captured(1).size()) : 0;
            // Before the first heading the level counts as 0, so the text must open with a single
            // '#'. After level 1 a "###" is refused, since 3 > 1 + 1; going back up by several
            // levels is allowed.
            const int previous = source.sections.isEmpty() ? 0 : source.sections.last().level;
            if (!match.hasMatch() || match.captured(2).isEmpty() || level > deepestHeading || level > previous + 1) {
                source.error = QStringLiteral("line %1: a heading needs text and may go one level deeper "
                                              "than the one before, at most %2 levels")
                                   .arg(number + 1)
                                   .arg(deepestHeading);
                return source;
            }
            source.sections.append({level, match.captured(2), match.captured(3), {}});
            continue;
        }
        if (source.sections.isEmpty()) {
            source.error = QStringLiteral("line %1: text before the first heading").arg(number + 1);
            return source;
        }
        paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line;
    }
    endParagraph();
    if (source.sections.isEmpty() && source.error.isEmpty())
        source.error = QStringLiteral("the manual has no heading");
    return source;
}

// Expects levels from 1 to deepestHeading, as parse leaves them, because the level indexes
// headingStyles. When it returns an error, other fields may be partly filled.
Manual make(const Source &source)
{
    Manual manual;
    if (!source.error.isEmpty()) {
        manual.error = source.error;
        return manual;
    }

    QBuffer buffer(&manual.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(manualResolution);
    writer.setTitle(QStringLiteral("Storvane Help"));
    writer.setCreator(QStringLiteral("Storvane"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(manualMarginMillimetres, manualMarginMillimetres,
                                               manualMarginMillimetres, manualMarginMillimetres),
                                     QPageLayout::Millimeter));

    QTextDocument document;
    // Measuring with the writer as paint device makes layout coordinates the PDF's device units,
    // so the same numbers serve for page breaks, drawing and outline targets.
    document.documentLayout()->setPaintDevice(&writer);
    // The writer's page layout already holds the margins; the document's own margin would be added
    // to them.
    document.setDocumentMargin(0);
    const QSizeF page(writer.width(), writer.height());
    document.setPageSize(page);
    document.setDefaultFont(manualFont(11, false));

    QTextCursor cursor(&document);
    QList<QTextBlock> headingBlocks;
    QSet<QString> identifiers;
    QJsonObject sectionMap;
    bool first = true;
    for (const Section &section : source.sections) {
        if (section.title.trimmed().isEmpty()) {
            manual.error = QStringLiteral("a heading without text");
            return manual;
        }
        const HeadingStyle &style = headingStyles[section.level - 1];
        QTextBlockFormat headingFormat;
        headingFormat.setTopMargin(style.spaceAbove * manualResolution / 72.0);
        headingFormat.setBottomMargin(8.0 * manualResolution / 72.0);
        if (section.level == 1 && !first)
            headingFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCharFormat headingText;
        headingText.setFont(manualFont(style.points, true));
        // A new document already holds one empty block, which the first heading takes; inserting
        // another would leave an empty line above it.
        if (first)
            cursor.setBlockFormat(headingFormat);
        else
            cursor.insertBlock(headingFormat);
        first = false;
        cursor.insertText(section.title, headingText);
        // One block for each section, in the same order: the loop that fills manual.headings pairs
        // them by index.
        headingBlocks.append(cursor.block());
        if (!section.identifier.isEmpty()) {
            if (identifiers.contains(section.identifier)) {
                manual.error = QStringLiteral("the section %1 is named twice").arg(section.identifier);
                return manual;
            }
            identifiers.insert(section.identifier);
            sectionMap.insert(section.identifier, CQHelpOutline::displayLabel(section.title));
        }
        QTextBlockFormat paragraphFormat;
        paragraphFormat.setBottomMargin(6.0 * manualResolution / 72.0);
        paragraphFormat.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
        QTextCharFormat paragraphText;
        paragraphText.setFont(manualFont(11, false));
        for (const QString &paragraph : section.paragraphs) {
            cursor.insertBlock(paragraphFormat);
            cursor.insertText(paragraph, paragraphText);
        }
    }
    manual.info.insert(QStringLiteral("identifierToSectionPrefixMap"), sectionMap);

    // Laid out on the writer's pages: a heading's page and height come from its first line, which the
    // layout may have moved below a page break.
    const auto topOf = [&document](const QTextBlock &block) {
        // Asking for the block's rectangle finishes the layout up to it after a format change.
        (void)document.documentLayout()->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        return lines->position().y() + (lines->lineCount() > 0 ? lines->lineAt(0).y() : 0.0);
    };
    // Layout y runs on through the pages: with a page height of 3035 units, y = 3185 lies on page
    // 1, counted from zero.
    const auto pageOf = [&page](double y) { return int(y / page.height()); };
    // The layout cannot keep a heading with the text after it: a heading whose next paragraph starts on
    // the next page starts that page itself. Each break only moves later text down, so one pass in order
    // settles every heading.
    for (const QTextBlock &block : std::as_const(headingBlocks)) {
        const QTextBlock next = block.next();
        if (!next.isValid() || pageOf(topOf(next)) == pageOf(topOf(block)))
            continue;
        QTextCursor at(block);
        QTextBlockFormat format = block.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        at.setBlockFormat(format);
    }
    const int pages = document.pageCount();
    const QPageLayout layout = writer.pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    const double pointsPerUnit = 72.0 / manualResolution;
    std::vector<ManualOutline::Entry> entries;
    for (qsizetype index = 0; index < headingBlocks.size(); ++index) {
        const double y = topOf(headingBlocks[index]);
        const int onPage = std::clamp(pageOf(y), 0, pages - 1);
        // Layout units run downwards, PDF points upwards. With y = 3185 on page 1 of height 3035,
        // the heading is 150 units or 36 points into the text area; the 56.7 point margin makes
        // that 92.7 from the top edge, about 749 above the lower edge of an 842 point page.
        const double fromTop = margins.top() + (y - onPage * page.height()) * pointsPerUnit;
        Heading heading{source.sections[index].title, source.sections[index].level, onPage,
                        paper.height() - fromTop, margins.left()};
        manual.headings.append(heading);
        entries.push_back({heading.title.toStdString(), heading.level, heading.page, heading.left, heading.top});
    }

    // Starting the painter opens the first page, so newPage is called only from the second page
    // on.
    QPainter painter(&writer);
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            writer.newPage();
        // Line by line: a block that runs over a page break would otherwise be drawn on both pages, its
        // other page's lines clipped from sight but still in the page's text, where search finds them.
        painter.setPen(Qt::black);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout *lines = block.layout();
            for (int line = 0; line < lines->lineCount(); ++line) {
                const QTextLine each = lines->lineAt(line);
                // A line belongs to the page its top lies on. Drawing takes off the height of the
                // earlier pages, so a line at y = 3185 is painted at 150 on page 1.
                if (pageOf(lines->position().y() + each.y()) == index)
                    each.draw(&painter, lines->position() - QPointF(0, index * page.height()));
            }
        }
        // The page number, in the bottom margin.
        painter.setFont(manualFont(9, false));
        painter.setPen(Qt::darkGray);
        // The rectangle starts just below the text area and is as high as the bottom margin: 56.7
        // / 0.24, about 236 units.
        painter.drawText(QRectF(0, page.height(), page.width(), margins.bottom() / pointsPerUnit),
                         Qt::AlignCenter, QString::number(index + 1));
    }
    // Ending the painter writes the PDF's closing parts into the buffer; addOutline needs the
    // whole file.
    painter.end();
    buffer.close();

    // The view borrows manual.pdf, which must stay untouched until the outlined copy replaces it.
    const ManualOutline::Outcome outlined =
        ManualOutline::addOutline(std::string_view(manual.pdf.constData(), size_t(manual.pdf.size())), entries);
    if (!outlined.error.empty()) {
        manual.error = QString::fromStdString(outlined.error);
        manual.pdf.clear();
        return manual;
    }
    manual.pdf = QByteArray(outlined.pdf.data(), qsizetype(outlined.pdf.size()));
    return manual;
}

QString write(const Manual &manual, const QString &folder)
{
    if (!manual.error.isEmpty())
        return manual.error;
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make the folder %1").arg(folder);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the earlier file as it was.
    const auto save = [&folder](const QString &name, const QByteArray &bytes) -> QString {
        QSaveFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
        return {};
    };
    // info.json is written only once manual.pdf is in place; if it then fails, the new manual.pdf
    // stays.
    QString error = save(QStringLiteral("manual.pdf"), manual.pdf);
    if (error.isEmpty())
        error = save(QStringLiteral("info.json"), QJsonDocument(manual.info).toJson(QJsonDocument::Indented));
    return error;
}

} // namespace ManualMaker
