#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The panels of the gallery: the open panel that picks one picture and the save panel that names a PNG
// file. Both are window-modal on the gallery's window and never block; `done` runs once on the main
// thread with the chosen file, or none when the user cancelled. Tests answer through a panel of their own.
class MediaPanels
{
public:
    using Done = std::function<void(std::optional<QString> file)>;

    virtual ~MediaPanels() = default;

    virtual void chooseImage(QWidget *window, Done done) = 0;
    virtual void chooseSaveFile(QWidget *window, Done done) = 0;

    // The application's file dialogs.
    static MediaPanels &standard();
};
