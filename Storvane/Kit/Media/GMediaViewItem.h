#pragma once

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class BorderedBoundTextField;
class GMediaCollectionView;
class GMediaViewController;
class GenericMediaImageView;
class GenericMediaView;
class Media;

// The picture of a gallery item with its selection border.
class MediaImageView : public QWidget
{
    Q_OBJECT
public:
    explicit MediaImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    // Where the picture is drawn: scaled down to fit, centred.
    QRectF imageRect() const;

    void setBorderWidth(qreal width);
    qreal borderWidth() const { return m_borderWidth; }
    static QColor borderColor() { return {12, 152, 252}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    qreal m_borderWidth = 0;
};

// One item of the gallery: a media picture with its label and a menu button shown while the pointer is
// over it, or the trailing drop-here placeholder (weAreTheLast). The collection view reuses items: the
// gallery unbinds and configures an item for each use. The item's view is its GenericMediaView; the item
// lives as long as the view.
class GMediaViewItem : public QObject
{
    Q_OBJECT
public:
    static constexpr int width = 164;
    static constexpr int height = 196;

    GMediaViewItem(GMediaCollectionView &collectionView, QWidget *parent);

    GenericMediaView *view() const { return m_view; }
    MediaImageView *imageView() const { return m_imageView; }
    BorderedBoundTextField *textField() const { return m_textField; }
    GenericMediaImageView *menuImage() const { return m_menuImage; }
    QLabel *dropHere() const { return m_dropHere; }
    GMediaCollectionView &collectionView() const { return m_collectionView; }

    std::function<void()> setMainAction = [] {};
    std::function<void()> viewAction = [] {};
    std::function<void()> saveAction = [] {};
    std::function<void()> deleteAction = [] {};
    Media *media = nullptr;
    QPointer<GMediaViewController> controller;
    bool showWheel = true;
    bool weAreTheLast = false;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The pointer entered the item: its menu button shows, every other one hides.
    void entered();
    // The pointer left the item.
    void exited();
    // Writes the label's pending text into its media and drops the binding.
    void unbind();
    // The menu button was released: pops up the item's menu, unless the window shows a sheet.
    void click();
    // The menu click() shows: set as main, view, save and, for a picture of the last revision, delete.
    // None while the window shows a sheet.
    std::unique_ptr<QMenu> makeMenu();
    // The menu click() popped up last, while it is open.
    QMenu *shownMenu() const { return m_shownMenu && m_shownMenu->isVisible() ? m_shownMenu.data() : nullptr; }

    QString description() const;

private:
    void redrawLabel();

    GMediaCollectionView &m_collectionView;
    GenericMediaView *m_view;
    MediaImageView *m_imageView;
    BorderedBoundTextField *m_textField;
    GenericMediaImageView *m_menuImage;
    QLabel *m_dropHere;
    QPointer<QMenu> m_shownMenu;
    bool m_selected = false;
};
