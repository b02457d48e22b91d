#pragma once

#include <QPainterPath>
#include <QWidget>

#include <vector>

// The transparent layer over the page views of an editor view: it lets every mouse event through and
// paints the jump flashes (later also the caret and the binder). A change repaints only the old and the
// new rectangles of what it shows. Main thread only.
class EditorOverlay final : public QWidget
{
public:
    explicit EditorOverlay(QWidget &editorView);

    struct Flash
    {
        QPainterPath path;
        double opacity = 1;
    };
    // The flashes shown now, in painting order.
    const std::vector<Flash> &flashes() const { return m_flashes; }
    void addFlash(const QPainterPath &path);
    void setFlashOpacity(double opacity);
    void clearFlashes();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void repaintFlashArea();

    std::vector<Flash> m_flashes;
};
