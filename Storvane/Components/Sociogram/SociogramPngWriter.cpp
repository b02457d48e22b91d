#include "Components/Sociogram/SociogramPngWriter.h"

#include "Services/PngFile.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// 120 dots per inch, in dots per metre.
constexpr quint32 sociogramPngDotsPerMetre = 4724;
constexpr int sociogramPngFilterNone = 0;
constexpr int sociogramPngFilterUp = 2;
// Pixels compared with the row above at once.
constexpr int sociogramPngRunPixels = 32;
// Painted bands waiting for each half's thread, at most.
constexpr int sociogramPngBandsInFlight = 2;
// Runs of rows equal to the row above at least this long skip zlib (see SociogramPngFlatRows).
constexpr int sociogramPngFlatRunMinimum = 4;
// Flat rows in the larger of the two prepared pieces.
constexpr int sociogramPngFlatRowsPerBlock = 32;

bool sociogramPngDeflateInit(z_stream &stream)
{
    stream = {};
    return deflateInit2(&stream, 1, Z_DEFLATED, -15, 8, Z_RLE) == Z_OK;
}

// A row equal to the row above filters to its filter byte and zeros. In a sociogram's picture, flat colour
// on white, most rows are such rows, and deflating and summing them was most of the picture's time. A run
// of them is not handed to zlib: the stream is fully flushed (so that nothing after refers back across the
// run) and pieces of deflate data made once, each a complete stream segment of one or of 32 such rows
// that refers to nothing before it, stand in for the run, as parallel gzip joins its parts.
class SociogramPngFlatRows
{
public:
    explicit SociogramPngFlatRows(int width)
        : m_rowBytes(1 + 3 * size_t(width))
    {
        std::vector<uchar> row(m_rowBytes, 0);
        row[0] = uchar(sociogramPngFilterUp);
        m_rowAdler = adler32_z(adler32(0, nullptr, 0), row.data(), row.size());
        m_ok = piece(row, 1, m_one) && piece(row, sociogramPngFlatRowsPerBlock, m_block);
    }

    bool ok() const { return m_ok; }
    size_t rowBytes() const { return m_rowBytes; }

    // Appends the deflate data of `count` flat rows; the checksum and length take them in.
    void append(int count, QByteArray &compressed, uLong &adler, qint64 &length) const
    {
        for (; count >= sociogramPngFlatRowsPerBlock; count -= sociogramPngFlatRowsPerBlock)
            add(m_block, sociogramPngFlatRowsPerBlock, compressed, adler, length);
        for (; count > 0; --count)
            add(m_one, 1, compressed, adler, length);
    }
    // Appends `count` flat rows, filtered, for zlib.
    void appendFiltered(int count, std::vector<uchar> &filtered) const
    {
        for (int i = 0; i < count; ++i) {
            filtered.push_back(uchar(sociogramPngFilterUp));
            filtered.insert(filtered.end(), m_rowBytes - 1, 0);
        }
    }

private:
    void add(const QByteArray &piece, int rows, QByteArray &compressed, uLong &adler, qint64 &length) const
    {
        compressed.append(piece);
        for (int i = 0; i < rows; ++i) {
            adler = adler32_combine64(adler, m_rowAdler, qint64(m_rowBytes));
            length += qint64(m_rowBytes);
        }
    }

    // A fresh stream of `rows` flat rows, ended by a full flush: byte aligned, no final block.
    static bool piece(const std::vector<uchar> &row, int rows, QByteArray &into)
    {
        z_stream stream;
        if (!sociogramPngDeflateInit(stream))
            return false;
        std::vector<uchar> data;
        data.reserve(row.size() * size_t(rows));
        for (int i = 0; i < rows; ++i)
            data.insert(data.end(), row.begin(), row.end());
        stream.next_in = data.data();
        stream.avail_in = uInt(data.size());
        bool done = false;
        uchar out[1 << 14];
        while (!done) {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            const int result = deflate(&stream, Z_FULL_FLUSH);
            if (result == Z_STREAM_ERROR) {
                deflateEnd(&stream);
                return false;
            }
            into.append(reinterpret_cast<const char *>(out), qsizetype(sizeof out - stream.avail_out));
            done = stream.avail_in == 0 && stream.avail_out != 0;
        }
        deflateEnd(&stream);
        return true;
    }

    size_t m_rowBytes;
    uLong m_rowAdler = 0;
    QByteArray m_one;
    QByteArray m_block;
    bool m_ok = false;
};

