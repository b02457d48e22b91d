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

} // namespace

QString newUuidString()
{
    std::mt19937_64 &engine = generator();
    // Marked as random (version 4, variant 1) as QUuid marks them: the 13th hex digit is 4, the top bits
    // of the 17th are 10.
    const quint64 high = (engine() & ~quint64(0xF000)) | quint64(0x4000);
    const quint64 low = (engine() & ~(quint64(0x3) << 62)) | (quint64(0x2) << 62);
    // Written in upper case directly, in the form QUuid writes without braces: the digits of `high`
    // (8-4-4), then those of `low` (4-12), the highest first.
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto digits = [&out](quint64 word, int first, int last) {
        for (int digit = first; digit < last; ++digit)
            *out++ = hex[(word >> (60 - 4 * digit)) & 0xF];
    };
    digits(high, 0, 8);
    *out++ = u'-';
    digits(high, 8, 12);
    *out++ = u'-';
    digits(high, 12, 16);
    *out++ = u'-';
    digits(low, 0, 4);
    *out++ = u'-';
    digits(low, 4, 16);
    return text;
}
