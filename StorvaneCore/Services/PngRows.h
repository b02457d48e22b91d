#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

// The picture data of PNG files, filtered and deflated with zlib in runs of rows that are made apart and
// joined into one stream, as parallel gzip joins its parts: every run but the last ends on a byte
// boundary, the last one ends the stream, and their checksums are combined. Each run may be made on a
// thread of its own; one run is used by one thread at a time.
//
// A row equal to the row above filters ("Up") to its filter byte and zeros. Pictures of flat colour have
// many such rows, and deflating and summing them was most of their time: a run of at least four of them
// is not handed to zlib. The stream is fully flushed, so that nothing after refers back across the rows,
// and deflate data made once per picture, complete stream segments of one or of 32 such rows, stands in
// for them.
namespace PngRows {

// The pixels handed in: 32-bit words as QImage keeps them.
enum class Pixels : quint8 {
    opaque,        // QImage::Format_RGB32, written as 8-bit RGB
    premultiplied, // QImage::Format_ARGB32_Premultiplied, written as straight 8-bit RGBA
};

// How a row that differs from the row above is filtered.
enum class Filter : quint8 {
    up,  // each byte less the same byte of the row above; a row with no row above given is not filtered
    sub, // each byte less the same byte of the pixel to its left
};

// zlib's strategy at its fastest level: runs of one byte only, or its general matching.
enum class Strategy : quint8 { runLength, general };

struct Settings
{
    Pixels pixels = Pixels::opaque;
    Filter filter = Filter::up;
    Strategy strategy = Strategy::runLength;
};

// The rows equal to the row above of pictures of one width, deflated once; read only by the runs of
// those pictures, from any thread.
class FlatRows
{
public:
    FlatRows(int width, Pixels pixels);

    // False when zlib failed; runs over it then fail.
    bool ok() const { return m_ok; }
    qsizetype rowBytes() const { return m_rowBytes; }
    quint32 rowAdler() const { return m_rowAdler; }
    const QByteArray &one() const { return m_one; }
    const QByteArray &block() const { return m_block; }
    static constexpr int blockRows = 32;

private:
    qsizetype m_rowBytes;
    quint32 m_rowAdler = 0;
    QByteArray m_one;
    QByteArray m_block;
    bool m_ok = false;
};

// Consecutive rows of one picture, filtered and deflated. `flatRows` (of the picture's width) outlives the
// run. Once a call failed, the run stays failed.
class Run
{
public:
    // `last`: the run that ends the stream.
    Run(const FlatRows &flatRows, Settings settings, bool last);
    ~Run();
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Adds the next row, the picture's width of pixels. `above` is the row above it in the picture, or
    // null where it is not at hand (the first row of the picture, or of a run whose maker no longer has
    // it): such a row is neither compared with it nor filtered by it.
    [[nodiscard]] bool add(const QRgb *row, const QRgb *above);
    // Ends the run: the rest of its rows deflated, on a byte boundary or as the end of the stream.
    [[nodiscard]] bool close();

    const QByteArray &compressed() const;
    quint32 adler() const;
    qint64 length() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The PNG file of a picture of `size` whose rows are `runs`, in order, each closed (8 bits a sample, no
// interlace): the signature, the header, the resolution when given, the zlib stream in one chunk, the end.
QByteArray file(QSize size, Pixels pixels, const std::vector<const Run *> &runs,
                std::optional<quint32> dotsPerMetre = std::nullopt);

// The PNG file of a whole picture (in the format of `settings.pixels`), made in at most `runCount` runs of
// about equal rows: the first on the calling thread, each other on a thread of a pool kept for them (on
// the calling thread too when none is free). None for an empty picture or a failure of zlib or of memory.
std::optional<QByteArray> encode(const QImage &picture, Settings settings, int runCount,
                                 std::optional<quint32> dotsPerMetre = std::nullopt);

} // namespace PngRows
