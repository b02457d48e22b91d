#pragma once

#include <QColor>
#include <QFlags>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSet>
#include <QString>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsItem;
class QPainter;

namespace LayerInternal {
class LayerItem;
class Glides;
} // namespace LayerInternal

// A rectangle of the canvases with its look (fill, border, rounded corners, shadow, picture, opacity)
// and sublayers, drawn by a QGraphicsItem of its own that it owns and keeps in step.
//
// Coordinates are y-up, as in every canvas: a layer's own coordinates are those of its bounds, and its
// position is the point of its superlayer where its anchor point lies. Whoever shows a tree flips it
// once (InfiniteView, LayerRenderer); the layer draws pictures and text upright in that flip.
//
// Ownership: a layer owns its sublayers and its item. Taking a layer out of its superlayer hands it
// to the caller. A layer whose item was put into a QGraphicsScene by hand must die or be taken out
// before the scene does.
//
// Animation: while Layer::doAnimation is true and no t() transaction is open, a new position, bounds or
// opacity glides from what is shown to the new value over glideMs on the MainQueue clock; the getters
// answer the new value at once, as the model of an animated layer does. Keys in actions() do not glide.
// Main thread only.
class Layer
{
public:
    // The corners of the bounds by their coordinates (y-up: the MinY corners are the lower ones).
    enum class Corner { MinXMinY = 1, MaxXMinY = 2, MinXMaxY = 4, MaxXMaxY = 8 };
    Q_DECLARE_FLAGS(Corners, Corner)
    static constexpr Corners allCorners = Corners(0xf);

    static constexpr qint64 glideMs = 250;

    // While true, changes glide (see above); t() then opens no transaction of its own.
    static inline bool doAnimation = false;
    // How many t() transactions are open.
    static inline int intran = 0;

    // Runs the block with glides off, unless a t() is already open or doAnimation is true: then the
    // block just runs.
    static void t(const std::function<void()> &block);
    // The action keys that never animate when a layer takes them as its actions: "onOrderIn",
    // "onOrderOut", "sublayers", "contents", "bounds", "position".
    static const QSet<QString> &noActions();

    Layer();
    virtual ~Layer();
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    // The layer that draws this item, or null for an item that is no layer's.
    static Layer *fromItem(const QGraphicsItem *item);
    QGraphicsItem *item() const;

    QString name;

    // Tree. Sublayers are kept in the order they were added; among equal zPositions that order decides
    // which is drawn on top (the later one).
    Layer *superlayer() const { return m_superlayer; }
    const std::vector<std::unique_ptr<Layer>> &sublayers() const { return m_sublayers; }
    Layer *addSublayer(std::unique_ptr<Layer> layer);
    // `index` is clamped to the sublayers.
    Layer *insertSublayer(std::unique_ptr<Layer> layer, qsizetype index);
    // Hands the layer to the caller; null when it has no superlayer.
    std::unique_ptr<Layer> removeFromSuperlayer();
    void removeAllSublayers();
    // Removes and destroys the sublayers among `which` in one pass (a grid of many lines, say).
    void removeSublayers(const QSet<const Layer *> &which);

    // Geometry.
    QRectF bounds() const { return m_state.bounds; }
    void setBounds(const QRectF &bounds);
    QPointF position() const { return m_state.position; }
    void setPosition(const QPointF &position);
    // In units of the bounds' size, (0.5, 0.5) the centre.
    QPointF anchorPoint() const { return m_state.anchorPoint; }
    void setAnchorPoint(const QPointF &anchor);
    // The superlayer's box around the transformed bounds. Setting it sets the position and the bounds'
    // size as if the transform were the identity.
    QRectF frame() const;
    void setFrame(const QRectF &frame);
    qreal zPosition() const { return m_state.zPosition; }
    void setZPosition(qreal z);
    // Applied around the anchor point.
    QTransform affineTransform() const { return m_state.transform; }
    void setAffineTransform(const QTransform &transform);
    // Applied to the sublayers around this layer's anchor point.
    QTransform sublayerTransform() const { return m_state.sublayerTransform; }
    void setSublayerTransform(const QTransform &transform);

