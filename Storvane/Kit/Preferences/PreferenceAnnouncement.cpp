/*
 * Stores the outline image mode in the user defaults and posts preference notifications with a
 * short delay through the main queue.
 */
#include "Kit/Preferences/PreferenceAnnouncement.h"

#include "Services/Constants.h"

#include "Foundation/MainQueue.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/UserDefaults.h"

namespace PreferenceAnnouncement {
namespace {

const QString outlineImageKey = QStringLiteral("outlineImage");

} // namespace

void announce(const QString &notification)
{
    // The closure holds its own copy of the name, since the caller's string may be gone when the
    // delay ends.
    MainQueue::shared().postAfter(delayMs,
                                  [notification] { NotificationCenter::defaultCenter().post(notification, nullptr); });
}

void setOutlineImage(UserDefaults &defaults, int mode)
{
    // Announced after the store, on a later pass: observers find the new mode.
    announce(outlineRelatedNotification);
    defaults.setInteger(outlineImageKey, mode);
}

int outlineImage(UserDefaults &defaults)
{
    return int(defaults.integer(outlineImageKey).value_or(0));
}

} // namespace PreferenceAnnouncement
