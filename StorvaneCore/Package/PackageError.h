#pragma once

#include "Foundation/Result.h"

#include <QString>

#include <optional>

// The failures of the package operations. Every operation that can fail answers a PackageResult
// instead of throwing: the caller decides how to show the message, the core never does.
//
// The first seven kinds are the package manager's own failures and keep their codes 0 to 6, under which
// the application reports them. The others stand for failures of the file system, of a template name
// and of the package lock.
enum class PackageManagerError {
    corruptedDatabase = 0,
    openingDatabaseTwice = 1,
    saveWorkingDatabaseFailed = 2,
    copyWorkingDatabaseToPackageFailed = 3,
    moveAssetsToPackageFailed = 4,
    writeMetadataToPackageFailed = 5,
    movingTemporaryPackageToPackage = 6,
};

// A failure has two texts. The message is what a writer reads: which document, what happened to it and
// what to do. The cause is what a developer reads in the log: system error texts, the store's own words,
// the paths of working copies. A failure of a file step or of the store starts with only a cause; the
// package operation that knows the document words it (worded()), and the cause is logged there.
class PackageError
{
public:
    enum class Domain {
        packageManager, // one of PackageManagerError
        file,           // a file operation failed; code() is the errno value when there is one
        templateNotFound, // no template bears the chosen name; code() is -4
        packageLocked,    // another running program holds the package
    };

    // What the writer can do about it.
    enum class Kind {
        unknown,          // nothing better to say than to try again
        diskFull,         // free some space
        damaged,          // the document's own files are broken or not ours: use a backup
        newerVersion,     // open it with the newer version that wrote it
        missing,          // the document, or the folder it goes into, is not there
        moved,            // the open document was moved, renamed or deleted: use Save As
        lockedElsewhere,  // close it in the program that has it open
        notPermitted,     // no permission, or a read-only place: save somewhere else
        lockFileInTheWay, // something that is no lock file lies where the lock goes: remove it
        exists,           // a save that must not replace found something of that name
    };

    // What the writer asked for when it failed. A picture is added in the window of its document, so its
    // failure need not name the document.
    enum class Operation { open, save, addPicture };

    static PackageError packageManager(PackageManagerError error, const QString &message);
    // A failure with a message that the application can show as it is.
    static PackageError file(const QString &message, int errorNumber = 0, std::optional<Kind> kind = std::nullopt);
    // A failure known only by its technical cause; its kind follows from the errno value when not given.
    static PackageError technical(const QString &cause, int errorNumber, std::optional<Kind> kind = std::nullopt);
    static PackageError templateNotFound(const QString &templateName);
    static PackageError packageLocked(const QString &message);

    static Kind kindOfErrorNumber(int errorNumber);

    Domain domain() const { return m_domain; }
    std::optional<PackageManagerError> packageManagerError() const;
    // PackageManagerError's code, the errno value of a file failure (0 when unknown), or -4.
    int code() const { return m_code; }
    Kind kind() const { return m_kind; }
    // Complete sentences that the application can show as they are; for a failure not worded yet, its
    // cause.
    const QString &message() const { return m_message; }
    // The technical text behind the message, for the log; empty when the message says it all.
    const QString &cause() const { return m_cause; }
    bool isWorded() const { return m_worded; }

    // The failure as the writer of the document named `documentName` reads it (one or two sentences
    // that name the document and say what to do). A failure already worded stays as it is.
    PackageError worded(Operation operation, const QString &documentName) const;
    // The same failure with another kind (the cause and message kept).
    PackageError withKind(Kind kind) const;

    // The same failure reported as another package-manager error (a save case that reports every failure
    // of its steps under its own code keeps the message that says what went wrong).
    PackageError reportedAs(PackageManagerError error) const;

    // For logs and test output: "<domain> <code>: <message>" and " (<cause>)" when there is one.
    QString description() const;

    bool operator==(const PackageError &other) const = default;

private:
    PackageError(Domain domain, int code, Kind kind, const QString &message, const QString &cause, bool worded);

    Domain m_domain;
    int m_code;
    Kind m_kind;
    QString m_message;
    QString m_cause;
    bool m_worded;
};

// A value, or the failure of the package operation that kept it from being made.
template <class T>
using PackageResult = Result<T, PackageError>;

using PackageStatus = Result<void, PackageError>;
