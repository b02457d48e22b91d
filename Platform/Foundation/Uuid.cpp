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
    // The 32 hex digits, from the first word's highest nibble on, marked as random (version 4 in the
    // 13th digit, variant 1 in the top bits of the 17th) as QUuid marks them.
    const std::array<quint64, 2> words{(engine() & ~quint64(0xF000)) | quint64(0x4000),
                                       (engine() & ~(quint64(0x3) << 62)) | (quint64(0x2) << 62)};
    // Written in upper case directly, in the form QUuid writes without braces.
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int digit = 0; digit < 32; ++digit) {
        if (digit == 8 || digit == 12 || digit == 16 || digit == 20)
            *out++ = u'-';
        *out++ = hex[(words[std::size_t(digit / 16)] >> (60 - 4 * (digit % 16))) & 0xF];
    }
    return text;
}