// One half of the picture: the thread that filters and compresses its rows, and the bands the painter
// hands it.
class SociogramPngHalf
{
public:
    SociogramPngHalf(const SociogramPngFlatRows &flatRows, int width, int firstRow, int endRow, int bandRows, bool last)
        : m_flatRows(flatRows), m_width(width), m_firstRow(firstRow), m_endRow(endRow), m_last(last)
    {
        for (int i = 0; i < sociogramPngBandsInFlight; ++i)
            m_free.emplace_back(width, bandRows, QImage::Format_RGB32);
    }

    int firstRow() const { return m_firstRow; }
    int endRow() const { return m_endRow; }

    bool start()
    {
        for (const QImage &band : m_free)
            if (band.isNull())
                return false;
        if (!sociogramPngDeflateInit(m_stream))
            return false;
        m_streamOpen = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // A band to paint, once the thread has given one back.
    QImage takeFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty(); });
        QImage band = std::move(m_free.front());
        m_free.pop_front();
        return band;
    }

    void hand(QImage band, int rows)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_painted.push_back({std::move(band), rows});
        }
        m_changed.notify_all();
    }

    // Waits for the thread; whether every row went into the stream.
    bool finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_streamOpen)
            deflateEnd(&m_stream);
        m_streamOpen = false;
        return !m_failed;
    }

    const QByteArray &compressed() const { return m_compressed; }
    uLong adler() const { return m_adler; }
    qint64 length() const { return m_length; }

    ~SociogramPngHalf()
    {
        hand(QImage(), -1);
        finish();
    }

private:
    struct Painted
    {
        QImage band;
        int rows;
    };

    void run()
    {
        const size_t rowBytes = m_flatRows.rowBytes();
        std::vector<uchar> filtered;
        // The row above as the painter left it, 0xffRRGGBB words.
        std::vector<QRgb> above(size_t(m_width), 0);
        int row = m_firstRow;
        // Rows equal to the row above, not yet written.
        int flatRun = 0;
        while (row < m_endRow) {
            Painted painted;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_painted.empty(); });
                painted = std::move(m_painted.front());
                m_painted.pop_front();
            }
            if (painted.rows < 0)
                return;
            filtered.clear();
            filtered.reserve(rowBytes * size_t(painted.rows));
            bool written = true;
            for (int y = 0; y < painted.rows; ++y, ++row) {
                const auto *pixels = reinterpret_cast<const QRgb *>(painted.band.constScanLine(y));
                // Nothing above the first row.
                const QRgb *previous = row == m_firstRow ? nullptr : above.data();
                if (previous && std::memcmp(pixels, previous, sizeof(QRgb) * size_t(m_width)) == 0) {
                    ++flatRun;
                    continue;
                }
                written = written && writeFlatRun(flatRun, filtered);
                flatRun = 0;
                const size_t at = filtered.size();
                filtered.resize(at + rowBytes);
                uchar *out = filtered.data() + at;
                // Every byte of a pixel less the same byte of the pixel above.
                out[0] = uchar(previous ? sociogramPngFilterUp : sociogramPngFilterNone);
                ++out;
                for (int x = 0; x < m_width;) {
                    // Much of such a row is the same as the row above: whole runs filter to zeros.
                    const int run = std::min(sociogramPngRunPixels, m_width - x);
                    if (previous && std::memcmp(pixels + x, previous + x, sizeof(QRgb) * size_t(run)) == 0) {
                        std::memset(out, 0, 3 * size_t(run));
                        out += 3 * run;
                        x += run;
                        continue;
                    }
                    for (const int end = x + run; x < end; ++x, out += 3) {
                        const QRgb p = pixels[x];
                        const QRgb q = previous ? previous[x] : 0;
                        out[0] = uchar((p >> 16) - (q >> 16));
                        out[1] = uchar((p >> 8) - (q >> 8));
                        out[2] = uchar(p - q);
                    }
                }
                std::copy(pixels, pixels + m_width, above.begin());
            }
            {
                const std::lock_guard lock(m_mutex);
                m_free.push_back(std::move(painted.band));
            }
            m_changed.notify_all();
            const bool end = row >= m_endRow;
            if (end) {
                written = written && writeFlatRun(flatRun, filtered);
                flatRun = 0;
            }
            if (!written || !compress(filtered, end ? (m_last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH)) {
                m_failed = true;
                drainUntilEnd(row);
                return;
            }
        }
    }

    // Puts a run of flat rows after the rows filtered so far: short runs as zeros for zlib, long ones as
    // prepared pieces after a full flush of what came before.
    bool writeFlatRun(int count, std::vector<uchar> &filtered)
    {
        if (count < sociogramPngFlatRunMinimum) {
            m_flatRows.appendFiltered(count, filtered);
            return true;
        }
        if (!compress(filtered, Z_FULL_FLUSH))
            return false;
        filtered.clear();
        m_flatRows.append(count, m_compressed, m_adler, m_length);
        return true;
    }

    // After a failure the painter still hands bands until its half is done; they go back at once.
    void drainUntilEnd(int row)
    {
        while (row < m_endRow) {
            Painted painted;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_painted.empty(); });
                painted = std::move(m_painted.front());
                m_painted.pop_front();
                if (painted.rows < 0)
                    return;
                row += painted.rows;
                m_free.push_back(std::move(painted.band));
            }
            m_changed.notify_all();
        }
    }

    bool compress(std::vector<uchar> &data, int flush)
    {
        m_adler = adler32_z(m_adler, data.data(), data.size());
        m_length += qint64(data.size());
        m_stream.next_in = data.data();
        m_stream.avail_in = uInt(data.size());
        uchar out[1 << 16];
        for (;;) {
            m_stream.next_out = out;
            m_stream.avail_out = sizeof out;
            const int result = deflate(&m_stream, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            m_compressed.append(reinterpret_cast<const char *>(out), qsizetype(sizeof out - m_stream.avail_out));
            if (flush == Z_FINISH ? result == Z_STREAM_END : (m_stream.avail_in == 0 && m_stream.avail_out != 0))
                return true;
            if (result != Z_OK && result != Z_BUF_ERROR)
                return false;
        }
    }

    const SociogramPngFlatRows &m_flatRows;
    const int m_width;
    const int m_firstRow;
    const int m_endRow;
    const bool m_last;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QImage> m_free;
    std::deque<Painted> m_painted;
    std::thread m_thread;
    z_stream m_stream{};
    bool m_streamOpen = false;
    bool m_failed = false;
    QByteArray m_compressed;
    uLong m_adler = adler32(0, nullptr, 0);
    qint64 m_length = 0;
};

} // namespace

