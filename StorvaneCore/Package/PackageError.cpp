#include "Package/PackageError.h"

PackageError::PackageError(Domain domain, int code, const QString &message)
    : m_domain(domain)
    , m_code(code)
    , m_message(message)
{
}

PackageError PackageError::packageManager(PackageManagerError error, const QString &message)
{
    return PackageError(Domain::packageManager, int(error), message);
}

PackageError PackageError::file(const QString &message, int errorNumber)
{
    return PackageError(Domain::file, errorNumber, message);
}

PackageError PackageError::templateNotFound(const QString &templateName)
{
    if (templateName.isEmpty())
        return PackageError(Domain::templateNotFound, -4,
                            QStringLiteral("The document does not say which template it uses."));
    return PackageError(Domain::templateNotFound, -4,
                        QStringLiteral("The document uses the template “%1”, which this version of Storvane "
                                       "does not have.")
                            .arg(templateName));
}

PackageError PackageError::packageLocked(const QString &message)
{
    return PackageError(Domain::packageLocked, 0, message);
}

std::optional<PackageManagerError> PackageError::packageManagerError() const
{
    if (m_domain != Domain::packageManager)
        return std::nullopt;
    return PackageManagerError(m_code);
}

PackageError PackageError::reportedAs(PackageManagerError error) const
{
    return PackageError(Domain::packageManager, int(error), m_message);
}

QString PackageError::description() const
{
    const char *domain = "";
    switch (m_domain) {
    case Domain::packageManager:
        domain = "PackageManagerError";
        break;
    case Domain::file:
        domain = "file";
        break;
    case Domain::templateNotFound:
        domain = "template";
        break;
    case Domain::packageLocked:
        domain = "locked";
        break;
    }
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(domain)).arg(m_code).arg(m_message);
}
