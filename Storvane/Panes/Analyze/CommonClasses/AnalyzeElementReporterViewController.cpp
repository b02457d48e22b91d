/*
 * Produces an element report by bundling elements, filters, asset locator and pictures into a
 * Sources value for the kind's page functions. generateHTML() makes the page in one pass,
 * startPage() in slices where the kind offers them. Both take their assets from m_assets, which is
 * made again when the package manager changes.
 */
#include "Panes/Analyze/CommonClasses/AnalyzeElementReporterViewController.h"

#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"

#include "Package/PackageAssetLocator.h"
#include "Services/DarkMode.h"

// Defined here because the header only forward-declares the types its unique_ptr members delete.
AnalyzeElementReportAssets::AnalyzeElementReportAssets() = default;
AnalyzeElementReportAssets::~AnalyzeElementReportAssets() = default;

void AnalyzeElementReportAssets::makeFor(PackageManager *packageManager)
{
    // The same manager keeps its assets, so pointers handed out earlier stay valid. A call with
    // another manager, or with null, destroys them.
    if (packageManager == m_for && m_locator)
        return;
    m_pictures.reset();
    m_locator.reset();
    m_for = packageManager;
    if (!packageManager)
        return;
    m_locator = std::make_unique<PackageAssetLocator>(*packageManager);
    m_pictures = std::make_unique<ApplicationReportPictures>(*packageManager);
}

const AssetLocator *AnalyzeElementReportAssets::locator(PackageManager *packageManager)
{
    makeFor(packageManager);
    return m_locator.get();
}

ApplicationReportPictures *AnalyzeElementReportAssets::pictures(PackageManager *packageManager)
{
    makeFor(packageManager);
    return m_pictures.get();
}

AnalyzeElementReporterViewController::AnalyzeElementReporterViewController(Kind kind,
                                                                           std::unique_ptr<ReportRenderer> renderer,
                                                                           QWidget *parent)
    : AnalyzeGenericReporterViewController(std::move(renderer), parent)
    , m_kind(std::move(kind))
{
    setObjectName(m_kind.name);
}

std::optional<QString> AnalyzeElementReporterViewController::generateHTML(const Elements &elements,
                                                                          const FilterObject &filters,
                                                                          PackageManager *packageManager,
                                                                          EditorController *controller, bool dark)
{
    const Sources sources{this, elements, filters, m_assets.locator(packageManager), m_assets.pictures(packageManager)};
    return withReportDocument(controller,
                              [&](const ReportController *document) { return m_kind.page(sources, document, dark); });
}

std::unique_ptr<AnalyzeGenericReporterViewController::SlicedPage>
AnalyzeElementReporterViewController::startPage(const Elements &elements, const FilterObject &filters,
                                                PackageManager *packageManager, EditorController *controller)
{
    // Null means that this kind has no sliced form.
    if (!m_kind.slicedPage)
        return nullptr;
    // This local holds references to the elements and filters, so a page that outlives the call
    // must not keep a reference to it.
    const Sources sources{this, elements, filters, m_assets.locator(packageManager), m_assets.pictures(packageManager)};
    return m_kind.slicedPage(sources, controller);
}

AnalyzeGenericReporterViewController::Message
AnalyzeElementReporterViewController::messageText(const Elements &, const Elements &) const
{
    // The dark state is read on each call, so the picture follows the mode at the time the message
    // is asked for.
    return {loc(m_kind.emptyTitle), loc(m_kind.emptyText),
            AnalyzeEmptyPictures::picture(m_kind.emptyPicture, DarkMode::shared().dark())};
}
