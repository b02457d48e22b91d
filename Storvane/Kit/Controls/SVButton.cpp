#include "Kit/Controls/SVButton.h"

#include "Services/ImageAdapter.h"

#include "Text/Font.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

SVButton::SVButton(const Options &options, QWidget *parent, std::function<void()> action)
    : QPushButton(parent)
{
    if (action)
        mainAction = std::move(action);
    setGeometry(0, 0, 1, 1);

    std::optional<QImage> image = options.imageName ? ImageAdapter::shippedImage(*options.imageName) : options.image;
    if (image && !image->isNull()) {
        if (options.imageSize)
            image = ImageAdapter::sizedNoBiggerThan(*image, *options.imageSize, *options.imageSize);
        m_image = *image;
        m_template = options.templateImage;
        applyImage();
    } else if (options.label) {
        setText(*options.label);
    }

    setFlat(!options.buttonLook);
    QFont font = Font::systemFont(options.labelSize).toQFont();
    if (options.bold)
        font.setWeight(QFont::DemiBold);
    else if (!options.buttonLook)
        font.setWeight(QFont::Light);
    setFont(font);

    connect(this, &QPushButton::clicked, this, &SVButton::doubleClicked);
}

void SVButton::doubleClicked()
{
    mainAction();
}

void SVButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange && m_template)
        applyImage();
    QPushButton::changeEvent(event);
}

void SVButton::applyImage()
{
    // The active text colour whatever the button's state now: a palette that changes while the button is
    // disabled (a style sheet's polish) would otherwise leave it grey once enabled. The icon greys its
    // picture by itself while the button is disabled.
    const QImage shown = m_template
                             ? ImageAdapter::tinted(m_image, palette().color(QPalette::Active, QPalette::ButtonText))
                             : m_image;
    setIcon(QIcon(QPixmap::fromImage(shown)));
    setIconSize(m_image.size());
}
