/*
 * Turns stored user defaults into typed answers, each getter supplying its own result for a value
 * that is absent or of another form. Getters look the value up through the defaults object at each
 * call, so a change shows at the next call. The author falls back from the stored name to the
 * account's full name, then to the login name.
 */
#include "Services/Preferences.h"

#include "Foundation/UserDefaults.h"

#include <QLocale>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

const QString keyDarkPaper = QStringLiteral("darkPaper");
const QString keySmartInsert = QStringLiteral("fast");
const QString keyAutoLayout = QStringLiteral("keyAutoLayout");
const QString keyAutoSave = QStringLiteral("keyAutosave");
const QString keyInches = QStringLiteral("inches");
const QString keyAnimatePopup = QStringLiteral("animatePopup");
const QString keyOutlineImage = QStringLiteral("outlineImage");
const QString keyAuthor = QStringLiteral("author");
const QString keyPeriodSubstitution = QStringLiteral("NSAutomaticPeriodSubstitutionEnabled");

// The stored text for a choice made. Comparing with this constant makes an unset choice off, while
// comparing unequal with the next one makes it on.
const QString on = QStringLiteral("1");
const QString off = QStringLiteral("0");

} // namespace

Preferences Preferences::standard()
{
    return Preferences(UserDefaults::standard());
}

std::optional<bool> Preferences::darkPaper() const
{
    const auto value = m_defaults->string(keyDarkPaper);
    if (!value)
        return std::nullopt;
    // Any stored string but "1" gives false here, not none.
    return *value == on;
}

void Preferences::setDarkPaper(bool dark)
{
    m_defaults->setString(keyDarkPaper, dark ? on : off);
}

bool Preferences::smartInsert() const
{
    return m_defaults->string(keySmartInsert) == on;
}

bool Preferences::doAutolayout() const
{
    // An empty optional differs from every string, so an unset value gives true.
    return m_defaults->string(keyAutoLayout) != off;
}

bool Preferences::doAutosave() const
{
    return m_defaults->string(keyAutoSave) != off;
}

bool Preferences::inches() const
{
    return inches(QLocale());
}

bool Preferences::inches(const QLocale &locale) const
{
    // Tests that an integer is present, not its value: a stored 0 is a choice and means inches.
    if (const auto unit = m_defaults->integer(keyInches))
        return *unit == 0;
    return locale.measurementSystem() != QLocale::MetricSystem;
}

bool Preferences::animatePopup() const
{
    return m_defaults->string(keyAnimatePopup) == on;
}

bool Preferences::outlineImageTextAndImage() const
{
    // Unset or 0 makes both this and the next getter false.
    return m_defaults->integer(keyOutlineImage) == 1;
}

bool Preferences::outlineImageOnlyImage() const
{
    return m_defaults->integer(keyOutlineImage) == 2;
}

QString Preferences::author() const
{
    const auto name = m_defaults->string(keyAuthor);
    if (name && !name->isEmpty())
        return *name;
    return fullUserName();
}

void Preferences::getRidOfDoubleSpacesToDot()
{
    m_defaults->setBoolean(keyPeriodSubstitution, false);
}

QString fullUserNameFrom(QStringView comment, const QString &loginName)
{
    const qsizetype comma = comment.indexOf(u',');
    const QString name = (comma < 0 ? comment : comment.first(comma)).trimmed().toString();
    return name.isEmpty() ? loginName : name;
}

QString fullUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(std::size_t(size), '\0');
    passwd record{};
    passwd *found = nullptr;
    // A user without a record yields 0 with a null `found`, so both are tested.
    if (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found) {
        const QString login = QString::fromLocal8Bit(found->pw_name ? found->pw_name : "");
        // The record's strings point into `buffer`, so they are copied into QStrings before it
        // goes.
        return fullUserNameFrom(QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : ""), login);
    }
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
}
