#pragma once

#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"

#include <QImage>
#include <QString>

#include <optional>

class AssetLocator;
class Card;

// The invisible board that card layers need as their host while a card is drawn for a report: a
// board's zoom of 30 pixels an internal unit, without scrolling.
class IdeaViewForCardImageMakerForReporter final : public ScalingIdeaView
{
public:
    IdeaViewForCardImageMakerForReporter() { setInfiniteViewZoom(30); }
};

// The pictures of idea cards in the analysis reports: each card drawn once with the board's own card
// layers, in the light appearance, and kept as a PNG file that the reports point at. Main thread only.
class CardImageMakerForReporter
{
public:
    // Text and title cards are drawn this many units wide, whatever their width on the board.
    static constexpr qreal forcedWidth = 216;

    // The card as the reports show it: the card layer at three pixels a unit, drawn at 2.9 with a
    // margin of 2, on a transparent ground. `assets` finds an image card's picture. None when the card
    // layer has no size.
    static std::optional<QImage> draw(Card &card, const AssetLocator *assets);

    // The local path of the card's cached picture in `pictures` ("cardImg" + unique id + ".bmp",
    // holding PNG bytes), drawn and written only while it is missing; the editor removes it when the
    // card changes. `assets` finds an image card's picture. None for a card without unique id (its name
    // would be shared by all such cards), and when the card cannot be drawn or the file not written.
    static std::optional<QString> cachedPicture(Card &card, const AssetLocator &pictures, const AssetLocator *assets);

    // How the encoding of a picture shares the cores.
    enum class Encoding {
        // The calling thread and one more: a picture the user waits for.
        twoThreads,
        // The calling thread only: one of pictures that are encoded side by side.
        callingThread,
    };

    // Writes the picture as PNG at `path`, whole or not at all.
    static bool write(const QImage &picture, const QString &path, Encoding encoding = Encoding::twoThreads);
};
