#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// Scaling, cropping, tinting and encoding of pictures (media of characters, locations and props,
// icons, report pictures). A picture's size in points is its size in pixels; a size that is not whole
// is rounded to the nearest pixel, and a side that would vanish keeps one pixel. Main thread only.
namespace ImageAdapter {

// A new picture of exactly that size; the aspect ratio is not kept.
QImage sized(const QImage &image, const QSizeF &size);
// A new picture of the size times the factor (1 keeps the size); the picture itself when it has no
// width or no height.
QImage scaled(const QImage &image, qreal percentage);
// The picture itself when it fits into w × h; otherwise scaled down, keeping its aspect ratio, to fit.
QImage sizedNoBiggerThan(const QImage &image, qreal w, qreal h);
// Scaled, keeping its aspect ratio, so that it covers w0 × h0.
QImage makeSmallerEdgeEqualTo(const QImage &image, qreal w0, qreal h0);

// The square media picture (mediumImageSize on each side) for the stored offsets x and y.
struct CorrectedImage
{
    qreal x = 0;    // the offsets actually used
    qreal y = 0;
    QImage scaled;  // the picture with its smaller edge at mediumImageSize
    QImage square;
};
// The picture is scaled to cover the square and then moved by the offsets, but only so far that it
// still covers the square, and not at all along an axis with no excess. The offsets are those of a
// y-up drawing (the stored form): x moves the picture right, y moves it up, and y = 0 shows its bottom
// edge.
CorrectedImage corrected(const QImage &image, qreal x, qreal y);

// A copy whose visible pixels take the colour; transparency stays exactly as it was.
QImage tinted(const QImage &image, const QColor &color);
// The application's picture of that name, tinted.
QImage tinted(const QString &name, const QColor &color);

// The application's pictures are the files "<name>.png" on the "images" search path of QDir, which
// the application points at its resources. Names come from the code: a missing picture is a fault of
// the program and ends it.
QImage namedImage(const QString &name);
// Whether the application ships a picture of that name; a picture it may also draw itself until one is.
bool hasNamedImage(const QString &name);
// The application's picture of that name when it ships one, none otherwise.
std::optional<QImage> shippedImage(const QString &name);
// The picture named "Empty".
QImage blank();

struct ImageDecodeLimits
{
    int maximumSide = 20'000;             // pixels
    qint64 maximumPixels = 50'000'000;    // width × height
    int allocationLimitMegabytes = 256;   // what the decoder may allocate for one picture
};

// A picture from encoded bytes (PNG, JPEG, GIF, BMP), sized to its pixels (a resolution stored in the
// file plays no part). None for bytes that are no picture, a damaged file, a picture whose size cannot
// be read before decoding, or one beyond the limits (a decompression bomb is refused before it is
// decoded).
std::optional<QImage> image(const QByteArray &data, const ImageDecodeLimits &limits = {});
// The same, decoded at the size `decodedSize` picks from the stored one (formats such as JPEG decode at a
// fraction of their size directly). May run on any thread.
std::optional<QImage> image(const QByteArray &data, const ImageDecodeLimits &limits,
                            const std::function<QSize(QSize)> &decodedSize);

// The PNG encoding, with 120 dots per inch recorded in both directions; none for an empty picture or
// when encoding fails.
std::optional<QByteArray> pngData(const QImage &image);

enum class ImageFileType { Png, Jpeg, Bmp };

// Writes the picture, encoded in the file type at the best quality, to the file, atomically: a failed
// write leaves an existing file as it was. Answers whether it was written.
bool writeToFile(const QImage &image, const QString &file, ImageFileType type);

} // namespace ImageAdapter
