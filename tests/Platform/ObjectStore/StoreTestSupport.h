/*
 * Opens store files for the tests and alters them behind the store's back with plain SQLite.
 * Failures are reported to GoogleTest at once, while the openers also return a result the caller
 * can check.
 */
#pragma once

#include "TestEntities.h"

#include "ObjectStore/ObjectContext.h"
#include "support/Files.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

// Helpers for tests that write and read store files.
namespace StoreTestSupport {

// Runs SQL on a file with SQLite directly, as another program (or damage) would.
inline void runSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char *message = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    const QString text = message ? QString::fromUtf8(message) : QString();
    // The text is copied first because SQLite owns the message; freeing a null one does nothing.
    sqlite3_free(message);
    sqlite3_close(db);
    // Checked after closing, so a failed statement does not leave the connection open.
    ASSERT_EQ(result, SQLITE_OK) << text.toStdString();
}

inline std::unique_ptr<ObjectContext> openStore(const QString &path,
                                                std::shared_ptr<const ObjectModel> model = TestModel::current())
{
    auto opened = ObjectContext::open(path, std::move(model));
    if (!opened) {
        ADD_FAILURE() << "open failed: " << opened.error().message().toStdString();
        // Callers must test for null, since ADD_FAILURE does not stop them.
        return nullptr;
    }
    return std::move(opened).value();
}

inline std::optional<StoreError> openError(const QString &path,
                                           std::shared_ptr<const ObjectModel> model = TestModel::current())
{
    const auto opened = ObjectContext::open(path, std::move(model));
    if (!opened)
        return opened.error();
    // Empty means the open succeeded.
    return std::nullopt;
}

} // namespace StoreTestSupport
