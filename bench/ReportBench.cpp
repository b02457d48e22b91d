#include "Model/BaseItem.h"
#include "Model/Charakter.h"
#include "Model/Persona.h"
#include "Model/Revision.h"
#include "Model/Text.h"
#include "Services/Localization.h"
#include "Reports/MediaPictures.h"
#include "Reports/ModelReportController.h"
#include "Reports/Reporter.h"
#include "Services/StringUtilities.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include "BenchDocument.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <memory>
#include <vector>

// The cast-report page of a generated 120-page screenplay with 50 characters, up to the HTML (the PDF
// is made from it later, off screen).

namespace {

// A screenplay with acts, for the listings are by act; every dialogue paragraph is linked to its
// speaker, as a book's paragraphs are linked to the characters they are about. The page labels stand
// in for the layout's: the paragraphs spread evenly over the pages.
struct LinkedScreenplay
{
    GeneratedBenchDocument document;
    QHash<const BaseItem *, QString> pages;
};

std::unique_ptr<LinkedScreenplay> makeLinkedScreenplay(const ScriptOptions &options)
{
    auto screenplay = std::make_unique<LinkedScreenplay>();
    screenplay->document = makeGeneratedBenchDocument(options, QStringLiteral("Screenplay with Acts"));
    BaseItem *root = screenplay->document.root;

    int paragraphs = 0;
    root->forSelfAndEachDescendant([&paragraphs](BaseItem &item) { paragraphs += item.text() ? 1 : 0; });
    int paragraph = 0;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (item.text())
            ++paragraph;
        screenplay->pages.insert(&item, QString::number(1 + (paragraph * options.pages - 1) / paragraphs));
        if (item.type() != ItemType::persona)
            return;
        Charakter *speaker = static_cast<Persona &>(item).charakter();
        for (BaseItem *next = item.next(); next && speaker; next = next->next()) {
            if (next->type() == ItemType::dialog) {
                next->addToBookCharacters(speaker);
                break;
            }
        }
    });
    return screenplay;
}

// What a cast page shows of each character, built from the reports' own pieces: a row with the name and
// picture, and the acts, scenes and passages in which the character occurs.
class CastPage : public Reporter
{
public:
    CastPage(const std::optional<FilterObject> &filters, const ModelReportController &controller, Revision *revision)
        : Reporter(nullptr, filters, nullptr, &controller, false), m_revision(revision)
    {
    }

    std::optional<QString> report() override
    {
        QString body = QStringLiteral("<h1>") + StringUtilities::html(loc(LocalizedString::ANALYZE_CAST_REPORT))
                       + QStringLiteral("</h1>");
        int counter = 0;
        for (const Charakter *charakter : Charakter::find(m_revision)) {
            body += row(QStringLiteral("<div class=\"column1 section\">")
                            + mediaImage(MediaPictures::pictures(*charakter))
                            + QStringLiteral("</div><div class=column2 ><div class=char_name>")
                            + StringUtilities::html(charakter->fullname()) + QStringLiteral("</div></div>"),
                        counter);
            body += sectionReporting(counter, ModelReportController::element(charakter));
            ++counter;
        }
        const FilterObject options = filters().value_or(FilterObject());
        return QStringLiteral("<html><head><style>") + style(options.fontSize(), options.showGray())
               + QStringLiteral("</style></head><body>") + body + QStringLiteral("</body></html>");
    }

private:
    Revision *m_revision;
};

// Target: at most 300 ms. The most detailed listing: every act, scene and passage of every character.
void BM_CastReportHtmlOf120PageScreenplay(benchmark::State &state)
{
    const auto screenplay = makeLinkedScreenplay({3, 120, 50});
    const ModelReportController controller(screenplay->document.revision,
                                           [&pages = screenplay->pages](const BaseItem &item) { return pages.value(&item); });
    const FilterObject filters({{FilterNames::maxDetails, true}});
    qsizetype length = 0;
    for (auto _ : state) {
        CastPage page(filters, controller, screenplay->document.revision);
        const std::optional<QString> html = page.report();
        length = html ? html->size() : 0;
        if (!html || !html->contains(QStringLiteral("<span class=secsec>")))
            state.SkipWithError("the page lists no scenes");
        benchmark::DoNotOptimize(html);
    }
    state.counters["characters"] = double(Charakter::find(screenplay->document.revision).size());
    state.counters["htmlKiB"] = double(length) / 1024;
}
BENCHMARK(BM_CastReportHtmlOf120PageScreenplay)->Unit(benchmark::kMillisecond);

} // namespace
