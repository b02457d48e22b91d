#include "Foundation/Uuid.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <random>

namespace {

// Every item holds two identifiers and its text a third, so an import makes hundreds of thousands at
// once. Each thread draws them from a generator of its own, seeded once from the system's randomness
// (the kernel's, as QUuid::createUuid asks for every identifier), so that no draw takes a lock or a
// system call.
std::mt19937_64 &generator()
{
    thread_local std::mt19937_64 engine = [] {
        std::array<quint32, std::mt19937_64::state_size> seed;
        QRandomGenerator::system()->fillRange(seed.data(), seed.size());
        std::seed_seq sequence(seed.begin(), seed.end());
        return std::mt19937_64(sequence);
    }();
    return engine;
}

// The two upper-case hex digits of each byte value, the higher first.
constexpr std::array<std::array<char16_t, 2>, 256> hexPairs = [] {
    constexpr char16_t hex[] = u"0123456789ABCDEF";
    std::array<std::array<char16_t, 2>, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte)
        pairs[byte] = {hex[byte >> 4], hex[byte & 0xF]};
    return pairs;
}();

} // namespace

QString newUuidString()
{
    std::mt19937_64 &engine = generator();
    // Marked as random (version 4, variant 1) as QUuid marks them: the 13th hex digit is 4, the top bits
    // of the 17th are 10.
    const quint64 high = (engine() & ~quint64(0xF000)) | quint64(0x4000);
    const quint64 low = (engine() & ~(quint64(0x3) << 62)) | (quint64(0x2) << 62);
    return uuidString(UuidBits{high, low});
}

QString uuidString(UuidBits bits)
{
    // Written in upper case directly, a byte (two digits) at a time, in the form QUuid writes without
    // braces: the bytes of `high` (4-2-2), then those of `low` (2-6), the highest first.
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto bytes = [&out](quint64 word, int first, int last) {
        for (int byte = first; byte < last; ++byte) {
            const std::array<char16_t, 2> &pair = hexPairs[(word >> (56 - 8 * byte)) & 0xFF];
            *out++ = pair[0];
            *out++ = pair[1];
        }
    };
    bytes(bits.high, 0, 4);
    *out++ = u'-';
    bytes(bits.high, 4, 6);
    *out++ = u'-';
    bytes(bits.high, 6, 8);
    *out++ = u'-';
    bytes(bits.low, 0, 2);
    *out++ = u'-';
    bytes(bits.low, 2, 8);
    return text;
}

std::optional<UuidBits> parseStoredUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    UuidBits bits;
    int digits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return std::nullopt;
            continue;
        }
        quint64 value = 0;
        if (c >= u'0' && c <= u'9')
            value = quint64(c - u'0');
        else if (c >= u'A' && c <= u'F')
            value = quint64(c - u'A' + 10);
        else
            return std::nullopt;
        quint64 &word = digits < 16 ? bits.high : bits.low;
        word = (word << 4) | value;
        ++digits;
    }
    return bits;
}
