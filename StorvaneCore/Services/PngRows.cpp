#include "Services/PngRows.h"

#include "Services/PngFile.h"

#include <QSemaphore>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr uchar pngRowsFilterNone = 0;
constexpr uchar pngRowsFilterSub = 1;
constexpr uchar pngRowsFilterUp = 2;
// Runs of rows equal to the row above at least this long skip zlib.
constexpr int pngRowsFlatRunMinimum = 4;
// Pixels compared with the row above at once, while filtering by it.
constexpr int pngRowsComparedPixels = 32;
// Filtered bytes gathered before zlib takes them.
constexpr size_t pngRowsPendingBytes = 64 * 1024;

int pngRowsChannels(PngRows::Pixels pixels)
{
    return pixels == PngRows::Pixels::opaque ? 3 : 4;
}

bool pngRowsDeflateInit(z_stream &stream, PngRows::Strategy strategy)
{
    stream = {};
    return deflateInit2(&stream, 1, Z_DEFLATED, -15, 8,
                        strategy == PngRows::Strategy::runLength ? Z_RLE : Z_DEFAULT_STRATEGY)
           == Z_OK;
}

// Hands `size` bytes to `stream` and appends what comes out; with Z_FINISH up to the stream's end, with
// any other flush until zlib has taken everything and has no more to give.
bool pngRowsDeflate(z_stream &stream, const uchar *data, size_t size, int flush, QByteArray &into)
{
    stream.next_in = const_cast<uchar *>(data);
    stream.avail_in = uInt(size);
    uchar out[1 << 15];
    for (;;) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        const int result = deflate(&stream, flush);
        if (result == Z_STREAM_ERROR)
            return false;
        into.append(reinterpret_cast<const char *>(out), qsizetype(sizeof out - stream.avail_out));
        if (flush == Z_FINISH ? result == Z_STREAM_END : (stream.avail_in == 0 && stream.avail_out != 0))
            return true;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
    }
}

// The pixel as the PNG's bytes would be in a 32-bit word, read as the machine reads it: straight
// colour, red first, alpha last (opaque pictures drop the alpha byte).
template<PngRows::Pixels pixels>
inline quint32 pngRowsSample(QRgb pixel)
{
    if constexpr (pixels == PngRows::Pixels::premultiplied)
        pixel = qUnpremultiply(pixel);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        return (pixel & 0xff00ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16);
    else
        return (pixel << 8) | (pixel >> 24);
}

// Each byte of `a` less the same byte of `b`, modulo 256.
inline quint32 pngRowsByteDifference(quint32 a, quint32 b)
{
    constexpr quint32 high = 0x80808080u;
    return ((a | high) - (b & ~high)) ^ ((a ^ ~b) & high);
}

template<int channels>
inline void pngRowsStore(uchar *out, quint32 bytes)
{
    std::memcpy(out, &bytes, channels);
}

// Writes the filtered row (its filter byte first) at `out`.
template<PngRows::Pixels pixels>
void pngRowsFilter(uchar *out, const QRgb *row, const QRgb *above, int width, PngRows::Filter filter)
{
    constexpr int channels = pixels == PngRows::Pixels::opaque ? 3 : 4;
    // Four bytes are stored for every pixel, the last pixel's in a word of its own.
    const int widthStoredWhole = channels == 4 ? width : width - 1;
    if (filter == PngRows::Filter::sub) {
        *out++ = pngRowsFilterSub;
        quint32 left = 0;
        int x = 0;
        for (; x < widthStoredWhole; ++x, out += channels) {
            const quint32 here = pngRowsSample<pixels>(row[x]);
            const quint32 difference = pngRowsByteDifference(here, left);
            std::memcpy(out, &difference, 4);
            left = here;
        }
        for (; x < width; ++x, out += channels) {
            const quint32 here = pngRowsSample<pixels>(row[x]);
            pngRowsStore<channels>(out, pngRowsByteDifference(here, left));
            left = here;
        }
        return;
    }
    *out++ = above ? pngRowsFilterUp : pngRowsFilterNone;
    for (int x = 0; x < width;) {
        // Much of a row is often the same as the row above: whole stretches filter to zeros.
        const int stretch = std::min(pngRowsComparedPixels, width - x);
        if (above && std::memcmp(row + x, above + x, sizeof(QRgb) * size_t(stretch)) == 0) {
            std::memset(out, 0, size_t(channels) * size_t(stretch));
            out += channels * stretch;
            x += stretch;
            continue;
        }
        for (const int end = x + stretch; x < end; ++x, out += channels) {
            const quint32 here = pngRowsSample<pixels>(row[x]);
            const quint32 up = above ? pngRowsSample<pixels>(above[x]) : 0;
            if (x < widthStoredWhole) {
                const quint32 difference = pngRowsByteDifference(here, up);
                std::memcpy(out, &difference, 4);
            } else {
                pngRowsStore<channels>(out, pngRowsByteDifference(here, up));
            }
        }
    }
}

