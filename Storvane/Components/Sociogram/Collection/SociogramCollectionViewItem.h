#pragma once

#include <QImage>
#include <QWidget>

class Sociogram;

// One sociogram of a strip of sociogram pictures (the characters page's arc-beat rows): the picture, at
// pictureHeight and as wide as its aspect asks within minimumWidth..maximumWidth, on its own white
// ground with a thin border. Sociogram pictures are always made in the light appearance, so the ground
// stays white in the dark one too; only the border follows the appearance.
//
// The item takes no mouse events: the strip that holds it locates clicks and double clicks. It does not
// own its sociogram, which the strip fills and replaces. Main thread only.
class SociogramCollectionViewItem : public QWidget
{
public:
    // The name a strip makes its items by.
    static constexpr const char *identifier = "SociogramCollectionViewItem";
    static constexpr int pictureHeight = 96;
    static constexpr int minimumWidth = 40;
    static constexpr int maximumWidth = 220;

    explicit SociogramCollectionViewItem(QWidget *parent = nullptr);
    SociogramCollectionViewItem(Sociogram *sociogram, const QImage &image, QWidget *parent = nullptr);

    Sociogram *sociogram = nullptr;

    const QImage &image() const { return m_image; }
    // A null image shows the empty ground at a square's width.
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};
