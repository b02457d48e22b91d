#pragma once

#include "Kit/Layers/Layer.h"
#include "Kit/Layers/TextLayer.h"

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

// The three layers of an arrow between two elements of a board: a thin body stretched between the
// two ends, a triangular head and a text label. The board that owns an arrow creates them, places
// them on every move and keeps them in its tree; these classes fix their shape, what a copy keeps and
// how they print.

// A layer that the board places with a transform (a translation to the arrow's start, a rotation to
// its angle, a scale to its length and zoom). Printing applies no layer transforms, so the board also
// records the placement here as plain numbers, and print() applies them to the painter: translated,
// then rotated, then scaled. Only when all five are set; otherwise the layer prints where it lies.
// The fields are the board's bookkeeping of the moment: a copy (clone()) starts with all five empty.
class LayerWithTransformations : public CopiedLayer<LayerWithTransformations>
{
public:
    std::optional<qreal> printX;
    std::optional<qreal> printY;
    // Radians, counter-clockwise in the tree's y-up coordinates.
    std::optional<qreal> printAngle;
    std::optional<qreal> printScaleX;
    std::optional<qreal> printScaleY;

    // The painter's transform for printing: the five fields composed in their order, or none when any
    // of them is empty.
    std::optional<QTransform> printTransform() const;

    void print(QPainter &painter) const override;
};

// The arrow's body: a bar of height h centred on its own x axis, from x = 0 to x = w.
class ArrowBody : public CopiedLayer<ArrowBody, LayerWithTransformations>
{
public:
    ArrowBody() = default;
    ArrowBody(qreal w, qreal h, const QColor &color);
};

// The arrow's head, pointing along the layer's positive x axis: its base runs from (0, 0) to (0, 2d),
// its tip lies at (d, d). A head without a size or colour draws nothing (and says so in the log).
class Triangle : public CopiedLayer<Triangle, LayerWithTransformations>
{
public:
    // Without size or colour.
    Triangle() = default;
    // A grey head of size d.
    explicit Triangle(qreal d);

    std::optional<qreal> d() const { return m_d; }
    void setD(std::optional<qreal> d);
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);

protected:
    void draw(QPainter &painter) const override;

private:
    friend class CopiedLayer<Triangle, LayerWithTransformations>;
    // The copy keeps d and the colour as the colour text keeps it (red, green, blue and an alpha below
    // 1); a head without a colour is copied red.
    void copyOwnState(Triangle &copy) const;

    std::optional<qreal> m_d;
    std::optional<QColor> m_color;
};

// The arrow's label: the relation's text, 11 points, left aligned, black.
class ArrowLabel : public CopiedLayer<ArrowLabel, TextLayer>
{
public:
    static constexpr qreal labelFontSize = 11;

    // Without a label; such a layer cannot be copied (clone() stops the program).
    ArrowLabel() = default;
    explicit ArrowLabel(const QString &label);

    // The relation's text as given at creation.
    std::optional<QString> realLabel() const { return m_realLabel; }

    // The width the label needs on one line, with a tenth to spare: the label in the system font at
    // the layer's font size. 0 for an empty label or none. The board sizes the layer with it.
    qreal preferredWidth() const;

private:
    friend class CopiedLayer<ArrowLabel, TextLayer>;
    // The copy keeps the label and the text layer's state, back at 11 points, left aligned and black,
    // showing the label.
    void copyOwnState(ArrowLabel &copy) const;

    void applyLabelLook();

    std::optional<QString> m_realLabel;
};