// A fresh stream of `rows` rows of zeros filtered "Up", ended by a full flush: byte aligned, no final
// block, nothing referred to before it.
bool pngRowsFlatPiece(qsizetype rowBytes, int rows, QByteArray &into)
{
    z_stream stream;
    if (!pngRowsDeflateInit(stream, PngRows::Strategy::runLength))
        return false;
    std::vector<uchar> data(size_t(rowBytes) * size_t(rows), 0);
    for (int i = 0; i < rows; ++i)
        data[size_t(i) * size_t(rowBytes)] = pngRowsFilterUp;
    const bool done = pngRowsDeflate(stream, data.data(), data.size(), Z_FULL_FLUSH, into);
    deflateEnd(&stream);
    return done;
}

// The threads that make the runs after the first. They stay for the next picture: a thread started and
// ended for each cost more than a small picture's run. Not Qt's shared pool, to which Qt's own drawing and
// conversions hand work, as when a report draws cards while the ones before are encoded.
QThreadPool &pngRowsThreads()
{
    static QThreadPool threads;
    return threads;
}

} // namespace

namespace PngRows {

FlatRows::FlatRows(int width, Pixels pixels)
    : m_rowBytes(1 + qsizetype(pngRowsChannels(pixels)) * std::max(width, 0))
{
    std::vector<uchar> row(size_t(m_rowBytes), 0);
    row[0] = pngRowsFilterUp;
    m_rowAdler = quint32(adler32_z(adler32(0, nullptr, 0), row.data(), row.size()));
    m_ok = width > 0 && pngRowsFlatPiece(m_rowBytes, 1, m_one) && pngRowsFlatPiece(m_rowBytes, blockRows, m_block);
}

struct Run::State
{
    const FlatRows &flatRows;
    const Settings settings;
    const bool last;
    z_stream stream{};
    bool open = false;
    bool failed = false;
    std::vector<uchar> pending;
    // Rows equal to the row above, not yet written.
    int flatRun = 0;
    QByteArray compressed;
    uLong adler = adler32(0, nullptr, 0);
    qint64 length = 0;

    State(const FlatRows &rows, Settings values, bool isLast) : flatRows(rows), settings(values), last(isLast)
    {
        open = flatRows.ok() && pngRowsDeflateInit(stream, settings.strategy);
        failed = !open;
    }
    ~State()
    {
        if (open)
            deflateEnd(&stream);
    }

    int width() const { return int((flatRows.rowBytes() - 1) / pngRowsChannels(settings.pixels)); }

    bool deflatePending(int flush)
    {
        // zlib takes a null buffer as the question for the checksum's start: nothing is summed then.
        if (!pending.empty())
            adler = adler32_z(adler, pending.data(), pending.size());
        length += qint64(pending.size());
        const bool done = pngRowsDeflate(stream, pending.data(), pending.size(), flush, compressed);
        pending.clear();
        return done;
    }

    void appendFlatZeros(int count)
    {
        for (int i = 0; i < count; ++i) {
            pending.push_back(pngRowsFilterUp);
            pending.insert(pending.end(), size_t(flatRows.rowBytes() - 1), 0);
        }
    }

