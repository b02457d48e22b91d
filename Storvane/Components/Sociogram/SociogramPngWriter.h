#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>

class QImage;

// Encodes a large opaque picture as a PNG file without the picture ever existing whole: the caller paints
// it a band of rows at a time, and two threads compress the upper and the lower half at once, each its own
// run of the deflate stream (the first ends on a byte boundary, the second finishes the stream), as
// parallel gzip does. Rows are 8-bit RGB, each filtered by its difference to the row above (the first row
// of each half unfiltered), compressed fast with zlib's run-length strategy: mostly flat colour on white
// comes out small. The file records 120 dots per inch, as the package's pictures do.
namespace SociogramPngWriter {

// Paints rows top to top + band.height() - 1 of the picture into `band` (QImage::Format_RGB32, the
// picture's width, already filled with white). Called on the calling thread only, top to bottom within
// each half, the two halves interleaved.
using PaintBand = std::function<void(QImage &band, int top)>;

// The PNG file of a picture of `size`, painted `bandRows` rows at a time; none for an empty size or a
// failure of zlib or of memory.
std::optional<QByteArray> encode(QSize size, int bandRows, const PaintBand &paintBand);

} // namespace SociogramPngWriter
