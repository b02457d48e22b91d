#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks where to save a sociogram's picture. The shared chooser is a save dialog for PNG files; tests put
// one of their own in its place, which answers without showing anything. Main thread only.
class SociogramSaveChooser
{
public:
    virtual ~SociogramSaveChooser() = default;

    // The file the user confirmed (the dialog has asked about replacing an existing one); none when the
    // user cancelled.
    virtual std::optional<QString> chooseFile(QWidget *window, const QString &suggestedName) = 0;

    static SociogramSaveChooser &shared();
    // Null puts the dialog back. The chooser must outlive its time as the shared one.
    static void setShared(SociogramSaveChooser *chooser);
};
