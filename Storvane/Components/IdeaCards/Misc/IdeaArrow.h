#pragma once

#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

class ArrowBody;
class CardRelation;
class IdeaViewProtocol;
class Layer;

// One relation between two cards of a board: a bar from the source card's centre towards the target
// card's, lying under both, so that only the stretch between them shows. No head, no text.
//
// The bar and its highlights live in the board's layer, which owns them and outlives the arrow; the
// board takes them out with removeFromBoard() when the relation goes. Main thread only.
class IdeaArrow
{
public:
    // The bar's unscaled length and thickness: moveTo() stretches it by the distance and thickens it by
    // the zoom.
    static constexpr qreal barLength = 70;
    static constexpr qreal barThickness = 5;

    // The label is accepted for the relate gesture's sake and not shown.
    IdeaArrow(IdeaViewProtocol *ideaView, Layer &layer, CardRelation *relation, const QString &label,
              qreal zPosition, qreal parentViewContentsScale);
    IdeaArrow(const IdeaArrow &) = delete;
    IdeaArrow &operator=(const IdeaArrow &) = delete;

    ArrowBody &arrowBody() const { return *m_arrowBody; }
    const std::vector<Layer *> &selected() const { return m_selected; }
    bool isSelected() const { return m_isSelected; }
    CardRelation *cardRelation() const { return m_cardRelation; }
    QPointF start() const { return {m_x, m_y}; }
    QPointF end() const { return {m_x2, m_y2}; }

    // Places the bar from (x, y) to (x2, y2) in board pixels, 5 pixels shorter than the distance;
    // a selected arrow's highlights follow.
    void moveTo(qreal x, qreal y, qreal x2, qreal y2);
    // Colours the bar from the relation, darker in dark mode.
    void refresh(const CardRelation *relation, qreal parentViewContentsScale);
    // The selected look: a darker bar half a unit wider on each side, under the bar.
    void select();
    // Takes the highlights away (the board's deselection).
    void deselect();
    // The distance of a board pixel point from the segment; none beside its ends.
    std::optional<qreal> distToSegment(const QPointF &p) const;
    // Takes the bar and its highlights out of the board's layer; the arrow then draws nothing more.
    void removeFromBoard();

private:
    IdeaViewProtocol *m_ideaView;
    Layer *m_layer;
    CardRelation *m_cardRelation;
    ArrowBody *m_arrowBody = nullptr;
    std::vector<Layer *> m_selected;
    bool m_isSelected = false;
    qreal m_x = 1;
    qreal m_y = 3;
    qreal m_x2 = 2;
    qreal m_y2 = 4;
};
