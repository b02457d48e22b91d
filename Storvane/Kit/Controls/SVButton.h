#pragma once

#include <QImage>
#include <QPushButton>

#include <functional>
#include <optional>

// A push button that reports a click through its closure.
class SVButton : public QPushButton
{
    Q_OBJECT

public:
    struct Options
    {
        std::optional<QImage> image;
        std::optional<QString> imageName; // the application's picture of that name; wins over `image`
        std::optional<qreal> imageSize;   // the picture is made no bigger than this square
        std::optional<QString> label;     // the title, only when there is no picture
        qreal labelSize = 13;
        bool buttonLook = true;           // a bezelled push button; else a flat one
        bool bold = false;
        bool templateImage = false;       // the picture is drawn in the button's text colour
    };

    explicit SVButton(const Options &options, QWidget *parent = nullptr, std::function<void()> mainAction = {});

    std::function<void()> mainAction = [] {};

    // Runs on every click; despite its name it counts no clicks.
    void doubleClicked();

    bool hasImage() const { return !m_image.isNull(); }
    QImage shownImage() const { return m_image; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyImage();

    QImage m_image;
    bool m_template = false;
};
