#pragma once

#include "Kit/Layers/ArrowLayers.h"

#include "Services/Vector.h"

#include <QColor>

#include <memory>
#include <optional>
#include <vector>

class LabCanvas;
class Layer;
class SociogramRelation;

// One relation on the sociogram canvas: a straight body from the start point to the end point, a head whose
// tip sits on the end point and a label beside the line. Without a relation it is the grey line that
// follows the pointer while the user drags a new relation.
//
// An arrow is no layer: it puts its three layers into the canvas layer given at creation and keeps them in
// place. The canvas computes the end points (in the canvas layer's coordinates) and calls moveTo() on every
// frame; moving changes only transforms and print values, so the 60 moves a second of the layout start no
// animation and make no layers.
//
// Ownership: the canvas layer owns the arrow's layers while they are in its tree; what the arrow took out
// of the tree (remove(), removeBorders(), a replaced label) it keeps until it dies, so that the border
// copies can be reused. The arrow must not outlive the canvas layer while its layers are in the tree, and
// the canvas must stay alive while the arrow moves. Main thread only.
class Arrow
{
public:
    static constexpr qreal naturalLength = 70;
    static constexpr qreal naturalWidth = 2.5;
    static constexpr qreal naturalArrowLength = 5;
    static constexpr int borderCopies = 9;

    Arrow(Layer &layer, SociogramRelation *relation, qreal x, qreal y, qreal x2, qreal y2, qreal zPosition,
          qreal parentViewContentsScale, const LabCanvas &labView);
    ~Arrow();
    Arrow(const Arrow &) = delete;
    Arrow &operator=(const Arrow &) = delete;

    ArrowBody &body() const { return *m_body; }
    Triangle &head() const { return *m_head; }
    ArrowLabel &arrowLabel() const { return *m_arrowLabel; }
    // The border copies, in the order of their offsets; empty until the first addBorder().
    const std::vector<Layer *> &bodies() const { return m_bodies; }
    const std::vector<Triangle *> &heads() const { return m_heads; }
    qreal x() const { return m_x; }
    qreal y() const { return m_y; }
    qreal x2() const { return m_x2; }
    qreal y2() const { return m_y2; }
    SociogramRelation *relation() const { return m_relation; }
    Layer &layer() const { return m_layer; }

    // The fill of a relation's body and head, and of its border copies.
    static QColor moodColor(const SociogramRelation &relation);
    // The same fill for a mood number: the one colour of the mood wherever it shows.
    static QColor moodColor(qint64 mood);
    static QColor borderColor(const SociogramRelation &relation);
    // A relation's label text in an appearance.
    static QColor labelColor(bool dark);
    // The temporary arrow's body and head in an appearance.
    static QColor temporaryBodyColor(bool dark);
    static QColor temporaryHeadColor(bool dark);

    // Takes body, head, label and the border copies out of the canvas layer.
    void remove();
    void moveTo(qreal x, qreal y, qreal x2, qreal y2);
    // The relation's text and colours; a new label layer only when the text changed.
    void updateFrom(const SociogramRelation &relation, qreal parentViewContentsScale);
    // The distance from the point to the line from start to end, none when the point's foot on the line
    // lies beyond either end; for coinciding ends the distance to the start.
    std::optional<qreal> distToSegment(const Vector &p) const;
    // The selected look: nine copies of body and head, slightly shifted, in the darker border colour below
    // the arrow. Made on the first selection and reused after.
    void addBorder();
    void updateBorders();
    // Takes the border copies out of the tree; they are kept, and moves keep updating them.
    void removeBorders();

private:
    void placeBorderCopy(int index, const QColor &color);
    Layer *reinsert(Layer *layer, Layer &into);
    void park(Layer *layer);

    Layer &m_layer;
    SociogramRelation *m_relation;
    const LabCanvas &m_labView;
    ArrowBody *m_body = nullptr;
    Triangle *m_head = nullptr;
    ArrowLabel *m_arrowLabel = nullptr;
    std::vector<Layer *> m_bodies;
    std::vector<Triangle *> m_heads;
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_x2 = 0;
    qreal m_y2 = 0;
    // The arrow's layers that are out of the tree.
    std::vector<std::unique_ptr<Layer>> m_parked;
};
