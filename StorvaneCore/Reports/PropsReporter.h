#pragma once

#include "Reports/Reporter.h"

#include <vector>

class Props;
class ReportPictureSource;

// The report on props: per prop a block (picture, name, owner, state and acquisition) and the sections
// the filters switch on (description, media, scenes or the sections listing, cards, web links), with one
// row counter through the whole page. Lives for one report() call. Main thread only.
class PropsReporter final : public Reporter
{
public:
    // `pictures` draws the card pictures; without it cards show "?".
    PropsReporter(QObject *view, std::vector<Props *> props, std::optional<FilterObject> filters,
                  const AssetLocator *packageManager, bool dark, const ReportController *controller,
                  ReportPictureSource *pictures);

    const std::vector<Props *> &props() const { return m_props; }
    void setProps(std::vector<Props *> props) { m_props = std::move(props); }

    // None for an empty list.
    std::optional<QString> report() override;

private:
    QString element(Props &props, int &counter);

    std::vector<Props *> m_props;
    ReportPictureSource *m_pictures;
};
