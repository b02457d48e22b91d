#pragma once

#include "ManualMaker.h"
#include "StorvaneTestPaths.h"

#include "CQMacHelpViewerController.h"

#include <QAbstractScrollArea>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QSet>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Help folders for the help framework's tests: the manual the build made, and manuals made by the same
// generator from the test's own texts into a temporary folder.
namespace HelpTestSupport {

inline QString bundledManualFolder()
{
    return STORVANE_MANUAL_DIR;
}

inline QString bundledManualSource()
{
    return STORVANE_MANUAL_SOURCE;
}

inline QString fixturePath(const QString &name)
{
    return (CORLAN_HELP_FIXTURES + u'/') + name;
}

inline QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Makes the manual of `text` into `folder`; answers the maker's result (its error is empty on success).
inline ManualMaker::Manual makeManual(const QString &text, const QString &folder)
{
    ManualMaker::Manual manual = ManualMaker::make(ManualMaker::parse(text));
    const QString error = ManualMaker::write(manual, folder);
    if (!error.isEmpty())
        manual.error = error;
    return manual;
}

// The sections the application asks the manual for.
inline const QStringList &applicationSections()
{
    static const QStringList sections{
        QStringLiteral("Write"),             QStringLiteral("Create"),           QStringLiteral("AnalyzeCharacters"),
        QStringLiteral("AnalyzeLocations"),  QStringLiteral("AnalyzeProps"),     QStringLiteral("AnalyzeChangeLog"),
        QStringLiteral("AnalyzeCast"),       QStringLiteral("AnalyzeScenes"),    QStringLiteral("OrganizeCharacters"),
        QStringLiteral("OrganizeLocations"), QStringLiteral("OrganizeProps"),    QStringLiteral("OrganizeSociogram"),
    };
    return sections;
}

// The PDF view renders pages after it has been asked to paint them: paints the view until every page it
// shows has been rendered, so that a saved screen shows the pages' text.
inline bool viewerPagesRendered(CQMacHelpViewerController &viewer)
{
    if (!viewer.pdfView())
        return false;
    auto *renderer = viewer.pdfView()->scrollArea().findChild<QPdfPageRenderer *>();
    if (!renderer || !viewer.pdfDocument())
        return false;
    QSet<int> rendered;
    const QMetaObject::Connection watch = QObject::connect(
        renderer, &QPdfPageRenderer::pageRendered, [&rendered](int page) { rendered.insert(page); });
    QSet<int> shown;
    const QRect viewport = viewer.pdfView()->scrollArea().viewport()->rect();
    for (int page = 0; page < viewer.pdfDocument()->pageCount(); ++page)
        if (viewer.pageRectInViewport(page).intersects(viewport))
            shown.insert(page);
    viewer.pdfView()->scrollArea().viewport()->repaint();
    const bool done = QTest::qWaitFor([&] { return rendered.contains(shown); }, 5000);
    QObject::disconnect(watch);
    return done && !shown.isEmpty();
}

} // namespace HelpTestSupport
