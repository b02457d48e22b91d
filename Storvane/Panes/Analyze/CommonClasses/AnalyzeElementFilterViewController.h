#pragma once

#include "Panes/Analyze/CommonClasses/AnalyzeGenericFilterViewController.h"

#include <QString>

#include <utility>
#include <vector>

// The filter panel of a report on chosen elements (characters, props, locations): the shared controls
// (text size, page breaks, media, footnote, pictures, paper, cards, grey rows, scenes and their three
// details), and below them the check boxes of the element kind's own options. It starts with pictures
// and scenes on, so that a document without stored settings reports each element with its picture and
// scenes rather than a bare name. In a screenplay the scene details are hidden; in a book the scenes box
// reads "Section" (adaptTo).
//
// A stored configuration that is not a JSON object changes nothing; one without a whole text size keeps
// the current size. The scene details are enabled exactly while scenes are on, and one of them is always
// chosen (only chapters when none was). Main thread only.
class AnalyzeElementFilterViewController final : public AnalyzeGenericFilterViewController
{
    Q_OBJECT

public:
    // One of the kind's own check boxes: its title (translated in this class's context) and the filter
    // value it gives.
    struct Option
    {
        const char *title;
        FilterNames name;
    };
    // What sets one element kind's panel apart: its object name and its own options, in their order.
    struct Kind
    {
        QString name;
        std::vector<Option> options;
    };

    explicit AnalyzeElementFilterViewController(const Kind &kind, QWidget *parent = nullptr);

    // The check box of the kind's own option that gives the filter value; null when the kind has none.
    QCheckBox *option(FilterNames name) const;

    void adaptTo(bool bookBased);

    FilterObject filters() const override;
    void restore(const QByteArray &configuration) override;

private:
    void restoreSceneDetails(const QJsonObject &json);

    std::vector<std::pair<FilterNames, QCheckBox *>> m_options;
};
