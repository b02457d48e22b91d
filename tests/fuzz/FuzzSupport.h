#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares. Each target is one LLVMFuzzerTestOneInput that feeds the bytes to one
// reader of outside input through the program's own entry point and then checks an invariant of what the
// reader answered. The same source builds two programs: with libFuzzer (scripts/fuzz) and with the plain
// replay main, which runs every stored corpus and regression input once as a test.
//
// LLVMFuzzerInitialize (in FuzzSupport.cpp) makes the process headless with a private home, as the test
// mains do, and silences the log: damaged input is expected to be logged, and libFuzzer's own output is
// what a person reads.
namespace Fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process for the files a target writes; it is removed at exit.
QString scratchFolder();

// Prints the broken invariant and aborts, so that libFuzzer keeps the input as a crash and the replay
// fails naming the file.
[[noreturn]] void invariantBroken(const char *condition, const QString &what, const char *file, int line);

} // namespace Fuzz

#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            Fuzz::invariantBroken(#condition, (what), __FILE__, __LINE__);                                   \
    } while (false)
