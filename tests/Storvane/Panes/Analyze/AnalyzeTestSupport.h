#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"
#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include "Foundation/MainQueue.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace AnalyzeTestSupport {

// A PDF of `pages` pages of the size in points, each with "Report page <n>" at its top left and a frame.
inline QByteArray pdfOfPages(int pages, const QSizeF &points = {612, 792})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawRect(QRectF(10, 10, points.width() - 20, points.height() - 20));
        painter.drawText(QPointF(40, 60), QStringLiteral("Report page %1").arg(page));
    }
    painter.end();
    return buffer.data();
}

// The PDF as a document, read from a temporary file that lives as long as the document.
inline std::shared_ptr<QPdfDocument> documentOf(const QByteArray &pdf)
{
    struct Held
    {
        QTemporaryFile file;
        QPdfDocument document;
    };
    auto held = std::make_shared<Held>();
    if (!held->file.open() || held->file.write(pdf) != pdf.size() || !held->file.flush())
        return nullptr;
    if (held->document.load(held->file.fileName()) != QPdfDocument::Error::None)
        return nullptr;
    return std::shared_ptr<QPdfDocument>(held, &held->document);
}

// A renderer that keeps each job until the test finishes it.
class FakeReportRenderer final : public ReportRenderer
{
public:
    struct Job
    {
        QString html;
        QPageLayout layout;
        Footer footer;
        Completion done;
    };

    void render(const QString &html, const QPageLayout &layout, const Footer &footer, Completion done) override
    {
        running = Job{html, layout, footer, std::move(done)};
        started.push_back(*running);
    }
    void cancel() override
    {
        if (running)
            ++cancelled;
        running.reset();
    }
    // Completes the running job; false when there is none.
    bool finish(Result<QByteArray, Failure> result)
    {
        if (!running)
            return false;
        Job job = std::move(*running);
        running.reset();
        job.done(std::move(result));
        return true;
    }

    std::optional<Job> running;
    std::vector<Job> started;
    int cancelled = 0;
};

// A report panel whose page names its elements' count, the footnote filter and the appearance.
class TestReportPanel final : public AnalyzeGenericReporterViewController
{
public:
    explicit TestReportPanel(std::unique_ptr<ReportRenderer> renderer)
        : AnalyzeGenericReporterViewController(std::move(renderer))
    {
    }

    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters, PackageManager *,
                                        EditorController *, bool dark) override
    {
        htmlCalls.append(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        if (page)
            return page(elements, filters, dark);
        return QStringLiteral("<html><body><p>%1 elements, footnote %2</p></body></html>")
            .arg(elements.size())
            .arg(filters.showFootnote() ? 1 : 0);
    }
    Message messageText(const Elements &, const Elements &) const override
    {
        return {QStringLiteral("No Elements"), QStringLiteral("Select an element to see its report."), std::nullopt};
    }
    qreal sideMargin() const override { return margin; }

    std::function<std::optional<QString>(const Elements &, const FilterObject &, bool)> page;
    QStringList htmlCalls;
    qreal margin = 0;
};

// Runs the event loop, with the virtual main queue following the real clock, until `done` answers true or
// `limitMs` of real time have passed; answers `done()`. No sleep: a timer moves the queue on.
inline bool runUntil(MainQueueTestDriver &queue, const std::function<bool()> &done, int limitMs = 60000)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    qint64 advanced = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.elapsed();
        queue.advance(now - advanced);
        advanced = now;
        if (done() || now > limitMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    return done();
}

} // namespace AnalyzeTestSupport
