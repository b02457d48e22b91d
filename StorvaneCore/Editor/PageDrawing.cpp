#include "Editor/PageDrawing.h"

#include "Layout/Canvas.h"
#include "Layout/CanvasContainer.h"
#include "Layout/ProxyContainer.h"
#include "Layout/ProxyDrawing.h"
#include "Layout/StructureProxies.h"
#include "Layout/TextRenderer.h"
#include "Model/DecorationTabStops.h"
#include "Model/Geometry.h"
#include "Model/Page.h"
#include "Model/PageFooter.h"
#include "Model/PageHeader.h"
#include "Model/Revision.h"
#include "Services/DarkMode.h"
#include "Services/Log.h"
#include "Services/NamedColors.h"
#include "Services/Preferences.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double decorationPointSize = 11;
constexpr double lockLeft = 28.8;
constexpr double lockBottom = 36;
constexpr double watermarkPointSize = 50;
constexpr double squareRootOfTwo = 1.4142135623730951;

// The colour of labels in the appearance.
QColor labelColour(bool darkAppearance)
{
    return darkAppearance ? Qt::white : Qt::black;
}

Font decorationFont(bool book)
{
    return Font{book ? QStringLiteral("Charter") : QStringLiteral("Courier New"), decorationPointSize};
}

// Draws one line of text with its baseline's left end at `baseline` (page points).
void drawLine(QPainter &painter, const QString &text, const Font &font, const QColor &colour, const QPointF &baseline,
              double zoom)
{
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = colour;
    const AttributedString string(text, attributes);
    const TextFrame frame(string, string.wholeRange(), QSizeF(TextFrame::unlimited, TextFrame::unlimited));
    if (frame.lineCount() == 0)
        return;
    painter.save();
    painter.scale(zoom, zoom);
    frame.draw(painter, baseline - frame.lineOrigin(0));
    painter.restore();
}

// Whether the page is the script's first or a title page before it: a header kept off the first page
// is kept off a title page too, as Final Draft never prints one there.
bool atScriptStart(const Page &page)
{
    if (page.isTitle() > 0)
        return true;
    for (const Page *before = page.previous(); before; before = before->previous()) {
        if (before->isTitle() == 0)
            return false;
    }
    return true;
}

// A header or footer line from the baseline's left end on, the pieces after its tabs placed at the stops.
PageDecoration tabbedDecoration(const QString &text, const std::vector<DecorationTabStop> &stops,
                                const QPointF &baseline, const QFontMetricsF &metrics)
{
    const QStringList pieces = text.split(u'\t');
    PageDecoration line{pieces.front(), baseline, {}};
    double pen = baseline.x() + metrics.horizontalAdvance(pieces.front());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString &piece = pieces[i];
        const double width = metrics.horizontalAdvance(piece);
        // As a word processor does: a tab goes to the first stop past the text before it, and a tab past
        // the last stop is a blank. A piece never starts over the text before it.
        const auto stop = std::find_if(stops.begin(), stops.end(),
                                       [&](const DecorationTabStop &candidate) { return candidate.position > pen; });
        double x = pen + metrics.horizontalAdvance(u' ');
        if (stop != stops.end()) {
            x = stop->position;
            if (stop->alignment == DecorationTabStop::Alignment::center)
                x -= width / 2;
            else if (stop->alignment == DecorationTabStop::Alignment::right)
                x -= width;
            x = std::max(x, pen);
        }
        line.tabbed.push_back({piece, x});
        pen = x + width;
    }
    return line;
}

} // namespace

PageDrawing::PageDrawing(ProxyContainer &proxies, TextRenderer &renderer, Revision &revision,
                         PageDrawingSettings settings)
    : m_proxies(proxies)
    , m_renderer(renderer)
    , m_revision(revision)
    , m_settings(std::move(settings))
{
}

PageDecorations PageDrawing::drawPageFragment(QPainter &painter, Page &page, const QRectF &dirtyRect, double zoom,
                                              const QColor &selectionColor, bool dark)
{
    if (m_settings.packageClosed)
        return {};
    m_renderer.selectionColor = selectionColor;
    return draw(painter, page, dirtyRect, zoom, m_settings.intent, dark, m_settings.textColor,
                DarkMode::shared().dark());
}

void PageDrawing::drawsSinglePage(QPainter &painter, Page &page, const QRectF &dirtyRect)
{
    if (m_settings.packageClosed)
        return;
    draw(painter, page, dirtyRect, 1, Intent::print, false, std::nullopt, false);
}

