// Keyed archives (metadata, clipboard, print settings, template items): bytes are refused with a message,
// or the map they give is an archive of its own whose encoding is canonical: encoding it, decoding that
// and encoding again gives the same bytes.

#include "FuzzSupport.h"

#include "Foundation/KeyedArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto decoded = KeyedArchive::decode(Fuzz::bytes(data, size));
    if (!decoded) {
        FUZZ_CHECK(!decoded.error().message().isEmpty(), QStringLiteral("an error without a message"));
        return 0;
    }
    const QByteArray encoded = KeyedArchive::encode(decoded.value());
    const auto again = KeyedArchive::decode(encoded);
    FUZZ_CHECK(again.ok(), QStringLiteral("our own encoding is refused: %1").arg(again ? QString() : again.error().message()));
    FUZZ_CHECK(KeyedArchive::encode(again.value()) == encoded, QStringLiteral("the encoding is not canonical"));
    return 0;
}
