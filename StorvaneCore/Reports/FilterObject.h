#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>
#include <span>

// The options of an analysis report. Every case's raw value is its own name, letter for letter: the
// names are the member names of the stored JSON form, so a case is never renamed. Declaration order is
// fixed (allFilterNames() yields it).
enum class FilterNames {
    newPageAfterEachElement,
    showCharacterPictures,
    footnote,
    bigName,
    showWebLinks,
    showScenes,
    details,
    onlyChapters,
    locationArcs,
    maxDetails,
    alsoSections,
    showSummary,
    sociograms,
    showAttributes,
    showMedia,
    showCards,
    facts,
    chDescription,
    showGray,
    arcBeats,
    fontSize,
    paperSize,
    onlyLastRevision,
    showOnlyDifferences,
};

QString rawValue(FilterNames name);
// The case whose name equals rawValue exactly (case-sensitive); none for any other string.
std::optional<FilterNames> filterNamesFromRawValue(QStringView rawValue);
std::span<const FilterNames> allFilterNames();

// One report's options, as the filter panel of its group set them: check boxes as Booleans, the font
// size as the index of the chosen size. A reading answers its default (false, 0) when the option is
// missing or holds a value of another type, so an option stored in an unexpected form counts as off.
class FilterObject
{
public:
    using Names = QMap<FilterNames, QVariant>;

    FilterObject() = default;
    explicit FilterObject(Names names) : m_names(std::move(names)) {}

    // The JSON form: one object, member names the cases' raw values, values as stored (true/false,
    // numbers, strings), pretty-printed. None when a value has no JSON form (only Booleans, integers,
    // finite numbers and strings have one).
    std::optional<QByteArray> serialize() const;
    // The options of a JSON form written by serialize(). Members that name no case, and values that
    // are not a Boolean, a number or a string, are left out; a number that is whole reads as an
    // integer. Anything that is not a JSON object gives no options at all, so every reading answers
    // its default.
    static FilterObject fromJson(const QByteArray &json);

    const Names &names() const { return m_names; }
    void setNames(Names names) { m_names = std::move(names); }

    bool showNewPageAfterEachChar() const { return flag(FilterNames::newPageAfterEachElement); }
    bool showCharacterPicture() const { return flag(FilterNames::showCharacterPictures); }
    bool showGray() const { return flag(FilterNames::showGray); }
    bool showSummary() const { return flag(FilterNames::showSummary); }
    bool showSociograms() const { return flag(FilterNames::sociograms); }
    bool showAttributes() const { return flag(FilterNames::showAttributes); }
    bool showWebLinks() const { return flag(FilterNames::showWebLinks); }
    bool showScenes() const { return flag(FilterNames::showScenes); }
    bool showImages() const { return flag(FilterNames::showMedia); }
    bool showCards() const { return flag(FilterNames::showCards); }
    bool showFacts() const { return flag(FilterNames::facts); }
    bool showDescription() const { return flag(FilterNames::chDescription); }
    bool showDetails() const { return flag(FilterNames::details); }
    bool showArcBeats() const { return flag(FilterNames::arcBeats); }
    bool showFootnote() const { return flag(FilterNames::footnote); }
    bool onlyLastRevision() const { return flag(FilterNames::onlyLastRevision); }
    bool showOnlyDifferences() const { return flag(FilterNames::showOnlyDifferences); }
    bool showOnlyChapters() const { return flag(FilterNames::onlyChapters); }
    bool showAlsoSections() const { return flag(FilterNames::alsoSections); }
    bool showMaxDetails() const { return flag(FilterNames::maxDetails); }
    bool showLocationArcs() const { return flag(FilterNames::locationArcs); }
    // The index of the font size (0, 1 or 2 as the panels store it); 0 unless an integer is stored.
    int fontSize() const;

private:
    bool flag(FilterNames name) const;

    Names m_names;
};