std::optional<QByteArray> SociogramPngWriter::encode(QSize size, int bandRows, const PaintBand &paintBand)
{
    if (size.isEmpty() || bandRows < 1)
        return std::nullopt;
    const int height = size.height();
    bandRows = std::min(bandRows, height);
    // Two halves when there are rows enough for each to be worth a thread.
    const int middle = height >= 4 * bandRows ? height / 2 : height;
    const SociogramPngFlatRows flatRows(size.width());
    if (!flatRows.ok())
        return std::nullopt;
    std::vector<std::unique_ptr<SociogramPngHalf>> halves;
    halves.push_back(std::make_unique<SociogramPngHalf>(flatRows, size.width(), 0, middle, bandRows, middle == height));
    if (middle < height)
        halves.push_back(std::make_unique<SociogramPngHalf>(flatRows, size.width(), middle, height, bandRows, true));
    for (const auto &half : halves)
        if (!half->start())
            return std::nullopt;

    // Band by band, the halves in turn, so that both threads have work from the start.
    std::vector<int> next;
    for (const auto &half : halves)
        next.push_back(half->firstRow());
    for (bool more = true; more;) {
        more = false;
        for (size_t i = 0; i < halves.size(); ++i) {
            SociogramPngHalf &half = *halves[i];
            if (next[i] >= half.endRow())
                continue;
            QImage band = half.takeFree();
            band.fill(Qt::white);
            paintBand(band, next[i]);
            const int rows = std::min(band.height(), half.endRow() - next[i]);
            half.hand(std::move(band), rows);
            next[i] += rows;
            more = more || next[i] < half.endRow();
        }
    }
    bool done = true;
    for (const auto &half : halves)
        done = half->finish() && done;
    if (!done)
        return std::nullopt;

    // The zlib stream: its header (deflate, 32K window, fastest), the halves' runs, the checksum of all.
    QByteArray data;
    qsizetype compressed = 0;
    for (const auto &half : halves)
        compressed += half->compressed().size();
    data.reserve(2 + compressed + 4);
    data.append(char(0x78)).append(char(0x01));
    uLong adler = halves.front()->adler();
    for (size_t i = 0; i < halves.size(); ++i) {
        data.append(halves[i]->compressed());
        if (i > 0)
            adler = adler32_combine64(adler, halves[i]->adler(), halves[i]->length());
    }
    PngFile::appendBigEndian32(data, quint32(adler));

    return PngFile::framed(quint32(size.width()), quint32(height), PngFile::Colour::rgb, data,
                           sociogramPngDotsPerMetre);
}
