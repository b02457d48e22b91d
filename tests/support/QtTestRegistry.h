#pragma once

#include <QObject>
#include <QTest>

#include <functional>
#include <memory>
#include <cstdio>
#include <vector>

// Qt Test classes register themselves here, so that one executable runs them all:
//     STORVANE_QTEST(MainWindowTest)
namespace QtTestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<Factory> &factories()
{
    static std::vector<Factory> list;
    return list;
}

struct Registrar
{
    explicit Registrar(Factory factory) { factories().push_back(std::move(factory)); }
};

// Runs every registered class with the command's arguments; the exit status of a test main.
inline int runAll(int argc, char **argv)
{
    int failed = 0;
    int classes = 0;
    for (const Factory &factory : factories()) {
        std::unique_ptr<QObject> test = factory();
        failed += QTest::qExec(test.get(), argc, argv) != 0 ? 1 : 0;
        ++classes;
    }
    std::printf("%d test classes run, %d failed\n", classes, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace QtTestRegistry

#define STORVANE_QTEST(Class) \
    static const QtTestRegistry::Registrar registrar##Class([] { return std::make_unique<Class>(); });
