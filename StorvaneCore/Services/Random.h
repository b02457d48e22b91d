#pragma once

#include <QString>

// Pseudo-random numbers and filler words. The drawing functions share one process-wide 48-bit
// generator (the drand48 sequence), so that after seed() every sequence repeats: a new document's
// data are made the same way each time. around() and randomWord(text) use the system's random source,
// which is never seeded. Not safe against concurrent use.
class Random
{
public:
    // Seeds the shared generator with 112.
    static void seed();
    // The next value of the shared generator, uniform in [0, 1).
    static double next();

    // (a system random number modulo n) - n / 2, the division truncating: -2 ... 2 for 5, -2 ... 1
    // for 4. n must not be 0.
    static qreal around(qint64 n);
    // min + (max - min) × next().
    static qreal uniform(qreal min, qreal max);
    // Normally distributed (Box–Muller over two successive draws).
    static qreal normal(qreal mean, qreal deviation);
    // average + floor(next() × 2 × delta) - delta. Defined for average >= delta; below that 0.
    static quint32 uniform(quint32 average, quint32 delta);
    // One of a fixed list of 100 lower-case words.
    static QString randomWord();
    // n words run together with no separator; empty for n < 1.
    static QString randomWords(int n);
    // One of the text's parts between single blanks, chosen with the system random source; the empty
    // string for the empty text.
    static QString randomWord(const QString &text);

    // The fixed word list.
    static const QStringList &words();

    Random() = delete;
};
