#include "Import/Importer.h"
#include "Import/ScriptBuilder.h"
#include "Import/TextEmphasis.h"
#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <optional>

// One Fountain paragraph of a megabyte with 20,000 pairs of emphasis markers of every kind, read and
// made into the item of a new document: the markers' runs become the text's attributes, and the item's
// emphasis, read back as the writers read it, must hold every pair. Reading alone is
// readingOfOneLongParagraphWithEmphasis (ImportBench).

namespace {

QByteArray paragraphWithEmphasisPairs(int pairs)
{
    QByteArray bytes;
    const char *pieces[] = {"*italic*", "**bold**", "***both***", "_under_"};
    for (int i = 0; i < pairs; ++i)
        bytes += QByteArray("words around the marked ") + pieces[i % 4] + " text, ";
    while (bytes.size() < 1024 * 1024)
        bytes += "and more plain words to make up the megabyte ";
    return bytes;
}

// The one general item of the imported tree.
BaseItem *onlyParagraph(BaseItem &root)
{
    BaseItem *found = nullptr;
    root.forSelfAndEachDescendant([&found](BaseItem &item) {
        if (item.type() == ItemType::general)
            found = &item;
    });
    return found;
}

} // namespace

static void importOfOneLongParagraphWithEmphasis(benchmark::State &state)
{
    const int pairs = int(state.range(0));
    const QByteArray bytes = paragraphWithEmphasisPairs(pairs);
    std::optional<BenchDocument> document;
    for (auto _ : state) {
        state.PauseTiming();
        document.reset();
        document = makeBenchDocument();
        document->context->setUndoManager(nullptr);
        state.ResumeTiming();

        ObjectContext &context = *document->context;
        const ImportResult<ImportedScript> script = readScript(bytes, ImportFormat::fountain, importVocabulary(context));
        if (!script) {
            state.SkipWithError(script.error().message().toStdString().c_str());
            break;
        }
        const ModelResult<Revision *> built = buildImportedScript(context, script.value(), {612, 792});
        if (!built) {
            state.SkipWithError(built.error().message().toStdString().c_str());
            break;
        }

        state.PauseTiming();
        BaseItem *paragraph = onlyParagraph(*built.value()->root());
        // Neighbouring pairs are apart (plain words between them), so each is a run of its own.
        if (!paragraph || TextEmphasis::emphasisOf(*paragraph).size() != std::size_t(pairs)) {
            state.SkipWithError("the paragraph was not made with its emphasis");
            break;
        }
        state.ResumeTiming();
    }
    document.reset(); // the timing ends with the loop
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}
BENCHMARK(importOfOneLongParagraphWithEmphasis)->Arg(20000)->Unit(benchmark::kMillisecond);
