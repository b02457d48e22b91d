/*
 * Times turning one metadata-sized map into archive bytes and turning those bytes back into
 * values. Both benchmarks take their input from the same builder before the timed loop starts, so
 * only the archive's own work is measured. Throughput is reported in encoded bytes in both
 * directions, which makes the two rates comparable.
 */
#include "Foundation/KeyedArchive.h"

#include <benchmark/benchmark.h>

#include <variant>

namespace {

// About the size of a document's metadata: a few dozen settings, two print-settings maps of 26 entries,
// some template items as data and a list of identifiers. Roughly 20 KB as CBOR.
ArchiveMap metadataSizedMap()
{
    const QDateTime printTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), Qt::OffsetFromUTC, 3600);
    ArchiveMap printSettings;
    for (int i = 0; i < 26; ++i) {
        const QString key = QStringLiteral("NSPrintAttribute%1").arg(i);
        // The remainder picks the value type, so the types take turns: doubles at 0, 5, up to 25,
        // and booleans at 2, 7, 12, 17 and 22, which alternate between true and false.
        switch (i % 5) {
        case 0:
            printSettings.insert(key, 72.0 + i);
            break;
        case 1:
            printSettings.insert(key, i);
            break;
        case 2:
            printSettings.insert(key, i % 2 == 0);
            break;
        case 3:
            printSettings.insert(key, QStringLiteral("US Letter %1").arg(i));
            break;
        default:
            printSettings.insert(key, printTime);
        }
    }
    ArchiveMap metadata;
    metadata.insert(QStringLiteral("print-info"), printSettings);
    metadata.insert(QStringLiteral("print-info-analyze"), printSettings);
    for (int i = 0; i < 40; ++i)
        metadata.insert(QStringLiteral("setting-%1").arg(i), QStringLiteral("value of setting %1").arg(i));
    // Twelve blobs of 1024 bytes, filled with 'a' to 'l', make up 12,288 bytes of the map.
    for (int i = 0; i < 12; ++i)
        metadata.insert(QStringLiteral("template_item_%1").arg(i), QByteArray(1024, char('a' + i)));
    ArchiveList identifiers;
    // The number is padded with zeros to four digits, so 7 ends in 0007 and each identifier is 36
    // characters long.
    for (int i = 0; i < 100; ++i)
        identifiers.append(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC9%1").arg(i, 4, 10, QLatin1Char('0')));
    metadata.insert(QStringLiteral("identifiers"), identifiers);
    return metadata;
}

void encodeMetadata(benchmark::State &state)
{
    const ArchiveMap metadata = metadataSizedMap();
    for (auto _ : state) {
        QByteArray bytes = KeyedArchive::encode(metadata);
        benchmark::DoNotOptimize(bytes);
    }
    // The size comes from one more encoding after the loop, which is not timed.
    state.SetBytesProcessed(state.iterations() * KeyedArchive::encode(metadata).size());
}
BENCHMARK(encodeMetadata)->Unit(benchmark::kMicrosecond);

void decodeMetadata(benchmark::State &state)
{
    const QByteArray bytes = KeyedArchive::encode(metadataSizedMap());
    for (auto _ : state) {
        auto decoded = KeyedArchive::decode(bytes);
        if (!decoded)
            state.SkipWithError("the archive did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(decodeMetadata)->Unit(benchmark::kMicrosecond);

} // namespace
