/*
 * These helpers let layer tests run with real model objects but without a LabModel. SociogramWorld
 * makes nodes and relations in a test document, TestLabCanvas wraps them in layers and arrows
 * under one root layer, and SociogramSheet paints that root into a widget. Declare them in that
 * order: the layers are built on the world's nodes, and the sheet keeps a reference to the
 * canvas's root.
 */
#pragma once

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabCanvas.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"

#include "StorvaneCore/support/TestDocument.h"

#include <QPainter>
#include <QWidget>

namespace SociogramLayersTesting {

// A canvas of node layers and arrows in one layer tree, at a zoom the test sets; it makes nothing itself.
class TestLabCanvas final : public LabCanvasLayers
{
public:
    // Set this before calling show(), which reads it once for each layer. A later change is
    // reported by zoom() but is not passed on to layers already shown.
    qreal canvasZoom = 30;
    Layer root;
    int redraws = 0;

    TestLabCanvas() { Layer::t([this] { root.setFrame(QRectF(0, 0, 800, 400)); }); }
    // The root is a member of this class and is therefore destroyed before the inherited list of
    // arrows. Arrows left in that list would outlive the layer they were attached to.
    ~TestLabCanvas() override
    {
        // The arrows leave the tree before it goes.
        arrows.clear();
    }

    qreal zoom() const override { return canvasZoom; }
    void wasAdded(SociogramNode &) override { }
    void wasAdded(SociogramRelation &) override { }
    void setNeedsDisplay() override { ++redraws; }

    NodeLayer &show(SociogramNode &node, const std::optional<QImage> &image = std::nullopt)
    {
        auto layer = std::make_unique<NodeLayer>(node, canvasZoom, QString(), image, 1, node.size());
        layer->zoom(canvasZoom);
        // The root takes over the layer, and nodeLayers keeps only a plain pointer. The returned
        // reference is good for as long as the layer stays in the tree.
        auto *shown = static_cast<NodeLayer *>(root.addSublayer(std::move(layer)));
        nodeLayers.push_back(shown);
        return *shown;
    }

    // The relation may be null, which gives an arrow that is only placed and not refreshed from a
    // model object.
    Arrow &show(SociogramRelation *relation, QPointF from, QPointF to)
    {
        // The list holds pointers to the arrows, so a reference returned earlier stays valid when
        // the list grows.
        arrows.push_back(std::make_unique<Arrow>(root, relation, from.x(), from.y(), to.x(), to.y(), 0, 1, *this));
        Arrow &arrow = *arrows.back();
        if (relation)
            arrow.updateFrom(*relation, 1);
        arrow.moveTo(from.x(), from.y(), to.x(), to.y());
        return arrow;
    }
};

// The sociogram test document: characters, free nodes and relations.
class SociogramWorld
{
public:
    TestDocument document;
    // The initialiser uses the document, which must therefore stay declared above it.
    Sociogram *sociogram = newSociogram(document.context(), document.revision(), QStringLiteral("Family"));

    SociogramNode *freeNode(const QString &label, qint64 size = 1, qint64 colour = 0)
    {
        SociogramNode *node = newSociogramNode(document.context(), document.revision(), 0, 0, label, nullptr,
                                               sociogram, colour, size);
        node->setBackgroundColor(colour);
        node->setTextColor(colour);
        return node;
    }

    SociogramNode *characterNode(const QString &name, qint64 size = 1, qint64 colour = 0)
    {
        Charakter *charakter = newCharakter(document.context(), document.revision());
        charakter->setName(name);
        // A character's node gets no label of its own; its name is set on the character before the
        // node is made.
        SociogramNode *node = newSociogramNode(document.context(), document.revision(), 0, 0, std::nullopt,
                                               charakter, sociogram, colour, size);
        node->setBackgroundColor(colour);
        node->setTextColor(colour);
        return node;
    }

    SociogramRelation *relation(SociogramNode *from, SociogramNode *to, const QString &name, qint64 mood)
    {
        return newSociogramRelation(document.context(), document.revision(), sociogram, from, to, name, 450, 1, mood);
    }
};

// Shows a canvas's layer tree for a screen picture.
class SociogramSheet final : public QWidget
{
public:
    // The size is taken once, so a root resized later would be scaled to the old widget size.
    explicit SociogramSheet(const Layer &root) : m_root(root) { resize(root.frame().size().toSize()); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().window());
        LayerRenderer::render(painter, m_root, m_root.frame(), rect());
    }

private:
    const Layer &m_root;
};

} // namespace SociogramLayersTesting
