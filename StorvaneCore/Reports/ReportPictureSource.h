#pragma once

#include <QString>

#include <optional>

class Card;
class Sociogram;

// Where the reports get the pictures that only the application can draw: idea cards through the board's
// card layers, sociograms through the sociogram canvas. The reports keep below the application and ask
// through this; the application hands one in when it builds a report. Main thread only.
class ReportPictureSource
{
public:
    virtual ~ReportPictureSource() = default;

    // The local path of the card's picture, drawn when it is not there yet; none when the card cannot be
    // drawn. The file may still be being written until finishPictures() returns.
    virtual std::optional<QString> cardPicture(Card &card) = 0;
    // Draws the sociogram's picture into the package's assets, names that asset in the sociogram's
    // hugeThumbnail and answers its local path; none when it cannot be drawn. Asked only when the
    // picture that hugeThumbnail names is missing.
    virtual std::optional<QString> sociogramPicture(Sociogram &sociogram) = 0;
    // Returns once every picture answered so far is written, or has failed and is missing. The reports
    // call it before they hand their page out.
    virtual void finishPictures() {}
};

// The picture element of a report page for a card or sociogram picture: shown at half its pixel size,
// and loaded afresh on every rendering (a random number follows the file's URL), as the pictures are
// redrawn under the same name.
QString reportPictureElement(const QString &localPath);
