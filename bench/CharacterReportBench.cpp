/*
 * Times the character report from the reporter's construction to the finished page. A generated
 * screenplay supplies the cast and scenes, and each character is then given details, arc beats,
 * media, attributes, facts, a sociogram node and cards, so that the sections have content. The
 * picture source draws nothing and counts what it is asked for. After the timed loop those counts
 * decide whether the run is valid: enough card requests per report, and no request for a
 * sociogram.
 */
#include "Model/ArcBeat.h"
#include "Model/AssetLocator.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Revision.h"
#include "Model/Scene.h"
#include "Model/Sociogram.h"
#include "Model/SociogramNode.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"
#include "Reports/ReportPictureSource.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The character report with every section and five linked cards per character, up to the HTML, with
// every card and sociogram picture already drawn (as on every report after the first).

namespace {

// Resolves every name to a path in its own temporary folder, whether or not a file is there. The
// folder is removed with this object.
class CharacterBenchAssets final : public AssetLocator
{
public:
    std::optional<QString> assetsUrl(const QString &file) const override { return folder.filePath(file); }
    QTemporaryDir folder;
};

// Pictures that exist: what the application's source answers once it has drawn them.
class CharacterBenchPictures final : public ReportPictureSource
{
public:
    // Keeps a reference, so the assets have to outlive the picture source.
    explicit CharacterBenchPictures(const CharacterBenchAssets &assets) : m_assets(assets) {}
    std::optional<QString> cardPicture(Card &card) override
    {
        ++asked;
        return card.urlInTemp(m_assets);
    }
    // Being asked at all means that the report did not settle for the thumbnail stored with the
    // sociogram. The benchmark takes any such call as a failure.
    std::optional<QString> sociogramPicture(Sociogram &) override
    {
        ++drawn;
        return std::nullopt;
    }
    // Both counts run on over all iterations; the benchmark divides the card requests by the
    // number of iterations.
    int asked = 0;
    int drawn = 0;

private:
    const CharacterBenchAssets &m_assets;
};

struct CharacterBenchDocument
{
    GeneratedBenchDocument document;
    // Plain pointers to objects that belong to the document's context, valid only as long as the
    // document.
    std::vector<Charakter *> characters;
    CharacterBenchAssets assets;
};

std::unique_ptr<CharacterBenchDocument> makeCharacterBenchDocument(int castSize)
{
    auto made = std::make_unique<CharacterBenchDocument>();
    ScriptOptions options;
    // A cast of 40 gets 60 pages and one of 2,000 gets 200, to give the larger cast more script to
    // appear in.
    options.pages = castSize > 40 ? 200 : 60;
    options.castSize = castSize;
    made->document = makeGeneratedBenchDocument(options);
    ObjectContext &context = *made->document.context;
    Revision *revision = made->document.revision;
    made->characters = Charakter::find(revision);
    // A scene is listed once for each character that has it, so entries can repeat.
    std::vector<Scene *> scenes;
    for (Charakter *charakter : made->characters)
        for (Scene *scene : charakter->scenes())
            scenes.push_back(scene);

    // The keys are made once and shared; each character adds only its own values to them.
    GenericKey *age = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("Age"), true);
    GenericKey *eyes = newGenericKey(context, revision, GenericCategory::attributes, QStringLiteral("Eyes"), true);
    GenericKey *born = newGenericKey(context, revision, GenericCategory::facts, QStringLiteral("Born"), true);
    Sociogram *sociogram = nullptr;
    int number = 0;
    for (Charakter *charakter : made->characters) {
        charakter->setActor(QStringLiteral("Actor %1").arg(number));
        charakter->setDetails(QStringLiteral("Grew up by the sea.\nWorks nights at the harbour.\n\nKeeps a diary & a cat."));
        // Three consecutive entries per character, wrapping at the end of the list. With 10
        // entries, character 0 takes 0, 1 and 2, and character 3 takes 9, 0 and 1. An empty list
        // gives no beats, which also keeps the remainder from dividing by zero.
        for (int beat = 0; beat < 3 && !scenes.empty(); ++beat) {
            ArcBeat *arcBeat = newArcBeat(context, revision);
            arcBeat->setCharakter(charakter);
            arcBeat->setScene(scenes[(number * 3 + beat) % scenes.size()]);
            // The angle brackets, like the ampersand in the details, are characters that HTML text
            // has to escape.
            arcBeat->setContent(QStringLiteral("Turning point %1 <of> %2").arg(beat).arg(number));
        }
        for (int media = 0; media < 3; ++media)
            newCharakterMedia(context, revision, charakter, QStringLiteral("c%1-%2.png").arg(number).arg(media), QString(), media);
        newGenericValue(context, revision, QString::number(20 + number), age, charakter->attributes());
        newGenericValue(context, revision, QStringLiteral("grey"), eyes, charakter->attributes());
        newGenericValue(context, revision, QStringLiteral("Oslo"), born, charakter->facts());
        // Four characters share a sociogram: numbers 0 to 3 are in group 0, 4 to 7 in group 1, so
        // a cast of 40 makes 10. Number 0 creates the first one, so the pointer is set before any
        // node needs it.
        if (number % 4 == 0) {
            sociogram = newSociogram(context, revision, QStringLiteral("Group %1").arg(number / 4));
            sociogram->hugeThumbnail = QStringLiteral("sociogram%1.png").arg(number / 4);
            // Opening the file for writing creates it empty under the thumbnail's name, so that
            // the picture counts as already drawn.
            QFile picture(made->assets.folder.filePath(*sociogram->hugeThumbnail));
            (void)picture.open(QIODevice::WriteOnly);
        }
        newSociogramNode(context, revision, number * 10, 0, std::nullopt, charakter, sociogram, 0, 1);
        for (int card = 0; card < 5; ++card) {
            NewCard settings;
            settings.title = QStringLiteral("Card %1 of %2").arg(card).arg(number);
            settings.charakter = charakter;
            newCard(context, revision, settings);
        }
        ++number;
    }
    return made;
}

