/*
 * Fills the shared filter panel with one element kind's boxes and carries their state to and from
 * filter values. The constructor appends the kind's options to m_options, the table that option(),
 * filters() and restore() walk. Restoring goes through setters that do not emit clicked or
 * activated, so it never calls whenUpdated.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeElementFilterViewController.h"

#include "Services/Localization.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonObject>
#include <QRadioButton>

namespace {

// Every shared control.
constexpr AnalyzeGenericFilterViewController::Controls elementControls{
    .fontSize = true,
    .newPageAfterEachElement = true,
    .showMedia = true,
    .footnote = true,
    .characterPicture = true,
    .paper = true,
    .showCards = true,
    .showGray = true,
    .scenes = true,
    .sceneDetails = true,
};

// The configuration holds a whole number as its text size; without one the panel keeps its size.
bool holdsWholeFontSize(const QJsonObject &json)
{
    // toInt() gives 0 for a number that is not whole, so 1.5 compares with 0 and fails, while 0, 1
    // and 2 pass. A whole number out of range, such as 7, passes too; restoreFontSize() then
    // selects the middle size.
    const QJsonValue size = json.value(rawValue(FilterNames::fontSize));
    return size.isDouble() && size.toDouble() == double(size.toInt());
}

} // namespace

AnalyzeElementFilterViewController::AnalyzeElementFilterViewController(const Kind &kind, QWidget *parent)
    : AnalyzeGenericFilterViewController(elementControls, parent)
{
    setObjectName(kind.name);
    for (const Option &option : kind.options)
        m_options.emplace_back(option.name, addCheckBox(tr(option.title)));
    characterPicture()->setChecked(true);
    scenes()->setChecked(true);
    // The base disabled the details because its scenes box starts off. Turning the box on with
    // setChecked does not run updated(), so they are enabled here by hand.
    for (QRadioButton *detail : {onlyChapters(), alsoSections(), maxDetails()})
        detail->setEnabled(true);
}

QCheckBox *AnalyzeElementFilterViewController::option(FilterNames name) const
{
    for (const auto &[optionName, box] : m_options)
        if (optionName == name)
            return box;
    return nullptr;
}

// Controls are hidden here but never shown, so a panel that changes from screenplay to book relies
// on its caller to show them first. Hidden details keep their checked state, and filters() still
// reports it.
void AnalyzeElementFilterViewController::adaptTo(bool bookBased)
{
    if (bookBased) {
        scenes()->setText(loc(LocalizedString::SECTION));
        return;
    }
    onlyChapters()->setVisible(false);
    maxDetails()->setVisible(false);
    alsoSections()->setVisible(false);
}

FilterObject AnalyzeElementFilterViewController::filters() const
{
    FilterObject::Names names = sharedFilterValues();
    for (const auto &[name, box] : m_options)
        names.insert(name, box->isChecked());
    return FilterObject(std::move(names));
}

void AnalyzeElementFilterViewController::restore(const QByteArray &configuration)
{
    const std::optional<QJsonObject> stored = configurationObject(configuration);
    if (!stored)
        return;
    const QJsonObject &object = *stored;
    // A key missing from the object turns its box off, even pictures and scenes, which the
    // constructor turned on.
    const std::pair<QAbstractButton *, FilterNames> shared[] = {
        {newPageAfterEachElement(), FilterNames::newPageAfterEachElement},
        {showMedia(), FilterNames::showMedia},
        {showCards(), FilterNames::showCards},
        {scenes(), FilterNames::showScenes},
        {characterPicture(), FilterNames::showCharacterPictures},
        {footnote(), FilterNames::footnote},
        {showGray(), FilterNames::showGray},
    };
    for (const auto &[box, name] : shared)
        restoreControl(box, object, name);
    for (const auto &[name, box] : m_options)
        restoreControl(box, object, name);
    // Without this test restoreFontSize() would replace the current size with the middle one.
    if (holdsWholeFontSize(object))
        restoreFontSize(object);
    restoreSceneDetails(object);
}

void AnalyzeElementFilterViewController::restoreSceneDetails(const QJsonObject &json)
{
    QRadioButton *const details[] = {onlyChapters(), alsoSections(), maxDetails()};
    // The three details are one exclusive group, which would refuse a stored "off": the group is opened
    // while they are set, and afterwards exactly one of them is on again.
    QButtonGroup *group = onlyChapters()->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    restoreControl(details[0], json, FilterNames::onlyChapters);
    restoreControl(details[1], json, FilterNames::alsoSections);
    restoreControl(details[2], json, FilterNames::maxDetails);
    QRadioButton *chosen = nullptr;
    // The first detail that is on wins: with alsoSections and maxDetails both stored as 1,
    // alsoSections stays and maxDetails is cleared.
    for (QRadioButton *detail : details) {
        if (detail->isChecked() && !chosen)
            chosen = detail;
        else
            detail->setChecked(false);
    }
    (chosen ? chosen : details[0])->setChecked(true);
    if (group)
        group->setExclusive(exclusive);
    // Reads the scenes box, so restore() must have set that box before it calls this method.
    for (QRadioButton *detail : details)
        detail->setEnabled(scenes()->isChecked());
}
