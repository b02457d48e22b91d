/*
 * Turns a script item into positioned pieces for one outline row and paints such pieces. layout()
 * picks a design by the item's type, and a row builder appends pieces while a cursor x moves to
 * the right; icons of linked objects are placed from the right end instead and leave the cursor
 * alone. Pictures come from callbacks in the context, and a missing callback or a null image
 * simply yields no picture. paint() needs only the pieces and the appearance, no model object, and
 * draws them in the order they were added.
 */
#include "OutlineItemView.h"

#include "Model/Act.h"
#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Image.h"
#include "Model/ItemFactory.h"
#include "Model/Location.h"
#include "Model/Props.h"
#include "Model/Scene.h"
#include "Model/Statement.h"
#include "Services/Constants.h"
#include "Services/Localization.h"
#include "Services/LocalizedString.h"
#include "Services/NamedColors.h"
#include "Templates/TemplateItem.h"

#include "Text/AttributedString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

using Kind = OutlineRowPiece::Kind;

// The inset of texts from the row's right end.
constexpr qreal textInset = 10;
// The largest picture of a figure row.
constexpr qreal figureMaxWidth = 140;
// Leaves 2 points above and below the tallest figure in its row.
constexpr qreal figureMaxHeight = globalOutlineImageHeight - 4;
// A character's picture in a dialogue row.
constexpr qreal outlinePictureSide = 24;

std::optional<QString> textOf(const BaseItem *item)
{
    if (!item)
        return std::nullopt;
    // No text and an empty text stay distinct: some callers show "?" for the first and an empty
    // string for the second.
    const std::optional<AttributedString> text = item->attributedString();
    if (!text)
        return std::nullopt;
    return text->string();
}

QString firstLine(const QString &text)
{
    // Line feed, carriage return and the Unicode line and paragraph separators all end the line,
    // so "Anna\r\nBen" gives "Anna". A text that starts with a break gives an empty string.
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QChar(0x2028)
           && text.at(end) != QChar(0x2029) && text.at(end) != QLatin1Char('\r'))
        ++end;
    return text.left(end);
}

// The last child of the kind, or null.
const BaseItem *lastChildOfKind(const BaseItem &item, ItemType type)
{
    // The walk goes through all children, because they are linked forwards and a later match
    // replaces an earlier one.
    const BaseItem *found = nullptr;
    for (const BaseItem *child = item.firstChild(); child; child = child->next()) {
        if (child->type() == type)
            found = child;
    }
    return found;
}

// The pieces of one row, laid out left to right from the cursor x.
class RowLayout
{
public:
    RowLayout(const BaseItem &item, const OutlineRowContext &context) : m_item(item), m_context(context)
    {
        // Taken once per row, so that each unboxed text leaves the same room for the icons,
        // whether these are added before or after it.
        m_margin = OutlineItemView::minisPrintMargin(item);
    }

    std::vector<OutlineRowPiece> pieces;

    void marker()
    {
        OutlineRowPiece piece;
        piece.kind = Kind::marker;
        piece.rect = QRectF(x, 8.5, 7, 9);
        pieces.push_back(piece);
        // The marker is 7 wide, which leaves 7 points before the next piece.
        x += 14;
    }

    // A text run: unboxed texts stop short of a book item's icons; a boxed one gets a rounded box.
    void tprint(const QString &text, QFont font, bool border, bool italics)
    {
        // The font is a copy, so the slant does not leak into the font shared by other rows.
        font.setItalic(italics);
        const QFontMetricsF metrics(font);
        const qreal h = globalOutlineHeight;
        const qreal width = metrics.horizontalAdvance(text);
        const qreal capHeight = metrics.capHeight();
        OutlineRowPiece piece;
        piece.text = text;
        piece.font = font;
        // The rectangle is the room a text may use, up to the inset at the right end, while the
        // cursor moves by the text's real width. In a row 300 wide, a text at x 14 without margin
        // gets 300 - 14 - 10 = 276. A cursor past the end gives width 0 instead of a negative one.
        if (!border) {
            piece.kind = Kind::text;
            piece.rect = QRectF(x, 0, std::max<qreal>(0, m_context.width - x - textInset - m_margin), h);
            x += width + 2;
        } else {
            piece.kind = Kind::boxedText;
            piece.rect = QRectF(x + 3, 0, std::max<qreal>(0, m_context.width - x - 3 - textInset), h);
            // For a text 40 wide at x 14, with cap height 10 and a row height of 26, the box is 48
            // by 17 at (13, 5). The text starts at 17 and ends at 57, 4 points from either side,
            // and the cursor moves on to 67.
            const QRectF box(x - 1, h / 2 - (capHeight + 6) / 2, width + 8, capHeight + 7);
            // Rounding outwards to whole pixels and shifting by half of one puts the thin outline
            // on pixel centres, which keeps it sharp.
            piece.box = QRectF(box.toAlignedRect()).translated(0.5, 0.5);
            x += width + 13;
        }
        pieces.push_back(piece);
    }

