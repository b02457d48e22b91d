#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// How many rounds a randomized or exhaustive loop of a test runs (random seeds, fuzz replays, kill
// points). STORVANE_TEST_LOOPS chooses the pass for the whole run:
//   (unset) or "normal"  the normal count, as the normal build runs it;
//   "short"              the loop's short pass, as the sanitizer build runs it: fewer rounds that still
//                        reach every kind of case the loop has;
//   "soak"               ten times the normal count (scripts/soak).
// The assertions are the same in every pass; only the number of rounds differs.
inline int loopCount(int normal, int shortPass)
{
    static const int pass = [] {
        const QByteArray chosen = qgetenv("STORVANE_TEST_LOOPS");
        if (chosen.isEmpty() || chosen == "normal")
            return 1;
        if (chosen == "short")
            return 0;
        if (chosen == "soak")
            return 10;
        std::fprintf(stderr, "STORVANE_TEST_LOOPS is \"%s\"; it takes normal, short or soak\n", chosen.constData());
        std::exit(2);
    }();
    return pass == 0 ? qMin(shortPass, normal) : normal * pass;
}
