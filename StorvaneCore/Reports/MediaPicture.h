#pragma once

#include <QString>

#include <optional>

// What the reports read of a media object: its asset file, its identity and how its picture is framed
// in the square thumbnail.
struct MediaPicture
{
    std::optional<QString> path; // the asset's file name
    std::optional<QString> uniqueId;
    float x = 0;
    float y = 0;
};
