#include "Components/Sociogram/SociogramPicture.h"

#include "Components/Sociogram/Arrow.h"
#include "Components/Sociogram/LabModel.h"
#include "Components/Sociogram/LabView.h"
#include "Components/Sociogram/NodeLayer.h"
#include "Components/Sociogram/SociogramPngWriter.h"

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
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The canvas's layers drawn in the light appearance. Their colours are taken when they are refreshed from
// their nodes and relations: a canvas shown in the dark appearance is refreshed once the appearance is
// masked, and again once it is back.
void sociogramPictureRefreshLayers(const LabView &canvas)
{
    const qreal scale = canvas.backingScale();
    for (NodeLayer *layer : canvas.nodeLayers) {
        SociogramNode *node = layer->node();
        if (!node || node->removedFromContext())
            continue;
        const std::optional<QImage> image = canvas.controller ? canvas.controller->imageFor(*node) : std::nullopt;
        Layer::t([&] { layer->updateFrom(*node, scale, image); });
    }
    for (const auto &arrow : canvas.arrows)
        if (SociogramRelation *relation = arrow->relation(); relation && !relation->removedFromContext())
            arrow->updateFrom(*relation, 2 * scale);
}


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

// The name the package stored a picture under; none when storing it failed.
std::optional<QString> sociogramPictureStoredName(const PackageResult<QString> &stored)
{
    if (!stored.ok())
        return std::nullopt;
    return stored.value();
}

} // namespace

