#include "Panes/Analyze/CommonClasses/AnalyzeTextSizeFilterViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>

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
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(configuration, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return;
    const QJsonObject object = json.object();
    restoreControl(footnote(), object, FilterNames::footnote);
    if (object.contains(rawValue(FilterNames::fontSize)))
        restoreFontSize(object);
}
