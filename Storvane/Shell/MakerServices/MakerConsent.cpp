/*
 * Keeps consent as two separate user defaults, a switch and a date, and joins them into one answer
 * for contact the user did not ask for.
 */
#include "Shell/MakerServices/MakerConsent.h"

#include "Foundation/UserDefaults.h"

namespace MakerConsent {

bool isAllowed(const UserDefaults &defaults)
{
    // Only the exact text "0" switches it off; any other stored text, such as "false", reads as
    // on.
    return defaults.string(allowedKey).value_or(QStringLiteral("1")) != QLatin1String("0");
}

void setAllowed(UserDefaults &defaults, bool allowed)
{
    defaults.setString(allowedKey, allowed ? QStringLiteral("1") : QStringLiteral("0"));
}

void recordNoteShown(UserDefaults &defaults, const QDateTime &now)
{
    if (!defaults.date(noteShownDateKey))
        defaults.setDate(noteShownDateKey, now);
}

bool mayContactMaker(const UserDefaults &defaults)
{
    return isAllowed(defaults) && defaults.date(noteShownDateKey).has_value();
}

} // namespace MakerConsent