// The report of 40 characters, and of the 2,000 of a large story, whose report must stay linear.
void BM_CharacterReportWithCachedPictures(benchmark::State &state)
{
    const auto made = makeCharacterBenchDocument(int(state.range(0)));
    // The cast size is only a request to the generator. The counts and limits below rest on it, so
    // a different number of characters ends the benchmark.
    if (made->characters.size() != std::size_t(state.range(0))) {
        state.SkipWithError("the generated screenplay has not the characters asked for");
        return;
    }
    FilterObject::Names every;
    for (FilterNames name : {FilterNames::showSummary, FilterNames::showCharacterPictures, FilterNames::chDescription,
                             FilterNames::arcBeats, FilterNames::showMedia, FilterNames::sociograms,
                             FilterNames::showAttributes, FilterNames::showCards, FilterNames::facts,
                             FilterNames::showScenes, FilterNames::newPageAfterEachElement})
        every.insert(name, true);
    const ModelReportController controller(made->document.revision);
    CharacterBenchPictures pictures(made->assets);
    qsizetype length = 0;
    for (auto _ : state) {
        // A new reporter for each iteration, so nothing it may keep from one report can shorten
        // the next.
        CharacterReporter reporter(nullptr, made->characters, FilterObject(every), &made->assets, &controller, false,
                                   &pictures);
        const std::optional<QString> page = reporter.report();
        // A report that yields no page counts as length 0 and fails the check below.
        length = page ? page->size() : 0;
        benchmark::DoNotOptimize(length);
    }
    // The division rounds down, so a single missing request shows. For 40 characters a report
    // needs 5 × 40 = 200: three iterations with 600 requests give 200 and pass, while 599 give 199
    // and fail.
    const int cardsPerReport = pictures.asked / int(state.iterations());
    if (cardsPerReport < 5 * state.range(0) || pictures.drawn != 0 || length == 0)
        state.SkipWithError("the report did not show every card from the cache");
    state.counters["cards"] = cardsPerReport;
    state.counters["kB"] = double(length) / 1024;
}
BENCHMARK(BM_CharacterReportWithCachedPictures)->Arg(40)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
