#include "Panes/Analyze/Reporters/ApplicationReportPictures.h"

#include "Panes/Analyze/Reporters/CardImageMakerForReporter.h"

#include "Components/Sociogram/CharacterLabViewController.h"
#include "Components/Sociogram/SociogramPicture.h"

#include "Model/Card.h"
#include "Package/PackageAssetLocator.h"
#include "Package/PackageAssets.h"
#include "Package/PackageManager.h"
#include "Services/AnalyzerCache.h"

#include <QFile>
#include <QUuid>

std::optional<QString> WorkingAssetLocator::assetsUrl(const QString &file) const
{
    return m_assets.toURL(file);
}

ApplicationReportPictures::ApplicationReportPictures(PackageManager &packageManager)
    : m_packageManager(packageManager), m_assets(std::make_unique<PackageAssetLocator>(packageManager)), m_drawn(packageManager.assets())
{
}

ApplicationReportPictures::~ApplicationReportPictures()
{
    for (const QString &path : std::as_const(m_uncachedPictures))
        QFile::remove(path);
}

std::optional<QString> ApplicationReportPictures::cardPicture(Card &card)
{
    if (!card.uniqueId().isEmpty())
        return CardImageMakerForReporter::cachedPicture(card, m_drawn, m_assets.get());
    const QString path =
        analyzerCopyPath(QStringLiteral("cardImg-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QImage> picture = CardImageMakerForReporter::draw(card, m_assets.get());
    if (!picture || !CardImageMakerForReporter::write(*picture, path))
        return std::nullopt;
    m_uncachedPictures.append(path);
    return path;
}

std::optional<QString> ApplicationReportPictures::sociogramPicture(Sociogram &sociogram)
{
    CharacterLabViewController nodePictures(&sociogram, &m_packageManager);
    PackageSociogramPictureStore store(m_packageManager);
    return SociogramPicture::offscreenSociogram(sociogram, nodePictures, store, {.reuseStoredPicture = true});
}
