/*
 * Draws numbers and filler words from two sources. next() advances the one shared state, and
 * uniform(), normal(), randomWord() and randomWords() build on it, so each call of theirs shifts
 * what later calls return. around() and randomWord(text) take from Qt's global generator and leave
 * that state alone.
 */
#include "Services/Random.h"

#include "Foundation/FatalError.h"

#include <QRandomGenerator>
#include <QStringList>

#include <cmath>
#include <numbers>

namespace {

// The 48-bit linear congruential generator of drand48, with its constants and its state before any
// seeding, kept here so that no other user of the C library's generator can disturb the sequence.
constexpr quint64 multiplier = 0x5DEECE66DULL;
constexpr quint64 increment = 0xB;
constexpr quint64 mask = (quint64(1) << 48) - 1;
quint64 state = 0x1234ABCD330EULL;

} // namespace

void Random::seed()
{
    constexpr quint64 value = 112;
    // The seed fills the upper 32 bits and 0x330E the lower 16, as srand48 does: 112 is 0x70, so
    // the state becomes 0x70330E.
    state = ((value & 0xffffffffULL) << 16) | 0x330E;
}

double Random::next()
{
    // The product may overflow 64 bits; that is harmless, since the mask keeps the low 48 bits and
    // unsigned arithmetic leaves those correct.
    state = (multiplier * state + increment) & mask;
    // A double holds 48 bits exactly, so the largest state still gives a value below 1.
    return std::ldexp(double(state), -48);
}

qreal Random::around(qint64 n)
{
    if (n == 0)
        fatalError(QStringLiteral("Random::around(0) has no range"));
    const qint64 random = qint64(QRandomGenerator::global()->generate());
    return qreal(random % n - n / 2);
}

qreal Random::uniform(qreal min, qreal max)
{
    return min + (max - min) * next();
}

qreal Random::normal(qreal mean, qreal deviation)
{
    // Two statements fix the order of the draws; within one expression it would be unspecified,
    // and the repeated sequence could differ.
    const double u1 = next();
    const double u2 = next();
    return mean + deviation * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

quint32 Random::uniform(quint32 average, quint32 delta)
{
    // Signed 64-bit arithmetic lets the difference go below 0. For average 10 and delta 3 the
    // floor is 0 to 5, the result 7 to 12.
    const qint64 value = qint64(average) + qint64(std::floor(next() * 2 * double(delta))) - qint64(delta);
    return value < 0 ? 0 : quint32(std::min<qint64>(value, 0xffffffffLL));
}

const QStringList &Random::words()
{
    static const QStringList list = QStringLiteral(
        "amber anchor apple arrow autumn bakery balcony barrel basket beacon blanket bottle bramble bridge "
        "candle canyon carpet castle cedar chapel cherry cider cinder clover cobalt comet copper cottage "
        "crystal dagger desert dolphin dragon ember falcon feather fiddle forest fountain garden garnet "
        "glacier harbor harvest hazel helmet island ivory jasmine juniper kettle lantern lemon linen "
        "locket maple marble meadow mirror monsoon needle nutmeg oasis orchard paddle parlor pepper "
        "pillow pirate planet pocket quarry quill raven ribbon river saddle salmon satchel shadow "
        "silver spindle spruce stable summit sunset tavern thistle thunder timber tulip velvet violet "
        "walnut willow window winter breeze compass orchid")
                                          .split(QLatin1Char(' '));
    return list;
}

QString Random::randomWord()
{
    const QStringList &list = words();
    // next() stays below 1, so the index stays below the size.
    return list.at(int(next() * list.size()));
}

QString Random::randomWords(int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += randomWord();
    return text;
}

QString Random::randomWord(const QString &text)
{
    // Splitting an empty text still gives one empty part, so the bound is at least 1.
    const QStringList parts = text.split(QLatin1Char(' '));
    return parts.at(int(QRandomGenerator::global()->bounded(qint64(parts.size()))));
}
