/*
 * Keeps one window's drawing choices and passes them on to page drawing. Each setter stores its
 * value before it asks the delegates to redraw, so that pages drawn in answer already see it.
 * pageDrawingSettings() gathers these values afresh on each call, together with what the
 * controller and the package hold.
 */
#include "Editor/EditorAppearance.h"

#include "Editor/EditorController.h"
#include "Editor/EditorDelegates.h"
#include "Editor/PageDrawing.h"
#include "Layout/TextRenderer.h"
#include "Package/PackageManager.h"
#include "Templates/Template.h"

#include "Text/AttributedString.h"
#include "Text/TextAttributes.h"

#include <QPainter>

namespace {

const QString watermarkKey = QStringLiteral("watermark");

} // namespace

void EditorAppearance::setShowWatermark(bool show)
{
    m_showWatermark = show;
    m_context.controller.delegates().redisplayAllPagesDelegateMajor();
}

void EditorAppearance::setTextColor(const std::optional<QColor> &color)
{
    m_textColor = color;
    m_context.controller.delegates().redisplayAllPagesPageMajor();
}

void EditorAppearance::setBackgroundColor(const std::optional<QColor> &color)
{
    m_backgroundColor = color;
    m_context.controller.delegates().redisplayAllPagesPageMajor();
}

PageDrawingSettings EditorAppearance::pageDrawingSettings() const
{
    PageDrawingSettings settings;
    settings.intent = m_context.controller.intent;
    settings.showWatermark = m_showWatermark;
    settings.textColor = m_textColor;
    settings.displayName = m_context.controller.displayName;
    // Without an object context the package counts as closed: its metadata and template are not
    // read, and `watermark` and `book` keep their defaults.
    settings.packageClosed = m_context.session.objectContext() == nullptr;
    if (!settings.packageClosed) {
        if (const auto stored = m_context.controller.metadata(watermarkKey))
            settings.watermark = stored->toString();
        if (const auto documentTemplate = m_context.session.documentTemplate())
            settings.book = documentTemplate->isBook;
    }
    return settings;
}

// --- The marker of an item with alternative texts ----------------------------------------------------------

void EditorAppearance::drawAltIn(QPainter &painter, const QString &string, double zoomLevel, const QRectF &rect, bool dark)
{
    const QRectF scaled(rect.x() * zoomLevel, rect.y() * zoomLevel, rect.width() * zoomLevel, rect.height() * zoomLevel);
    // Grown to whole units, then shifted by half a unit so that a thin outline falls on pixel
    // centres. At zoom 1.5, (10.2, 5, 20, 8) scales to (15.3, 7.5, 30, 12), aligns to (15, 7, 31,
    // 13) and ends at (15.5, 7.5, 31, 13).
    const QRectF box = QRectF(scaled.toAlignedRect()).translated(0.5, 0.5);
    painter.save();
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor::fromRgbF(0.7f, 0.7f, 0.7f));
    painter.drawRect(box);
    painter.restore();

    TextAttributes attributes;
    attributes.font = Font::systemFont(6);
    attributes.foregroundColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    attributes.paragraphStyle = centred;
    // The text gets the unscaled `rect` with the zoom beside it, unlike the box; `dark` reaches
    // only the text.
    m_context.controller.textRenderer().simpleDraw(painter, AttributedString(string, attributes), rect, zoomLevel, dark, std::nullopt);
}
