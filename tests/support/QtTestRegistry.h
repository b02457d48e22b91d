#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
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

// Whether the class is chosen by a filter in GoogleTest's form, as the CTest entries of the shared
// helper pass it: ':'-separated wildcard patterns of class names, those after a '-' leaving classes out;
// no positive pattern chooses every class.
inline bool chosen(const QString &className, const QString &filter)
{
    const qsizetype minus = filter.indexOf(QLatin1Char('-'));
    const QString positive = minus < 0 ? filter : filter.left(minus);
    const QString negative = minus < 0 ? QString() : filter.mid(minus + 1);
    const auto matchesAny = [&className](const QString &patterns) {
        const QStringList each = patterns.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        return std::any_of(each.begin(), each.end(), [&className](const QString &pattern) {
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(className).hasMatch();
        });
    };
    return (positive.isEmpty() || matchesAny(positive)) && !matchesAny(negative);
}

// Runs every registered class with the command's arguments; the exit status of a test main. A
// "--gtest_filter=" argument chooses the classes (chosen()) and is not handed to Qt Test.
inline int runAll(int argc, char **argv)
{
    static const QByteArray filterOption("--gtest_filter=");
    QString filter;
    std::vector<char *> arguments;
    for (int i = 0; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (i > 0 && argument.startsWith(filterOption))
            filter = QString::fromUtf8(argument.mid(filterOption.size()));
        else
            arguments.push_back(argv[i]);
    }
    int failed = 0;
    int classes = 0;
    for (const Factory &factory : factories()) {
        std::unique_ptr<QObject> test = factory();
        if (!chosen(QString::fromLatin1(test->metaObject()->className()), filter))
            continue;
        failed += QTest::qExec(test.get(), int(arguments.size()), arguments.data()) != 0 ? 1 : 0;
        ++classes;
    }
    std::printf("%d test classes run, %d failed\n", classes, failed);
    // A filter that chose nothing names a class that is gone: that run proves nothing.
    if (classes == 0) {
        std::printf("No test class matches the filter \"%s\"\n", qPrintable(filter));
        return 1;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace QtTestRegistry

#define STORVANE_QTEST(Class) \
    static const QtTestRegistry::Registrar registrar##Class([] { return std::make_unique<Class>(); });
