#pragma once

#include <QImage>
#include <QString>

#include <vector>

class Media;
class QWidget;

// What the gallery needs of the page that owns it (the character, location or prop shown).
class GMediaDelegate
{
public:
    virtual ~GMediaDelegate() = default;

    // A new media of the owner for a picture file already in the package's assets; none without an
    // owner. Its order is left to the gallery.
    virtual Media *createMedia(const QString &path) = 0;
    // The owner's media in ascending order (stable); empty without an owner. Asked afresh for every use.
    virtual std::vector<Media *> mediaArray() = 0;
    // Shows the picture at full size next to the anchor.
    virtual void doubleClicked(const QImage &image, QWidget *anchor) = 0;
};
