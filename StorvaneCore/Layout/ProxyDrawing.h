#pragma once

#include "Layout/Intent.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>

class Canvas;
class Page;
class ProxyContainer;
class QPainter;
class TextRenderer;

// What every canvas of one drawing pass shares: the intent, the zoom, dark paper, the colour of text
// without one, the current revision's mark and whether the document is a book (the placeholder font).
struct CanvasDrawing
{
    Intent intent = Intent::screen;
    double zoom = 1;
    bool dark = false;
    std::optional<QColor> defaultTextColor;
    QString mark = QStringLiteral("*");
    bool book = false;
};

// Draws one canvas as its proxy's kind does, in the page's coordinates (points times the zoom):
// - a text canvas through the renderer: with its proxy, the revision mark and typos when selectable,
//   plainly otherwise; table-of-contents texts on a background of the paper colour;
// - a picture (or the box of one that does not decode), outlined on the screen when the renderer's
//   selection runs across its item;
// - on the screen only: the placeholder of an empty paragraph (its box bluish while the selection runs
//   across the paragraph, its text placed by the paragraph's alignment and auto-indent), the alternatives
//   box ("2/3"), the ellipsis tile of further notes and the table-of-contents toggle.
// Canvases of other kinds draw nothing. A missing image draws nothing.
void drawCanvas(QPainter &painter, const Canvas &canvas, TextRenderer &renderer, const CanvasDrawing &drawing);

// Draws the canvases of the page that meet `rect` (page points), proxies by ascending depth.
void drawPageCanvases(QPainter &painter, const ProxyContainer &proxies, const Page &page, const QRectF &rect,
                      TextRenderer &renderer, const CanvasDrawing &drawing);

// One of the layout's images ("WriteEllipsis", "TOC1", "TOC2"), in its light or dark version; null when
// there is none of that name.
QImage layoutImage(const QString &name, bool dark);
