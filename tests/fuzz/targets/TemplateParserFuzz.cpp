// Template texts (shipped ones, and the user's own): a parse succeeds with no error line, or fails naming
// a line that exists in the text; every item it keeps survives the archive the package stores it in.

#include "FuzzSupport.h"

#include "Templates/Template.h"
#include "Templates/TemplateItem.h"
#include "Templates/TemplateParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    TemplateParser parser;
    parser.setDiagnostics([](const QString &) {});
    const auto parsed = parser.parse(text);
    const std::optional<qint64> line = parser.lineNumberWithError();
    if (parsed) {
        FUZZ_CHECK(!line, QStringLiteral("a successful parse with an error line"));
    } else {
        FUZZ_CHECK(!parsed.error().message().isEmpty(), QStringLiteral("an error without a message"));
        FUZZ_CHECK(line, QStringLiteral("a failed parse without an error line"));
        const qint64 lines = text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1;
        FUZZ_CHECK(*line >= 0 && *line <= lines + 1,
                   QStringLiteral("error line %1 of a text with %2 lines").arg(*line).arg(lines));
    }
    for (const std::shared_ptr<Template> &each : parser.templates()) {
        FUZZ_CHECK(each != nullptr, QStringLiteral("a null template"));
        for (const std::shared_ptr<TemplateItem> &item : each->items) {
            FUZZ_CHECK(item != nullptr, QStringLiteral("a null item in %1").arg(each->name));
            const auto again = TemplateItem::unarchive(item->archivedData());
            FUZZ_CHECK(again.ok(), QStringLiteral("an item's own archive is refused:\n%1").arg(item->description()));
            FUZZ_CHECK(again.value()->description() == item->description(),
                       again.value()->description() + QStringLiteral("\ninstead of\n") + item->description());
        }
    }
    return 0;
}
