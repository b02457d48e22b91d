#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class SetColors;

// A colour swatch of the colours sheet: it shows its colour inside a border of the colour darkened
// twice, and a click makes the colour the document's text colour or, when `back` is true, its paper
// colour, through `master`. The sheet sets all three before the swatch is shown; a click on a swatch
// without them is a broken invariant.
class SetColorsButton final : public QWidget
{
    Q_OBJECT

public:
    explicit SetColorsButton(QWidget *parent = nullptr);

    std::optional<QColor> color;
    std::optional<bool> back;
    QPointer<SetColors> master;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