    // Puts the run of flat rows after the rows so far: a short one as zeros for zlib, a long one as the
    // prepared pieces after a full flush of what came before.
    bool writeFlatRun()
    {
        const int count = std::exchange(flatRun, 0);
        if (count < pngRowsFlatRunMinimum) {
            appendFlatZeros(count);
            return true;
        }
        if (!deflatePending(Z_FULL_FLUSH))
            return false;
        const auto add = [this](const QByteArray &piece, int rows) {
            compressed.append(piece);
            for (int i = 0; i < rows; ++i) {
                adler = adler32_combine64(adler, flatRows.rowAdler(), flatRows.rowBytes());
                length += flatRows.rowBytes();
            }
        };
        int left = count;
        for (; left >= FlatRows::blockRows; left -= FlatRows::blockRows)
            add(flatRows.block(), FlatRows::blockRows);
        for (; left > 0; --left)
            add(flatRows.one(), 1);
        return true;
    }
};

Run::Run(const FlatRows &flatRows, Settings settings, bool last)
    : m_state(std::make_unique<State>(flatRows, settings, last))
{
}

Run::~Run() = default;

bool Run::add(const QRgb *row, const QRgb *above)
{
    State &s = *m_state;
    if (s.failed)
        return false;
    const int width = s.width();
    if (above && std::memcmp(row, above, sizeof(QRgb) * size_t(width)) == 0) {
        ++s.flatRun;
        return true;
    }
    if (s.flatRun > 0 && !s.writeFlatRun()) {
        s.failed = true;
        return false;
    }
    const size_t at = s.pending.size();
    s.pending.resize(at + size_t(s.flatRows.rowBytes()));
    if (s.settings.pixels == Pixels::opaque)
        pngRowsFilter<Pixels::opaque>(s.pending.data() + at, row, above, width, s.settings.filter);
    else
        pngRowsFilter<Pixels::premultiplied>(s.pending.data() + at, row, above, width, s.settings.filter);
    if (s.pending.size() >= pngRowsPendingBytes && !s.deflatePending(Z_NO_FLUSH))
        s.failed = true;
    return !s.failed;
}

bool Run::close()
{
    State &s = *m_state;
    if (s.failed)
        return false;
    if (s.flatRun > 0 && !s.writeFlatRun()) {
        s.failed = true;
        return false;
    }
    if (!s.deflatePending(s.last ? Z_FINISH : Z_SYNC_FLUSH))
        s.failed = true;
    return !s.failed;
}

const QByteArray &Run::compressed() const
{
    return m_state->compressed;
}

quint32 Run::adler() const
{
    return quint32(m_state->adler);
}

qint64 Run::length() const
{
    return m_state->length;
}

QByteArray file(QSize size, Pixels pixels, const std::vector<const Run *> &runs, std::optional<quint32> dotsPerMetre)
{
    // The zlib stream: its header (deflate, 32K window, fastest), the runs, the checksum of all.
    qsizetype compressed = 0;
    for (const Run *run : runs)
        compressed += run->compressed().size();
    QByteArray data;
    data.reserve(2 + compressed + 4);
    data.append(char(0x78)).append(char(0x01));
    uLong adler = adler32(0, nullptr, 0);
    for (const Run *run : runs) {
        data.append(run->compressed());
        adler = adler32_combine64(adler, run->adler(), run->length());
    }
    PngFile::appendBigEndian32(data, quint32(adler));
    return PngFile::framed(quint32(size.width()), quint32(size.height()),
                           pixels == Pixels::opaque ? PngFile::Colour::rgb : PngFile::Colour::rgba, data,
                           dotsPerMetre);
}

std::optional<QByteArray> encode(const QImage &picture, Settings settings, int runCount,
                                 std::optional<quint32> dotsPerMetre)
{
    const QImage::Format format = settings.pixels == Pixels::opaque ? QImage::Format_RGB32
                                                                    : QImage::Format_ARGB32_Premultiplied;
    if (picture.isNull() || picture.format() != format)
        return std::nullopt;
    const int height = picture.height();
    runCount = std::clamp(runCount, 1, height);
    const FlatRows flatRows(picture.width(), settings.pixels);
    if (!flatRows.ok())
        return std::nullopt;
    std::vector<std::unique_ptr<Run>> runs;
    for (int i = 0; i < runCount; ++i)
        runs.push_back(std::make_unique<Run>(flatRows, settings, i == runCount - 1));
    // Each run compares its first row with the row above too: the rows are all there.
    const auto make = [&picture, height, runCount](Run &run, int index) {
        const int first = int(qint64(height) * index / runCount);
        const int end = int(qint64(height) * (index + 1) / runCount);
        for (int y = first; y < end; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            const auto *above = y > 0 ? reinterpret_cast<const QRgb *>(picture.constScanLine(y - 1)) : nullptr;
            if (!run.add(row, above))
                return false;
        }
        return run.close();
    };
    // The other runs on threads of their own; those that find no thread free are made here, after the first.
    std::vector<char> made(size_t(runCount), 0);
    std::vector<int> here{0};
    QSemaphore finished;
    int started = 0;
    for (int i = 1; i < runCount; ++i) {
        const bool taken = pngRowsThreads().tryStart([&, i] {
            made[size_t(i)] = make(*runs[size_t(i)], i);
            finished.release();
        });
        if (taken)
            ++started;
        else
            here.push_back(i);
    }
    for (const int i : here)
        made[size_t(i)] = make(*runs[size_t(i)], i);
    finished.acquire(started);
    if (std::find(made.begin(), made.end(), 0) != made.end())
        return std::nullopt;

    std::vector<const Run *> order;
    for (const auto &run : runs)
        order.push_back(run.get());
    return file(picture.size(), settings.pixels, order, dotsPerMetre);
}

} // namespace PngRows
