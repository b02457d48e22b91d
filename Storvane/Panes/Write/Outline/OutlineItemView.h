#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class BaseItem;
class Charakter;
class Image;
class QPainter;

// One drawn piece of an outline row.
struct OutlineRowPiece
{
    enum class Kind { marker, text, boxedText, picture, icon, figure };
    Kind kind = Kind::text;
    // Where the piece is drawn: a text's rectangle (the text is cut at its tail to fit), the picture's
    // square, the marker.
    QRectF rect;
    // The rounded box around a boxed text.
    QRectF box;
    QString text;
    QFont font;
    QImage image;
};

// What a row's layout needs beyond its item.
struct OutlineRowContext
{
    qreal width = 240;
    // The document is a book (the editor controller's answer).
    bool bookDocument = false;
    // The user default "outlineImage": 1 name and picture, 2 picture only, anything else name only.
    int outlineImage = 0;
    bool dark = false;
    // A character's picture (none without one).
    std::function<std::optional<QImage>(const Charakter &)> characterPicture;
    // The picture shown for a linked character, location or props of a book item: its own picture or
    // the kind's generic icon; none leaves its place empty.
    std::function<std::optional<QImage>(const void *object, int kind)> linkedPicture;
    // A figure's picture.
    std::function<std::optional<QImage>(const Image &)> figurePicture;
};

// The cell of one row of the Write outline, as a pure layout: the pieces of the row's item, left to
// right (a marker, texts, boxed names, a picture, the icons of a book item's characters, locations and
// props), in the row's own coordinates (0, 0 at its top left). The outline's row delegate paints them.
namespace OutlineItemView {

// Side of an icon square, its top, and the distance between icon positions.
inline constexpr qreal dd = 20;
inline constexpr qreal yy = 2;
inline constexpr qreal dx = 24;
// The kinds of linked objects, in drawing order.
enum LinkedKind { character = 0, location = 1, props = 2 };

std::vector<OutlineRowPiece> layout(const BaseItem &item, const OutlineRowContext &context);
// The space kept free for a book item's icons at the right of its texts.
qreal minisPrintMargin(const BaseItem &item);
void paint(QPainter &painter, const std::vector<OutlineRowPiece> &pieces, bool dark);

} // namespace OutlineItemView
