#pragma once

#include "Kit/Layers/Layer.h"

#include "Services/Vector.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class SociogramNode;

// The stacking of a sociogram canvas: arrows always lie below the nodes, a node's label and avatar above
// its box.
inline constexpr qreal sociogramArrowZPosition = 15;
inline constexpr qreal sociogramNodeZPosition = 50;
inline constexpr qreal sociogramNodeLabelZPosition = 51;
inline constexpr qreal sociogramNodeAvatarZPosition = 52;

// The zoom at which node layers and arrows have their natural size; the canvas scales them by zoom / 30.
inline constexpr qreal sociogramReferenceZoom = 30;
// The zooms a sociogram canvas allows.
inline constexpr qreal sociogramMinimumZoom = 6;
inline constexpr qreal sociogramMaximumZoom = 60;

// A node's label: one line of text, left aligned, cut at the end with "…" when wider than the layer.
// Unset properties draw as the empty string at 11 points in red, so that a label nobody coloured shows.
//
// A copy (clone(), what the picture export takes) keeps text and size but draws black, without border or
// shadow, whatever colour the original had.
class KTextLayer : public CopiedLayer<KTextLayer>
{
public:
    std::optional<QColor> foregroundColor;
    std::optional<qreal> fontSize;
    std::optional<QString> string;

    static constexpr qreal defaultFontSize = 11;

    // The width of the whole text in the application font at the layer's size.
    virtual qreal preferredWidth() const;
    // What draw() shows in the current width: the text, or its start followed by "…".
    QString shownText() const;

protected:
    void draw(QPainter &painter) const override;

private:
    friend class CopiedLayer<KTextLayer>;
    void copyOwnState(KTextLayer &copy) const;
    QFont font() const;
};

// One sociogram node on the canvas: a pastel box with a coloured border, the character's round picture at
// its left end (character nodes only), the one-line label, and, while the pointer is near, the disc at its
// right end from which a new relation is dragged.
//
// Everything inside scales with the size factor f = 0.8 + 0.2 × size (size 0 small, 1 standard, 2 big).
// The layer is laid out at the reference zoom; zoom(to:) scales it. After every refresh it writes its size
// in model units (points / ideaZoom) into the node's transient width and height, the box the layout
// simulation uses.
//
// The layer does not own its node: whoever shows the node removes the layer before the node goes. A copy
// (clone()) keeps the drawn look and the sublayers but no node and no disc. Main thread only.
class NodeLayer : public CopiedLayer<NodeLayer>
{
public:
    // Without node (a copy).
    NodeLayer();
    // `zoom` is the canvas zoom at creation; it is kept within the canvas's range, so that the divisor of
    // the model sizes is always positive. `image` is the character's picture, if any.
    NodeLayer(SociogramNode &node, qreal zoom, const QString &text, const std::optional<QImage> &image,
              qreal parentViewContentsScale, qint64 size);

    SociogramNode *node() const { return m_node; }
    std::optional<qreal> ideaZoom() const { return m_ideaZoom; }
    const std::optional<QImage> &targetDiscImage() const { return m_targetDiscImage; }
    std::optional<QRectF> targetDiscArea() const { return m_targetDiscArea; }
    bool showArrowSource() const { return m_showArrowSource; }
    void setShowArrowSource(bool show);
    qint64 size() const { return m_size; }
    std::optional<QString> text() const { return m_text; }
    bool downOnArrowSource = false;
    KTextLayer *label() const { return m_label; }
    const std::optional<QImage> &cgImage() const { return m_cgImage; }
    Layer *avatarLayer() const { return m_avatarLayer; }

    // The size factor of a size class; a size outside 0 to 2 counts as standard.
    static qreal sizeFactor(qint64 size);
    // The label width for a preferred text width: 2 more, kept within 60 to 250.
    static qreal labelWidthFor(qreal preferredWidth);

    // Refreshes everything from the node; a layer without node (a copy) stays as it is.
    void updateFrom(SociogramNode &node, qreal parentViewContentsScale, const std::optional<QImage> &image);
    // Where a relation drag line starts, in the superlayer's coordinates; z is the canvas zoom / 30.
    QPointF centerOfDraggedLine(qreal z) const;
    // Moves the centre to the point; at a backing scale other than 2 onto whole points. A point that is not
    // finite leaves the layer where it is.
    void centerAt(const Vector &vector, qreal scale);
    // Whether a point of the superlayer lies on the disc of a layer shown at that canvas zoom.
    bool targetDiscContains(const QPointF &point, qreal zoom) const;
    // Scales the layer by zoom / 30.
    void zoom(qreal to);

protected:
    void draw(QPainter &painter) const override;

private:
    SociogramNode *m_node = nullptr;
    std::optional<qreal> m_ideaZoom;
    std::optional<QImage> m_targetDiscImage;
    std::optional<QRectF> m_targetDiscArea;
    bool m_showArrowSource = false;
    qint64 m_size = 1;
    std::optional<QString> m_text;
    KTextLayer *m_label = nullptr;
    std::optional<QImage> m_cgImage;
    Layer *m_avatarLayer = nullptr;
    // The avatar of a free node is kept out of the tree, by the layer itself.
    std::unique_ptr<Layer> m_unshownAvatar;
};
