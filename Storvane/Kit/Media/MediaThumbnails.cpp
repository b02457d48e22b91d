#include "Kit/Media/MediaThumbnails.h"

#include "Kit/Lists/ImageCacheStore.h"

#include "Services/ImageAdapter.h"

#include <QImageReader>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

struct MediaThumbnails::Batch
{
    std::vector<QString> files;
    std::vector<std::optional<QImage>> pictures;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::vector<std::size_t> decoded; // guarded by mutex: positions decoded and not yet handed over
    std::size_t handled = 0;          // main thread: positions handed over (or dropped as undecodable)
};

MediaThumbnails::MediaThumbnails(Arrived arrived) : m_arrived(std::move(arrived)) {}

MediaThumbnails::~MediaThumbnails()
{
    stop();
}

void MediaThumbnails::start(const std::vector<QString> &files)
{
    stop();
    if (files.empty())
        return;
    auto batch = std::make_shared<Batch>();
    batch->files = files;
    batch->pictures.resize(files.size());
    m_batch = batch;
    const auto work = [this, batch] {
        for (std::size_t index = batch->next++; index < batch->files.size() && !batch->cancelled;
             index = batch->next++) {
            std::optional<QImage> picture = CacheLoaders::mediaPictureOfFile(batch->files[index]);
            {
                std::lock_guard lock(batch->mutex);
                batch->pictures[index] = std::move(picture);
                batch->decoded.push_back(index);
            }
            // `this` outlives the thread: stop() joins it before the object goes, and Qt drops a call
            // still queued for an object that is gone.
            QMetaObject::invokeMethod(this, [this, batch] { deliver(batch); }, Qt::QueuedConnection);
        }
    };
    // Written before the threads start: the decoder only reads it then.
    QImageReader::setAllocationLimit(ImageAdapter::ImageDecodeLimits().allocationLimitMegabytes);
    const int threads = std::clamp(QThread::idealThreadCount(), 1, int(files.size()));
    for (int index = 0; index < threads; ++index)
        m_threads.emplace_back(work);
}

void MediaThumbnails::stop()
{
    if (m_batch)
        m_batch->cancelled = true;
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    m_batch.reset();
}

void MediaThumbnails::finish()
{
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    if (const std::shared_ptr<Batch> batch = m_batch) {
        deliver(batch);
        if (m_batch == batch)
            m_batch.reset();
    }
}

bool MediaThumbnails::busy() const
{
    return m_batch && m_batch->handled < m_batch->files.size();
}

void MediaThumbnails::deliver(const std::shared_ptr<Batch> &batch)
{
    // A batch that was stopped or replaced hands over nothing more.
    if (batch != m_batch)
        return;
    std::vector<std::size_t> ready;
    {
        std::lock_guard lock(batch->mutex);
        ready.swap(batch->decoded);
    }
    for (const std::size_t index : ready) {
        ++batch->handled;
        if (batch->pictures[index])
            m_arrived(batch->files[index], *batch->pictures[index]);
        // The receiver may have started another batch or stopped this one.
        if (batch != m_batch)
            return;
    }
}
