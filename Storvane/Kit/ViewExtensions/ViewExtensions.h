#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QComboBox;
class QPainter;
class QSplitter;
class QWidget;

// Small additions to views, pictures, rectangles, windows, pop-up buttons and strings that many
// screens share. Rectangles marked y-up count y from the bottom edge (see YUpGeometry.h).

namespace ViewExtensions {

// --- views

// The view itself when it is a splitter, else the nearest splitter among its ancestors; null when none.
QSplitter *enclosingSplitView(QWidget *view);
// Sets the child's geometry, then makes it a child of the parent.
void addSubview(QWidget *parent, QWidget *child, const QRect &rect);

// --- pictures

enum class Horizontal { Centred, FromLeft };
enum class Vertical { FromTop, Centred, FromBottom };

// Where draw() puts a picture of that size inside a rectangle of that size (y-up, whole points): centred
// or `gap` from the left; `gap` below the top, centred or `gap` above the bottom. Only the rectangle's
// size counts.
QRectF drawRect(const QSizeF &imageSize, const QSizeF &in, Horizontal x, Vertical y, qreal gap);
// Draws the picture there, on a painter whose device is `in` high.
void draw(QPainter &painter, const QImage &image, const QSizeF &in, Horizontal x, Vertical y, qreal gap);

// A circular picture inside a ring of the colour; the picture "Empty" for an image without pixels.
// With a length, the picture's shorter side is scaled to it first.
QImage rounded(const QImage &image, const QColor &borderColor, std::optional<qreal> forceMaximalEdgeLength,
               qreal borderWidth);
// The same circle without a ring.
QImage roundedNoBorder(const QImage &image, std::optional<qreal> forceMaximalEdgeLength);
// A 2r × 2r picture: a disc of the colour, stroked with the colour made darker twice, transparent corners.
QImage circle(const QColor &color, qreal radius);
// Mirrored left to right.
QImage flipped(const QImage &image);
// A `side` × `side` picture filled with `background`, on which `draw` paints antialiased.
QImage drawnPicture(int side, const std::function<void(QPainter &)> &draw,
                    const QColor &background = Qt::transparent);
// A line from `from` to `to` in the painter's pen, ending in a head of that colour: a filled triangle
// `headLength` long whose sides open 25° to each side of the line.
void drawArrow(QPainter &painter, QPointF from, QPointF to, qreal headLength);
// The application's picture of that name when it ships one, else drawnPicture(): a picture the program
// draws itself until one is shipped.
QImage shippedOrDrawn(const QString &name, int side, const std::function<void(QPainter &)> &draw,
                      const QColor &background = Qt::transparent);

// --- geometry

// The size scaled down, keeping proportions, to fit the maximal width and then the maximal height;
// placed at the origin. A size that fits is kept.
QRectF respect(const QRectF &rect, qreal maxWidth, qreal maxHeight);
// A rectangle of this size centred in the other's size (the other's origin is not added).
QRectF centered(const QRectF &rect, const QRectF &in);
QRectF toRect(const QSizeF &size);

// --- windows

// Centres the window on its screen, from the two sizes only; nothing without a screen.
void setFrameOriginToPositionWindowInCenterOfScreen(QWidget *window);
// The active window, a window-modal dialog on it, or any tool window (a panel).
bool isActive(const QWidget *window);
// Orders the tab chain of the window's shown, enabled widgets that take the focus by tab by where they
// are: top to bottom, and left to right within a line. Widgets added later (rows of a list rebuilt)
// otherwise join the chain at its end, wherever they are shown. A widget that passes its focus on to
// another is left out; the one that receives it takes its place. Nothing without a window.
void recalculateKeyViewLoop(QWidget *window);

// --- pop-up buttons

void addItem(QComboBox *popUp, const QString &title, const std::optional<QVariant> &representedObject);

// --- strings

// The regular system font of that size and colour, horizontally centred (whole points), `verticalGap`
// above the bottom of a y-up rectangle of that size.
void bottomDraw(QPainter &painter, const QString &string, const QSizeF &in, qreal verticalGap, qreal size,
                const QColor &color);
// The bold system font, centred both ways and moved `verticalGap` up.
void centerDraw(QPainter &painter, const QString &string, const QSizeF &in, qreal verticalGap, qreal size,
                const QColor &color);
// Without its last "."-separated part; a string without "." stays as it is.
QString stripFileExtension(const QString &string);

} // namespace ViewExtensions
