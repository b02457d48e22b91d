#include "Layout/ProxyDrawing.h"

#include "Layout/Canvas.h"
#include "Layout/Proxy.h"
#include "Layout/ProxyContainer.h"
#include "Layout/StructureProxies.h"
#include "Layout/TextMetrics.h"
#include "Layout/TextRenderer.h"
#include "Layout/TocProxies.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/ItemFactory.h"
#include "Model/Note.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Services/ColorExtensions.h"
#include "Services/Constants.h"
#include "Model/Text.h"
#include "Model/Toc.h"
#include "Tree/TextSlice.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <any>
#include <cmath>

namespace {

const QColor placeholderFill = QColor::fromRgbF(1, 0.98f, 0.83f, 0.4f);
const QColor placeholderSelectedFill = QColor::fromRgbF(0.7f, 0.7f, 1, 0.4f);
const QColor placeholderFrame = QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.4f);
const QColor markerGrey = QColor::fromRgbF(0.7f, 0.7f, 0.7f);

bool isTableOfContents(const Proxy &proxy)
{
    return dynamic_cast<const TocProxy *>(&proxy) || dynamic_cast<const TocContainerProxy *>(&proxy);
}

QRectF zoomed(const QRectF &rect, double zoom)
{
    return {rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom};
}

void drawText(QPainter &painter, const Canvas &canvas, TextRenderer &renderer, const CanvasDrawing &drawing)
{
    TextDrawing text;
    text.intent = drawing.intent;
    text.zoom = drawing.zoom;
    text.dark = drawing.dark;
    text.defaultTextColor = drawing.defaultTextColor;
    const QRectF rect = canvas.pageRect().canonical;
    if (isTableOfContents(canvas.proxy())) {
        // Entries stand on the paper colour, over the leader dots drawn before them.
        renderer.doDrawBackground = true;
        renderer.draw(painter, nullptr, canvas.textSlice(), rect, canvas.page(), text);
        renderer.doDrawBackground = false;
    } else if (canvas.has(CanvasAttribute::selectable)) {
        text.mark = drawing.mark;
        renderer.draw(painter, &canvas.proxy(), canvas.textSlice(), rect, canvas.page(), text);
    } else {
        text.showTypos = false;
        renderer.draw(painter, nullptr, canvas.textSlice(), rect, canvas.page(), text);
    }
}

// How far an empty paragraph's kind name stands in from its box: in by 3 points, out by 3 for a
// right-aligned paragraph, not at all for a centred one, and as far as the caret of an auto-indented
// paragraph where a book's body text follows body text.
double placeholderShift(const BaseItem &item, const ProxyContainer *container, bool book)
{
    const qint64 alignment = item.alignment();
    const bool autoIndent = container ? container->autoIndenting() : true;
    const bool afterGeneral = item.previous() && item.previous()->type() == ItemType::general;
    if (autoIndent && afterGeneral && book && (alignment == 0 || alignment == 3))
        return iPix;
    if (alignment == 2)
        return -3;
    if (alignment == 1)
        return 0;
    return 3;
}

// The text of an empty paragraph's kind, grey in a pale box (bluish while the selection runs across the
// paragraph), so that the author sees what to type.
void drawPlaceholder(QPainter &painter, const Canvas &canvas, TextRenderer &renderer, const CanvasDrawing &drawing)
{
    const QRectF rect = canvas.pageRect().canonical;
    const double z = drawing.zoom;
    const BaseItem *item = canvas.item();
    const bool selected = item && renderer.selectsInTheMiddle(*item);
    // Filled, then framed, with rectangle fills only: the raster engine strokes a translucent pen's
    // outline span by span and hands the spans to worker threads, which made this one small box cost
    // most of a millisecond of every paint of a page with an empty paragraph.
    const QRectF frame(rect.x() * z - 2, rect.y() * z, rect.width() * z + 4, rect.height() * z + 2);
    // The pixels an aliased outline of the rectangle covers, but no row below the band the layout
    // refreshes when the paragraph changes (its rectangle and 2 points around it): a row further down
    // would stay on the screen under the text typed into the paragraph.
    const int left = qFloor(frame.left());
    const int top = qFloor(frame.top());
    const int right = qFloor(frame.right());
    const int bottom = std::min(qFloor(frame.bottom()), qCeil((rect.bottom() + 2) * z) - 1);
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)),
                     selected ? placeholderSelectedFill : placeholderFill);
    painter.fillRect(QRect(QPoint(left, top), QPoint(right, top)), placeholderFrame);
    painter.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), placeholderFrame);
    painter.fillRect(QRect(QPoint(left, top + 1), QPoint(left, bottom - 1)), placeholderFrame);
    painter.fillRect(QRect(QPoint(right, top + 1), QPoint(right, bottom - 1)), placeholderFrame);
    if (!item)
        return;

    TextAttributes attributes;
    attributes.font = Font{drawing.book ? QStringLiteral("Charter") : QStringLiteral("Courier New"),
                           0.7 * rect.height()};
    attributes.foregroundColor = markerGrey;
    ParagraphStyle style;
    if (item->alignment() == 1)
        style.alignment = TextAlignment::Center;
    else if (item->alignment() == 2)
        style.alignment = TextAlignment::Right;
    attributes.paragraphStyle = style;
    const AttributedString label(canvas.text(), attributes);
    TextDrawing text;
    text.intent = drawing.intent;
    text.zoom = z;
    text.mark = drawing.mark;
    text.showTypos = false;
    const double shift = placeholderShift(*item, canvas.proxy().container(), drawing.book);
    renderer.draw(painter, nullptr, TextSlice(label, label.wholeRange(), preferredTraits(*item)),
                  rect.translated(shift, 0), canvas.page(), text);
}

