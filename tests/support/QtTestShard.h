#pragma once

#include "support/QtTestRegistry.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace QtTestShard {

// Keeps the registered classes of this process's shard, as GoogleTest's sharding names it (the shared
// helper's SHARDS sets GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX): the classes the filter chooses are dealt
// out in turn, so that the shards of one executable together run each of them exactly once. Without
// sharding every class stays.
inline void keepShard(int argc, char **argv)
{
    bool totalOk = false;
    bool indexOk = false;
    const int total = qEnvironmentVariableIntValue("GTEST_TOTAL_SHARDS", &totalOk);
    const int index = qEnvironmentVariableIntValue("GTEST_SHARD_INDEX", &indexOk);
    if (!totalOk && !indexOk)
        return;
    if (!totalOk || !indexOk || total < 1 || index < 0 || index >= total) {
        std::fprintf(stderr, "GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX do not name a shard\n");
        std::exit(2);
    }
    static const QByteArray filterOption("--gtest_filter=");
    QString filter;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(filterOption))
            filter = QString::fromUtf8(argument.mid(filterOption.size()));
    }
    std::vector<QtTestRegistry::Factory> &factories = QtTestRegistry::factories();
    std::vector<QtTestRegistry::Factory> kept;
    int chosen = 0;
    for (QtTestRegistry::Factory &factory : factories) {
        const std::unique_ptr<QObject> test = factory();
        if (QtTestRegistry::chosen(QString::fromLatin1(test->metaObject()->className()), filter)
            && chosen++ % total != index)
            continue;
        kept.push_back(std::move(factory));
    }
    factories = std::move(kept);
}

} // namespace QtTestShard
