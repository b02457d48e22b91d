/*
 * Builds one HTML page about a list of locations. report() walks the list and appends what
 * element() returns for each, then wraps the body in the head and style. element() starts with a
 * heading row and adds a section for each filter that is on and has something to show. The counter
 * is passed by reference through the whole walk, so numbering runs on from one location to the
 * next, and a step that adds no row must leave it alone.
 */
#include "Reports/LocationReporter.h"

#include "Reports/ReportPictureSource.h"

#include "Model/Card.h"
#include "Model/Location.h"
#include "Model/LocationMedia.h"
#include "Model/Scene.h"
#include "Reports/ElementReporting.h"
#include "Reports/MediaPictures.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"

using namespace ElementReporting;

namespace {

template<class T>
QList<T *> locationListOf(const std::vector<T *> &items)
{
    // Copies the pointers only; the model objects stay where they are and must outlive the list.
    return QList<T *>(items.cbegin(), items.cend());
}

} // namespace

LocationReporter::LocationReporter(QObject *view, std::vector<Location *> locations,
                                   std::optional<FilterObject> filters, const AssetLocator *packageManager,
                                   const ReportController *controller, bool dark, ReportPictureSource *pictures)
    : Reporter(view, std::move(filters), packageManager, controller, dark), m_locations(std::move(locations)),
      m_pictures(pictures)
{
}

bool LocationReporter::book() const
{
    return controller() && controller()->isBook();
}

std::optional<QString> LocationReporter::report()
{
    if (m_locations.empty())
        return std::nullopt;
    // Without filters, a default FilterObject decides which sections appear.
    const FilterObject options = filters().value_or(FilterObject());
    QString body;
    int counter = 0;
    for (Location *location : m_locations) {
        body += element(*location, counter);
        // The break goes between locations, not after the last: three different locations give two
        // breaks. The comparison is by pointer.
        if (options.showNewPageAfterEachChar() && location != m_locations.back())
            body += pageBreak();
    }
    // Comes after the loop because element() hands the picture source to the card cells while the
    // body is being built.
    if (m_pictures)
        m_pictures->finishPictures();
    return QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray())
           + QStringLiteral("</style></head><body>") + body + QStringLiteral("</body></html>");
}

QString LocationReporter::element(Location &location, int &counter)
{
    const FilterObject options = filters().value_or(FilterObject());
    const bool inBook = book();
    QString summary;
    if (options.showSummary()) {
        QString film;
        // A book gets no film line. The right half of the summary is still written, only empty, so
        // the kind keeps its place on the left.
        if (!inBook) {
            film = QStringLiteral("<h4>")
                   + loc(location.shootingLocation() ? LocalizedString::ANALYZE_IS_FILM_LOCATION
                                                     : LocalizedString::ANALYZE_NOT_A_FILM_LOCATION)
                   + QStringLiteral("</h4>");
        }
        summary = QStringLiteral("<hr>\n<div style=\"display:flex;\">\n<div style=\"flex:0 0 auto; width:50%;\">\n<h4>")
                  + loc(LocalizedString::ANALYZE_KIND) + QStringLiteral(": ") + escaped(location.kindText())
                  + QStringLiteral("</h4>\n</div>\n<div style=\"flex:0 0 auto; width:50%;\">\n") + film
                  + QStringLiteral("\n</div>\n</div>");
    }
    // The dash keeps the name block from being empty. Names are escaped here because the row below
    // is put together as finished markup.
    const QString name = location.name().isEmpty() ? QStringLiteral("-") : escaped(location.name());
    QString text = row(QStringLiteral("<div class=column1>\n") + mediaImage(MediaPictures::pictures(location))
                           + QStringLiteral("\n</div>\n<div class=\"column2 div_actor\">\n<div class=char_name "
                                            "style=\"margin-top:100px;\">\n")
                           + name + QStringLiteral("\n</div>\n") + summary + QStringLiteral("\n</div>"),
                       counter);
    // The heading row has used its number. With the counter at 0 on entry, the heading takes 0 and
    // the first section after it takes 1.
    ++counter;

    if (options.showScenes()) {
        if (inBook) {
            // The handle has to come from element(), which takes the address of the ManagedObject
            // part; contains() reads the handle back as exactly that type.
            text += sectionReporting(counter, ModelReportController::element(&location));
        } else {
            // A screenplay's acts are optional, and its scenes name their location in their headings:
            // the scenes played here or at any sub-location, in script order, as the props report lists
            // a prop's scenes. (The acts listing alone was empty for a script without acts.)
            const std::vector<Scene *> scenes = location.orderedScenesAndSubscenesAsArray();
            if (!scenes.empty()) {
                const QString headless = loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
                // The placeholder replaces only a heading that is absent; a heading that is
                // present but empty is shown as it is.
                text += genericSection<Scene *>(loc(LocalizedString::ANALYZE_SCENES), counter,
                                                locationListOf(scenes), 1, [&headless](Scene *scene) {
                                                    return escaped(scene->heading().value_or(headless));
                                                });
                ++counter;
            }
        }
    }

    if (options.showDetails()) {
        const QStringList lines = escapedLines(stored(location.details()));
        text += genericSection(loc(LocalizedString::ANALYZE_DETAILS), counter, lines, 1);
        // Only a section with lines uses up a number. If the scenes took 1 and there are no
        // details, the arcs take 2, not 3.
        if (!lines.isEmpty())
            ++counter;
    }

    // A parent location's arcs are those of its own scenes and of its sub-locations' scenes.
    const std::vector<Scene *> arcScenes = location.allScenes();
    if (options.showLocationArcs() && !arcScenes.empty()) {
        // The placeholder for an absent heading follows the document: a section in a book, a scene
        // in a screenplay.
        const QString headless =
            loc(inBook ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
        text += genericSection<Scene *>(
            loc(LocalizedString::ANALYZE_LOCATION_ARCS), counter, locationListOf(arcScenes), 1,
            [&headless](Scene *scene) {
                const QString arc = scene->locationArc();
                // The rule is written only when there is an arc to separate from the heading, so a
                // scene without one shows its heading alone. Heading and arc are escaped one by
                // one, which leaves the rule as markup.
                return escaped(scene->heading().value_or(headless)) + u' '
                       + (arc.isEmpty() ? QString() : QStringLiteral("<hr>")) + u' ' + escaped(arc);
            });
        ++counter;
    }

    const QList<MediaPicture> media = MediaPictures::pictures(location);
    // Tests the list as well as the filter, so a location without pictures gets neither a section
    // title nor a number.
    if (options.showImages() && !media.isEmpty()) {
        text += genericSection<MediaPicture>(loc(LocalizedString::ANALYZE_MEDIA), counter, media, 2,
                                             [this](const MediaPicture &picture) { return mediaImage2(picture); });
        ++counter;
    }

    if (options.showCards()) {
        const std::vector<Card *> cards = Card::find(location);
        if (!cards.empty()) {
            text += genericSection<Card *>(loc(LocalizedString::ANALYZE_CARDS), counter, locationListOf(cards), 2,
                                           [this](Card *card) { return cardCell(*card, m_pictures); });
            ++counter;
        }
    }
    return text;
}
