/*
 * Measures card layers without a window: creating and painting 200 of them, resizing one, and
 * shortening a long title. The first two share a fixture that makes the cards, the host view and
 * the disc image the layers are built with, then render into an image in memory. They fill that
 * image with dark grey in each iteration and afterwards probe one pixel, which shows whether a
 * card was really drawn. The title benchmark needs no fixture and calls the shortening directly.
 */
#include "PaneTestSupport.h"

#include "Components/IdeaCards/CardTypes/CardLayer.h"
#include "Components/IdeaCards/CardTypes/TitleCardLayer.h"
#include "Components/IdeaCards/IdeaCardStripLayers.h"
#include "Components/IdeaCards/Misc/IdeaViewProtocol.h"
#include "Kit/Layers/LayerRenderer.h"

#include "Model/Card.h"
#include "Model/ContextFactories.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// About a hundred words of a card's story.
QString ideaCardsBenchStory(int index)
{
    QStringList words;
    const QStringList pool{QStringLiteral("harbour"), QStringLiteral("ledger"), QStringLiteral("night"),
                           QStringLiteral("brother"), QStringLiteral("lights"), QStringLiteral("the"),
                           QStringLiteral("finds"), QStringLiteral("hides"), QStringLiteral("under"),
                           QStringLiteral("torn"), QStringLiteral("page"), QStringLiteral("numbers")};
    // Seven and twelve share no factor, so all twelve words appear before the order repeats: index
    // 0 begins with harbour, hides, night. Stories whose indexes differ by twelve are the same.
    for (int i = 0; i < 100; ++i)
        words << pool[(i * 7 + index) % pool.size()];
    return words.join(u' ') + u'.';
}

struct IdeaCardsBenchWorld
{
    PaneWorld world;
    ScalingIdeaView host;
    QImage disc = IdeaCardStripLayers::arrowSourceDisc();
    std::vector<Card *> cards;

    explicit IdeaCardsBenchWorld(int count)
    {
        for (int i = 0; i < count; ++i) {
            NewCard values;
            values.title = QStringLiteral("Card %1").arg(i + 1);
            values.width = 200;
            values.height = 160;
            values.showTitle = true;
            values.cardContent = newCardContent(*world.context(), nullptr, ideaCardsBenchStory(i));
            Card *card = newCard(*world.context(), nullptr, values);
            card->setSize(0);
            cards.push_back(card);
        }
    }
};

// A pixel of the paper of a card painted at (x, y) of the picture: no longer the background.
bool ideaCardsBenchPainted(const QImage &picture, QPoint at)
{
    // The answer holds only if the picture was filled with dark grey in the same iteration;
    // otherwise an earlier painting would still count.
    return picture.pixelColor(at) != QColor(Qt::darkGray);
}

// Creating the layers of 200 text cards and painting them, 20 by 10, into a 1920 × 1080 picture at the
// zoom that fits them.
void BM_IdeaCardsCreateAndPaint200(benchmark::State &state)
{
    IdeaCardsBenchWorld bench(200);
    QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const qreal zoom = 0.45;
    bench.host.setInfiniteViewZoom(zoom);
    for (auto _ : state) {
        picture.fill(Qt::darkGray);
        // Declared inside the loop, so freeing the 200 layers is part of the measured time as
        // well.
        std::vector<std::unique_ptr<CardLayer>> layers;
        layers.reserve(bench.cards.size());
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < bench.cards.size(); ++i) {
            auto layer = std::make_unique<CardLayer>(&bench.host, bench.cards[i], 1, 0, bench.disc);
            layer->zoom(zoom);
            // At zoom 0.45 a card takes 90 by 72 pixels, in steps of 95 by 105. The last one
            // covers (1815, 955) to (1905, 1027), inside the picture, and the probe below at
            // (1860, 1005) falls within it.
            const QRectF target(10 + qreal(i % 20) * 95, 10 + qreal(i / 20) * 105, 200 * zoom, 160 * zoom);
            LayerRenderer::render(painter, *layer, layer->frame(), target);
            layers.push_back(std::move(layer));
        }
        painter.end();
        if (!ideaCardsBenchPainted(picture, QPoint(10 + 19 * 95 + 45, 10 + 9 * 105 + 50))) {
            state.SkipWithError("the last card was not painted");
            break;
        }
        benchmark::DoNotOptimize(layers.data());
    }
}
BENCHMARK(BM_IdeaCardsCreateAndPaint200)->Unit(benchmark::kMillisecond);

// One step of a live resize: the card laid out for the dragged size and painted again.
void BM_IdeaCardsLiveResizeRefresh(benchmark::State &state)
{
    IdeaCardsBenchWorld bench(1);
    // One layer lives through the whole run, so the loop measures refreshing it and not building
    // it.
    CardLayer layer(&bench.host, bench.cards.front(), 2, 0, bench.disc);
    QImage picture(420, 360, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Widths run from 200 to 395 and heights from 160 to 305, so each size fits the 420 by 360
        // picture. The cycles of 40 and 30 steps bring the same pair back after 120 steps.
        const QSizeF size(200 + (step % 40) * 5, 160 + (step % 30) * 5);
        ++step;
        layer.refresh(2, size);
        layer.setSize(size.width(), size.height());
        picture.fill(Qt::darkGray);
        QPainter painter(&picture);
        LayerRenderer::render(painter, layer, layer.frame(), QRectF(QPointF(0, 0), size));
        painter.end();
        if (!ideaCardsBenchPainted(picture, QPoint(int(size.width()) - 15, int(size.height()) - 15))) {
            state.SkipWithError("the resized card was not painted");
            break;
        }
    }
}
BENCHMARK(BM_IdeaCardsLiveResizeRefresh)->Unit(benchmark::kMicrosecond);

// Shortening a title of 2,000 characters to the title area of a card.
void BM_IdeaCardsShortenLongTitle(benchmark::State &state)
{
    QString title;
    while (title.size() < 2000)
        title += QStringLiteral("The long night at the harbour when every light went out ");
    // Whole phrases are appended, so the loop may overshoot; the cut makes the length exactly
    // 2,000.
    title.truncate(2000);
    for (auto _ : state) {
        const SimpleAttributedStringLayer::Shown shown = SimpleAttributedStringLayer::shownTitle(title, 180, 118);
        if (!shown.shortened || !shown.text.string().endsWith(QStringLiteral("..."))) {
            state.SkipWithError("the title was not shortened");
            break;
        }
        benchmark::DoNotOptimize(shown.text);
    }
}
BENCHMARK(BM_IdeaCardsShortenLongTitle)->Unit(benchmark::kMillisecond);

} // namespace