PageDecorations PageDrawing::draw(QPainter &painter, Page &page, const QRectF &dirtyRect, double zoom, Intent intent,
                                  bool dark, const std::optional<QColor> &textColor, bool darkAppearance)
{
    drawRevisionBands(painter, page, zoom, dark);
    if (page.managedLocked() && intent == Intent::screen)
        drawLockImage(painter, zoom, dark);
    const PageDecorations lines = decorations(page);
    if (lines.header)
        drawDecoration(painter, *lines.header, zoom, headerColour(textColor, darkAppearance));
    if (lines.footer)
        drawDecoration(painter, *lines.footer, zoom, footerColour(textColor, darkAppearance));

    CanvasDrawing drawing;
    drawing.intent = intent;
    drawing.zoom = zoom;
    drawing.dark = dark;
    drawing.defaultTextColor = textColor;
    drawing.book = m_settings.book;
    drawing.mark = m_revision.mark().isEmpty() ? QStringLiteral("*") : m_revision.mark();
    const QRectF pageRect(dirtyRect.x() / zoom, dirtyRect.y() / zoom, dirtyRect.width() / zoom,
                          dirtyRect.height() / zoom);
    // Each text sets its pen and puts the painter's back: the page's texts share one pen, set once.
    const QPen pagePen = painter.pen();
    painter.setPen(TextRenderer::penFor(dark, textColor));
    {
        TextRenderer::GatheredGlyphs gathered(m_renderer, painter, intent);
        for (const ProxyContainer::ProxyCanvases &entry : m_proxies.proxiesIn(page, pageRect)) {
            if (!entry.proxy || entry.proxy->deleted || !entry.proxy->item()) {
                logw(QStringLiteral("Oops, proxy has no item"));
                continue;
            }
            for (const CanvasPointer &canvas : entry.canvases) {
                // A picture lies over the texts before it. (Texts are gathered for print only, where no
                // other canvas without text draws anything.)
                if (!canvas->isText() && dynamic_cast<const ImageProxy *>(&canvas->proxy()))
                    gathered.draw();
                drawCanvas(painter, *canvas, m_renderer, drawing);
            }
        }
    }
    painter.setPen(pagePen);

    if (m_settings.showWatermark)
        drawWatermark(painter, page, zoom);
    return lines;
}

void PageDrawing::drawRevisionBands(QPainter &painter, const Page &page, double zoom, bool dark) const
{
    const Revision *starred = page.hasStarredItems();
    if (!starred || !m_revision.show())
        return;
    const QList<NamedColor> &colours = revisionColors();
    // A colour number outside the table takes its nearest entry.
    const qsizetype index = std::clamp<qsizetype>(qsizetype(starred->color()), 0, colours.size() - 1);
    const QColor colour = dark ? colours.at(index).dark() : colours.at(index).light();
    const double height = page.managedSizeHeight() * zoom;
    painter.fillRect(QRectF(0, 0, bandWidth * zoom, height), colour);
    painter.fillRect(QRectF((page.managedSizeWidth() - bandWidth) * zoom, 0, bandWidth * zoom, height), colour);
}

void PageDrawing::drawLockImage(QPainter &painter, double zoom, bool dark) const
{
    const QImage image(dark ? QStringLiteral(":/editor/PageLock-dark.png") : QStringLiteral(":/editor/PageLock.png"));
    if (image.isNull())
        return;
    const double width = image.width() / 4.0;
    const double height = image.height() / 4.0;
    const QRectF rect = QRectF(lockLeft, lockBottom - height, width, height).toAlignedRect().toRectF();
    painter.drawImage(QRectF(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom), image);
}

QColor PageDrawing::headerColour(const std::optional<QColor> &textColor, bool darkAppearance)
{
    return textColor.value_or(labelColour(darkAppearance));
}

QColor PageDrawing::footerColour(const std::optional<QColor> &textColor, bool darkAppearance)
{
    if (textColor)
        return *textColor;
    // With dark paper switched off the page stays white in a dark appearance, where the label colour
    // would be white too.
    if (Preferences::standard().darkPaper() == false)
        return Qt::black;
    return labelColour(darkAppearance);
}

double PageDrawing::paperWidth(const Page &page) const
{
    const Geometry *geometry = m_revision.geometry();
    return geometry ? geometry->paperWidth() : page.managedSizeWidth();
}

std::optional<PageDecoration> PageDrawing::header(const Page &page) const
{
    const PageHeader *header = m_revision.pageHeader();
    if (!header || !header->enabled() || header->text().isEmpty() || (!header->firstPage() && atScriptStart(page)))
        return std::nullopt;
    const Geometry *geometry = m_revision.geometry();
    const double margin = geometry ? geometry->marginHeader() : Geometry::defaultMargin;
    const QFontMetricsF metrics(decorationFont(m_settings.book).toQFont());
    // A header margin deeper than the body's top would print the line over the first line of text: it
    // rises until it ends where the body begins.
    const double bodyTop = geometry ? double(geometry->marginTop()) : Geometry::defaultMargin;
    const QPointF baseline(72, std::min(margin, bodyTop - metrics.descent()));
    const QString replaced = replacePlaceholders(header->text(), page);
    if (const std::vector<DecorationTabStop> stops = DecorationTabStops::parsed(header->tabStops()); !stops.empty())
        return tabbedDecoration(replaced, stops, baseline, metrics);
    return PageDecoration{metrics.elidedText(replaced, Qt::ElideRight, paperWidth(page) - decorationInset), baseline,
                          {}};
}

