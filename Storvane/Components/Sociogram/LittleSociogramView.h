#pragma once

#include <QImage>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class Charakter;
class ImageCache;
class LabViewController;
class Sociogram;
class SociogramPictureStore;

class LittleSociogramViewDelegate
{
public:
    virtual ~LittleSociogramViewDelegate() = default;
    virtual void clicked(Sociogram &sociogram) = 0;
};

// The strip of small pictures of every sociogram that shows a character, side by side from x 26; a click
// within a picture's width opens its sociogram.
//
// Pictures are found, rendered and loaded by prepare(), never while painting: storing a new picture
// flushes the document's dispatcher. The owner calls prepare() after setting the character and after
// flushCache(); painting and clicks use what was loaded. Store, node pictures and delegate are not owned
// and must outlive the view or be unset first. Main thread only.
class LittleSociogramView : public QWidget
{
public:
    static constexpr qreal startX = 26;
    static constexpr qreal gap = 10;
    static constexpr qreal inset = 3;

    explicit LittleSociogramView(QWidget *parent = nullptr);

    Charakter *charakter = nullptr;
    // Without a store there are no pictures.
    SociogramPictureStore *store = nullptr;
    // The document's picture cache, which keeps the scaled-down pictures for every view that shows them;
    // without one there are no pictures.
    ImageCache *pictures = nullptr;
    // Draws the nodes' pictures when a sociogram is rendered.
    LabViewController *nodePictures = nullptr;
    LittleSociogramViewDelegate *delegate = nullptr;

    // Where one picture of the strip lies.
    struct Placed
    {
        Sociogram *sociogram;
        qreal x;
        qreal w;
        qreal h;
    };

    // The file of the sociogram's picture: the stored one when its file exists, else rendered off screen.
    std::optional<QString> sociogramImg(Sociogram &sociogram);
    // Loads the picture of every sociogram of the character that has none in the cache, then repaints.
    void prepare();
    void flushCache();
    // The strip of the loaded pictures at the view's height; sociograms without one take no room.
    std::vector<Placed> strip() const;
    bool cached(const Sociogram &sociogram) const { return m_cache.contains(&sociogram); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A picture as shown: decoded small, with the size of its file, which places it in the strip.
    struct Loaded
    {
        QImage image;
        QSize stored;
    };
    std::map<const Sociogram *, Loaded> m_cache;
};