// A small framed box with a grey text centred in it: the alternatives counter.
void drawMarkerBox(QPainter &painter, const QString &string, const QRectF &rect, TextRenderer &renderer,
                   const CanvasDrawing &drawing)
{
    const QRectF box = zoomed(rect, drawing.zoom).adjusted(1, 1, -1, -1).toAlignedRect().toRectF().translated(0.5, 0.5);
    painter.save();
    painter.setPen(markerGrey);
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    painter.restore();

    TextAttributes attributes;
    attributes.font = Font::systemFont(6);
    attributes.foregroundColor = markerGrey;
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    attributes.paragraphStyle = centred;
    const AttributedString text(string, attributes);
    const QRectF textRect(box.x() / drawing.zoom, box.y() / drawing.zoom + 4, box.width() / drawing.zoom,
                          box.height() / drawing.zoom);
    renderer.simpleDraw(painter, text, textRect, drawing.zoom, false, std::nullopt);
}

QString alternativesText(const BaseItem &item)
{
    int position = 1;
    for (const Text *text = item.text(); text && text->previous(); text = text->previous())
        ++position;
    return QStringLiteral("%1/%2").arg(position).arg(item.amountOfAlts());
}

// A note's marker in the margin: a mood's emoji, else the note sheet tinted in the note's colour (a page
// break has its own image). A mood without emoji draws a plain mark: the framed box with no text.
void drawNote(QPainter &painter, const Canvas &canvas, const Note &note, TextRenderer &renderer,
              const CanvasDrawing &drawing)
{
    const QRectF rect = canvas.pageRect().canonical;
    const auto type = NoteType(note.type());
    if (type == NoteType::attribute) {
        const QString emoji = note.emojiFace();
        if (emoji.isEmpty() || emoji == QStringLiteral("-")) {
            drawMarkerBox(painter, QString(), rect, renderer, drawing);
            return;
        }
        TextAttributes attributes;
        attributes.font = Font::systemFont(12);
        attributes.foregroundColor = QColor(Qt::black);
        ParagraphStyle centred;
        centred.alignment = TextAlignment::Center;
        attributes.paragraphStyle = centred;
        renderer.simpleDraw(painter, AttributedString(emoji, attributes), rect.translated(-1, 1), drawing.zoom, false,
                            std::nullopt);
        return;
    }
    const bool sheet = type == NoteType::scriptNote || type == NoteType::generalNote;
    QImage image = layoutImage(sheet ? QStringLiteral("WriteGrayNote") : QStringLiteral("WritePageBreak"), false);
    if (image.isNull())
        return;
    if (sheet) {
        // The colour number is clamped to the palette.
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&image);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), color(int(note.color()), CGColorSet::textColors));
    }
    const double z = drawing.zoom;
    const QRectF target(rect.x() * z, rect.y() * z, rect.width() * z * 0.9, rect.height() * z * 0.9);
    painter.drawImage(target.toAlignedRect(), image);
}

