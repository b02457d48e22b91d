#pragma once

#include "Package/FileOperations.h"
#include "Package/PackageDatabase.h"
#include "Package/PackageEditorServices.h"
#include "Package/PackageEnvironment.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Helpers shared by the package tests and the crash-test driver.
namespace PackageTestSupport {

// A tiny store in place of the object store: a list of text objects kept in one file,
//   "TEXT-STORE 1\n" + one object per line + "END <count>\n".
// A file without the header is not a store, one without a matching end line is damaged. An object
// "asset:<name>" names an asset. Writes go through the file operations given, so that faults reach them.
class TextStore final : public PackageDatabase
{
public:
    static PackageResult<std::unique_ptr<PackageDatabase>> open(const QString &path, FileOperations &files);
    static QByteArray encode(const QStringList &objects);
    // The objects of a store file; none when it is missing, not a store or damaged.
    static std::optional<QStringList> read(const QString &path);

    const QStringList &objects() const { return m_objects; }
    void append(const QString &object) { m_objects << object; }
    void removeObject(const QString &object) { m_objects.removeAll(object); }
    // Makes the next save fail, as a context whose save is refused.
    void failNextSave() { m_failNextSave = true; }
    QSet<QString> assetNames() const;

    ObjectContext *objectContext() override { return nullptr; }
    void setTemplate(std::shared_ptr<Template> documentTemplate) override { m_template = std::move(documentTemplate); }
    std::shared_ptr<Template> documentTemplate() const override { return m_template; }
    void setUndoManager(UndoManager *undoManager) override { m_undoManager = undoManager; }
    UndoManager *undoManager() const { return m_undoManager; }
    PackageStatus save() override;
    PackageStatus copyTo(const QString &path) override;

private:
    TextStore(const QString &path, FileOperations &files, QStringList objects);

    QString m_path;
    FileOperations &m_files;
    QStringList m_objects;
    UndoManager *m_undoManager = nullptr;
    std::shared_ptr<Template> m_template;
    bool m_failNextSave = false;
};

TextStore &textStore(PackageDatabase *database);

// Wraps the system's file operations. Every changing operation and every sync is a numbered step;
// a chosen step can fail (without doing anything) or call a hook (the crash driver ends the process
// there). Exchanges can be made to fail as unsupported, to exercise the fallback.
class FaultyFileOperations final : public FileOperations
{
public:
    FaultyFileOperations();

    void reset();
    // Step k (from 1) fails with errorNumber; 0 fails nothing.
    void failAtStep(int step, int errorNumber = EIO);
    // Step k and every step after it fail with errorNumber: a file system that turned read-only or full;
    // 0 fails nothing.
    void failFromStep(int step, int errorNumber);
    // Every step whose description contains the text fails with errorNumber, from now on.
    void failMatching(const QString &text, int errorNumber);
    void setExchangeUnsupported(bool unsupported) { m_exchangeUnsupported = unsupported; }
    // The free space every file system reports from now on; none asks the system again.
    void setAvailableBytes(std::optional<qint64> bytes) { m_availableBytes = bytes; }
    // Called before each step is carried out, with its number and description.
    void setStepHook(std::function<void(int step, const QString &description)> hook) { m_hook = std::move(hook); }

    int steps() const { return m_steps; }
    const QStringList &log() const { return m_log; }
    int failures() const { return m_failures; }

    PackageResult<FileEntryInfo> entryInfo(const QString &path) override;
    PackageResult<QStringList> listDirectory(const QString &path) override;
    PackageResult<QByteArray> readFile(const QString &path, qint64 maximumBytes) override;
    PackageResult<qint64> availableBytes(const QString &path) override;
    PackageStatus makeDirectory(const QString &path) override;
    PackageStatus setPermissions(const QString &path, unsigned permissions) override;
    PackageStatus writeFile(const QString &path, const QByteArray &bytes) override;
    PackageStatus copyFile(const QString &from, const QString &to) override;
    PackageStatus linkFile(const QString &from, const QString &to) override;
    PackageStatus syncFile(const QString &path) override;
    PackageStatus syncDirectory(const QString &path) override;
    PackageStatus rename(const QString &from, const QString &to) override;
    PackageStatus renameNoReplace(const QString &from, const QString &to) override;
    PackageStatus exchange(const QString &first, const QString &second) override;
    PackageStatus removeFile(const QString &path) override;
    PackageStatus removeDirectory(const QString &path) override;
    PackageResult<std::unique_ptr<LockedFile>> lockFile(const QString &path) override;
    PackageStatus writeLockedFile(LockedFile &file, const QByteArray &bytes) override;

private:
    std::optional<PackageError> step(const QString &description);

    std::shared_ptr<FileOperations> m_system = FileOperations::system();
    int m_steps = 0;
    int m_failAt = 0;
    int m_failError = 0;
    int m_failFrom = 0;
    int m_failFromError = 0;
    QString m_failMatching;
    int m_failMatchingError = 0;
    int m_failures = 0;
    bool m_exchangeUnsupported = false;
    std::optional<qint64> m_availableBytes;
    QStringList m_log;
    std::function<void(int, const QString &)> m_hook;
};

// Editor services that record what the package does with them, in order.
struct ServiceLog
{
    QStringList calls;
};

class FakeDispatcher final : public PackageDispatcher
{
public:
    explicit FakeDispatcher(std::shared_ptr<ServiceLog> log) : m_log(std::move(log)) {}
    void mountCoreDataNotifier(ObjectContext *objectContext) override;
    void unmountCoreDataNotifier() override;
    bool mounted = false;

private:
    std::shared_ptr<ServiceLog> m_log;
};

// Environment with the text store, recording editor services and the given file operations.
PackageEnvironment testEnvironment(std::shared_ptr<FileOperations> files, std::shared_ptr<ServiceLog> log);

// Makes a package folder with a text store, metadata and assets (name → content).
void writePackage(const QString &path, const QStringList &objects, const QByteArray &metadata,
                  const QList<std::pair<QString, QByteArray>> &assets = {});

// The content of a package as one comparable text: store objects, metadata entries and asset names
// with contents. "<unreadable: ...>" when the package is not whole.
QString describePackage(const QString &path);
// The same with the store part made by the function given (for other stores than the text store).
QString describePackage(const QString &path, const std::function<std::optional<QString>(const QString &database)> &store);
// The assets part of describePackage: "name=content" of every asset, by name.
QStringList describeAssets(const QString &path);

} // namespace PackageTestSupport
