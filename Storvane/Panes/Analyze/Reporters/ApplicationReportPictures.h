#pragma once

#include "Reports/ReportPictureSource.h"

#include "Model/AssetLocator.h"

#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <memory>

class PackageAssets;
class PackageManager;

// The document's working assets folder: where the pictures drawn for reports go, beside the assets the
// document added since its last save, and where the editor removes a changed card's picture.
class WorkingAssetLocator final : public AssetLocator
{
public:
    explicit WorkingAssetLocator(const PackageAssets &assets) : m_assets(assets) {}
    std::optional<QString> assetsUrl(const QString &file) const override;

private:
    const PackageAssets &m_assets;
};

// The application's pictures for the reports of one document. Cards with a unique id are drawn once
// into the package's assets and reused until they change; cards are drawn on the main thread and their
// pictures encoded and written by worker threads meanwhile, until finishPictures(); a card without one gets a picture of its own
// in the cache folder, drawn anew for every report and removed when this source goes. Sociograms are
// drawn off screen from their nodes' stored places into the package's assets, named in the sociogram's
// hugeThumbnail outside the undo history, and reused while that file exists. Keep the source until the
// report's page has been rendered. Main thread only.
class ApplicationReportPictures final : public ReportPictureSource
{
public:
    // The package manager outlives the source.
    explicit ApplicationReportPictures(PackageManager &packageManager);
    ~ApplicationReportPictures() override;

    std::optional<QString> cardPicture(Card &card) override;
    std::optional<QString> sociogramPicture(Sociogram &sociogram) override;
    void finishPictures() override;

    ApplicationReportPictures(const ApplicationReportPictures &) = delete;
    ApplicationReportPictures &operator=(const ApplicationReportPictures &) = delete;

private:
    std::optional<QString> drawAndWrite(Card &card, const QString &path);

    PackageManager &m_packageManager;
    std::unique_ptr<AssetLocator> m_assets; // where the document's pictures are read
    WorkingAssetLocator m_drawn;            // where card pictures are written
    QStringList m_uncachedPictures;
    QSet<QString> m_writing; // paths answered whose files may still be being written
    QThreadPool m_writers;
};
