#pragma once

#include "Layout/Intent.h"

#include <QColor>
#include <QDate>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Page;
class ProxyContainer;
class QFontMetricsF;
class QPainter;
class Revision;
class TextRenderer;

// What page drawing reads of its editor: the intent, the watermark switch and text, the window's text
// colour, the document's display name, whether the package is closing, whether the template is a book,
// and the clock that dates "{Date}".
struct PageDrawingSettings
{
    Intent intent = Intent::screen;
    bool showWatermark = false;
    std::optional<QString> watermark;
    std::optional<QColor> textColor;
    QString displayName;
    bool packageClosed = false;
    bool book = false;
    std::function<QDate()> today = [] { return QDate::currentDate(); };
};

// A piece of a header or footer line that follows a tab: its text and its left end in page points, on
// the line's baseline.
struct PageDecorationRun
{
    QString text;
    double x = 0;

    friend bool operator==(const PageDecorationRun &, const PageDecorationRun &) = default;
};

// One line of a page header or footer: its text after placeholders and truncation (up to its first tab
// when the line has tab stops), and its baseline's left end in page points; the pieces after the tabs,
// placed at the line's tab stops.
struct PageDecoration
{
    QString text;
    QPointF baseline;
    std::vector<PageDecorationRun> tabbed;

    friend bool operator==(const PageDecoration &, const PageDecoration &) = default;
};

// The header and footer lines of a page; none where the page has none.
struct PageDecorations
{
    std::optional<PageDecoration> header;
    std::optional<PageDecoration> footer;

    friend bool operator==(const PageDecorations &, const PageDecorations &) = default;
};

// Draws one page of the shown revision: revision colour bands, the lock image (screen only), header,
// footer, every proxy canvas that meets the dirty rectangle, and the watermark. The caller paints the
// paper first. The painter's coordinates are the page's, y downward, points times the zoom; the same
// code draws into a widget, an image, a printer or a PDF. Main thread only.
//
// The proxies, renderer and revision belong to the editor and must outlive the drawing.
class PageDrawing
{
public:
    // The width of the revision colour bands at the left and right edges, in points.
    static constexpr double bandWidth = 57.6;
    // Header and footer are cut to the paper width less this, in points.
    static constexpr double decorationInset = 144;

    PageDrawing(ProxyContainer &proxies, TextRenderer &renderer, Revision &revision, PageDrawingSettings settings);

    void setSettings(PageDrawingSettings settings) { m_settings = std::move(settings); }
    const PageDrawingSettings &settings() const { return m_settings; }

    // For the screen: `dirtyRect` is in page points times the zoom. Header and footer take the label
    // colour of the application's appearance (DarkMode), the window's text colour when there is one.
    // Answers the header and footer it drew (none while the package closes).
    PageDecorations drawPageFragment(QPainter &painter, Page &page, const QRectF &dirtyRect, double zoom,
                                     const QColor &selectionColor, bool dark);
    // For output that is not the screen: zoom 1, the print intent, no lock image, light paper and the
    // light appearance's label colour, no window text colour.
    void drawsSinglePage(QPainter &painter, Page &page, const QRectF &dirtyRect);

    // The colour of the header's text: the text colour when set, else the label colour of the appearance
    // (white in a dark one, black otherwise).
    static QColor headerColour(const std::optional<QColor> &textColor, bool darkAppearance);
    // The same for the footer, except that the label colour becomes black while the user's "darkPaper"
    // preference is set and off (the header has no such rule).
    static QColor footerColour(const std::optional<QColor> &textColor, bool darkAppearance);

    // The header and footer of the page; none where they are missing, disabled or empty. A header not
    // to show on the first page shows neither on the script's first page nor on a title page before it;
    // a footer not to show there (the default) is left off the document's first page.
    std::optional<PageDecoration> header(const Page &page) const;
    std::optional<PageDecoration> footer(const Page &page) const;
    PageDecorations decorations(const Page &page) const { return {header(page), footer(page)}; }
    // The band a header or footer line is drawn in, in page points: across the page, from the top of
    // its letters to their bottom.
    QRectF decorationBand(const Page &page, const PageDecoration &decoration) const;
    // "{Revision}", "{Page}", "{Scene}", "{Section}", "{Date}" and "{Filename}" replaced.
    QString replacePlaceholders(const QString &text, const Page &page) const;

private:
    PageDecorations draw(QPainter &painter, Page &page, const QRectF &dirtyRect, double zoom, Intent intent,
                         bool dark, const std::optional<QColor> &textColor, bool darkAppearance);
    void drawRevisionBands(QPainter &painter, const Page &page, double zoom, bool dark) const;
    void drawLockImage(QPainter &painter, double zoom, bool dark) const;
    void drawDecoration(QPainter &painter, const PageDecoration &decoration, double zoom,
                        const QColor &colour) const;
    void drawWatermark(QPainter &painter, const Page &page, double zoom) const;
    double paperWidth(const Page &page) const;
    // The footer's baseline: `wanted`, or lower where the page's text reaches further down.
    double footerBaseline(const Page &page, double wanted, const QFontMetricsF &metrics) const;

    ProxyContainer &m_proxies;
    TextRenderer &m_renderer;
    Revision &m_revision;
    PageDrawingSettings m_settings;
};
