#pragma once

#include <QString>

#include <optional>

// What the reports read of the open package: where its asset files are.
class ReportAssets
{
public:
    virtual ~ReportAssets() = default;

    // The local path of the asset of that name (whether the file exists or not); none for a name that
    // is not a bare file name, or when the package has no place for it.
    virtual std::optional<QString> assetsUrl(const QString &file) const = 0;
};

// What the reports read of a media object: its asset file, its identity and how its picture is framed
// in the square thumbnail.
struct MediaPicture
{
    std::optional<QString> path; // the asset's file name
    std::optional<QString> uniqueId;
    float x = 0;
    float y = 0;
};