    void picture(const QImage &image)
    {
        OutlineRowPiece piece;
        piece.kind = Kind::picture;
        piece.rect = QRectF(x, 1, outlinePictureSide, outlinePictureSide);
        piece.image = image;
        pieces.push_back(piece);
        // The picture's side of 24 plus a gap of 6.
        x += 30;
    }

    // The icons of a book item's linked characters, locations and props, from the right end leftwards:
    // at most four, characters first.
    void minisPrint()
    {
        if (!m_item.bookBased())
            return;
        // The pointers lose their type here, so the number beside each must tell the picture
        // callback what to cast back to.
        std::vector<std::pair<const void *, int>> linked;
        for (Charakter *each : m_item.bookCharactersAsArray())
            linked.emplace_back(each, OutlineItemView::character);
        for (Location *each : m_item.bookLocationsAsArray())
            linked.emplace_back(each, OutlineItemView::location);
        for (Props *each : m_item.bookPropsAsArray())
            linked.emplace_back(each, OutlineItemView::props);
        qreal position = m_context.width - 34;
        // The position moves in the loop's step, so a link without a picture still uses up its
        // place and one of the four turns. The first link sits furthest right.
        for (std::size_t i = 0; i < linked.size() && i < 4; ++i, position -= OutlineItemView::dx) {
            std::optional<QImage> image;
            if (m_context.linkedPicture)
                image = m_context.linkedPicture(linked[i].first, linked[i].second);
            if (!image || image->isNull())
                continue;
            OutlineRowPiece piece;
            piece.kind = Kind::icon;
            piece.rect = QRectF(position, OutlineItemView::yy + 1, OutlineItemView::dd, OutlineItemView::dd);
            piece.image = *image;
            pieces.push_back(piece);
        }
    }

    void statement()
    {
        marker();
        // The cast is valid only because layout() calls this for items of the statement type.
        const Charakter *charakter = static_cast<const Statement &>(m_item).charakter();
        std::optional<QImage> image;
        if (charakter && m_context.characterPicture)
            image = m_context.characterPicture(*charakter);
        // A null image counts as none, so the row falls back to the name instead of leaving an
        // empty circle.
        if (image && image->isNull())
            image.reset();
        const BaseItem *persona = lastChildOfKind(m_item, ItemType::persona);
        const QString name = firstLine(textOf(persona).value_or(QString())).toUpper();
        QString parenthetical;
        // Only the child directly after the first is considered; a parenthetical further down in
        // the speech is not shown.
        const BaseItem *second = m_item.firstChild() ? m_item.firstChild()->next() : nullptr;
        if (second && second->type() == ItemType::parenthetical)
            parenthetical = firstLine(textOf(second).value_or(QString()));
        // The leading space sets the speech apart from what precedes it, and is there even if the
        // speech is empty.
        const QString dialogue
            = QLatin1Char(' ') + firstLine(textOf(lastChildOfKind(m_item, ItemType::dialog)).value_or(QString()));
        const QFont &font = writeOutlineFont();
        // With setting 2 a picture replaces both name and parenthetical; with 1 it stands between
        // them. Without a picture either setting shows the boxed name, so the speaker stays
        // recognizable.
        if (m_context.outlineImage == 2 && image) {
            picture(*image);
        } else {
            tprint(name, font, true, false);
            if (m_context.outlineImage == 1 && image)
                picture(*image);
            if (!parenthetical.isEmpty())
                tprint(parenthetical, font, false, false);
        }
        tprint(dialogue, font, false, true);
    }

