#pragma once

#include "Reports/Reporter.h"

#include <vector>

class Charakter;
class ReportPictureSource;
class Sociogram;

// The report on characters: per character a header row (picture, name, actor, counts) and the sections
// the filters switch on (description, arc beats, media, sociograms, attributes, cards, facts, scenes),
// with one row counter through the whole page. Lives for one report() call. Main thread only.
class CharacterReporter final : public Reporter
{
public:
    // `pictures` draws the card and sociogram pictures; without it cards show "?" and sociograms an
    // empty cell. It, the characters and the other pointers outlive the reporter.
    CharacterReporter(QObject *view, std::vector<Charakter *> characters, std::optional<FilterObject> filters,
                      const AssetLocator *packageManager, const ReportController *controller, bool dark,
                      ReportPictureSource *pictures);

    const std::vector<Charakter *> &characters() const { return m_characters; }
    void setCharacters(std::vector<Charakter *> characters) { m_characters = std::move(characters); }

    // None for an empty character list.
    std::optional<QString> report() override;

    // The picture element of the sociogram: the asset its hugeThumbnail names while that file exists,
    // else a freshly drawn one; empty when none can be had.
    QString sociogramImg(Sociogram &sociogram);

private:
    QString header(const Charakter &charakter, int counter) const;
    QString sections(Charakter &charakter, int &counter);
    QString headingOrHeadless(const std::optional<QString> &heading) const;
    bool book() const;

    std::vector<Charakter *> m_characters;
    ReportPictureSource *m_pictures;
};
