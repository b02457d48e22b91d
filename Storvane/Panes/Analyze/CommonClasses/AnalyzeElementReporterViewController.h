#pragma once

#include "Panes/Analyze/Characters/AnalyzeEmptyPictures.h"
#include "Panes/Analyze/CommonClasses/AnalyzeGenericReporterViewController.h"

#include "Services/Localization.h"

#include <functional>
#include <memory>

class ApplicationReportPictures;
class AssetLocator;
class ReportPictureSource;

// Where the element reports of one report panel find the document's pictures and draw their card
// pictures; made for the first report of a package and kept with the panel, so pictures drawn for a
// page outlive its rendering. Main thread only.
class AnalyzeElementReportAssets
{
public:
    AnalyzeElementReportAssets();
    ~AnalyzeElementReportAssets();

    // None without a package manager.
    const AssetLocator *locator(PackageManager *packageManager);
    ApplicationReportPictures *pictures(PackageManager *packageManager);

private:
    void makeFor(PackageManager *packageManager);

    PackageManager *m_for = nullptr;
    std::unique_ptr<AssetLocator> m_locator;
    std::unique_ptr<ApplicationReportPictures> m_pictures;
};

// The report panel of a group that reports on chosen elements (characters, props, locations): the
// kind's reporter over the chosen elements, in the order given, with the window's revision and page
// labels as its document. With nothing chosen it shows the kind's message, the same whether the
// document has no such elements or none is selected.
class AnalyzeElementReporterViewController final : public AnalyzeGenericReporterViewController
{
    Q_OBJECT

public:
    // What a kind's reporter is made with. The panel is the reporter's view; the document is null when
    // no window edits the document, the locator and pictures without a package manager.
    struct Sources
    {
        QObject *view = nullptr;
        const Elements &elements;
        const FilterObject &filters;
        const AssetLocator *locator = nullptr;
        ReportPictureSource *pictures = nullptr;
    };
    // What sets one kind's panel apart.
    struct Kind
    {
        QString name; // the panel's object name
        LocalizedString emptyTitle;
        LocalizedString emptyText;
        AnalyzeEmptyPictures::Kind emptyPicture;
        // The whole page in one pass, or none when there is nothing to show.
        std::function<std::optional<QString>(const Sources &sources, const ReportController *document, bool dark)>
            page;
        // For a kind whose reports can grow large: the page in slices (see SlicedPage); empty for the others.
        std::function<std::unique_ptr<SlicedPage>(const Sources &sources, EditorController *controller)> slicedPage;
    };

    explicit AnalyzeElementReporterViewController(Kind kind, std::unique_ptr<ReportRenderer> renderer = nullptr,
                                                  QWidget *parent = nullptr);

    std::optional<QString> generateHTML(const Elements &elements, const FilterObject &filters,
                                        PackageManager *packageManager, EditorController *controller,
                                        bool dark) override;
    std::unique_ptr<SlicedPage> startPage(const Elements &elements, const FilterObject &filters,
                                          PackageManager *packageManager, EditorController *controller) override;
    Message messageText(const Elements &allElements, const Elements &selectedElements) const override;

private:
    Kind m_kind;
    AnalyzeElementReportAssets m_assets;
};
