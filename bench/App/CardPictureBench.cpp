/*
 * Times the making of card pictures in parts and as a whole: drawing one card, writing one
 * picture, both together through the cache of pictures, and a character report that needs 200 of
 * them. A shared world builds the characters and cards and owns two locators, one handed to the
 * drawing and one that tells where a card's picture file lies. A file left from an earlier pass
 * could spare the work, so the benchmarks that go through the cache delete the files before each
 * pass, with the timing paused.
 */
#include "PaneTestSupport.h"

#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"
#include "Panes/Analyze/Reporters/CardImageMakerForReporter.h"

#include "Editor/EditorController.h"
#include "Model/Card.h"
#include "Model/Charakter.h"
#include "Model/ContextFactories.h"
#include "Model/GenericKey.h"
#include "Model/GenericTable.h"
#include "Model/Revision.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageManager.h"
#include "Reports/CharacterReporter.h"
#include "Reports/ModelReportController.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

// The card pictures of the analysis reports: one card drawn and written, and the character report of 40
// characters with 200 cards when no picture has been drawn yet (the first report after opening a
// document whose cards all changed).

namespace {

// Builds a repeatable text of 60 words. Steps of five through nine words reach all nine before
// repeating, as 5 and 9 share no factor: index 0 starts "harbour the ledger finds". The index only
// shifts the start, so indexes nine apart give the same text.
QString cardPictureBenchStory(int index)
{
    const QStringList pool{QStringLiteral("harbour"), QStringLiteral("ledger"), QStringLiteral("night"),
                           QStringLiteral("brother"), QStringLiteral("lights"), QStringLiteral("the"),
                           QStringLiteral("finds"), QStringLiteral("hides"), QStringLiteral("under")};
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << pool[(i * 5 + index) % pool.size()];
    return words.join(u' ') + u'.';
}

struct CardPictureBenchWorld
{
    // Declared first so that it is destroyed last: the locators below are made from its package,
    // and the characters and cards are made in its context.
    PaneWorld world;
    std::unique_ptr<PackageAssetLocator> assets;
    std::unique_ptr<WorkingAssetLocator> drawn;
    // Plain pointers in the order of creation; this struct does not delete what they point to.
    std::vector<Charakter *> characters;
    std::vector<Card *> cards;

    explicit CardPictureBenchWorld(int characterCount, int cardsEach)
    {
        Revision &revision = world.mainController().revision();
        ObjectContext &context = *world.context();
        // One key serves all the characters; each gets its own value for it below, from 30
        // upwards.
        GenericKey *age = newGenericKey(context, &revision, GenericCategory::attributes, QStringLiteral("Age"), true);
        for (int c = 0; c < characterCount; ++c) {
            Charakter *charakter = newCharakter(context, &revision);
            charakter->setName(QStringLiteral("Character %1").arg(c));
            charakter->setDetails(QStringLiteral("Line one.\nLine two."));
            newGenericValue(context, &revision, QString::number(30 + c), age, charakter->attributes());
            characters.push_back(charakter);
            for (int k = 0; k < cardsEach; ++k) {
                NewCard values;
                values.title = QStringLiteral("Card %1.%2").arg(c).arg(k);
                // With five cards each, cards 1 and 4 are title cards and 0, 2 and 3 are vanilla.
                // With a single card, as in the one-card benchmarks, it is a vanilla one.
                values.kind = k % 3 == 1 ? CardKind::title : CardKind::vanilla;
                values.width = 200;
                values.height = 160;
                values.showTitle = true;
                values.charakter = charakter;
                // Numbers the stories on across characters: with five cards each, card 3 of
                // character 2 gets index 13.
                values.cardContent = newCardContent(context, &revision, cardPictureBenchStory(c * cardsEach + k));
                cards.push_back(newCard(context, &revision, values));
            }
        }
        world.queue.advance(20);
        assets = std::make_unique<PackageAssetLocator>(world.package());
        drawn = std::make_unique<WorkingAssetLocator>(world.package().assets());
    }

