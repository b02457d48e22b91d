#pragma once

#include <QString>
#include <QtGlobal>

class UserDefaults;

// A changed preference is announced as a notification a little after it is stored, on a later pass of
// the main queue, so that observers read the new value. The preferences window and the panes that
// change a preference themselves (the Write pane's outline pictures) share this.
namespace PreferenceAnnouncement {

inline constexpr qint64 delayMs = 10;

void announce(const QString &notification);

// The outline image mode (0 neither, 1 text and image, 2 image only) under "outlineImage": stored, then
// announced as outlineRelatedNotification.
void setOutlineImage(UserDefaults &defaults, int mode);
// The stored outline image mode; 0 when missing or not an integer.
int outlineImage(UserDefaults &defaults);

} // namespace PreferenceAnnouncement
