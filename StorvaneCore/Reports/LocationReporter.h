#pragma once

#include "Reports/Reporter.h"

#include <vector>

class Location;
class ReportPictureSource;

// The report on locations: per location a block (picture, name, kind and film location) and the
// sections the filters switch on (sections listing, details, location arcs, media, cards), with one row
// counter through the whole page. Sub-locations are reported only when listed themselves. Lives for one
// report() call. Main thread only.
class LocationReporter final : public Reporter
{
public:
    // `pictures` draws the card pictures; without it cards show "?".
    LocationReporter(QObject *view, std::vector<Location *> locations, std::optional<FilterObject> filters,
                     const AssetLocator *packageManager, const ReportController *controller, bool dark,
                     ReportPictureSource *pictures);

    const std::vector<Location *> &locations() const { return m_locations; }
    void setLocations(std::vector<Location *> locations) { m_locations = std::move(locations); }

    // None for an empty list.
    std::optional<QString> report() override;

private:
    QString element(Location &location, int &counter);
    bool book() const;

    std::vector<Location *> m_locations;
    ReportPictureSource *m_pictures;
};
