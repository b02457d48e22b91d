#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Decodes media thumbnails off the main thread, for the gallery items the user does not see yet: the
// gallery decodes the pictures in its window before it paints and hands the rest to this object, so that
// the first paint waits only for what it shows.
//
// start() decodes the files in the order given on the machine's cores (one fewer than the cores: the main
// thread paints meanwhile, and at least one) and hands each picture, on the main thread, to `arrived`
// (none for a file that could not be read or decoded is never handed over). start() again, stop() or the
// destructor cancel the files not begun and wait for the ones being decoded, which are dropped; no call
// of `arrived` comes after them. finish() waits for every file and hands over every picture before it
// returns. Main thread only; the decoding threads touch nothing but their files.
class MediaThumbnails final : public QObject
{
public:
    using Arrived = std::function<void(const QString &file, const QImage &picture)>;

    explicit MediaThumbnails(Arrived arrived);
    ~MediaThumbnails() override;

    void start(const std::vector<QString> &files);
    void stop();
    void finish();
    // Whether files are still being decoded or waiting to be handed over.
    bool busy() const;

private:
    struct Batch;

    void deliver(const std::shared_ptr<Batch> &batch);

    Arrived m_arrived;
    std::shared_ptr<Batch> m_batch;
    std::vector<std::thread> m_threads;
};
