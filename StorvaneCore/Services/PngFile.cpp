/*
 * Assembles a PNG file in memory from a finished zlib stream. framed writes the signature and then
 * the chunks through appendPngChunk, which adds each one's length and checksum; the picture data
 * is neither checked nor changed.
 */
#include "Services/PngFile.h"

#include <QtEndian>

#include <zlib.h>

namespace {

void appendPngChunk(QByteArray &file, const char type[4], const QByteArray &data)
{
    PngFile::appendBigEndian32(file, quint32(data.size()));
    // The checksum covers type and data but not the length, so its start is taken after the
    // length.
    const qsizetype start = file.size();
    file.append(type, 4);
    file.append(data);
    const uLong crc = crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(file.constData() + start),
                              size_t(file.size() - start));
    PngFile::appendBigEndian32(file, quint32(crc));
}

} // namespace

namespace PngFile {

void appendBigEndian32(QByteArray &bytes, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char *>(&big), 4);
}

QByteArray framed(quint32 width, quint32 height, Colour colour, const QByteArray &zlibData,
                  std::optional<quint32> dotsPerMetre)
{
    QByteArray header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    // 8 bits a sample, the colour type, deflate, adaptive filtering, no interlace.
    header.append(char(8)).append(char(colour)).append(char(0)).append(char(0)).append(char(0));

    QByteArray file;
    // Signature and chunk overhead come to 8 + 25 + 21 + 12 + 12 = 78 bytes, so 128 avoids a
    // reallocation.
    file.reserve(zlibData.size() + 128);
    file.append("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(file, "IHDR", header);
    // PNG requires pHYs before the first IDAT.
    if (dotsPerMetre) {
        QByteArray resolution;
        appendBigEndian32(resolution, *dotsPerMetre);
        appendBigEndian32(resolution, *dotsPerMetre);
        resolution.append(char(1)); // per metre
        appendPngChunk(file, "pHYs", resolution);
    }
    appendPngChunk(file, "IDAT", zlibData);
    appendPngChunk(file, "IEND", QByteArray());
    return file;
}

} // namespace PngFile
