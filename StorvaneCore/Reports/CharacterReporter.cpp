/*
 * Builds the character report as HTML in resumable steps. begin() resets the state and indexes the
 * revision, step() appends characters to m_body until its deadline passes, and page() wraps the
 * finished body in a page; report() runs all three in one go. For each character header() writes
 * the name block and sections() the parts that the filters ask for, both numbered by one running
 * counter. Counts and lists come from the index where it covers the character, otherwise from the
 * character's own queries.
 */
#include "Reports/CharacterReporter.h"

#include "Model/ArcBeat.h"
#include "Model/AssetLocator.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/CharakterMedia.h"
#include "Model/Dialogue.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/GenericValue.h"
#include "Model/Scene.h"
#include "Model/Revision.h"
#include "Model/Sociogram.h"
#include "Reports/CharacterReportIndex.h"
#include "Reports/ElementReporting.h"
#include "Reports/MediaPictures.h"
#include "Reports/ModelReportController.h"
#include "Reports/ReportPictureSource.h"
#include "Services/Localization.h"

#include <QFileInfo>

using namespace ElementReporting;

namespace {

// These pieces open and close each other's tags, so they only work in the order header() joins
// them: A, picture, B, name, C, actor, D with a picture, or E, name, F, actor, M without. Changing
// a tag in one piece needs the matching change in its partner.
const QString characterFragmentA =
    QStringLiteral("<div class=column1 style=\"display:flex;justify-content: center; align-items: center;\" >\n    ");
const QString characterFragmentB = QStringLiteral(
    "\n</div>\n<div class=\"column2 div_actor\">\n    <div class=char_name style=\"margin-top:100px;\">\n        ");
const QString characterFragmentC =
    QStringLiteral("\n    </div>\n    <div  style=\"margin-bottom:10px;\">\n        <h2>");
const QString characterFragmentD = QStringLiteral("</h2>\n    </div>\n    ");
const QString characterFragmentE =
    QStringLiteral("<div class=\"column2 div_actor\">\n<div class=char_name style=\"margin-top:100px;\">\n");
const QString characterFragmentF = QStringLiteral("\n</div>\n<div  style=\"margin-bottom:10px;\">\n<h2>");
const QString characterFragmentG =
    QStringLiteral("<hr>\n<div style=\"display:flex;\">\n<div style=\"flex:0 0 auto; width:33.33%;\">\n<h4>");
// Unlike G and I, this piece opens its column without an h4, so header() writes that pair of tags
// itself.
const QString characterFragmentH = QStringLiteral("</h4>\n</div>\n<div style=\"flex:0 0 auto; width:33.33%;\">");
const QString characterFragmentI = QStringLiteral("</div>\n<div style=\"flex:0 0 auto; width:33.33%;\">\n<h4>");
const QString characterFragmentJ = QStringLiteral("</h4>\n</div>\n</div>");
// Closes the column2 div that B or E left open. The counts go in before it and so stay inside that
// column.
const QString characterFragmentK = QStringLiteral("\n</div>\n<div class=\"attribs\">\n</div>");
const QString characterFragmentM = QStringLiteral("</h2>\n</div>\n");

// Also true for an empty text, as all_of() is for an empty range. Other white space, such as a
// line break, counts as content.
bool onlyBlanksAndTabs(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// A missing table gives an empty list, so callers need no check of their own.
std::vector<GenericValue *> valuesOf(const GenericTable *table)
{
    return table ? table->valuesAsArray() : std::vector<GenericValue *>();
}

// Copies the pointers only; the items remain the model's.
template<class T>
QList<T *> listOf(const std::vector<T *> &items)
{
    return QList<T *>(items.cbegin(), items.cend());
}

} // namespace

CharacterReporter::CharacterReporter(QObject *view, std::vector<Charakter *> characters,
                                     std::optional<FilterObject> filters, const AssetLocator *packageManager,
                                     const ReportController *controller, bool dark, ReportPictureSource *pictures)
    : Reporter(view, std::move(filters), packageManager, controller, dark), m_characters(std::move(characters)),
      m_pictures(pictures)
{
}

// Defined here because destroying the owned index needs the complete CharacterReportIndex type.
CharacterReporter::~CharacterReporter() = default;

// Null for a character of another revision, and when no index exists: before begin(), for a
// revision without a context, or after the last step. Callers must then ask the character itself.
const CharacterReportIndex *CharacterReporter::indexFor(const Charakter &charakter) const
{
    return m_index && charakter.revision() == &m_index->revision() ? m_index.get() : nullptr;
}

bool CharacterReporter::book() const
{
    return controller() && controller()->isBook();
}

// The deadline never expires, so the first step handles all the characters. Without characters
// there is no report.
std::optional<QString> CharacterReporter::report()
{
    if (!begin())
        return std::nullopt;
    while (!step(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    return page(dark());
}

// Starts afresh, so a report can be built again with the same object. With no characters it
// returns false and leaves m_done false, which makes page() give none.
bool CharacterReporter::begin()
{
    m_body.clear();
    m_next = 0;
    m_counter = 0;
    m_done = false;
    m_index.reset();
    if (m_characters.empty())
        return false;
    // One index for the revision of the characters (a report shows one revision's).
    if (Revision *revision = m_characters.front()->revision(); revision && revision->context())
        m_index = std::make_unique<CharacterReportIndex>(*revision);
    return true;
}

// Returns true once the body is complete. The deadline is checked after each character, so even an
// expired one brings progress: three characters and an expired deadline give false, false, true.
bool CharacterReporter::step(QDeadlineTimer deadline)
{
    if (m_done)
        return true;
    const FilterObject options = filters().value_or(FilterObject());
    do {
        if (m_next >= m_characters.size())
            break;
        Charakter *charakter = m_characters[m_next++];
        // The header takes the current number and the sections start at the next one. sections()
        // gets m_counter by reference, so the numbering runs on into the next character.
        m_body += header(*charakter, m_counter);
        ++m_counter;
        m_body += sections(*charakter, m_counter);
        // m_next already points past this character, so the break falls between characters and not
        // after the last.
        if (options.showNewPageAfterEachChar() && m_next < m_characters.size())
            m_body += pageBreak();
    } while (!deadline.hasExpired());
    if (m_next < m_characters.size())
        return false;
    // The index is a snapshot that model changes would make stale, and nothing reads it once the
    // body is complete.
    m_index.reset();
    if (m_pictures)
        m_pictures->finishPictures();
    // Later calls return at once, so finishPictures() runs once per finished build.
    m_done = true;
    return true;
}

// Gives none until step() has returned true. The body is reused as built and only the style sheet
// is made anew, so one build can serve both a light and a dark page.
std::optional<QString> CharacterReporter::page(bool dark)
{
    if (!m_done)
        return std::nullopt;
    const FilterObject options = filters().value_or(FilterObject());
    // style() takes no colour argument, so the reporter's own setting is swapped for that call and
    // then put back.
    const bool own = this->dark();
    setDark(dark);
    const QString sheet = style(options.fontSize(), options.showGray());
    setDark(own);
    return QStringLiteral("<html><head><style>") + sheet + QStringLiteral("</style></head><body>") + m_body
           + QStringLiteral("</body></html>");
}

// Writes the name block: picture if wanted, name, actor and, with the summary on, three counts.
// The middle count is chapters in a book and dialogues otherwise.
QString CharacterReporter::header(const Charakter &charakter, int counter) const
{
    const FilterObject options = filters().value_or(FilterObject());
    QString counts;
    if (options.showSummary()) {
        const bool inBook = book();
        const CharacterReportIndex *index = indexFor(charakter);
        const int chapters = index ? index->numberOfChapters(charakter) : charakter.numberOfChapters();
        const int dialogs = index ? index->numberOfDialogs(charakter) : charakter.numberOfDialogs();
        const int second = inBook ? chapters : dialogs;
        // The word has to follow the same choice as the number in front of it; pluralize() then
        // gets that number.
        const QString secondWord =
            loc(inBook ? LocalizedString::ANALYZE_REPORTER_CHAPTER : LocalizedString::ANALYZE_REPORTER_DIALOG);
        const int scenes = index ? index->numberOfScenesOrSections(charakter) : charakter.numberOfScenesOrSections();
        const int sociograms = index ? index->numberOfSociograms(charakter) : charakter.numberOfSociograms();
        counts = characterFragmentG + QString::number(scenes) + u' '
                 + pluralize(loc(LocalizedString::ANALYZE_REPORTER_SCENE), scenes) + characterFragmentH
                 + QStringLiteral("<h4>") + QString::number(second) + u' ' + pluralize(secondWord, second)
                 + QStringLiteral("</h4>") + characterFragmentI + QString::number(sociograms) + u' '
                 + pluralize(loc(LocalizedString::ANALYZE_REPORTER_SOCIOGRAM), sociograms) + characterFragmentJ;
    }

    // The line under the name is the actor who plays the character; a character nobody plays yet (or a book's)
    // keeps the line empty rather than show some other text there.
    QString actor;
    if (!book() && !onlyBlanksAndTabs(charakter.actor()))
        actor = charakter.actor();
    // A dash keeps the name line visible for a character without a name.
    const QString name = charakter.name().isEmpty() ? QStringLiteral("-") : escaped(charakter.name());

    QString block;
    if (options.showCharacterPicture()) {
        block = characterFragmentA + mediaImage(MediaPictures::pictures(charakter)) + characterFragmentB + name
                + characterFragmentC + escaped(actor) + characterFragmentD;
    } else {
        block = characterFragmentE + name + characterFragmentF + escaped(actor) + characterFragmentM;
    }
    return row(block + counts + characterFragmentK, counter);
}

// Only a missing heading is replaced; one that is present but empty is returned as it is.
QString CharacterReporter::headingOrHeadless(const std::optional<QString> &heading) const
{
    if (heading)
        return *heading;
    return loc(book() ? LocalizedString::WRITE_DOCUMENT_HEADLESS_SECTION
                      : LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE);
}

// Appends the chosen sections in a fixed order. The counter moves on only after a section with
// content, so skipped ones leave no gap: starting at 1 with a description, no arc beats and some
// pictures, the description gets 1, the pictures 2, and the next section 3.
QString CharacterReporter::sections(Charakter &charakter, int &counter)
{
    const FilterObject options = filters().value_or(FilterObject());
    QString text;

    if (options.showDescription()) {
        const QStringList lines = escapedLines(stored(charakter.details()));
        // Called even when there are no lines; the counter then stays where it is for the next
        // section.
        text += genericSection(loc(LocalizedString::ANALYZE_DESCRIPTION), counter, lines, 1);
        if (!lines.isEmpty())
            ++counter;
    }

    const std::vector<ArcBeat *> arcBeats = charakter.arcBeatsAsArray();
    if (options.showArcBeats() && !arcBeats.empty()) {
        text += genericSection<ArcBeat *>(loc(LocalizedString::ANALYZE_ARC_BEATS), counter, listOf(arcBeats), 1,
                                          [this](ArcBeat *beat) -> QString {
                                              // A beat without a scene has no heading to stand
                                              // under and yields an empty text.
                                              const Scene *scene = beat->scene();
                                              if (!scene)
                                                  return {};
                                              return QStringLiteral("<h3>") + escaped(headingOrHeadless(scene->heading()))
                                                     + QStringLiteral("</h3><div>") + escaped(stored(beat->content()))
                                                     + QStringLiteral("</div>");
                                          });
        ++counter;
    }

    const QList<MediaPicture> media = MediaPictures::pictures(charakter);
    if (options.showImages() && !media.isEmpty()) {
        text += genericSection<MediaPicture>(loc(LocalizedString::ANALYZE_MEDIA), counter, media, 2,
                                             [this](const MediaPicture &picture) { return mediaImage2(picture); });
        ++counter;
    }

    if (options.showSociograms()) {
        const CharacterReportIndex *index = indexFor(charakter);
        // Both sources give the same sociograms in the same order; the index only saves searching
        // them again for each character.
        const std::vector<Sociogram *> sociograms =
            index ? index->sociograms(charakter) : Sociogram::containing(charakter);
        if (!sociograms.empty()) {
            text += genericSection<Sociogram *>(loc(LocalizedString::ANALYZE_SOCIOGRAMS), counter,
                                                listOf(sociograms), 1,
                                                [this](Sociogram *sociogram) { return sociogramImg(*sociogram); });
            ++counter;
        }
    }

    if (options.showAttributes() && charakter.attributes()) {
        const std::vector<GenericValue *> values = valuesOf(charakter.attributes());
        text += genericSection<GenericValue *>(
            loc(LocalizedString::ANALYZE_ATTRIBUTES), counter, listOf(values), 2, [](GenericValue *value) {
                const GenericKey *key = value->key();
                // A value without a key passes on no name, which leaves the label to
                // locDirectlyWithFail().
                const QString label = locDirectlyWithFail(key ? stored(key->name()) : std::nullopt);
                return QStringLiteral("<h3>") + escaped(label) + QStringLiteral("</h3>") + escaped(stored(value->value()));
            });
        if (!values.empty())
            ++counter;
    }

    if (options.showCards()) {
        const CharacterReportIndex *index = indexFor(charakter);
        const std::vector<Card *> cards = index ? index->cards(charakter) : Card::find(charakter);
        if (!cards.empty()) {
            text += genericSection<Card *>(loc(LocalizedString::ANALYZE_CARDS), counter, listOf(cards), 2,
                                           [this](Card *card) { return cardCell(*card, m_pictures); });
            ++counter;
        }
    }

    if (options.showFacts() && charakter.facts()) {
        const std::vector<GenericValue *> values = valuesOf(charakter.facts());
        text += genericSection<GenericValue *>(
            loc(LocalizedString::ANALYZE_FACTS), counter, listOf(values), 2, [](GenericValue *value) {
                const GenericKey *key = value->key();
                // The dash replaces a missing key or a null name; a name that is empty but not
                // null stays empty.
                const QString name = key && !key->name().isNull() ? key->name() : QStringLiteral("-");
                return QStringLiteral("<h3>") + escaped(name) + QStringLiteral("</h3>") + escaped(stored(value->value()));
            });
        if (!values.empty())
            ++counter;
    }

    if (options.showScenes()) {
        // A book hands its list to sectionReporting(), while a screenplay lists scenes with the
        // character's dialogues here.
        if (book()) {
            text += sectionReporting(counter, ModelReportController::element(&charakter));
        } else {
            const CharacterReportIndex *index = indexFor(charakter);
            // With the index, scenes where the character has a cue come first, then those reached
            // only through a book link.
            text += genericSection<Scene *>(
                loc(LocalizedString::ANALYZE_SCENES), counter,
                listOf(index ? index->scenes(charakter) : charakter.scenes()), 1,
                [&charakter, index](Scene *scene) {
                    const std::optional<QString> heading = scene->heading();
                    QString cell = QStringLiteral("<p>")
                                   + escaped(heading ? *heading : loc(LocalizedString::WRITE_DOCUMENT_HEADLESS_SCENE))
                                   + QStringLiteral("</p>");
                    // A scene that merely links the character has no dialogues and shows its
                    // heading alone.
                    for (Dialogue *dialogue :
                         index ? index->dialogsIn(charakter, scene) : charakter.dialogsIn(scene)) {
                        // A dialogue without text still gets its line, as a dash.
                        const std::optional<QString> said = dialogue->textString();
                        cell += QStringLiteral("<p class=ellipsis>") + (said ? escaped(*said) : QStringLiteral("-"))
                                + QStringLiteral("</p>");
                    }
                    return cell;
                });
        }
    }
    return text;
}

// Prefers the picture already stored in the package and turns to the picture source only when
// there is none. Without either, the result is empty.
QString CharacterReporter::sociogramImg(Sociogram &sociogram)
{
    const auto existingPicture = [this, &sociogram]() -> std::optional<QString> {
        if (!sociogram.hugeThumbnail || !packageManager())
            return std::nullopt;
        std::optional<QString> path = packageManager()->assetsUrl(*sociogram.hugeThumbnail);
        // The recorded name alone is not enough: if its file is missing, the picture source gets
        // its chance.
        if (!path || !QFileInfo(*path).isFile())
            return std::nullopt;
        return path;
    };
    std::optional<QString> path = existingPicture();
    if (!path && m_pictures)
        path = m_pictures->sociogramPicture(sociogram);
    return path ? reportPictureElement(*path) : QString();
}
