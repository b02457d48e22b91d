#pragma once

#include "CardCanvas.h"

#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/Layer.h"

#include <QLineF>
#include <QPointF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Arrows as a board draws them, for the tests and benchmarks of arrows and printing: a body from the
// start to the end, a head whose tip lies on the end, a label in the middle. Placed on screen by layer
// transforms and, for printing, by the same placement in the print fields.
struct BoardArrow
{
    ArrowBody *body = nullptr;
    Triangle *head = nullptr;
    ArrowLabel *label = nullptr;
};

constexpr qreal boardArrowHeight = 2.5;
constexpr qreal boardArrowHead = 5;

// `from` and `to` in the root's coordinates (y-up).
inline BoardArrow addBoardArrow(Layer &root, const QPointF &from, const QPointF &to, const QString &text,
                                const QColor &color = QColor(70, 90, 160))
{
    const QLineF line(from, to);
    const qreal angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    const qreal length = std::max<qreal>(0, line.length() - boardArrowHead);
    BoardArrow arrow;

    auto body = std::make_unique<ArrowBody>(1, boardArrowHeight, color);
    auto head = std::make_unique<Triangle>(boardArrowHead);
    head->setColor(color);
    auto label = std::make_unique<ArrowLabel>(text);
    Layer::t([&] {
        body->setAnchorPoint(QPointF(0, 0.5)); // the start of the bar's axis
        body->setPosition(from);
        body->setAffineTransform(QTransform().rotateRadians(angle).scale(length, 1));
        head->setBounds(QRectF(0, 0, boardArrowHead, 2 * boardArrowHead));
        head->setAnchorPoint(QPointF(1, 0.5)); // the tip
        head->setPosition(to);
        head->setAffineTransform(QTransform().rotateRadians(angle));
        const qreal width = label->preferredWidth();
        // Above a lying arrow, beside a standing one, so that the text never crosses the body.
        const bool standing = std::abs(to.y() - from.y()) > std::abs(to.x() - from.x());
        const QPointF corner = standing ? QPointF(line.center().x() + 6, line.center().y() - 7)
                                        : QPointF(line.center().x() - width / 2, line.center().y() + 4);
        label->setFrame(QRectF(corner, QSizeF(width, 14)));
    });
    // Printing places each layer at its frame's corner and applies no layer transforms: the same
    // placement as numbers, relative to that corner.
    const QPointF bodyStart = from - body->frame().topLeft();
    body->printX = bodyStart.x();
    body->printY = bodyStart.y();
    body->printAngle = angle;
    body->printScaleX = length;
    body->printScaleY = 1;
    const QPointF tipOffset = QTransform().rotateRadians(angle).map(QPointF(boardArrowHead, boardArrowHead));
    const QPointF headCorner = to - tipOffset - head->frame().topLeft();
    head->printX = headCorner.x();
    head->printY = headCorner.y();
    head->printAngle = angle;
    head->printScaleX = 1;
    head->printScaleY = 1;

    arrow.body = static_cast<ArrowBody *>(root.addSublayer(std::move(body)));
    arrow.head = static_cast<Triangle *>(root.addSublayer(std::move(head)));
    arrow.label = static_cast<ArrowLabel *>(root.addSublayer(std::move(label)));
    return arrow;
}

// Where the line from a card's centre towards `towards` leaves the card.
inline QPointF boardCardEdge(const Layer &card, const QPointF &towards)
{
    const QRectF frame = card.frame();
    const QPointF centre = frame.center();
    const QPointF direction = towards - centre;
    const qreal reach = std::min(direction.x() == 0 ? 1e9 : frame.width() / 2 / std::abs(direction.x()),
                                 direction.y() == 0 ? 1e9 : frame.height() / 2 / std::abs(direction.y()));
    return centre + direction * reach;
}

inline BoardArrow connectBoardCards(Layer &root, const Layer &from, const Layer &to, const QString &text)
{
    return addBoardArrow(root, boardCardEdge(from, to.frame().center()), boardCardEdge(to, from.frame().center()),
                         text);
}

// A board of about 300 layers: 6 × 8 cards with titles, an arrow with a label from each card to its right
// neighbour and down the first column, and the grid under them at z −1. The cards span 1750 × 1500
// points: tiled on US Letter (540 × 720 points a page) the board takes 4 × 3 pages.
struct PrintBoard
{
    CardCanvas canvas;
    std::vector<QString> titles;
    std::vector<QString> labels;

    PrintBoard()
    {
        constexpr int columns = 6;
        constexpr int rows = 8;
        std::vector<Layer *> cards;
        for (int i = 0; i < columns * rows; ++i) {
            titles.push_back(QStringLiteral("Card %1 at the harbour").arg(i + 1));
            cards.push_back(&canvas.addCard(QPointF((i % columns) * 320, (i / columns) * 200), titles.back()));
        }
        canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        canvas.updateGridLines(true);
        Layer &root = canvas.rootLayer();
        for (int i = 0; i < columns * rows; ++i) {
            const bool rowEnd = i % columns == columns - 1;
            if (!rowEnd) {
                labels.push_back(QStringLiteral("knows%1").arg(labels.size() + 1));
                connectBoardCards(root, *cards[i], *cards[i + 1], labels.back());
            }
            if (i % columns == 0 && i + columns < columns * rows) {
                labels.push_back(QStringLiteral("follows%1").arg(labels.size() + 1));
                connectBoardCards(root, *cards[i], *cards[i + columns], labels.back());
            }
        }
    }

    // The content box counts the cards and arrows, not the grid.
    bool includes(const Layer &layer) const
    {
        const auto &grid = canvas.gridLines();
        return std::find(grid.begin(), grid.end(), &layer) == grid.end();
    }

    int layerCount() const
    {
        int count = 0;
        canvas.rootLayer().forSelfAndEachChild([&count](Layer &) { ++count; });
        return count;
    }
};
