#include "Components/Sociogram/SociogramPngWriter.h"

#include "Services/PngRows.h"

#include <QImage>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// 120 dots per inch, in dots per metre.
constexpr quint32 sociogramPngDotsPerMetre = 4724;
// Painted bands waiting for each half's thread, at most.
constexpr int sociogramPngBandsInFlight = 2;
// Flat colour on white: rows filtered by the row above, deflated with zlib's run-length strategy. Most
// rows of a sociogram's picture equal the row above, and skip zlib.
constexpr PngRows::Settings sociogramPngSettings{.pixels = PngRows::Pixels::opaque,
                                                 .filter = PngRows::Filter::up,
                                                 .strategy = PngRows::Strategy::runLength};

// One half of the picture: the thread that filters and compresses its rows, and the bands the painter
// hands it.
class SociogramPngHalf
{
public:
    SociogramPngHalf(const PngRows::FlatRows &flatRows, int width, int firstRow, int endRow, int bandRows, bool last)
        : m_width(width), m_firstRow(firstRow), m_endRow(endRow), m_run(flatRows, sociogramPngSettings, last)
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
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // A band to paint, once the thread has given one back.
    QImage takeFree() { return takeWhenThere(m_free); }

    void hand(QImage band, int rows) { put(m_painted, Painted{std::move(band), rows}); }

    // Waits for the thread; whether every row went into the stream.
    bool finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return !m_failed;
    }

    const PngRows::Run &rows() const { return m_run; }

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
        // The last row of the band before: the painter has that band back.
        std::vector<QRgb> above(size_t(m_width), 0);
        int row = m_firstRow;
        while (row < m_endRow) {
            Painted painted = nextPainted();
            if (painted.rows < 0)
                return;
            bool written = true;
            for (int y = 0; y < painted.rows && written; ++y, ++row) {
                const auto *pixels = reinterpret_cast<const QRgb *>(painted.band.constScanLine(y));
                // Nothing above the half's first row: the other half has it.
                const QRgb *previous = row == m_firstRow ? nullptr
                                       : y == 0          ? above.data()
                                                         : reinterpret_cast<const QRgb *>(painted.band.constScanLine(y - 1));
                written = m_run.add(pixels, previous);
            }
            if (written && painted.rows > 0) {
                const auto *last = reinterpret_cast<const QRgb *>(painted.band.constScanLine(painted.rows - 1));
                std::copy(last, last + m_width, above.begin());
            }
            giveBack(std::move(painted.band));
            if (written && row >= m_endRow)
                written = m_run.close();
            if (!written) {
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
            Painted painted = nextPainted();
            if (painted.rows < 0)
                return;
            row += painted.rows;
            giveBack(std::move(painted.band));
        }
    }

    // The next band the painter hands, waiting for it.
    Painted nextPainted() { return takeWhenThere(m_painted); }

    // A band written (or passed over) goes back to the painter.
    void giveBack(QImage band) { put(m_free, std::move(band)); }

    // The painter and the thread pass bands through two queues under one mutex: each side waits for an
    // entry in the queue it takes from, and wakes the other after adding to the queue it gives to.
    template<class Entry>
    Entry takeWhenThere(std::deque<Entry> &queue)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&queue] { return !queue.empty(); });
        Entry entry = std::move(queue.front());
        queue.pop_front();
        return entry;
    }

    template<class Entry>
    void put(std::deque<Entry> &queue, Entry entry)
    {
        {
            const std::lock_guard lock(m_mutex);
            queue.push_back(std::move(entry));
        }
        m_changed.notify_all();
    }

    const int m_width;
    const int m_firstRow;
    const int m_endRow;
    PngRows::Run m_run;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QImage> m_free;
    std::deque<Painted> m_painted;
    std::thread m_thread;
    bool m_failed = false;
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
    const PngRows::FlatRows flatRows(size.width(), PngRows::Pixels::opaque);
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

    std::vector<const PngRows::Run *> runs;
    for (const auto &half : halves)
        runs.push_back(&half->rows());
    return PngRows::file(size, PngRows::Pixels::opaque, runs, sociogramPngDotsPerMetre);
}
