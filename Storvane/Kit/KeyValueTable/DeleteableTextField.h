#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class BoundTextField;
class QPropertyAnimation;

// A borderless button that shows only its picture, drawn with its own opacity (alpha).
class FadingImageButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)

public:
    explicit FadingImageButton(QWidget *parent = nullptr);

    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_alpha = 1.0;
};

// A row's text field of the key/value table with a delete button at its right end. The button is
// almost transparent at rest; it fades in while the pointer is over the view and out when it leaves.
// Pressing it runs `action`. The view is 21 points high and as wide as its owner makes it.
class DeleteableTextField : public QWidget
{
    Q_OBJECT

public:
    explicit DeleteableTextField(QWidget *parent = nullptr);
    ~DeleteableTextField() override;

    // The button's opacity at rest, and under the pointer.
    static constexpr qreal restingAlpha = 0.1;
    static constexpr qreal hoverAlpha = 1.0;
    static constexpr int fadeInMs = 600;
    static constexpr int fadeOutMs = 300;
    static constexpr int intrinsicHeight = 21;

    BoundTextField *const textField;
    FadingImageButton *const button;
    // Run when the delete button is pressed; does nothing until set.
    std::function<void()> action = [] {};

    void doAction();
    // The button's current opacity.
    qreal buttonAlpha() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutSubviews();
    void fadeButton(qreal alpha, int durationMs);

    QPointer<QPropertyAnimation> m_fade;
};
