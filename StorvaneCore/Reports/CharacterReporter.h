#pragma once

#include "Reports/Reporter.h"

#include <QDeadlineTimer>

#include <memory>
#include <vector>

class Charakter;
class CharacterReportIndex;
class ReportPictureSource;
class Sociogram;

// The report on characters: per character a header row (picture, name, actor, counts) and the sections
// the filters switch on (description, arc beats, media, sociograms, attributes, cards, facts, scenes),
// with one row counter through the whole page. What it asks of every character (scenes, dialogues, cards,
// sociograms) is gathered once per report for the whole revision, so that a report grows linearly with
// the number of characters. Lives for one report() call. Main thread only.
class CharacterReporter final : public Reporter
{
public:
    // `pictures` draws the card and sociogram pictures; without it cards show "?" and sociograms an
    // empty cell. It, the characters and the other pointers outlive the reporter.
    CharacterReporter(QObject *view, std::vector<Charakter *> characters, std::optional<FilterObject> filters,
                      const AssetLocator *packageManager, const ReportController *controller, bool dark,
                      ReportPictureSource *pictures);
    ~CharacterReporter() override;

    const std::vector<Charakter *> &characters() const { return m_characters; }
    void setCharacters(std::vector<Charakter *> characters) { m_characters = std::move(characters); }

    // None for an empty character list.
    std::optional<QString> report() override;

    // The same page in slices, for a window that must keep answering while a long report builds: begin()
    // (false for an empty list), then step() until it answers true, each call adding whole characters
    // until `deadline` has passed (at least one); then page() for either appearance, as often as wanted,
    // since only the stylesheet differs between them. The document must not change between begin() and
    // the last step(): a caller that sees a change starts again with a new reporter.
    bool begin();
    bool step(QDeadlineTimer deadline);
    std::optional<QString> page(bool dark);

    // The picture element of the sociogram: the asset its hugeThumbnail names while that file exists,
    // else a freshly drawn one; empty when none can be had.
    QString sociogramImg(Sociogram &sociogram);

private:
    QString header(const Charakter &charakter, int counter) const;
    QString sections(Charakter &charakter, int &counter);
    QString headingOrHeadless(const std::optional<QString> &heading) const;
    bool book() const;

    // The index of the characters' revision, for a character of that revision; none otherwise.
    const CharacterReportIndex *indexFor(const Charakter &charakter) const;

    std::vector<Charakter *> m_characters;
    ReportPictureSource *m_pictures;
    std::unique_ptr<CharacterReportIndex> m_index; // from begin() to the last step()
    QString m_body;
    size_t m_next = 0; // the next character step() adds
    int m_counter = 0;
    bool m_done = false;
};
