/*
 * Offers the text size, paper and footnote controls, turns footnote and text size into a
 * FilterObject, and sets those two again from a stored configuration.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>

// Static because the result is passed to the base constructor, before this object exists.
AnalyzeGenericFilterViewController::Controls AnalyzeTextSizeFilterViewController::textSizeControls()
{
    Controls controls;
    controls.fontSize = true;
    controls.paper = true;
    controls.footnote = true;
    return controls;
}

AnalyzeTextSizeFilterViewController::AnalyzeTextSizeFilterViewController(QWidget *parent)
    : AnalyzeGenericFilterViewController(textSizeControls(), parent)
{
}

FilterObject AnalyzeTextSizeFilterViewController::filters() const
{
    return FilterObject(FilterObject::Names{{FilterNames::footnote, footnote()->isChecked()},
                                            {FilterNames::fontSize, fontSize()->currentIndex()}});
}

void AnalyzeTextSizeFilterViewController::restore(const QByteArray &configuration)
{
    const std::optional<QJsonObject> stored = configurationObject(configuration);
    if (!stored)
        return;
    const QJsonObject &object = *stored;
    restoreControl(footnote(), object, FilterNames::footnote);
    // A configuration without a text size keeps the current one, instead of being treated as out
    // of range.
    if (object.contains(rawValue(FilterNames::fontSize)))
        restoreFontSize(object);
}
