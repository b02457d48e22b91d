#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The frame of a PNG file around picture data that its maker has filtered and compressed already, for
// writers that do both their own way because the general encoder is too slow for them (8 bits a sample,
// no interlace): the signature, the header, the resolution when given, the data in one chunk, the end.
namespace PngFile {

enum class Colour : quint8 { rgb = 2, rgba = 6 };

// `zlibData` is a whole zlib stream of the filtered rows.
QByteArray framed(quint32 width, quint32 height, Colour colour, const QByteArray &zlibData,
                  std::optional<quint32> dotsPerMetre = std::nullopt);

void appendBigEndian32(QByteArray &bytes, quint32 value);

} // namespace PngFile
