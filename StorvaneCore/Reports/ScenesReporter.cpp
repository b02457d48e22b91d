/*
 * Builds one HTML page as a string: a title with two column captions, then a row for each scene
 * found in the revision's tree. The tree is walked first to collect the scenes, and the rows are
 * written from that list. The controller is optional and supplies the book or scene wording and
 * the page labels, while the filters affect only the style sheet, not which scenes are listed.
 */
#include "Reports/ScenesReporter.h"

#include "Reports/ModelReportController.h"

#include "Model/Charakter.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "Model/Scene.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"

ScenesReporter::ScenesReporter(QObject *view, std::optional<FilterObject> filters,
                               const AssetLocator *packageManager, const ReportController *controller, bool dark,
                               Revision *revision)
    : Reporter(view, std::move(filters), packageManager, controller, dark)
    , m_revision(revision)
{
}

std::optional<QString> ScenesReporter::report()
{
    using StringUtilities::html;
    // Without a controller the report falls back to the scene wording.
    const bool book = controller() && controller()->isBook();

    QString body = QStringLiteral("<h1>")
                   + html(loc(book ? LocalizedString::ANALYZE_SECTIONS_REPORT : LocalizedString::ANALYZE_SCENES_REPORT))
                   + QStringLiteral("</h1><div class=flex><div class='flex78 bold'>")
                   + html(loc(book ? LocalizedString::ANALYZE_SECTION : LocalizedString::ANALYZE_SCENE))
                   + QStringLiteral("</div><div class='flex18 bold'>") + html(loc(LocalizedString::ANALYZE_PAGE))
                   + QStringLiteral("</div></div><hr>");

    std::vector<Scene *> scenes;
    // A revision that left its context has no tree to report on.
    if (m_revision && m_revision->context() && m_revision->root())
        m_revision->root()->forSelfAndEachDescendant([&scenes](BaseItem &item) {
            if (auto *scene = dynamic_cast<Scene *>(&item))
                scenes.push_back(scene);
        });

    // Stands in only for a heading that is absent; one that is present but empty is printed as it
    // is.
    const QString headless = loc(book ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                                      : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
    for (Scene *scene : scenes) {
        // Leaves the row, its wide column and the indented block open for the characters; the line
        // after the loop closes the last two before the page column.
        body += QStringLiteral("<div class=flex><div class=flex78><b>") + html(scene->heading().value_or(headless))
                + QStringLiteral("</b><div style='margin-left:2em'>");
        // The comma goes before every entry but the first, so two characters with 3 and 1
        // dialogues give " Anna (3), Ben (1)".
        bool first = true;
        for (Charakter *charakter : scene->allCharaktersInside()) {
            if (!first)
                body += u',';
            first = false;
            body += u' ' + html(charakter->fullname()) + QStringLiteral(" (")
                    + QString::number(charakter->dialogsIn(scene).size()) + u')';
        }
        // With no controller the page column stays empty, but the row is still written.
        const QString page = controller() ? controller()->pageFor(ModelReportController::item(scene)) : QString();
        body += QStringLiteral("</div></div><div class=flex18>") + html(page) + QStringLiteral("</div></div><br>");
    }

    const FilterObject options = filters().value_or(FilterObject());
    return QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray())
           + QStringLiteral("</style></head><body>") + body + QStringLiteral("</body></html>");
}
