#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLocale>

#include <functional>

class UserDefaults;

// The start window's one line that tells the user, before anything is sent, what the application will
// tell the maker and that news may be offered, with a link to the switch in Preferences.
class MakerNote final : public QLabel
{
    Q_OBJECT

public:
    MakerNote(std::function<void()> openPreferences, const QLocale &locale = QLocale(), QWidget *parent = nullptr);
    // Clicks the link, as the user would.
    void activateLink();
    // Rich text draws links in its own blue unless told; a dark background needs a lighter one.
    void setLinkColor(const QColor &color);

private:
    void render();

    std::function<void()> m_openPreferences;
    QString m_note;
    QString m_link;
    QColor m_linkColor;
};

// "Contact the maker" in Preferences: on by default, stored at once in "MakerServicesAllowed".
class MakerSwitch final : public QCheckBox
{
    Q_OBJECT

public:
    MakerSwitch(UserDefaults &defaults, const QLocale &locale = QLocale(), QWidget *parent = nullptr);
};
