#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// What a log line is about. The realm documents the caller's intent; it filters nothing: every line is
// written whatever its realm.
enum class DebugRealm {
    important,
    mouse,
    notch,
    namedSelection,
    naturalSize,
    boxes,
    location,
    hash,
    layout,
    textCanvas,
    tree,
    monkey,
    lock,
    templateParser,
    renderer,
    metrics,
    select,
    coreDataChange,
    coreDataChangeDetail,
    undo,
    always,
    destroy,
    duplicating,
    relayout,
    outline,
    never,
    breaker,
    selection,
    spelling,
    revision,
    tearDown,
};

// Realms a developer may switch on while debugging; empty, and not consulted by the log functions.
inline QList<DebugRealm> activeDebug;

// Appends "[date and time]: text" to the current log file; no value writes "nil". Never fails towards the
// caller: a folder or file that cannot be written drops the line. Safe from any thread.
void logw(DebugRealm realm, const std::optional<QString> &value);
void logw(const std::optional<QString> &value);

// A developer's aid: logs "debug: " + the value ("debug: nil" for none).
void debug(const std::optional<QString> &value);

// Prints the value and a line feed on standard output; nothing goes to the log.
void directPrint(const QString &value);

// The log files: "<directory>/<name>-<N>.log", N = 0, 1, 2, ...; file 0 is the one being written. With a
// size limit, the write that brings file 0 to the limit shifts every file up by one and deletes the file
// numbered maxFileCount, so files 1 to maxFileCount - 1 remain and the next write starts a new file 0.
// The shared logger has no limit: its one file grows. Every member is safe from any thread; a line is
// appended whole, and rotation never interleaves with a write.
class Logx
{
public:
    // The shared logger: folder the application's log folder, name "logfile", no size limit.
    static Logx &logger();

    // A logger over the given folder (created, missing parents included, when it does not exist).
    explicit Logx(const QString &directory);
    ~Logx();

    // The size limit of file 0 in units of 1024 bytes; 0 switches rotation off.
    quint64 maxFileSize() const;
    void setMaxFileSize(quint64 kibibytes);
    // The number of the file that rotation deletes; 0 or less switches rotation off.
    int maxFileCount() const;
    void setMaxFileCount(int count);
    // Setting the folder expands a leading "~" and creates the folder with its missing parents; a folder
    // that cannot be created is reported once in the system log ("Couldn't create directory at " + path)
    // and writing then drops its lines. An empty folder writes nothing (never the working directory).
    QString directory() const;
    void setDirectory(const QString &path);
    QString name() const;
    void setName(const QString &name);
    // The path of file 0; empty when there is no folder.
    QString currentPath() const;

    // Appends one line (format as logw), then rotates when file 0 has reached the limit.
    void write(const QString &text);
    // Rotates when file 0 has reached the size limit (and both limits are set).
    void cleanup();
    // Moves file n to n + 1, first moving the files above it up by one.
    void rename(int n);

    Logx(const Logx &) = delete;
    Logx &operator=(const Logx &) = delete;

private:
    Logx();
    class Private;
    std::unique_ptr<Private> d;
};
