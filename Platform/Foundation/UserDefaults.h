#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The application's preferences, kept in a settings file. Every value keeps its kind: a stored string
// "0", a number 0 and a Boolean false are three different values, and a typed read of a value of another
// kind answers nothing (the value counts as absent). Registered defaults answer when nothing is stored;
// they are never written to the file. Main thread only.
class UserDefaults
{
public:
    enum class Kind { String, Integer, Double, Boolean, Date, Data };

    // The application's defaults, in the settings file of the platform's configuration folder.
    static UserDefaults &standard();

    // Defaults kept in the given file instead (tests, tools).
    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();

    QString filePath() const;

    std::optional<QString> string(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const; // integers read as numbers too
    std::optional<bool> boolean(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;

    bool contains(const QString &key) const; // stored or registered
    std::optional<Kind> kind(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInteger(const QString &key, qint64 value);
    void setNumber(const QString &key, double value);
    void setBoolean(const QString &key, bool value);
    // Keeps the instant, the milliseconds and the offset from UTC. An invalid date, or one outside the
    // years 0-9999, is not stored (a warning is logged).
    void setDate(const QString &key, const QDateTime &value);
    void setData(const QString &key, const QByteArray &value);
    void remove(const QString &key);

    // Values answered for keys that hold nothing; each QVariant's type gives the kind
    // (QString, qint64/int, double, bool, QDateTime, QByteArray). A stored value hides the default even
    // when its kind differs. Registering a key again replaces its default.
    void registerDefaults(const QVariantMap &defaults);

    // Writes pending changes to the file now (they are written on destruction anyway).
    void synchronize();

    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

private:
    class Private;
    std::unique_ptr<Private> d;
};