// A picture: the decoded image scaled into the canvas; data that decodes to no picture shows a white box
// with a red border; an unreadable or missing file draws nothing. On the screen, a picture that the
// selection runs across is outlined in the strong accent colour.
void drawImage(QPainter &painter, const Canvas &canvas, const ImageProxy &proxy, TextRenderer &renderer,
               const CanvasDrawing &drawing)
{
    const QRectF rect = zoomed(canvas.pageRect().canonical, drawing.zoom);
    if (!proxy.img().isNull()) {
        painter.drawImage(rect, proxy.img());
    } else if (canvas.pageRect().canonical.size() == ImageProxy::undecodableSize) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect.left(), rect.bottom() - ImageProxy::undecodableSize.height(),
                                       ImageProxy::undecodableSize.width(), ImageProxy::undecodableSize.height()),
                                2, 2);
        painter.restore();
    } else {
        return;
    }
    if (drawing.intent != Intent::screen || !canvas.item() || !renderer.selectsInTheMiddle(*canvas.item()))
        return;
    painter.save();
    painter.setPen(QPen(strongAccent(), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(-1.5, -1.5, 1.5, 1.5));
    painter.restore();
}

// The grey box around a speech whose character the revision highlights; on the screen only.
void drawStatementHighlight(QPainter &painter, const Canvas &canvas, const CanvasDrawing &drawing)
{
    const Proxy &proxy = canvas.proxy();
    const BaseItem *statement = proxy.item();
    const auto *cue = statement ? dynamic_cast<const Persona *>(statement->firstChild()) : nullptr;
    const Revision *revision = proxy.container() ? proxy.container()->revision() : nullptr;
    if (!cue || !cue->charakter() || !revision || !revision->highlighted().contains(cue->charakter()))
        return;
    const QRectF box =
        zoomed(canvas.pageRect().canonical, drawing.zoom).adjusted(3, 3, -3, -3).toAlignedRect().toRectF().translated(0.5, 0.5);
    painter.save();
    painter.setPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1));
    painter.setBrush(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f));
    painter.drawRect(box);
    painter.restore();
}

void drawMarkers(QPainter &painter, const Canvas &canvas, TextRenderer &renderer, const CanvasDrawing &drawing)
{
    const QRectF rect = zoomed(canvas.pageRect().canonical, drawing.zoom);
    if (canvas.has(CanvasAttribute::tocc)) {
        const auto *toc = dynamic_cast<const Toc *>(canvas.item());
        const QImage image = layoutImage(toc && toc->kind() == 1 ? QStringLiteral("TOC1") : QStringLiteral("TOC2"),
                                         drawing.dark);
        if (!image.isNull())
            painter.drawImage(rect.adjusted(1, 1, -1, -1), image);
        return;
    }
    if (!canvas.has(CanvasAttribute::clickable))
        return;
    if (canvas.has(CanvasAttribute::note)) {
        const std::any &value = canvas.attributes().at(CanvasAttribute::note);
        if (const auto *note = std::any_cast<Note *>(&value); note && *note)
            drawNote(painter, canvas, **note, renderer, drawing);
        return;
    }
    if (canvas.has(CanvasAttribute::ellipsis)) {
        const QImage image = layoutImage(QStringLiteral("WriteEllipsis"), drawing.dark);
        if (!image.isNull())
            painter.drawImage(rect, image);
        return;
    }
    if (canvas.has(CanvasAttribute::altText) && canvas.item())
        drawMarkerBox(painter, alternativesText(*canvas.item()), canvas.pageRect().canonical, renderer, drawing);
}

} // namespace

QImage layoutImage(const QString &name, bool dark)
{
    return QImage(QStringLiteral(":/layout/%1%2.png").arg(name, dark ? QStringLiteral("-dark") : QString()));
}

void drawCanvas(QPainter &painter, const Canvas &canvas, TextRenderer &renderer, const CanvasDrawing &drawing)
{
    if (canvas.isText()) {
        drawText(painter, canvas, renderer, drawing);
        return;
    }
    if (const auto *image = dynamic_cast<const ImageProxy *>(&canvas.proxy());
        image && canvas.has(CanvasAttribute::image)) {
        drawImage(painter, canvas, *image, renderer, drawing);
        return;
    }
    if (drawing.intent != Intent::screen)
        return;
    if (canvas.has(CanvasAttribute::placeHolder))
        drawPlaceholder(painter, canvas, renderer, drawing);
    else if (dynamic_cast<const StatementProxy *>(&canvas.proxy()) && canvas.attributes().empty())
        drawStatementHighlight(painter, canvas, drawing);
    else
        drawMarkers(painter, canvas, renderer, drawing);
}

void drawPageCanvases(QPainter &painter, const ProxyContainer &proxies, const Page &page, const QRectF &rect,
                      TextRenderer &renderer, const CanvasDrawing &drawing)
{
    for (const ProxyContainer::ProxyCanvases &entry : proxies.proxiesIn(page, rect)) {
        for (const CanvasPointer &canvas : entry.canvases)
            drawCanvas(painter, *canvas, renderer, drawing);
    }
}
