/*
 * Builds the errors of the package code and turns them into sentences for the writer. An error
 * carries a domain and code for callers, a kind that says what can be done about it, a message, a
 * cause for the log, and a flag for whether the message is fit to show. Errors from technical()
 * start unworded; worded() later picks their sentence by operation and kind and keeps the cause.
 * The other factories take or make a finished sentence, which worded() leaves alone.
 */
#include "Package/PackageError.h"

#include <cerrno>

namespace {

// The sentence of a failure of `operation` on the document “name”, by what the writer can do about it.
QString wording(PackageError::Operation operation, PackageError::Kind kind, const QString &name)
{
    using Kind = PackageError::Kind;
    // Pictures are settled first, since their sentences name no document. Kinds without a case
    // here, such as damaged or exists, get the general sentence.
    if (operation == PackageError::Operation::addPicture) {
        switch (kind) {
        case Kind::diskFull:
            return QStringLiteral("The picture could not be added because the disk is full. Free some space on the "
                                  "disk, then add it again.");
        case Kind::missing:
            return QStringLiteral("The picture could not be added because its file no longer exists.");
        case Kind::notPermitted:
            return QStringLiteral("The picture could not be added because Storvane is not allowed to read it. "
                                  "Check its permissions in the file manager, then add it again.");
        default:
            return QStringLiteral("The picture could not be added. Try again; if it fails again, Storvane's log "
                                  "file says why.");
        }
    }
    // From here on, an operation other than open is worded as saving. Kinds with a single
    // sentence, such as newerVersion and moved, do not look at this flag.
    const bool opening = operation == PackageError::Operation::open;
    switch (kind) {
    case Kind::diskFull:
        return opening ? QStringLiteral("The document “%1” could not be opened because the disk is full. Free some "
                                        "space on the disk, then open it again.")
                                  .arg(name)
                       : QStringLiteral("The document “%1” could not be saved because the disk is full. Your changes "
                                        "are still open: free some space on the disk, then save again.")
                                  .arg(name);
    case Kind::damaged:
        return opening ? QStringLiteral("The document “%1” is damaged and cannot be opened. If you have a backup copy "
                                        "of it, open that instead.")
                                  .arg(name)
                       : QStringLiteral("The document “%1” could not be saved because the open copy of it is "
                                        "damaged. Copy what you need into a new document and save that.")
                                  .arg(name);
    case Kind::newerVersion:
        return QStringLiteral("The document “%1” was saved by a newer version of Storvane. Open it with that "
                              "version.")
            .arg(name);
    case Kind::missing:
        return opening ? QStringLiteral("The document “%1” does not exist.").arg(name)
                       : QStringLiteral("The document “%1” could not be saved because the folder it goes into no "
                                        "longer exists. Use Save As to choose another place.")
                                  .arg(name);
    case Kind::moved:
        return QStringLiteral("The document “%1” could not be saved because it was moved, renamed or deleted while "
                              "it was open. Use Save As to save it somewhere else.")
            .arg(name);
    case Kind::notPermitted:
        return opening ? QStringLiteral("The document “%1” could not be opened because you are not allowed to read "
                                        "it. Check its permissions in the file manager, then open it again.")
                                  .arg(name)
                       : QStringLiteral("The document “%1” could not be saved because it or its folder is read-only. "
                                        "Use Save As to save it somewhere else.")
                                  .arg(name);
    case Kind::exists:
        return QStringLiteral("The document “%1” could not be saved because something of that name is already "
                              "there. Choose another name.")
            .arg(name);
    case Kind::lockedElsewhere:
        return QStringLiteral("The document “%1” is in use by another program. Close it there first.").arg(name);
    case Kind::lockFileInTheWay: // worded where the lock file's path is known
    case Kind::unknown:
        break;
    }
    // Reached by the kinds that break out of the switch. Nothing more exact is known here, so the
    // text names no reason.
    return opening ? QStringLiteral("The document “%1” could not be opened. Try again; if it fails again, "
                                    "Storvane's log file says why.")
                              .arg(name)
                   : QStringLiteral("The document “%1” could not be saved. Your changes are still open: try again, "
                                    "or use Save As to save them somewhere else.")
                              .arg(name);
}

} // namespace

PackageError::PackageError(Domain domain, int code, Kind kind, const QString &message, const QString &cause,
                           bool worded)
    : m_domain(domain)
    , m_code(code)
    , m_kind(kind)
    , m_message(message)
    , m_cause(cause)
    , m_worded(worded)
{
}

