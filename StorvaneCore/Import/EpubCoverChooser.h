#pragma once

#include <QString>

#include <optional>

// How the EPUB export learns whether the book gets a cover, and which picture. The application asks
// the user (an alert with the buttons "with cover" and "without cover", then an open panel for a JPEG or
// PNG file); tests and headless exports pass their own answers.
class EpubCoverChooser
{
public:
    virtual ~EpubCoverChooser() = default;

    // The user wants a cover image (the alert's first button).
    virtual bool wantsCover() = 0;
    // The local path of the picture the user picked; none when the panel was cancelled.
    virtual std::optional<QString> selectCover() = 0;
};
