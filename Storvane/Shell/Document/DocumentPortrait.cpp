/*
 * Renders one page into an image and hands it to the package's assets. The page is drawn by the
 * editor's own page drawing, with the controller's proxies and appearance settings.
 */
#include "Shell/Document/DocumentPortrait.h"

#include "Editor/EditorAppearance.h"
#include "Editor/EditorController.h"
#include "Editor/PageDrawing.h"
#include "Layout/TextRenderer.h"
#include "Model/Page.h"
#include "Model/Revision.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"

#include <QImage>
#include <QPainter>

namespace {

// Dots per point of the portrait: enough for the tile at any screen's density.
constexpr double portraitScale = 2;

} // namespace

void writePortrait(EditorController &controller, PackageManager &package)
{
    Revision &revision = controller.revision();
    Page *first = revision.firstPage();
    // No page, or a page without area, ends the call before the assets are touched.
    if (!first)
        return;
    const QSizeF size = first->size();
    if (size.isEmpty())
        return;
    // The image is sized in pixels while the painter below is scaled to points: a page of 595 by
    // 842 points gives 1190 by 1684 pixels.
    QImage image((size * portraitScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is passed on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(portraitScale, portraitScale);
        TextRenderer renderer;
        PageDrawing drawing(controller.proxies(), renderer, revision, controller.appearance().pageDrawingSettings());
        drawing.drawsSinglePage(painter, *first, QRectF(QPointF(), size));
    }
    (void)package.assets().setPortrait(image);
}
