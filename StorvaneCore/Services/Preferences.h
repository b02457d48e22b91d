#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class QLocale;
class UserDefaults;

// The application's preferences as the framework reads them, over the user defaults. The preferences
// window writes on/off choices as the strings "1" and "0" and choices among several as integers; every
// reader here applies the same stored forms and defaults. A value of another form than the reader expects
// counts as absent. Nothing is cached: each call reads the current value. Main thread only.
class Preferences
{
public:
    // Over the application's standard defaults.
    static Preferences standard();

    explicit Preferences(UserDefaults &defaults) : m_defaults(&defaults) {}

    // "darkPaper": whether the script paper turns dark with a dark appearance. None when never chosen.
    std::optional<bool> darkPaper() const;
    // Stores the string "1" or "0" under "darkPaper".
    void setDarkPaper(bool dark);
    // "fast": whether the insertion popup adapts to the current paragraph; on only for "1".
    bool smartInsert() const;
    // "keyAutoLayout": whether sociograms lay themselves out; off only for "0".
    bool doAutolayout() const;
    // "keyAutosave": whether open documents are saved automatically; off only for "0".
    bool doAutosave() const;
    // "inches": the rulers' unit, true for the integer 0 and false for any other integer; without an
    // integer, inches exactly when the locale does not use the metric system.
    bool inches() const;
    bool inches(const QLocale &locale) const;
    // "animatePopup": whether popovers open with animation; on only for "1".
    bool animatePopup() const;
    // "outlineImage" (integer: 0 text only, 1 text and image, 2 image only): what outline rows show.
    bool outlineImageTextAndImage() const;
    bool outlineImageOnlyImage() const;
    // "author": the author put into new documents; the account's full name when unset or empty.
    QString author() const;
    // Stops the platform's text input from turning two typed blanks into a full stop and a blank.
    void getRidOfDoubleSpacesToDot();

private:
    UserDefaults *m_defaults;
};

// The full name of the account running the program, from the system's user database, else its login
// name.
QString fullUserName();

// The full name in a user record's comment field ("Ada Lovelace,Room 1,,"): its first comma-separated
// part, trimmed; the login name when that part is empty.
QString fullUserNameFrom(QStringView comment, const QString &loginName);
