#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class SVWindow;

// The 38-point band across the top of a document window's content view, painted in the toolbar colour;
// the window toolbar's controls are its children. Made only for a window, never from an interface
// file; it lies in the window's content view.
class ToolbarBackgroundView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal height = 38;

    // A zero frame until the first layout().
    explicit ToolbarBackgroundView(SVWindow &window);

    SVWindow &myWindow() const { return *m_window; }
    // Covers the top of the content view, full width.
    void layout();

    // The opacity of the band and everything in it (the application's active state).
    qreal opacity() const;
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SVWindow *m_window;
    QGraphicsOpacityEffect *m_opacity;
};
