/*
 * Puts a delete button at the right of a text field and changes the button's opacity as the
 * pointer enters and leaves. The constructor creates both children and layoutSubviews() places
 * them, again on each resize. A click runs doAction(), which calls action. fadeButton() animates
 * the button's "alpha" property, and paintEvent() draws the icon with that opacity. m_fade refers
 * to the latest fade so that the next one, or the destructor, can stop it.
 */
#include "Kit/KeyValueTable/DeleteableTextField.h"

#include "Kit/Binding/BoundTextField.h"
#include "Kit/ViewExtensions/YUpGeometry.h"

#include "Services/ImageAdapter.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>

namespace {

constexpr int buttonWidth = 20;
constexpr int buttonHeight = 18;
constexpr int deleteIconSide = 14;

// The application's picture "FormDeleteField" where the application has one; else the same sign drawn
// here: a grey disc with a white bar.
QIcon makeDeleteIcon()
{
    const QString name = QStringLiteral("FormDeleteField");
    if (std::optional<QImage> shipped = ImageAdapter::shippedImage(name))
        return QIcon(QPixmap::fromImage(*shipped));
    QPixmap picture(2 * deleteIconSide, 2 * deleteIconSide);
    // With 28 pixels a side and a ratio of 2, the painter works in a 14 by 14 space. The disc
    // spans 1 to 13, and the bar is centred on 7 both ways. The ratio must be set before the
    // painter starts.
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawEllipse(QRectF(1, 1, 12, 12));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(3.5, 6.25, 7, 1.5));
    // The painter must release the pixmap before the icon takes it.
    painter.end();
    return QIcon(picture);
}

// Made once: every row of a table shows it.
const QIcon &deleteIcon()
{
    // Built on the first call, not at program start, because a QPixmap needs a running GUI
    // application.
    static const QIcon icon = makeDeleteIcon();
    return icon;
}

} // namespace

FadingImageButton::FadingImageButton(QWidget *parent)
    : QAbstractButton(parent)
{
}

void FadingImageButton::setAlpha(qreal alpha)
{
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

QSize FadingImageButton::sizeHint() const
{
    return iconSize();
}

void FadingImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    // Centres the icon: a 14 by 14 icon in a 20 by 18 button starts at (3, 2).
    const QRect area = QRect(QPoint(0, 0), iconSize()).translated((width() - iconSize().width()) / 2,
                                                                  (height() - iconSize().height()) / 2);
    icon().paint(&painter, area, Qt::AlignCenter, isDown() ? QIcon::Active : QIcon::Normal);
}

DeleteableTextField::DeleteableTextField(QWidget *parent)
    : QWidget(parent)
    , textField(new BoundTextField)
    , button(new FadingImageButton)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    textField->setParent(this);
    textField->setBackgroundVisible(true);

    button->setParent(this);
    button->setObjectName(QStringLiteral("deleteButton"));
    button->setIcon(deleteIcon());
    button->setIconSize(QSize(deleteIconSide, deleteIconSide));
    // A click on the button leaves the keyboard focus where it was, for example in the text field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAlpha(restingAlpha);
    connect(button, &QAbstractButton::clicked, this, [this] { doAction(); });

    resize(sizeHint());
    // Called directly because Qt holds back the resize event of a widget that is not shown yet.
    layoutSubviews();
}

DeleteableTextField::~DeleteableTextField()
{
    // Stops the fade before the base class destructor deletes the button it is changing.
    if (m_fade)
        m_fade->stop();
}

void DeleteableTextField::doAction()
{
    action();
}

qreal DeleteableTextField::buttonAlpha() const
{
    return button->alpha();
}

QSize DeleteableTextField::sizeHint() const
{
    // The 23 are what layoutSubviews() takes from the field: 1 at the left, a gap of 2 and the
    // button's 20. Adding them here gives the field its own preferred width.
    return QSize(textField->sizeHint().width() + 23, intrinsicHeight);
}

QSize DeleteableTextField::minimumSizeHint() const
{
    return QSize(23 + buttonWidth, intrinsicHeight);
}

void DeleteableTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void DeleteableTextField::layoutSubviews()
{
    // The frames are those of a view whose y counts upwards; the helper turns them into Qt's.
    const qreal width = this->width();
    const qreal height = this->height();
    // At a width of 200 the field covers 1 to 178 and the button 180 to 200.
    const QRectF field(1, 0, width - 23, height);
    const QRectF deleteButton(width - buttonWidth, 0 + 1, buttonWidth, buttonHeight);
    textField->setGeometry(YUp::toQt(field, height).toRect());
    button->setGeometry(YUp::toQt(deleteButton, height).toRect());
}

void DeleteableTextField::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    fadeButton(hoverAlpha, fadeInMs);
}

void DeleteableTextField::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    fadeButton(restingAlpha, fadeOutMs);
}

void DeleteableTextField::fadeButton(qreal alpha, int durationMs)
{
    // A fade still running gives way to the new one, which starts from where the button is now.
    if (m_fade)
        m_fade->stop();
    // The property is found by its name at run time, so renaming it on the button would stop the
    // fade without a compile error.
    auto *fade = new QPropertyAnimation(button, "alpha", this);
    fade->setDuration(durationMs);
    // Starting from the current opacity avoids a jump when the pointer leaves halfway through a
    // fade.
    fade->setStartValue(button->alpha());
    fade->setEndValue(alpha);
    m_fade = fade;
    // The animation deletes itself once it ends or is stopped, so each fade needs a new object.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
