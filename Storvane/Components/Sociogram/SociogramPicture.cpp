#include "Components/Sociogram/SociogramPicture.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/NodeLayer.h"

#include "Editor/ChunkUndoManager.h"
#include "Editor/Dispatcher.h"
#include "Kit/Layers/ArrowLayers.h"
#include "Kit/Layers/LayerRenderer.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Model/SociogramRelation.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/DarkMode.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Masks the dark appearance for as long as it lives, and restores what was there before.
class SociogramPictureLightAppearance
{
public:
    SociogramPictureLightAppearance() : m_wasMasked(DarkMode::shared().masked()) { DarkMode::shared().mask(); }
    ~SociogramPictureLightAppearance()
    {
        if (!m_wasMasked)
            DarkMode::shared().unmask();
    }
    SociogramPictureLightAppearance(const SociogramPictureLightAppearance &) = delete;
    SociogramPictureLightAppearance &operator=(const SociogramPictureLightAppearance &) = delete;

private:
    bool m_wasMasked;
};

// Undo registration off for as long as it lives.
class SociogramPictureUndoPause
{
public:
    explicit SociogramPictureUndoPause(SociogramPictureStore &store) : m_store(store) { m_store.disableUndo(); }
    ~SociogramPictureUndoPause() { m_store.enableUndo(); }
    SociogramPictureUndoPause(const SociogramPictureUndoPause &) = delete;
    SociogramPictureUndoPause &operator=(const SociogramPictureUndoPause &) = delete;

private:
    SociogramPictureStore &m_store;
};

// What the picture leaves out of the canvas: the grid, the rubber band, the temporary arrow and the
// arrows' selection borders.
QSet<const Layer *> sociogramPictureLeftOut(const LabView &canvas)
{
    QSet<const Layer *> out;
    for (const Layer *line : canvas.gridLines())
        out.insert(line);
    if (canvas.selectionLayer())
        out.insert(canvas.selectionLayer());
    if (const Arrow *temporary = canvas.temporaryArrow()) {
        out.insert(&temporary->body());
        out.insert(&temporary->head());
        out.insert(&temporary->arrowLabel());
    }
    for (const auto &arrow : canvas.arrows) {
        for (const Layer *border : arrow->bodies())
            out.insert(border);
        for (const Layer *border : arrow->heads())
            out.insert(border);
    }
    return out;
}

bool sociogramPictureFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

} // namespace

std::optional<QString> PackageSociogramPictureStore::addImage(const QImage &image)
{
    const PackageResult<QString> stored = m_packageManager.assets().addImage(image);
    if (!stored.ok())
        return std::nullopt;
    return stored.value();
}

bool PackageSociogramPictureStore::saveImage(const QImage &image, const QString &name)
{
    return m_packageManager.assets().saveImage(image, name).ok();
}

std::optional<QString> PackageSociogramPictureStore::existingFile(const QString &name) const
{
    const std::optional<QString> file = m_packageManager.assets().assetsUrl(name);
    if (!file || !QFileInfo(*file).isFile())
        return std::nullopt;
    return file;
}

void PackageSociogramPictureStore::disableUndo()
{
    if (auto *undo = dynamic_cast<ChunkUndoManager *>(m_packageManager.chunkUndoManager()))
        undo->disable();
}

void PackageSociogramPictureStore::enableUndo()
{
    if (auto *undo = dynamic_cast<ChunkUndoManager *>(m_packageManager.chunkUndoManager()))
        undo->enable();
}

void PackageSociogramPictureStore::processPendingChanges()
{
    if (auto *dispatcher = dynamic_cast<Dispatcher *>(m_packageManager.dispatcher()))
        dispatcher->processPendingChanges();
}

QImage SociogramPicture::render(const LabView &canvas)
{
    if (canvas.nodeLayers.empty())
        return {};
    QRectF box;
    for (const NodeLayer *layer : canvas.nodeLayers)
        box = box.isNull() ? layer->frame() : box.united(layer->frame());
    for (const auto &arrow : canvas.arrows)
        box = box.united(arrow->arrowLabel().frame());
    if (!sociogramPictureFinite(box) || box.isEmpty())
        return {};
    if (box.width() < minimumWidth)
        box.setWidth(minimumWidth);
    // Just below the exact ratio, so that rounding up to whole pixels stays within the cap.
    const qreal fit = std::min(maximumSide / box.width(), maximumSide / box.height()) * (1 - 1e-9);
    const qreal pixelsPerPoint = std::min(scale, fit);

    const SociogramPictureLightAppearance light;
    const Layer &root = canvas.rootLayer();
    Layer copy;
    Layer::t([&] {
        copy.setAnchorPoint(root.anchorPoint());
        copy.setFrame(root.frame());
    });
    const QSet<const Layer *> leftOut = sociogramPictureLeftOut(canvas);
    for (const auto &sublayer : root.sublayers())
        if (!leftOut.contains(sublayer.get()))
            copy.addSublayer(sublayer->clone());
    const QColor labelColor = Arrow::labelColor(DarkMode::shared().dark());
    copy.forSelfAndEachChild([&](Layer &layer) {
        Layer::t([&] { layer.setShadowColor(Qt::transparent); });
        if (auto *label = dynamic_cast<ArrowLabel *>(&layer))
            label->setForegroundColor(labelColor);
        if (dynamic_cast<Triangle *>(&layer) || dynamic_cast<KTextLayer *>(&layer))
            layer.setNeedsDisplay();
    });
    const QRectF area(copy.convertToSuperlayer(box.topLeft()), copy.convertToSuperlayer(box.bottomRight()));
    return LayerRenderer::image(copy, area.normalized(), pixelsPerPoint, Qt::white);
}

void SociogramPicture::generateSociogramPNG(const LabView &canvas, Sociogram *sociogram, SociogramPictureStore &store)
{
    if (!sociogram)
        return;
    const QImage picture = render(canvas);
    if (picture.isNull())
        return;
    if (sociogram->hugeThumbnail && !sociogram->hugeThumbnail->isEmpty()) {
        if (!store.saveImage(picture, *sociogram->hugeThumbnail))
            sociogram->hugeThumbnail.reset();
        return;
    }
    const SociogramPictureUndoPause noUndo(store);
    if (const std::optional<QString> name = store.addImage(picture)) {
        sociogram->hugeThumbnail = *name;
        store.processPendingChanges();
    }
}

std::optional<QString> SociogramPicture::offscreenSociogram(Sociogram &sociogram, LabViewController &controller,
                                                            SociogramPictureStore &store, Options options)
{
    if (options.reuseStoredPicture && sociogram.hugeThumbnail && !sociogram.hugeThumbnail->isEmpty())
        if (std::optional<QString> file = store.existingFile(*sociogram.hugeThumbnail))
            return file;
    LabView canvas;
    canvas.resize(1000, 1000);
    canvas.controller = &controller;
    {
        LabModel model(canvas);
        canvas.lab = &model;
        for (SociogramNode *node : sociogram.allNodes())
            model.add(*node, node->x(), node->y());
        for (SociogramRelation *relation : sociogram.allRelations())
            model.add(*relation);
        canvas.resizeViewToContainAllElementsAndAMarginForPrinting();
        canvas.moveNodeLayersToTheirPositions();
        canvas.updateArrows();
        generateSociogramPNG(canvas, &sociogram, store);
        canvas.lab = nullptr;
        model.reset();
    }
    if (!sociogram.hugeThumbnail || sociogram.hugeThumbnail->isEmpty())
        return std::nullopt;
    return store.existingFile(*sociogram.hugeThumbnail);
}
