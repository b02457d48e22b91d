#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class QColorDialog;

// A colour well: a button that shows its colour and, when clicked, opens a colour picker
// (QColorDialog, window-modal on the well's window) on that colour. A colour the user picks becomes
// the well's and is reported through mainAction; closing the picker without a choice changes nothing.
class ColorWell final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);
    ~ColorWell() override;

    std::function<void()> mainAction = [] {};

    QColor color() const { return m_color; }
    // Shows the colour; reports nothing.
    void setColor(const QColor &color);

    // The open picker; null when none is open.
    QColorDialog *picker() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openPicker();

    QColor m_color = Qt::black;
    QPointer<QColorDialog> m_picker;
};
