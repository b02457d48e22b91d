#pragma once

#include <QDateTime>
#include <QString>

class UserDefaults;

// Whether the maker may be contacted without the user pressing a button. Nothing leaves before the user
// could know: the start window shows a note saying what is sent, and only a launch that began after the
// note was shown may send, and only while "Contact the maker" in Preferences is on. A subscription the
// user asks for is not governed by this; the user's own press is the consent.
namespace MakerConsent {

// "1" or "0"; absent reads as on.
inline const QString allowedKey = QStringLiteral("MakerServicesAllowed");
// When the start window first showed the note.
inline const QString noteShownDateKey = QStringLiteral("MakerServicesNoteShownDate");

bool isAllowed(const UserDefaults &defaults);
void setAllowed(UserDefaults &defaults, bool allowed);

// The first showing is the one that counts; later ones leave the date alone.
void recordNoteShown(UserDefaults &defaults, const QDateTime &now);

// True when the switch is on and the note has been shown. Read once at the start of a launch, before the
// start window can show the note, so that the launch in which the note first appears never sends.
bool mayContactMaker(const UserDefaults &defaults);

} // namespace MakerConsent