    // Deletes the picture file of each card, so that the next request has to draw and write it
    // again. A card without a path is passed over, and a file that does not exist is no error,
    // which is the case on the first call.
    void removePictures()
    {
        for (Card *card : cards)
            if (const auto path = card->urlInTemp(*drawn))
                QFile::remove(*path);
    }
};

void BM_CardPictureDrawnAndWritten(benchmark::State &state)
{
    CardPictureBenchWorld bench(1, 1);
    Card &card = *bench.cards.front();
    // Drawn once outside the timing, to learn the size that the written file must have.
    const std::optional<QImage> drawn = CardImageMakerForReporter::draw(card, bench.assets.get());
    const QSize size = drawn ? drawn->size() : QSize();
    // Kept outside the loop so that the last file written can be decoded after it.
    std::optional<QString> path;
    for (auto _ : state) {
        state.PauseTiming();
        bench.removePictures();
        state.ResumeTiming();
        path = CardImageMakerForReporter::cachedPicture(card, *bench.drawn, bench.assets.get());
        // Done when a reader finds the whole picture's header in the file, as the report's page will.
        if (!path || QImageReader(*path).size() != size) {
            state.SkipWithError("the card picture was not written");
            return;
        }
    }
    // Decodes the whole picture once, after the loop. The test inside the loop reads just the
    // size, so that decoding does not weigh on the timing.
    if (path && QImageReader(*path).read().size() != size)
        state.SkipWithError("the card picture cannot be read");
}
// CPU time of every thread of the process: the drawing and the encoding both hand work to other threads.
BENCHMARK(BM_CardPictureDrawnAndWritten)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The two halves of the above: the drawing alone, and the writing of a drawn picture alone.
void BM_CardPictureDrawnOnly(benchmark::State &state)
{
    CardPictureBenchWorld bench(1, 1);
    Card &card = *bench.cards.front();
    for (auto _ : state) {
        // Calls the drawing directly and gives it no place for a file, so there is nothing to
        // delete between passes.
        const std::optional<QImage> picture = CardImageMakerForReporter::draw(card, bench.assets.get());
        if (!picture || picture->isNull()) {
            state.SkipWithError("the card was not drawn");
            return;
        }
    }
}
BENCHMARK(BM_CardPictureDrawnOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CardPictureWrittenOnly(benchmark::State &state)
{
    CardPictureBenchWorld bench(1, 1);
    // One picture is drawn before the loop and written again in each pass, so no drawing is timed.
    // From the second pass on, the write meets the file of the pass before.
    const std::optional<QImage> picture = CardImageMakerForReporter::draw(*bench.cards.front(), bench.assets.get());
    const std::optional<QString> path = bench.cards.front()->urlInTemp(*bench.drawn);
    if (!picture || !path) {
        state.SkipWithError("the card was not drawn");
        return;
    }
    for (auto _ : state) {
        if (!CardImageMakerForReporter::write(*picture, *path)) {
            state.SkipWithError("the card picture was not written");
            return;
        }
    }
    // The size of the file left by the last write, reported beside the time because encoding
    // settings trade one against the other.
    state.counters["bytes"] = double(QFileInfo(*path).size());
}
BENCHMARK(BM_CardPictureWrittenOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_CharacterReportDrawingEveryCard(benchmark::State &state)
{
    // 40 characters with 5 cards each give the 200 pictures that the test on the page counts;
    // change the numbers together.
    CardPictureBenchWorld bench(40, 5);
    const ModelReportController controller(&bench.world.mainController().revision());
    FilterObject::Names every;
    // Switches on all the listed parts, so the time covers the text, attributes and other sections
    // of the report as well as its card pictures.
    for (FilterNames name : {FilterNames::showSummary, FilterNames::showCharacterPictures, FilterNames::chDescription,
                             FilterNames::arcBeats, FilterNames::showMedia, FilterNames::sociograms,
                             FilterNames::showAttributes, FilterNames::showCards, FilterNames::facts,
                             FilterNames::showScenes, FilterNames::newPageAfterEachElement})
        every.insert(name, true);
    for (auto _ : state) {
        state.PauseTiming();
        bench.removePictures();
        state.ResumeTiming();
        // Made anew in each pass, as is the reporter, so neither carries anything over from the
        // pass before. Making and destroying them is part of the timing.
        ApplicationReportPictures pictures(bench.world.package());
        CharacterReporter reporter(nullptr, bench.characters, FilterObject(every), bench.assets.get(), &controller,
                                   false, &pictures);
        const std::optional<QString> page = reporter.report();
        if (!page || page->count(QStringLiteral("<img class=sociogram_image")) != 200) {
            state.SkipWithError("the report does not show the 200 card pictures");
            return;
        }
    }
    // The page only shows that the pictures are referred to; this looks for the files themselves.
    // It works after the loop because files are deleted at the start of a pass, which leaves those
    // of the last one in place.
    for (Card *card : bench.cards)
        if (!QFileInfo::exists(*card->urlInTemp(*bench.drawn)))
            state.SkipWithError("a card picture is missing after the report");
}
// A fixed two passes, since each one draws and writes 200 pictures and the library would otherwise
// choose the number by time.
BENCHMARK(BM_CharacterReportDrawingEveryCard)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