    void dualStatement()
    {
        marker();
        // The question mark survives only if the first block has no persona. Blocks with ANNA and
        // BEN give "ANNA/BEN"; without the first cue it is "?/BEN", and without the second
        // "ANNA/".
        QString names = QStringLiteral("?");
        const BaseItem *first = m_item.firstChild();
        auto cuesOf = [](const BaseItem *block, QString &into, bool replace) {
            for (const BaseItem *child = block ? block->firstChild() : nullptr; child; child = child->next()) {
                if (child->type() != ItemType::persona)
                    continue;
                const QString line = firstLine(textOf(child).value_or(QString()));
                into = replace ? line : into + line;
            }
        };
        cuesOf(first, names, true);
        names += QLatin1Char('/');
        cuesOf(first ? first->next() : nullptr, names, false);
        tprint(names, writeOutlineFont(), true, false);
    }

    void general()
    {
        marker();
        const std::optional<QString> text = textOf(&m_item);
        // The question mark stands for a missing text only; one of nothing but spaces is trimmed
        // to an empty string.
        QString shown = text ? text->trimmed() : QStringLiteral("?");
        const std::shared_ptr<TemplateItem> templateItem = templateItemObject(m_item);
        if (text && templateItem && templateItem->uppercased)
            shown = shown.toUpper();
        tprint(shown, writeOutlineFont(), false, false);
        minisPrint();
    }

    void figure()
    {
        // A figure row stays empty unless its first child is an image and a picture can be had for
        // it. The type test also makes the cast below valid.
        const BaseItem *child = m_item.firstChild();
        if (!child || child->type() != ItemType::image || !m_context.figurePicture)
            return;
        const std::optional<QImage> image = m_context.figurePicture(static_cast<const Image &>(*child));
        if (!image || image->isNull())
            return;
        // Sizes are only ever reduced, in proportion. A picture of 280 by 100 becomes 140 by 50;
        // if the height is still too large, the second step shrinks both sides again, which cannot
        // break the width limit.
        QSizeF size = image->size();
        if (size.width() > figureMaxWidth)
            size = QSizeF(figureMaxWidth, size.height() * figureMaxWidth / size.width());
        if (size.height() > figureMaxHeight)
            size = QSizeF(size.width() * figureMaxHeight / size.height(), figureMaxHeight);
        OutlineRowPiece piece;
        piece.kind = Kind::figure;
        // Figures ignore the cursor: they start at the left edge and are centred in the height of
        // an image row.
        piece.rect = QRectF(0, (globalOutlineImageHeight - size.height()) / 2, size.width(), size.height());
        piece.image = *image;
        pieces.push_back(piece);
    }

    qreal x = 0;

private:
    const BaseItem &m_item;
    const OutlineRowContext &m_context;
    qreal m_margin = 0;
};

} // namespace

