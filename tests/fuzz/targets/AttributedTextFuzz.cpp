// The stored form of attributed text, as a document's store hands it to the transformer: damaged bytes
// answer an error; a text that is read has runs covering it, and storing it again and reading that back
// gives the same text and the same stored bytes.

#include "FuzzSupport.h"

#include "Package/AttributedTextTransformer.h"

using namespace SecureDataToAttributedStringTransformer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto read = transformedValue(Fuzz::bytes(data, size));
    if (!read) {
        FUZZ_CHECK(!read.error().message().isEmpty(), QStringLiteral("an error without a message"));
        return 0;
    }
    const AttributedString &text = read.value();
    qsizetype covered = 0;
    for (const AttributedString::Run &run : text.runs()) {
        FUZZ_CHECK(run.range.location == covered, text.debugDescription());
        covered += run.range.length;
    }
    FUZZ_CHECK(covered == text.length(), text.debugDescription());

    const QByteArray stored = reverseTransformedValue(text);
    const auto again = transformedValue(stored);
    FUZZ_CHECK(again.ok(), QStringLiteral("our own stored text is refused"));
    FUZZ_CHECK(again.value() == text, again.value().debugDescription() + QStringLiteral("\ninstead of\n") + text.debugDescription());
    FUZZ_CHECK(reverseTransformedValue(again.value()) == stored, QStringLiteral("storing is not canonical"));
    return 0;
}
