#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class BaseItem;

// The page editor's text caret: a filled bar one point wide in the editor's overlay, above every page.
// It keeps the blink phase (`on`), whether a caret may show at all (`enabled`, false while a range is
// selected), its colour, and whether the caret stood at the end of its paragraph at the last selection
// change. Showing and hiding are immediate (no fade). The rules are the static functions, so that each
// can be read and tested alone. Main thread only.
class EditorCaret final : public QWidget
{
public:
    // The bar before the first caret rectangle arrives.
    static constexpr int initialHeight = 14;

    explicit EditorCaret(QWidget &overlay);

    bool on = true;
    bool enabled = true;
    bool oldAtEnd = false;

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Shown means drawn: the caret's opacity is 1.
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    // Moves and sizes the bar.
    void place(const QRect &bar);

    // Whether the caret is drawn: only in the key window's focused editor; there it shows while it is
    // in its on phase and enabled, and also, without blinking, when this editor is not the pane's
    // active one.
    static bool visible(bool keyWindowAndFocused, bool onAndEnabled, bool activeView);
    // White on dark paper, black on light; on a page of its own colour, that colour inverted (red when it
    // has none that can be inverted).
    static QColor colorFor(bool dark, const std::optional<QColor> &pageColor);
    // The bar for a caret rectangle in page points: one wide, the height times the zoom, at the page
    // view's origin plus the rectangle's origin times the zoom, all truncated to whole points.
    static QRect barFor(const QRectF &caretRect, double zoom, const QPoint &pageViewOrigin);
    // The touch bar is built again when the caret enters another paragraph (or the first one), when it
    // comes to or leaves the paragraph's end, and whenever it stands in a character cue.
    static bool dropsTouchBar(const BaseItem *oldItem, const BaseItem *item, bool atEnd, bool oldAtEnd, bool inCue);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::black;
    bool m_shown = false;
};