namespace OutlineItemView {

qreal minisPrintMargin(const BaseItem &item)
{
    // Zero keeps the texts of other items at their full width, as minisPrint() draws no icons for
    // them.
    if (!item.bookBased())
        return 0;
    const std::size_t count
        = item.bookCharactersAsArray().size() + item.bookLocationsAsArray().size() + item.bookPropsAsArray().size();
    // Room grows by dx per link and stops at five: 3 characters, 1 location and 4 props make 8
    // links but reserve 5 * dx + 2. A book item without links still keeps 2.
    return qreal(std::min<std::size_t>(count, 5)) * dx + 2;
}

std::vector<OutlineRowPiece> layout(const BaseItem &item, const OutlineRowContext &context)
{
    // An item that belongs to no object context gets an empty row, before any of its data is read.
    if (!item.context())
        return {};
    RowLayout row(item, context);
    // The type decides which class the item is cast to, so each static cast must stay under its
    // own case.
    switch (item.type()) {
    case ItemType::act: {
        QFont font = writeOutlineFontHeavy();
        // Acts of a book take only the family of the outline font, at 14 points, and so not the
        // heavy weight used otherwise.
        if (item.bookBased()) {
            font = QFont(writeOutlineFont().family());
            font.setPointSizeF(14);
        }
        row.tprint(static_cast<const Act &>(item).outlineText(), font, false, false);
        break;
    }
    case ItemType::scene:
        // The icons may come before the text because they do not move the cursor; the text keeps
        // clear of them through the margin.
        row.minisPrint();
        row.tprint(static_cast<const Scene &>(item).outlineText(),
                   context.bookDocument ? writeOutlineFont() : writeOutlineFontSemibold(), false, false);
        break;
    case ItemType::statement:
        row.statement();
        break;
    case ItemType::dualStatement:
        row.dualStatement();
        break;
    case ItemType::general:
        row.general();
        break;
    case ItemType::title: {
        const std::optional<QString> text = textOf(&item);
        row.tprint(text ? firstLine(*text) : QStringLiteral("?"), writeOutlineFont(), false, false);
        break;
    }
    case ItemType::titlePage:
        row.tprint(loc(LocalizedString::WRITE_OUTLINE_TITLE_PAGE), writeOutlineFontSemibold(), false, false);
        break;
    case ItemType::figure:
        row.figure();
        break;
    case ItemType::tocContainer:
        row.tprint(loc(LocalizedString::TOCTITLE), writeOutlineFont(), false, false);
        break;
    default: {
        // Kinds without a design of their own show the first line of their text, when they have one.
        const std::optional<QString> text = textOf(&item);
        if (text)
            row.tprint(firstLine(*text), writeOutlineFont(), false, false);
        break;
    }
    }
    return row.pieces;
}

void paint(QPainter &painter, const std::vector<OutlineRowPiece> &pieces, bool dark)
{
    const Appearance appearance = dark ? Appearance::Dark : Appearance::Light;
    const QColor textColor = dark ? Qt::white : Qt::black;
    QColor boxColor = dark ? Qt::white : Qt::black;
    // The outline has the text's colour at a fifth of its strength, so the box stays fainter than
    // the name in it.
    boxColor.setAlphaF(0.2f);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const OutlineRowPiece &piece : pieces) {
        switch (piece.kind) {
        case Kind::marker:
            painter.fillRect(piece.rect, namedColorVadornsRect().resolved(appearance));
            break;
        case Kind::boxedText: {
            QPainterPath box;
            box.addRoundedRect(piece.box, 4, 4);
            painter.setPen(QPen(boxColor, 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(box);
            // The box is only the frame; its text is drawn by the next case, using the piece's
            // rect and font.
            [[fallthrough]];
        }
        case Kind::text: {
            painter.setFont(piece.font);
            painter.setPen(textColor);
            const QFontMetricsF metrics(piece.font);
            // Shortening happens here rather than in the layout, so a piece keeps its full text
            // and only the drawn string ends in an ellipsis.
            const QString shown = metrics.elidedText(piece.text, Qt::ElideRight, piece.rect.width());
            // The cap height centred in the row.
            const qreal baseline = piece.rect.top() + piece.rect.height() / 2 + metrics.capHeight() / 2;
            // drawText() takes the baseline, not the top: in a row 26 high with cap height 10 it
            // is 13 + 5 = 18, so capitals reach from 8 to 18.
            painter.drawText(QPointF(piece.rect.left(), baseline), shown);
            break;
        }
        case Kind::picture: {
            QPainterPath rounded;
            rounded.addEllipse(piece.rect);
            // The clip cuts the square picture to a circle and must be undone, or later pieces
            // would be cut as well. The border follows after the restore, since the clip would
            // take away its outer half.
            painter.save();
            painter.setClipPath(rounded);
            painter.drawImage(piece.rect, piece.image);
            painter.restore();
            painter.setPen(QPen(namedColorIconBorder().resolved(appearance), 0.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(rounded);
            break;
        }
        case Kind::icon:
        case Kind::figure:
            painter.drawImage(piece.rect, piece.image);
            break;
        }
    }
}

} // namespace OutlineItemView