std::optional<PageDecoration> PageDrawing::footer(const Page &page) const
{
    const PageFooter *footer = m_revision.pageFooter();
    if (!footer || !footer->enabled() || footer->text().isEmpty() || (!footer->firstPage() && !page.previous()))
        return std::nullopt;
    const Geometry *geometry = m_revision.geometry();
    const double margin = geometry ? geometry->marginFooter() : Geometry::defaultMargin;
    const QFontMetricsF metrics(decorationFont(m_settings.book).toQFont());
    const QString replaced = replacePlaceholders(footer->text(), page);
    const double y = footerBaseline(page, page.managedSizeHeight() - margin, metrics);
    if (const std::vector<DecorationTabStop> stops = DecorationTabStops::parsed(footer->tabStops()); !stops.empty())
        return tabbedDecoration(replaced, stops, QPointF(72, y), metrics);
    const QString text = metrics.elidedText(replaced, Qt::ElideRight, paperWidth(page) - decorationInset);
    // A book's footer is centred on the untruncated text, one point left of the page's centre.
    const double x = m_settings.book
        ? page.managedSizeWidth() * 0.5 - 1 - metrics.horizontalAdvance(replaced) * 0.5
        : 72;
    return PageDecoration{text, QPointF(x, y), {}};
}

double PageDrawing::footerBaseline(const Page &page, double wanted, const QFontMetricsF &metrics) const
{
    // The body may reach down to its bottom margin, and a MORE marker below the last line of a speech
    // that ends there: the footer goes down until its line starts under the lowest of them, its descent
    // apart from it (the body's letters reach a little below their lines), but never off the paper.
    double bodyBottom = page.contentBottom();
    for (const CanvasPointer &canvas : m_proxies.canvases().canvasesForPage(page))
        bodyBottom = std::max(bodyBottom, canvas->pageRect().canonical.bottom());
    const double lowest = page.managedSizeHeight() - metrics.descent();
    return std::min(lowest, std::max(wanted, bodyBottom + metrics.descent() + metrics.ascent()));
}

QRectF PageDrawing::decorationBand(const Page &page, const PageDecoration &decoration) const
{
    const QFontMetricsF metrics(decorationFont(m_settings.book).toQFont());
    const double top = decoration.baseline.y() - metrics.ascent();
    return QRectF(0, top, page.managedSizeWidth(), metrics.ascent() + metrics.descent());
}

QString PageDrawing::replacePlaceholders(const QString &text, const Page &page) const
{
    const QDate today = m_settings.today();
    QString result = text;
    result.replace(QStringLiteral("{Revision}"), m_revision.label());
    result.replace(QStringLiteral("{Page}"), page.label());
    // The page's scene is looked up only for a line that names it: its lookup walks the pages before.
    if (result.contains(QStringLiteral("{Scene}")) || result.contains(QStringLiteral("{Section}"))) {
        const QString scene = m_proxies.sceneInfo(page);
        result.replace(QStringLiteral("{Scene}"), scene);
        result.replace(QStringLiteral("{Section}"), scene);
    }
    result.replace(QStringLiteral("{Date}"),
                   QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day()));
    result.replace(QStringLiteral("{Filename}"), m_settings.displayName);
    return result;
}

void PageDrawing::drawDecoration(QPainter &painter, const PageDecoration &decoration, double zoom,
                                 const QColor &colour) const
{
    const Font font = decorationFont(m_settings.book);
    drawLine(painter, decoration.text, font, colour, decoration.baseline, zoom);
    for (const PageDecorationRun &run : decoration.tabbed)
        drawLine(painter, run.text, font, colour, QPointF(run.x, decoration.baseline.y()), zoom);
}

void PageDrawing::drawWatermark(QPainter &painter, const Page &page, double zoom) const
{
    if (!m_settings.watermark || m_settings.watermark->isEmpty())
        return;
    const QString &text = *m_settings.watermark;
    QFont font = Font::systemFont(watermarkPointSize).toQFont();
    const QFontMetricsF unscaled(font);
    const double w0 = unscaled.horizontalAdvance(text);
    const double h0 = unscaled.height();
    if (w0 <= 0)
        return;
    const double r = h0 / w0;
    const double width = page.managedSizeWidth() * zoom;
    const double height = page.managedSizeHeight() * zoom;
    // The text runs corner to corner: its width is the page's diagonal share, centred on the page.
    const double target = (width / (1 + r)) * 2 / squareRootOfTwo;
    font.setPointSizeF(watermarkPointSize * target / w0);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.translate(width / 2, height / 2);
    painter.rotate(-45);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
    painter.drawText(QPointF(-metrics.horizontalAdvance(text) / 2, (metrics.ascent() - metrics.descent()) / 2), text);
    painter.restore();
}
