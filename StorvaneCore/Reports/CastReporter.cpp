/*
 * Builds the cast table as one HTML string: a heading row, one row per character, then the page
 * with its style sheet around both. One book flag chooses the heading cells and the value cells,
 * so the two branches must keep the same columns in the same order. The counts are asked of each
 * character directly, and nothing is kept between calls.
 */
#include "Reports/CastReporter.h"

#include "Model/Charakter.h"
#include "Services/Localization.h"
#include "Services/StringUtilities.h"

CastReporter::CastReporter(QObject *view, std::optional<FilterObject> filters, const AssetLocator *packageManager,
                           const ReportController *controller, bool dark, Revision *revision)
    : Reporter(view, std::move(filters), packageManager, controller, dark)
    , m_revision(revision)
{
}

std::optional<QString> CastReporter::report()
{
    // Without a controller the table takes the screenplay columns.
    const bool book = controller() && controller()->isBook();
    // Puts the text in as it stands, which suits the numbers passed here; words go through html()
    // as in title().
    const auto cell = [](const QString &text) { return QStringLiteral("<div>") + text + QStringLiteral("</div>"); };
    const auto title = [](LocalizedString key) {
        return QStringLiteral("<div class=bold>") + StringUtilities::html(loc(key)) + QStringLiteral("</div>");
    };

    // The empty div stands over the name column, so that the titles line up with the counts below:
    // four cells for a screenplay, three for a book.
    QString body = QStringLiteral("<h1>") + StringUtilities::html(loc(LocalizedString::ANALYZE_CAST_REPORT))
                   + QStringLiteral("</h1><div class='flex4'><div></div>");
    if (book)
        body += title(LocalizedString::ANALYZE_CHAPTERS_NOT_UPPERCASED)
                + title(LocalizedString::ANALYZE_SECTIONS_NOT_UPPERCASED);
    else
        body += title(LocalizedString::ANALYZE_DIALOGS) + title(LocalizedString::ANALYZE_SCENES_NOT_UPPERCASED)
                + title(LocalizedString::ANALYZE_NON_SPEAKING_SCENES);
    body += QStringLiteral("</div><hr>");

    // find() gives the characters in name order, which a reader scans the table in.
    const std::vector<Charakter *> characters = m_revision ? Charakter::find(m_revision) : std::vector<Charakter *>();
    for (const Charakter *charakter : characters) {
        body += QStringLiteral("<div class=flex4><div class=bold>") + StringUtilities::html(charakter->fullname())
                + QStringLiteral("</div>");
        if (book)
            body += cell(QString::number(charakter->numberOfChapters()))
                    + cell(QString::number(charakter->numberOfScenesOrSections()));
        else
            body += cell(QString::number(charakter->numberOfDialogs()))
                    + cell(QString::number(charakter->numberOfScenesOrSections()))
                    + cell(QString::number(charakter->numberOfNonSpeakingScenes()));
        body += QStringLiteral("</div>");
    }

    // Missing filters mean the defaults of FilterObject.
    const FilterObject options = filters().value_or(FilterObject());
    return QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray())
           + QStringLiteral("</style></head><body>") + body + QStringLiteral("</body></html>");
}