std::optional<QString> PackageSociogramPictureStore::addImage(const QImage &image)
{
    return sociogramPictureStoredName(m_packageManager.assets().addImage(image));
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

namespace {

// What a picture paints: a copy of the canvas's layer tree without selection marks, the part of it, the
// pixels per point and the picture's size in pixels.
struct SociogramPictureScene
{
    std::unique_ptr<Layer> copy;
    QRectF area;
    qreal pixelsPerPoint = 0;
    QSize size;
};

// The canvas's tree as the picture shows it. Made while the light appearance is on.
std::unique_ptr<Layer> sociogramPictureCopy(const LabView &canvas)
{
    const Layer &root = canvas.rootLayer();
    auto copy = std::make_unique<Layer>();
    Layer::t([&] {
        copy->setAnchorPoint(root.anchorPoint());
        copy->setFrame(root.frame());
    });
    const QSet<const Layer *> leftOut = sociogramPictureLeftOut(canvas);
    for (const auto &sublayer : root.sublayers()) {
        if (leftOut.contains(sublayer.get()))
            continue;
        Layer *cloned = copy->addSublayer(sublayer->clone());
        // A copy starts without the placement the arrows keep for printing, which prints them upright at
        // their natural length: it is handed on.
        const auto *placed = dynamic_cast<const LayerWithTransformations *>(sublayer.get());
        if (auto *print = dynamic_cast<LayerWithTransformations *>(cloned); placed && print) {
            print->printX = placed->printX;
            print->printY = placed->printY;
            print->printAngle = placed->printAngle;
            print->printScaleX = placed->printScaleX;
            print->printScaleY = placed->printScaleY;
        }
    }
    const QColor labelColor = Arrow::labelColor(DarkMode::shared().dark());
    copy->forSelfAndEachChild([&](Layer &layer) {
        Layer::t([&] { layer.setShadowColor(Qt::transparent); });
        if (auto *label = dynamic_cast<ArrowLabel *>(&layer))
            label->setForegroundColor(labelColor);
        if (dynamic_cast<Triangle *>(&layer) || dynamic_cast<KTextLayer *>(&layer))
            layer.setNeedsDisplay();
    });
    return copy;
}

// None when the canvas shows no node or its box is not finite. Made while the light appearance is on.
std::optional<SociogramPictureScene> sociogramPictureScene(const LabView &canvas)
{
    if (canvas.nodeLayers.empty())
        return std::nullopt;
    QRectF box;
    for (const NodeLayer *layer : canvas.nodeLayers)
        box = box.isNull() ? layer->frame() : box.united(layer->frame());
    for (const auto &arrow : canvas.arrows)
        box = box.united(arrow->arrowLabel().frame());
    if (!sociogramPictureFinite(box) || box.isEmpty())
        return std::nullopt;
    if (box.width() < SociogramPicture::minimumWidth)
        box.setWidth(SociogramPicture::minimumWidth);
    // Just below the exact ratio, so that rounding up to whole pixels stays within the cap.
    const qreal fit = std::min(SociogramPicture::maximumSide / box.width(), SociogramPicture::maximumSide / box.height())
                    * (1 - 1e-9);
    SociogramPictureScene scene;
    scene.pixelsPerPoint = std::min(SociogramPicture::scale, fit);
    scene.copy = sociogramPictureCopy(canvas);
    const Layer &copy = *scene.copy;
    scene.area = QRectF(copy.convertToSuperlayer(box.topLeft()), copy.convertToSuperlayer(box.bottomRight())).normalized();
    // Whole pixels, rounded up, as LayerRenderer::image sizes its pictures.
    scene.size = QSize(std::max(1, int(std::ceil(scene.area.width() * scene.pixelsPerPoint))),
                       std::max(1, int(std::ceil(scene.area.height() * scene.pixelsPerPoint))));
    return scene;
}

// The part of the superlayer's coordinates that the layer and its sublayers paint, shadows aside.
QRectF sociogramPictureExtent(const Layer &layer)
{
    QRectF own = layer.paintedRect();
    for (const auto &sublayer : layer.sublayers())
        own = own.united(sociogramPictureExtent(*sublayer));
    const QPointF corners[] = {layer.convertToSuperlayer(own.topLeft()), layer.convertToSuperlayer(own.topRight()),
                               layer.convertToSuperlayer(own.bottomLeft()), layer.convertToSuperlayer(own.bottomRight())};
    qreal left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &corner : corners) {
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Points around a layer's extent that a band still paints it for: antialiased edges and glyphs that
// reach past their layer's bounds.
constexpr qreal sociogramPictureBandMargin = 8;

// Rows of the picture painted at a time: bands small enough to be reused from one picture to the next
// instead of being mapped afresh, large enough that the tree is walked only a few dozen times.
constexpr int sociogramPictureBandRows = 128;

} // namespace

QImage SociogramPicture::render(const LabView &canvas)
{
    const DarkModeMask light([&canvas] { sociogramPictureRefreshLayers(canvas); });
    const std::optional<SociogramPictureScene> scene = sociogramPictureScene(canvas);
    if (!scene)
        return {};
    return LayerRenderer::image(*scene->copy, scene->area, scene->pixelsPerPoint, Qt::white);
}

std::unique_ptr<Layer> SociogramPicture::printableTree(const LabView &canvas)
{
    if (canvas.nodeLayers.empty())
        return nullptr;
    const DarkModeMask light([&canvas] { sociogramPictureRefreshLayers(canvas); });
    return sociogramPictureCopy(canvas);
}

std::optional<QByteArray> SociogramPicture::renderPng(const LabView &canvas)
{
    const DarkModeMask light([&canvas] { sociogramPictureRefreshLayers(canvas); });
    const std::optional<SociogramPictureScene> scene = sociogramPictureScene(canvas);
    if (!scene)
        return std::nullopt;
    const QRectF target(0, 0, scene->area.width() * scene->pixelsPerPoint, scene->area.height() * scene->pixelsPerPoint);
    // A band paints only the layers that reach into it: walking and laying out the whole tree for every
    // band would cost more than painting it once. Each top-level layer's rows, in the area's y-up units.
    Layer &copy = *scene->copy;
    std::vector<std::pair<Layer *, QRectF>> extents;
    for (const auto &sublayer : copy.sublayers()) {
        const QRectF extent = sociogramPictureExtent(*sublayer);
        const QRectF inArea(copy.convertToSuperlayer(extent.topLeft()), copy.convertToSuperlayer(extent.bottomRight()));
        extents.emplace_back(sublayer.get(), inArea.normalized().adjusted(-sociogramPictureBandMargin,
                                                                          -sociogramPictureBandMargin,
                                                                          sociogramPictureBandMargin,
                                                                          sociogramPictureBandMargin));
    }
    return SociogramPngWriter::encode(scene->size, sociogramPictureBandRows, [&](QImage &band, int top) {
        // Pixel rows count down from the area's top edge (its largest y).
        const qreal highest = scene->area.bottom() - top / scene->pixelsPerPoint;
        const qreal lowest = scene->area.bottom() - (top + band.height()) / scene->pixelsPerPoint;
        for (const auto &[layer, extent] : extents)
            layer->setHidden(extent.top() > highest || extent.bottom() < lowest);
        QPainter painter(&band);
        // The band shows rows top to top + its height of the whole picture.
        painter.translate(0, -top);
        LayerRenderer::render(painter, *scene->copy, scene->area, target);
    });
}

std::optional<QString> SociogramPictureStore::addPng(const QByteArray &png)
{
    const QImage image = QImage::fromData(png, "PNG");
    if (image.isNull())
        return std::nullopt;
    return addImage(image);
}

bool SociogramPictureStore::savePng(const QByteArray &png, const QString &name)
{
    const QImage image = QImage::fromData(png, "PNG");
    return !image.isNull() && saveImage(image, name);
}

std::optional<QString> PackageSociogramPictureStore::addPng(const QByteArray &png)
{
    return sociogramPictureStoredName(m_packageManager.assets().addPng(png));
}

bool PackageSociogramPictureStore::savePng(const QByteArray &png, const QString &name)
{
    return m_packageManager.assets().savePng(png, name).ok();
}

void SociogramPicture::generateSociogramPNG(const LabView &canvas, Sociogram *sociogram, SociogramPictureStore &store)
{
    if (!sociogram)
        return;
    const std::optional<QByteArray> picture = renderPng(canvas);
    if (!picture)
        return;
    if (sociogram->hugeThumbnail && !sociogram->hugeThumbnail->isEmpty()) {
        if (!store.savePng(*picture, *sociogram->hugeThumbnail))
            sociogram->hugeThumbnail.reset();
        return;
    }
    const SociogramPictureUndoPause noUndo(store);
    if (const std::optional<QString> name = store.addPng(*picture)) {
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