    // Maps a point of this layer's coordinates into the superlayer's, and back (the latter only for an
    // invertible transform).
    QPointF convertToSuperlayer(const QPointF &point) const;
    QPointF convertFromSuperlayer(const QPointF &point) const;
    // The deepest visible layer of this subtree under a point of the superlayer's coordinates (sublayers
    // on top first), or null. Hidden layers and their subtrees are never hit.
    Layer *hitTest(const QPointF &pointInSuperlayer);
    bool containsPoint(const QPointF &pointInLayer) const;

    // Look.
    std::optional<QColor> backgroundColor() const { return m_state.backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);
    std::optional<QColor> borderColor() const { return m_state.borderColor; }
    void setBorderColor(std::optional<QColor> color);
    // Drawn inside the bounds, before the sublayers.
    qreal borderWidth() const { return m_state.borderWidth; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_state.cornerRadius; }
    void setCornerRadius(qreal radius);
    Corners maskedCorners() const { return m_state.maskedCorners; }
    void setMaskedCorners(Corners corners);
    // Clips the layer's own drawing (its shadow included) and its sublayers to the rounded bounds.
    bool masksToBounds() const { return m_state.masksToBounds; }
    void setMasksToBounds(bool masks);

    // Shadow: the shadow path, or the rounded bounds without one, filled in the colour, blurred by the
    // radius, moved by the offset and drawn at the opacity under the layer. Drawn from a cached picture.
    QColor shadowColor() const { return m_state.shadowColor; }
    void setShadowColor(const QColor &color);
    qreal shadowOpacity() const { return m_state.shadowOpacity; }
    void setShadowOpacity(qreal opacity);
    qreal shadowRadius() const { return m_state.shadowRadius; }
    void setShadowRadius(qreal radius);
    QPointF shadowOffset() const { return m_state.shadowOffset; }
    void setShadowOffset(const QPointF &offset);
    std::optional<QPainterPath> shadowPath() const { return m_state.shadowPath; }
    void setShadowPath(std::optional<QPainterPath> path);

    // A picture stretched over the bounds, upright; its pixels per unit of the bounds.
    QImage contents() const { return m_state.contents; }
    void setContents(const QImage &image);
    qreal contentsScale() const { return m_state.contentsScale; }
    void setContentsScale(qreal scale);

    // Multiplies into the sublayers' opacity.
    qreal opacity() const { return m_state.opacity; }
    void setOpacity(qreal opacity);
    // Hides the sublayers too.
    bool isHidden() const { return m_state.hidden; }
    void setHidden(bool hidden);
    // Keeps a picture of the drawn layer and redraws it only when the layer changes its look; for
    // layers that move more often than they change.
    bool shouldRasterize() const { return m_state.shouldRasterize; }
    void setShouldRasterize(bool rasterize);
    // Keeps one picture of the layer with its whole subtree drawn into it: one picture per card, say,
    // rather than one per part. The sublayers' items draw nothing of their own; any change of a sublayer's
    // look, geometry, opacity, visibility, stacking or of the tree below makes the picture again. Moving
    // the layer itself keeps it. While the layer's own opacity is below 1 its parts are drawn by their
    // own items again, each laid on at its opacity as before (a dimmed card shows its parts through one
    // another).
    bool rasterizesSublayers() const { return m_state.rasterizesSublayers; }
    void setRasterizesSublayers(bool rasterize);

    // Keys whose changes do not glide (see noActions()).
    const QSet<QString> &actions() const { return m_state.actions; }
    void setActions(const QSet<QString> &actions) { m_state.actions = actions; }

    // What is shown while a glide runs; the model values otherwise.
    QPointF presentedPosition() const { return m_shown.position; }
    QRectF presentedBounds() const { return m_shown.bounds; }
    qreal presentedOpacity() const { return m_shown.opacity; }

