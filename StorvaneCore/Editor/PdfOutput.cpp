#include "Editor/PdfOutput.h"

#include "Editor/PageDrawing.h"
#include "Model/Page.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPageLayout layoutOf(const Page &page)
{
    const QPageSize size(QSizeF(page.managedSizeWidth(), page.managedSizeHeight()), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

Result<void, Failure> writePdf(QIODevice &device, PageDrawing &drawing, const std::vector<Page *> &pages,
                               const QString &title)
{
    if (pages.empty())
        return Failure(QCoreApplication::translate("PdfOutput", "There are no pages to write."));
    if (!device.isWritable())
        return Failure(QCoreApplication::translate("PdfOutput", "The PDF file cannot be written."));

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
