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

// One half of the picture: the thread that filters and compresses its rows, and the bands the painter
// hands it.
class SociogramPngHalf
{
public:
    SociogramPngHalf(int width, int firstRow, int endRow, int bandRows, bool last)
        : m_width(width), m_firstRow(firstRow), m_endRow(endRow), m_last(last)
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
        m_stream = {};
        if (deflateInit2(&m_stream, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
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
        const size_t rowBytes = 1 + 3 * size_t(m_width);
        std::vector<uchar> filtered;
        // The row above as the painter left it, 0xffRRGGBB words.
        std::vector<QRgb> above(size_t(m_width), 0);
        int row = m_firstRow;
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
            filtered.resize(rowBytes * size_t(painted.rows));
            for (int y = 0; y < painted.rows; ++y, ++row) {
                const auto *pixels = reinterpret_cast<const QRgb *>(painted.band.constScanLine(y));
                uchar *out = filtered.data() + rowBytes * size_t(y);
                // Every byte of a pixel less the same byte of the pixel above; nothing above the first row.
                const QRgb *previous = row == m_firstRow ? nullptr : above.data();
                out[0] = uchar(previous ? sociogramPngFilterUp : sociogramPngFilterNone);
                ++out;
                for (int x = 0; x < m_width;) {
                    // Most of such a picture is the same as the row above: whole runs filter to zeros.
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
            if (!compress(filtered, end ? (m_last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH)) {
                m_failed = true;
                drainUntilEnd(row);
                return;
            }
        }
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
    std::vector<std::unique_ptr<SociogramPngHalf>> halves;
    halves.push_back(std::make_unique<SociogramPngHalf>(size.width(), 0, middle, bandRows, middle == height));
    if (middle < height)
        halves.push_back(std::make_unique<SociogramPngHalf>(size.width(), middle, height, bandRows, true));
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