    // Asks for draw() again.
    void setNeedsDisplay();

    // Shared vocabulary of the canvases.
    // Sets the position inside t().
    void move(const QPointF &to);
    // Inside t(): the shadow path becomes the rounded rectangle (−1, −1, width + 1, height + 1), radius 10.
    void reshadow(qreal width, qreal height);
    // The three shadow looks of board elements. The board applies the selected look to whatever layers
    // are selected, so a layer class may give itself another.
    void ideaSubtleShadow();
    void unselectedShadow(bool withRadius);
    virtual void ideaSelectedShadow();
    // A deep copy of the layer and its subtree, its direct sublayers sorted by zPosition (stable). Each
    // class copies what it keeps (copyState()); a class that does not override makeCopy() cannot be
    // copied and stops the program, since a copy of another class would silently lose its drawing.
    std::unique_ptr<Layer> clone() const;
    // Calls `visit` on this layer, then depth first, in sublayer order, on every layer below it.
    void forSelfAndEachChild(const std::function<void(Layer &)> &visit);

    // Paints this layer alone (no sublayers) in its own coordinates: shadow, fill, contents, draw(),
    // border. The item and LayerRenderer both paint through it.
    void paintSelf(QPainter &painter) const;
    bool paintStretchedShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, Corners corners) const;
    // The device pixels (under `device`, the painter's) that the sublayers will paint over opaquely.
    QRegion coveredBySublayers(const QPainter &painter, const QTransform &device) const;
    // Prints this layer alone (no sublayers) in its own coordinates (y-up) for vector output: the box
    // (shadow, fill, a 1-point border), draw(), then the contents stretched over the bounds. Transforms,
    // masks and opacities between 0 and 1 are not applied; a hidden layer or one of opacity 0 prints
    // nothing. LayerPrinting::drawForPrinting() places each layer of a tree and calls this.
    virtual void print(QPainter &painter) const;
    // The superlayer's coordinates of this layer's own: position, anchor, transform and the
    // superlayer's sublayer transform, as shown (glides included).
    QTransform shownTransformToSuperlayer() const;
    // What paintSelf() may cover, in the layer's coordinates.
    QRectF paintedRect() const { return m_paintedRect; }
    // What this layer and its visible subtree may cover, in the layer's coordinates.
    QRectF subtreePaintedRect() const;
    // Paints this layer and its subtree in its own coordinates as the scene would paint their items:
    // sublayers in zPosition order (equal ones in sublayer order) with their transforms, opacities and
    // masks; hidden ones and those of no opacity are left out. A sublayer seen through an opacity below 1
    // is drawn apart and laid on at that opacity, as a picture of its own would be.
    void paintSubtree(QPainter &painter) const;
    // The region that hit tests and masking use: the rounded bounds.
    QPainterPath boundsShape() const;

protected:
    // Draws the layer's own content over the fill and contents, in its coordinates (y-up). Use
    // drawUpright() for text and pictures.
    virtual void draw(QPainter &painter) const;
    // Runs `paint` with the painter flipped over `rect`, so that Qt's y-down drawing into `rect`
    // comes out upright.
    static void drawUpright(QPainter &painter, const QRectF &rect, const std::function<void()> &paint);
    // Draws `rules`, lines from x1 to x2 at y1, antialiased in `pen` as QPainter::drawLines() would.
    static void drawHorizontalRules(QPainter &painter, const std::vector<QLineF> &rules, const QPen &pen);

    // A new layer of the same class without sublayers; the base answers a plain Layer. A subclass gets
    // this and copyState() from CopiedLayer (below) rather than writing them.
    virtual std::unique_ptr<Layer> makeCopy() const;
    // Copies this class's kept state into `copy`, which makeCopy() made; overrides call the base.
    virtual void copyState(Layer &copy) const;
    // The bounds changed (after a glide too): subclasses with a layout of their own refresh it.
    virtual void boundsDidChange() { }
    // Stores `value` in `field`; answers whether that changed it, so that a setting applied again
    // changes nothing and draws nothing anew.
    template<class T>
    static bool storeIfChanged(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }

