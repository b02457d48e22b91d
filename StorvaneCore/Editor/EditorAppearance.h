#pragma once

#include "Editor/EditorTopicContext.h"

#include <QColor>

#include <optional>

class QPainter;
class QRectF;
class QString;
struct PageDrawingSettings;

// How one window draws its pages: the text and background colours, the watermark, and what page
// drawing reads of the window.
class EditorAppearance
{
public:
    explicit EditorAppearance(const EditorTopicContext &context) : m_context(context) {}

    EditorAppearance(const EditorAppearance &) = delete;
    EditorAppearance &operator=(const EditorAppearance &) = delete;

    // Assigning either redraws every page (page by page, each delegate in turn).
    const std::optional<QColor> &textColor() const { return m_textColor; }
    void setTextColor(const std::optional<QColor> &color);
    const std::optional<QColor> &backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<QColor> &color);
    // Sets the flag, then asks each delegate to draw every page again.
    void setShowWatermark(bool show);
    bool showWatermark() const { return m_showWatermark; }
    // What page drawing reads of this window (intent, watermark, text colour, name, template kind).
    PageDrawingSettings pageDrawingSettings() const;
    // The small labelled box of an item with alternative texts, drawn with this window's text renderer.
    void drawAltIn(QPainter &painter, const QString &string, double zoomLevel, const QRectF &rect, bool dark);

private:
    EditorTopicContext m_context;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_backgroundColor;
    bool m_showWatermark = false;
};
