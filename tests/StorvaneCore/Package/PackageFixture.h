#pragma once

#include "PackageTestSupport.h"
#include "support/Files.h"
#include "support/QtPrinters.h"

#include "Foundation/KeyedArchive.h"
#include "Foundation/UndoManager.h"
#include "Package/PackageManager.h"
#include "Package/PackageRegistry.h"
#include "Package/PackageSaver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Packages in a temporary folder, opened with the text store, recording editor services and faulty
// file operations. Every package manager left open by a test is closed afterwards.
class PackageFixture : public ::testing::Test
{
public:
    // A package at `package` with the objects, metadata "k" = version and the assets given.
    static void makePackageAt(const QString &package, const QStringList &objects, qint64 version,
                              const QList<std::pair<QString, QByteArray>> &assets = {})
    {
        PackageTestSupport::writePackage(package, objects, metadataWith({{QStringLiteral("k"), version}}), assets);
    }

    // The hidden siblings a save may leave beside a package.
    static QStringList leftoversBeside(const QString &package)
    {
        QStringList found;
        for (const QString &sibling : {PackageSaver::stagingUrl(package), PackageSaver::oldStateUrl(package)})
            if (QFileInfo::exists(sibling))
                found << sibling;
        return found;
    }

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
        makePackageAt(package, objects, version, assets);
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