private:
    friend class LayerInternal::LayerItem;
    friend class LayerInternal::Glides;

    struct State
    {
        QRectF bounds;
        QPointF position;
        QPointF anchorPoint{0.5, 0.5};
        qreal zPosition = 0;
        QTransform transform;
        QTransform sublayerTransform;
        std::optional<QColor> backgroundColor;
        std::optional<QColor> borderColor;
        qreal borderWidth = 0;
        qreal cornerRadius = 0;
        Corners maskedCorners = allCorners;
        bool masksToBounds = false;
        // Invisible until given an opacity; then it falls 3 down, blurred by 3.
        QColor shadowColor = Qt::black;
        qreal shadowOpacity = 0;
        qreal shadowRadius = 3;
        QPointF shadowOffset{0, -3};
        std::optional<QPainterPath> shadowPath;
        // What reshadow() made the shadow path of, so that it is drawn stretched like the bounds' shadow.
        std::optional<std::pair<QRectF, qreal>> shadowRoundedRect;
        QImage contents;
        qreal contentsScale = 1;
        qreal opacity = 1;
        bool hidden = false;
        bool shouldRasterize = false;
        bool rasterizesSublayers = false;
        QSet<QString> actions;
    };
    struct Shown
    {
        QRectF bounds;
        QPointF position;
        qreal opacity = 1;
    };

    bool glides(const QString &key) const;
    void showBounds(const QRectF &bounds);
    void showPosition(const QPointF &position);
    void showOpacity(qreal opacity);
    void placeItem();
    void placeSublayerItems();
    // The painted rectangle or the shape changed: the item must tell its scene before.
    void lookChanged(bool geometry);
    void updatePaintedRect();
    void attach(Layer *layer, qsizetype index);
    // Whether this layer draws its subtree into its picture now (see setRasterizesSublayers()).
    bool drawsSublayers() const;
    // After a change of the rasterizing or the opacity: the items take the drawing over or give it back.
    void drawingOfSublayersMayHaveChanged(bool drew);
    // The nearest layer above this one that draws its subtree into its picture, if any.
    Layer *rasterizingAncestor() const;
    // Something of this layer that the rasterizing layer above it draws changed: that layer's picture is
    // made again, and its extent too when `geometry` is true.
    void sublayerPictureChanged(bool geometry);
    // This layer's picture and, when `geometry` is true, its extent changed (a rasterizing layer's
    // extent covers its subtree).
    void ownPictureChanged(bool geometry);
    // Whether the items of this subtree draw themselves, from whether a layer above draws them.
    void updateItemContents();
    void paintSublayers(QPainter &painter) const;

    State m_state;
    Shown m_shown;
    QRectF m_paintedRect;
    // The subtree's extent of a rasterizing layer, made again when asked after a change.
    mutable std::optional<QRectF> m_subtreeRect;
    Layer *m_superlayer = nullptr;
    std::vector<std::unique_ptr<Layer>> m_sublayers;
    std::unique_ptr<LayerInternal::LayerItem> m_item;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Layer::Corners)

// The base of a layer class that clone() can copy: the copy is a new Self, given Base's state and then
// what Self adds, through Self's own `void copyOwnState(Self &copy) const` (private, with this class a
// friend). A Self that adds nothing to the state declares none. Self is default-constructible.
template<class Self, class Base = Layer>
class CopiedLayer : public Base
{
public:
    using Base::Base;

protected:
    std::unique_ptr<Layer> makeCopy() const override { return std::make_unique<Self>(); }
    void copyState(Layer &copy) const override
    {
        Base::copyState(copy);
        static_cast<const Self &>(*this).copyOwnState(static_cast<Self &>(copy));
    }
    void copyOwnState(Self &) const { }
};
