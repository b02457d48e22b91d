/*
 * Builds one HTML page about a list of props. report() appends the markup that element() returns
 * for each prop and wraps the result in the head and style. element() writes a heading row with
 * the name and owner, then the sections that the filters switch on, from description to web links.
 * One counter, passed by reference, numbers the rows across the whole list, so the order of the
 * blocks in element() decides both the page order and the numbers.
 */
#include "Reports/PropsReporter.h"

#include "Reports/ReportPictureSource.h"

#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/Props.h"
#include "Model/PropsLink.h"
#include "Model/PropsMedia.h"
#include "Model/PropsScenes.h"
#include "Model/Scene.h"
#include "Reports/ElementReporting.h"
#include "Reports/MediaPictures.h"
#include "Reports/ModelReportController.h"
#include "Services/Localization.h"

using namespace ElementReporting;

namespace {

template<class T>
QList<T *> propsListOf(const std::vector<T *> &items)
{
    // The list holds the same pointers as the vector, not copies of the objects.
    return QList<T *>(items.cbegin(), items.cend());
}

} // namespace

PropsReporter::PropsReporter(QObject *view, std::vector<Props *> props, std::optional<FilterObject> filters,
                             const AssetLocator *packageManager, bool dark, const ReportController *controller,
                             ReportPictureSource *pictures)
    : Reporter(view, std::move(filters), packageManager, controller, dark), m_props(std::move(props)),
      m_pictures(pictures)
{
}

std::optional<QString> PropsReporter::report()
{
    // Ends before the picture source is touched, so an empty list never reaches finishPictures().
    if (m_props.empty())
        return std::nullopt;
    const FilterObject options = filters().value_or(FilterObject());
    QString body;
    int counter = 0;
    for (Props *props : m_props) {
        body += element(*props, counter);
        // Compares pointers to find the last prop, which gets no break after it; a list of one
        // prop therefore has none.
        if (options.showNewPageAfterEachChar() && props != m_props.back())
            body += pageBreak();
    }
    // The card cells use this source during the loop, so it is finished only once the last prop
    // has been written.
    if (m_pictures)
        m_pictures->finishPictures();
    return QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray())
           + QStringLiteral("</style></head><body>") + body + QStringLiteral("</body></html>");
}

QString PropsReporter::element(Props &props, int &counter)
{
    const FilterObject options = filters().value_or(FilterObject());
    QString summary;
    if (options.showSummary()) {
        summary = QStringLiteral("<hr>\n<div style=\"display:flex;\">\n<div style=\"flex:0 0 auto; width:50%;\">\n<h4>")
                  + escaped(props.stateText())
                  + QStringLiteral("</h4>\n</div>\n<div style=\"flex:0 0 auto; width:50%;\">\n<h4>")
                  + loc(props.provided() ? LocalizedString::ANALYZE_ACQUIRED : LocalizedString::ANALYZE_NOT_YET_ACQUIRED)
                  + QStringLiteral("</h4>\n</div>\n</div>");
    }
    const QString name = props.name().isEmpty() ? QStringLiteral("-") : escaped(props.name());
    const Charakter *owner = props.charakter();
    // An owner whose name is empty is treated like no owner: both show the text for an unassigned
    // character.
    const QString ownerText = owner && !owner->name().isEmpty() ? escaped(owner->name())
                                                                 : loc(LocalizedString::NO_CHARACTER_YET_ASSIGNED);
    QString text = row(QStringLiteral("<div class=column1>\n") + mediaImage(MediaPictures::pictures(props))
                           + QStringLiteral("\n</div>\n<div class=\"column2 div_actor\">\n<div class=char_name "
                                            "style=\"margin-top:100px;\">\n")
                           + name + QStringLiteral("\n</div>\n<div  style=\"margin-bottom:10px;\">\n    <h2>")
                           + ownerText + QStringLiteral("</h2>\n</div>\n") + summary + QStringLiteral("\n</div>"),
                       counter);
    // Moves past the heading row. For a first prop with a description and pictures, the heading
    // has 0, the description 1 and the media 2.
    ++counter;

    if (options.showDescription()) {
        const QStringList lines = escapedLines(stored(props.details()));
        text += genericSection(loc(LocalizedString::ANALYZE_DESCRIPTION), counter, lines, 1);
        // Without description lines the number stays free for the next section, so the media would
        // then take 1.
        if (!lines.isEmpty())
            ++counter;
    }

    const QList<MediaPicture> media = MediaPictures::pictures(props);
    if (options.showImages() && !media.isEmpty()) {
        text += genericSection<MediaPicture>(loc(LocalizedString::ANALYZE_MEDIA), counter, media, 2,
                                             [this](const MediaPicture &picture) { return mediaImage2(picture); });
        ++counter;
    }

    if (options.showScenes()) {
        // Without a controller the prop is reported as in a screenplay, from its own scene links.
        if (controller() && controller()->isBook()) {
            text += sectionReporting(counter, ModelReportController::element(&props));
        } else {
            const std::vector<PropsScenes *> links = props.propsScenesAsArray();
            if (!links.empty()) {
                text += genericSection<PropsScenes *>(loc(LocalizedString::ANALYZE_SCENES), counter,
                                                      propsListOf(links), 1, [](PropsScenes *link) {
                                                          const Scene *scene = link->scene();
                                                          // A link without a scene gives an empty text instead
                                                          // of being dropped, so three links still make three
                                                          // entries. The check also keeps heading() from being
                                                          // called on null.
                                                          return scene ? escaped(scene->heading()) : QString();
                                                      });
                ++counter;
            }
        }
    }

    if (options.showCards()) {
        const std::vector<Card *> cards = Card::find(props);
        // Skips title and number alike when no card refers to the prop.
        if (!cards.empty()) {
            text += genericSection<Card *>(loc(LocalizedString::ANALYZE_CARDS), counter, propsListOf(cards), 2,
                                           [this](Card *card) { return cardCell(*card, m_pictures); });
            ++counter;
        }
    }

    const std::vector<PropsLink *> links = props.propsLinksAsArray();
    // The links are fetched whatever the filter says; the section needs both the filter and at
    // least one link.
    if (options.showWebLinks() && !links.empty()) {
        text += genericSection<PropsLink *>(loc(LocalizedString::ANALYZE_WEB_LINKS), counter, propsListOf(links), 1,
                                            [](PropsLink *link) { return webLinkCell(stored(link->url())); });
        // Advances the counter after the last section too, because the next prop's heading row
        // continues from it.
        ++counter;
    }
    return text;
}
