#pragma once

#include "Foundation/Result.h"

#include <QString>

#include <optional>

// The failures of the package operations. Every operation that can fail answers a PackageResult
// instead of throwing: the caller decides how to show the message, the core never does.
//
// The first seven kinds are the package manager's own failures and keep their codes 0 to 6, under which
// the application reports them. The others stand for failures of the file system, of a template name
// and of the package lock, which reach the caller with the message of their cause.
enum class PackageManagerError {
    corruptedDatabase = 0,
    openingDatabaseTwice = 1,
    saveWorkingDatabaseFailed = 2,
    copyWorkingDatabaseToPackageFailed = 3,
    moveAssetsToPackageFailed = 4,
    writeMetadataToPackageFailed = 5,
    movingTemporaryPackageToPackage = 6,
};

class PackageError
{
public:
    enum class Domain {
        packageManager, // one of PackageManagerError
        file,           // a file operation failed; code() is the errno value when there is one
        templateNotFound, // no template bears the chosen name; code() is -4
        packageLocked,    // another running program holds the package
    };

    static PackageError packageManager(PackageManagerError error, const QString &message);
    static PackageError file(const QString &message, int errorNumber = 0);
    static PackageError templateNotFound(const QString &templateName);
    static PackageError packageLocked(const QString &message);

    Domain domain() const { return m_domain; }
    std::optional<PackageManagerError> packageManagerError() const;
    // PackageManagerError's code, the errno value of a file failure (0 when unknown), or -4.
    int code() const { return m_code; }
    // A complete sentence that the application can show as it is.
    const QString &message() const { return m_message; }

    // The same failure reported as another package-manager error (a save case that reports every failure
    // of its steps under its own code keeps the message that says what went wrong).
    PackageError reportedAs(PackageManagerError error) const;

    // For logs and test output: "<domain> <code>: <message>".
    QString description() const;

    bool operator==(const PackageError &other) const = default;

private:
    PackageError(Domain domain, int code, const QString &message);

    Domain m_domain;
    int m_code;
    QString m_message;
};

// A value, or the failure of the package operation that kept it from being made.
template <class T>
using PackageResult = Result<T, PackageError>;

using PackageStatus = Result<void, PackageError>;
