#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks where to save a sociogram's picture. A window's chooser is a save dialog for PNG files; a test
// hands the page one of its own, which answers without showing anything. Main thread only.
class SociogramSaveChooser
{
public:
    virtual ~SociogramSaveChooser() = default;

    // The file the user confirmed (the dialog has asked about replacing an existing one); none when the
    // user cancelled.
    virtual std::optional<QString> chooseFile(QWidget *window, const QString &suggestedName) = 0;
};

// The save dialog for PNG files, window-modal on the window it is given.
class SociogramSaveDialogChooser final : public SociogramSaveChooser
{
public:
    std::optional<QString> chooseFile(QWidget *window, const QString &suggestedName) override;
};
