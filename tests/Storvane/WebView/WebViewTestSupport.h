#pragma once

#include "WebView/SVWebView.h"

#include <QEventLoop>
#include <QPageLayout>
#include <QPageSize>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace WebViewTestSupport {

// Long enough for a slow, shared machine; a load or print normally takes well under a second.
constexpr int waitMilliseconds = 60000;

// A4 with half-inch margins.
inline QPageLayout a4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(36, 36, 36, 36),
                       QPageLayout::Point);
}

// Loads the HTML and waits for the view's loadFinished; true when the load succeeded.
inline bool load(SVWebView &view, const QString &html)
{
    QSignalSpy finished(&view, &SVWebView::loadFinished);
    const auto written = view.loadHTMLString(html);
    if (!written) {
        qWarning("%s", qPrintable(written.error().message()));
        return false;
    }
    return finished.wait(waitMilliseconds) && finished.first().first().toBool();
}

// Prints and waits for the completion.
inline Result<QByteArray, Failure> print(SVWebView &view, const QPageLayout &layout = a4())
{
    std::optional<Result<QByteArray, Failure>> result;
    QEventLoop loop;
    view.printToPdf(layout, [&](Result<QByteArray, Failure> printed) {
        result.emplace(std::move(printed));
        loop.quit();
    });
    if (!result) {
        QTimer::singleShot(waitMilliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!result)
        return Failure(QStringLiteral("The print did not finish in time."));
    return std::move(*result);
}

// A page of numbered lines, 15 points each ("Line 001" …), `count` of them.
inline QString lines(int count, const QString &extraHead = {})
{
    QString html = QStringLiteral("<html><head><style>body{margin:0} p{margin:0;font:12px/20px 'DejaVu Sans'}")
                   + extraHead + QStringLiteral("</style></head><body>");
    for (int line = 1; line <= count; ++line)
        html += QStringLiteral("<p>Line %1</p>").arg(line, 3, 10, QLatin1Char('0'));
    return html + QStringLiteral("</body></html>");
}

inline QString lineName(int line)
{
    return QStringLiteral("Line %1").arg(line, 3, 10, QLatin1Char('0'));
}

} // namespace WebViewTestSupport
