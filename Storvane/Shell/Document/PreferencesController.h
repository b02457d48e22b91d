#pragma once

#include "Kit/Preferences/PreferenceAnnouncement.h"

#include <QObject>
#include <QPointer>

#include <memory>

class MakerSwitch;
class QLocale;
class QPushButton;
class QWidget;
class SVCheckbox;
class SVPopUpButton;
class SVTextField;
class UserDefaults;

// The preferences window and the first values of the application-wide preferences. Making the controller
// stores the first values of "inches", "keyAutoLayout" and "keyAutosave" where they hold nothing (a stored
// value is never replaced); every control writes its key the moment it changes. The unit, the outline
// image mode and the dark paper are announced 10 ms later on the main queue ("inches", "outlineRelated",
// "darkModeRelated"). The window's Close button and Escape close it. One per application. Main thread
// only.
class PreferencesController final : public QObject
{
    Q_OBJECT

public:
    explicit PreferencesController(UserDefaults &defaults);
    PreferencesController(UserDefaults &defaults, const QLocale &locale);
    ~PreferencesController() override;

    // Shows the window with the controls set from the current defaults.
    void show();
    // Stores "1" under "darkPaper" and announces it; the check box is left as it is.
    void setDarkPaper();
    // Stores the outline image mode (0 neither, 1 text and image, 2 image only) and announces it.
    static void setOutlineImage(UserDefaults &defaults, int mode);
    // The stored outline image mode; 0 when missing or not an integer.
    static int shown(UserDefaults &defaults);
    // The defaults key of the autosave preference; "1" turns autosaving on.
    static QString autosaveDefaultsKey();

    QWidget *window() const;
    QPushButton *closeButton() const { return m_closeButton; }
    SVCheckbox *fastMode() const { return m_fastMode; }
    SVTextField *author() const { return m_author; }
    SVCheckbox *animatePopup() const { return m_animatePopup; }
    SVCheckbox *darkModePaper() const { return m_darkModePaper; }
    SVPopUpButton *outlineImages() const { return m_outlineImages; }
    SVCheckbox *autolayout() const { return m_autolayout; }
    SVCheckbox *autosaveEvery5Minutes() const { return m_autosaveEvery5Minutes; }
    SVPopUpButton *inches() const { return m_inches; }
    // "Contact the maker": whether the maker's services may send anything on their own.
    MakerSwitch *makerSwitch() const { return m_makerSwitch; }

    static constexpr qint64 notificationDelayMs = PreferenceAnnouncement::delayMs;

private:
    void buildWindow(const QLocale &locale);
    void connectControls();

    UserDefaults &m_defaults;
    std::unique_ptr<QWidget> m_window;
    SVCheckbox *m_fastMode = nullptr;
    SVTextField *m_author = nullptr;
    SVCheckbox *m_animatePopup = nullptr;
    SVCheckbox *m_darkModePaper = nullptr;
    SVPopUpButton *m_outlineImages = nullptr;
    SVCheckbox *m_autolayout = nullptr;
    SVCheckbox *m_autosaveEvery5Minutes = nullptr;
    SVPopUpButton *m_inches = nullptr;
    MakerSwitch *m_makerSwitch = nullptr;
    QPushButton *m_closeButton = nullptr;
};
