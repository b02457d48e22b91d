// RTF from anywhere (pasted text, card contents): whatever the reader answers is a sound attributed
// string whose runs cover the text, and our own RTF of it reads back to the same text.

#include "FuzzSupport.h"

#include "Text/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto read = Rtf::read(Fuzz::bytes(data, size));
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

    const auto again = Rtf::read(Rtf::write(text));
    FUZZ_CHECK(again.ok(), QStringLiteral("our own RTF is refused"));
    FUZZ_CHECK(again.value().string() == text.string(),
               QStringLiteral("our own RTF reads back as\n%1\ninstead of\n%2").arg(again.value().string(), text.string()));
    return 0;
}
