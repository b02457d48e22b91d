#include "Editor/PdfOutput.h"

#include "Editor/PageDrawing.h"
#include "Model/Page.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

QPageLayout layoutOf(const Page &page)
{
    const QPageSize size(QSizeF(page.managedSizeWidth(), page.managedSizeHeight()), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

// QPdfEngine compresses every finished page through two scratch buffers of about 10 MB each. Under
// glibc's default policy they come from the top of the heap, and freeing them leaves more free memory
// there than the trim threshold (twice the last freed mapped block, here one such buffer), so every page
// grows the heap, faults the pages in and gives them back: a third of the writing time on a quiet machine,
// and the biggest share on a busy one. The allocator is set once to the state its own adjustment reaches
// after a 32 MB block is freed (its ceiling, where the adjustment stops), so the buffers are reused from
// page to page.
void keepPdfPageBuffersInTheHeap()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int mmapThresholdCeiling = 32 * 1024 * 1024;
        mallopt(M_MMAP_THRESHOLD, mmapThresholdCeiling);
        mallopt(M_TRIM_THRESHOLD, 2 * mmapThresholdCeiling);
    });
#endif
}

Result<void, Failure> writePdf(QIODevice &device, PageDrawing &drawing, const std::vector<Page *> &pages,
                               const QString &title)
{
    if (pages.empty())
        return Failure(QCoreApplication::translate("PdfOutput", "There are no pages to write."));
    if (!device.isWritable())
        return Failure(QCoreApplication::translate("PdfOutput", "The PDF file cannot be written."));

    keepPdfPageBuffersInTheHeap();
    QPdfWriter writer(&device);
    writer.setResolution(72);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Storvane"));
    writer.setPageLayout(layoutOf(*pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        return Failure(QCoreApplication::translate("PdfOutput", "The PDF file cannot be written."));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        Page &page = *pages[i];
        if (i > 0) {
            writer.setPageLayout(layoutOf(page));
            writer.newPage();
        }
        drawing.drawsSinglePage(painter, page, QRectF(0, 0, page.managedSizeWidth(), page.managedSizeHeight()));
    }
    painter.end();
    return {};
}
