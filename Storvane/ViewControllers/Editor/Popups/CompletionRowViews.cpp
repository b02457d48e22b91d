/*
 * Builds the rows of a completion popup. The base constructor creates the picture and the name
 * label, and each derived constructor then places the name.
 */
#include "CompletionRowViews.h"

#include "PopupImages.h"

#include "ViewControllers/SharedClasses/ViewExtensions/ViewExtensions.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>

CompletionRowView::CompletionRowView(const QString &name, const QImage &image, const QImage &fallback)
    : m_imageView(nullptr)
    , m_name(nullptr)
{
    // Only a given image is rounded; the fallback icon is used as it is.
    const QImage picture =
        image.isNull() ? fallback : ViewExtensions::rounded(image, QColor(Qt::gray), 24.0, 1);
    m_name = new QLabel(name, this);
    m_imageView = new QLabel(this);
    m_imageView->setPixmap(QPixmap::fromImage(picture));
    m_imageView->setGeometry(2, 1, 24, 24);
    // Stretches a picture of another size to the label's 24 by 24.
    m_imageView->setScaledContents(true);
}

CharacterPopupView::CharacterPopupView(const QString &name, const QImage &image)
    : CompletionRowView(name, image, PopupImages::iconSmallCharacter())
{
    m_name->setGeometry(35, 2, 250, 20);
    // Measured with the label's own font and cut to its width of 250; the tooltip keeps the full
    // name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, 250));
    m_name->setToolTip(name);
}

ScenePopupView::ScenePopupView(const QString &name, const QImage &image)
    : CompletionRowView(name, image, PopupImages::iconSmallLocation())
{
    // The label grows to the whole name here, with no elision.
    m_name->adjustSize();
    m_name->move(35, 6);
}