// Only corruptedDatabase says enough to choose a kind; other codes become unknown. The code is
// kept as an int so that packageManagerError() can turn it back.
PackageError PackageError::packageManager(PackageManagerError error, const QString &message)
{
    const Kind kind = error == PackageManagerError::corruptedDatabase ? Kind::damaged : Kind::unknown;
    return PackageError(Domain::packageManager, int(error), kind, message, QString(), true);
}

// For messages that can be shown as they stand. The kind follows from the error number unless the
// caller gives one: EINVAL, for example, has no case in kindOfErrorNumber and gives unknown.
PackageError PackageError::file(const QString &message, int errorNumber, std::optional<Kind> kind)
{
    return PackageError(Domain::file, errorNumber, kind.value_or(kindOfErrorNumber(errorNumber)), message, QString(),
                        true);
}

// The same text serves as message and cause, and the error is marked unworded. worded() later
// replaces the message, and the text lives on as the cause for the log.
PackageError PackageError::technical(const QString &cause, int errorNumber, std::optional<Kind> kind)
{
    return PackageError(Domain::file, errorNumber, kind.value_or(kindOfErrorNumber(errorNumber)), cause, cause, false);
}

PackageError PackageError::templateNotFound(const QString &templateName)
{
    // A missing name gets its own sentence, as the other one would show empty quotation marks.
    // Domain, code and kind are the same either way, so callers cannot tell the two apart except
    // by the message.
    if (templateName.isEmpty())
        return PackageError(Domain::templateNotFound, -4, Kind::unknown,
                            QStringLiteral("The document does not say which template it uses."), QString(), true);
    return PackageError(Domain::templateNotFound, -4, Kind::unknown,
                        QStringLiteral("The document uses the template “%1”, which this version of Storvane "
                                       "does not have.")
                            .arg(templateName),
                        QString(), true);
}

PackageError PackageError::packageLocked(const QString &message)
{
    return PackageError(Domain::packageLocked, 0, Kind::lockedElsewhere, message, QString(), true);
}

// Groups error numbers by what the writer can do, not by their exact meaning. A number without a
// case, 0 included, gives unknown and so the general sentence.
PackageError::Kind PackageError::kindOfErrorNumber(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    // An exhausted quota is treated as a full disk, because freeing space helps in both cases.
    case EDQUOT:
        return Kind::diskFull;
    case EACCES:
    case EPERM:
    // A read-only file system counts as a missing permission, so a failed save suggests Save As.
    case EROFS:
        return Kind::notPermitted;
    case ENOENT:
    case ENOTDIR:
        return Kind::missing;
    case EEXIST:
        return Kind::exists;
    default:
        return Kind::unknown;
    }
}

std::optional<PackageManagerError> PackageError::packageManagerError() const
{
    // The domain must be tested first: in the file domain the code is a system error number, and
    // casting it would give a meaningless PackageManagerError.
    if (m_domain != Domain::packageManager)
        return std::nullopt;
    return PackageManagerError(m_code);
}

PackageError PackageError::worded(Operation operation, const QString &documentName) const
{
    // The first wording wins, so an error may pass through several layers that each call this. For
    // example, a technical error with ENOSPC has the kind diskFull, and wording it for addPicture
    // gives the sentence about the full disk; a later call for save returns that same sentence.
    if (m_worded)
        return *this;
    return PackageError(m_domain, m_code, m_kind, wording(operation, m_kind, documentName), m_cause, true);
}

// Changes the kind alone. A message that is already worded keeps its sentence, so a new kind
// affects the text only when it is set before worded() is called.
PackageError PackageError::withKind(Kind kind) const
{
    return PackageError(m_domain, m_code, kind, m_message, m_cause, m_worded);
}

// Replaces domain and code, so a system error number held as the code is lost, while kind, message
// and cause stay. Unlike packageManager(), it does not derive the kind: reporting as
// corruptedDatabase does not make the error damaged.
PackageError PackageError::reportedAs(PackageManagerError error) const
{
    return PackageError(Domain::packageManager, int(error), m_kind, m_message, m_cause, m_worded);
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
    // The message goes in last, so a "%1" inside it is not taken for a place to fill. A file error
    // with code 2 reads "file 2: " and then the message.
    QString text = QStringLiteral("%1 %2: %3").arg(QLatin1String(domain)).arg(m_code).arg(m_message);
    // An unworded technical error has the same text in both fields, and this keeps it from
    // appearing twice. Once worded, the two differ and the cause follows in brackets.
    if (!m_cause.isEmpty() && m_cause != m_message)
        text += QStringLiteral(" (%1)").arg(m_cause);
    return text;
}
