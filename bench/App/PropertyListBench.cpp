// Reading a campaign reply: a binary property list of about 100 KB (an array of small dictionaries of
// strings and numbers), parsed whole; the check confirms every entry arrived.

#include "Shell/MakerServices/PropertyList.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>
#include <QVariant>

namespace {

// Writes a binary property list: two-byte references, four-byte offsets, the top object last.
class PlistBenchWriter
{
public:
    // The returned index is the reference a container stores for this object, so children have to
    // be added before the container that names them.
    int add(QByteArray encoded)
    {
        m_objects.append(std::move(encoded));
        return int(m_objects.size() - 1);
    }
    int string(const QByteArray &ascii) { return add(marker(0x50, ascii.size()) + ascii); }
    int integer(quint16 value) { return add(QByteArray(1, char(0x11)) + char(value >> 8) + char(value & 0xFF)); }
    // `count` is separate from `refs` because a dictionary counts pairs: four keys followed by
    // four values make 8 references but a count of 4.
    int container(int kind, const QList<int> &refs, qsizetype count)
    {
        QByteArray bytes = marker(kind, count);
        for (int ref : refs)
            bytes += char(ref >> 8), bytes += char(ref & 0xFF);
        return add(bytes);
    }
    // `top` is the index of the root object. Nothing is changed here, so the output can be built
    // again after further adds.
    QByteArray bytes(int top) const
    {
        QByteArray out = "bplist00";
        QList<qsizetype> offsets;
        for (const QByteArray &object : m_objects) {
            offsets.append(out.size());
            out += object;
        }
        const qsizetype table = out.size();
        for (qsizetype offset : offsets)
            out += char(offset >> 24), out += char(offset >> 16), out += char(offset >> 8), out += char(offset);
        QByteArray trailer(32, '\0');
        // These two widths must match what is written elsewhere: four bytes per offset in the loop
        // above, two per reference in `container`.
        trailer[6] = 4;
        trailer[7] = 2;
        // Fills eight bytes from the last to the first, so the number is stored big-endian.
        const auto put = [&trailer](int at, quint64 value) {
            for (int i = 7; i >= 0; --i, value >>= 8)
                trailer[at + i] = char(value & 0xFF);
        };
        put(8, quint64(m_objects.size()));
        put(16, quint64(top));
        put(24, quint64(table));
        return out + trailer;
    }

private:
    static QByteArray marker(int kind, qsizetype count)
    {
        // A count up to 14 fits in the marker's low four bits; 15 there means that an integer with
        // the count follows. A 13-character string starts with 0x5D, a 29-character one with 0x5F
        // 0x11 0x00 0x1D.
        if (count < 15)
            return QByteArray(1, char(kind | int(count)));
        return QByteArray(1, char(kind | 0x0F)) + char(0x11) + char(count >> 8) + char(count & 0xFF);
    }
    QList<QByteArray> m_objects;
};

QByteArray plistBenchHundredKB(int &entries)
{
    PlistBenchWriter writer;
    const int keyID = writer.string("campaignID");
    const int keyTitle = writer.string("campaignTitle");
    const int keyURL = writer.string("displayURL");
    const int keyCount = writer.string("count");
    QList<int> items;
    while (true) {
        const int n = int(items.size());
        const int id = writer.string("campaign-" + QByteArray::number(n));
        const int title = writer.string("A title for campaign number " + QByteArray::number(n));
        const int url = writer.string("https://maker.example.org/campaigns/" + QByteArray::number(n));
        const int count = writer.integer(quint16(n));
        // The four key strings are stored once and shared by index among all entries.
        items.append(writer.container(0xD0, {keyID, keyTitle, keyURL, keyCount, id, title, url, count}, 4));
        // The root index does not affect the size, so 0 serves for measuring. The outer array is
        // not yet added, so the finished list is somewhat larger than the limit.
        if (writer.bytes(0).size() > 100 * 1024)
            break;
    }
    entries = int(items.size());
    // The array is added before `bytes` runs, so its own offset is in the table.
    return writer.bytes(writer.container(0xA0, items, items.size()));
}

void BM_PropertyListBinary100KB(benchmark::State &state)
{
    int entries = 0;
    const QByteArray bytes = plistBenchHundredKB(entries);
    for (auto _ : state) {
        const PropertyList::Result result = PropertyList::parse(bytes);
        // A missing value is tested first, before the list is read from it.
        if (!result.value || result.value->toList().size() != entries) {
            state.SkipWithError("the property list was not read whole");
            return;
        }
        benchmark::DoNotOptimize(result.value);
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_PropertyListBinary100KB)->Unit(benchmark::kMicrosecond);

} // namespace
