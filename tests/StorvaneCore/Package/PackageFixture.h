#pragma once

#include "PackageTestSupport.h"
#include "support/QtPrinters.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UndoManager.h"
#include "Package/PackageManager.h"
#include "Package/PackageRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Packages in a temporary folder, opened with the text store, recording editor services and faulty
// file operations. Every package manager left open by a test is closed afterwards.
class PackageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        files = std::make_shared<PackageTestSupport::FaultyFileOperations>();
        serviceLog = std::make_shared<PackageTestSupport::ServiceLog>();
        PackageEnvironment::setCurrent(PackageTestSupport::testEnvironment(files, serviceLog));
        dispatcher = std::make_shared<PackageTestSupport::FakeDispatcher>(serviceLog);
    }

    void TearDown() override
    {
        while (!PackageRegistry::shared().instances().empty()) {
            auto instance = PackageRegistry::shared().instances().front();
            while (instance->count() > 0)
                (void)instance->close();
        }
        PackageEnvironment::setCurrent({});
    }

    QString path(const QString &relative) const { return m_folder.path() + u'/' + relative; }

    static QByteArray metadataWith(const ArchiveMap &entries) { return KeyedArchive::encode(entries); }

    // "<folder>/<name>.storvane" with the objects, metadata "k" = version and the assets given.
    QString makePackage(const QString &name, const QStringList &objects, qint64 version,
                        const QList<std::pair<QString, QByteArray>> &assets = {})
    {
        const QString package = path(name + QStringLiteral(".storvane"));
        PackageTestSupport::writePackage(package, objects, metadataWith({{QStringLiteral("k"), version}}), assets);
        return package;
    }

    std::shared_ptr<PackageManager> openPackage(const QString &package)
    {
        auto manager = PackageManager::instanceFor(package, &undoManager, dispatcher);
        const auto opened = manager->open(QStringLiteral("Screenplay"));
        EXPECT_TRUE(opened.ok()) << opened.error().description().toStdString();
        return manager;
    }

    static PackageTestSupport::TextStore &store(const std::shared_ptr<PackageManager> &manager)
    {
        return PackageTestSupport::textStore(manager->database());
    }

    // The names directly inside a folder, sorted; hidden ones included.
    static QStringList entriesOf(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    static QByteArray contentOf(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }

    std::shared_ptr<PackageTestSupport::FaultyFileOperations> files;
    std::shared_ptr<PackageTestSupport::ServiceLog> serviceLog;
    std::shared_ptr<PackageTestSupport::FakeDispatcher> dispatcher;
    UndoManager undoManager;

private:
    QTemporaryDir m_folder;
};

inline std::ostream &operator<<(std::ostream &out, const PackageError &error)
{
    return out << error.description().toStdString();
}
