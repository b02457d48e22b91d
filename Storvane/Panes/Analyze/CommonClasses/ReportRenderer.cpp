#include "Panes/Analyze/CommonClasses/ReportRenderer.h"

#include "Kit/Web/WebModule.h"

#include "Foundation/MainQueue.h"
#include "Services/Localization.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

WebReportRenderer::WebReportRenderer() = default;

WebReportRenderer::~WebReportRenderer()
{
    cancel();
}

void WebReportRenderer::cancel()
{
    if (m_current)
        *m_current = false;
    m_current.reset();
}

void WebReportRenderer::render(const QString &html, const QPageLayout &layout, const Footer &footer,
                               Completion done)
{
    cancel();
    auto current = std::make_shared<bool>(true);
    m_current = current;
    // A view that is still printing a dropped job cannot print again until the engine answers; it is
    // released on a later pass (this call may come from inside its own completion) and a new one made.
    // Otherwise the view is kept: a new view brings a new engine profile, which costs more than the load.
    if (m_view && m_printing && *m_printing)
        m_view.release()->deleteLater();
    auto finish = [current, done](Result<QByteArray, Failure> result) {
        if (!*current)
            return;
        *current = false;
        done(std::move(result));
    };
    if (!m_view) {
        // The web engine is loaded with the first report, not at the application's start.
        const Result<WebModule *, Failure> module = loadWebModule();
        if (!module.ok()) {
            const Failure failure = module.error();
            MainQueue::shared().post([finish, failure] { finish(failure); });
            return;
        }
        m_view = module.value()->makeReportPage();
    }
    auto printing = std::make_shared<bool>(false);
    m_printing = printing;
    ReportWebPage *view = m_view.get();
    view->setAssetsFolders(m_assetFolders);
    if (footer.shown) {
        const float height = footer.height;
        view->footerHeight = [height] { return height; };
        const QColor colour = footer.white ? Qt::white : Qt::black;
        view->drawFooter = [colour](QPainter &painter, const QRectF &rect, int pageNumber) {
            const QFont font(QStringLiteral("DejaVu Sans"), 9);
            painter.setFont(font);
            painter.setPen(colour);
            const QString text = loc(LocalizedString::ANALYZE_PAGE) + u' ' + QString::number(pageNumber);
            painter.drawText(QPointF(rect.center().x(), rect.bottom() - QFontMetricsF(font).descent()), text);
        };
    } else {
        view->footerHeight = [] { return 0.0f; };
        view->drawFooter = [](QPainter &, const QRectF &, int) {};
    }
    view->didLoad = [view, layout, finish, current, printing] {
        if (!*current)
            return;
        *printing = true;
        view->printToPdf(layout, [finish, printing](Result<QByteArray, Failure> result) {
            *printing = false;
            finish(std::move(result));
        });
    };
    view->didFail = [finish](const Failure &failure) { finish(failure); };
    if (auto loaded = view->loadHTMLString(html); !loaded.ok()) {
        const Failure failure = loaded.error();
        MainQueue::shared().post([finish, failure] { finish(failure); });
    }
}
