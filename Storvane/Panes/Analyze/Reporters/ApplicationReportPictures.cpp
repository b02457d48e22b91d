/*
 * Supplies card and sociogram pictures to reports as file paths. A card is drawn at once but
 * encoded by a worker, so its path can be returned before the file exists; finishPictures() has to
 * run before the files are read.
 */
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
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>

std::optional<QString> WorkingAssetLocator::assetsUrl(const QString &file) const
{
    return m_assets.toURL(file);
}

ApplicationReportPictures::ApplicationReportPictures(PackageManager &packageManager)
    : m_packageManager(packageManager), m_assets(std::make_unique<PackageAssetLocator>(packageManager)), m_drawn(packageManager.assets())
{
    // Encoding takes longer than drawing: the workers share what the main thread leaves.
    m_writers.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ApplicationReportPictures::~ApplicationReportPictures()
{
    // The workers finish first, since one still writing could create its file after the removal
    // below.
    finishPictures();
    for (const QString &path : std::as_const(m_uncachedPictures))
        QFile::remove(path);
}

std::optional<QString> ApplicationReportPictures::cardPicture(Card &card)
{
    if (!card.uniqueId().isEmpty()) {
        const std::optional<QString> path = card.urlInTemp(m_drawn);
        if (!path)
            return std::nullopt;
        // The set is asked first because a picture still being encoded has no file yet; without
        // it, a card asked for twice would be drawn twice and written by two workers to one path.
        if (m_writing.contains(*path) || QFileInfo(*path).isFile())
            return path;
        return drawAndWrite(card, *path);
    }
    // Without an id there is no name to find the picture by again, so a fresh UUID keeps such
    // cards from sharing a file.
    const QString path =
        analyzerCopyPath(QStringLiteral("cardImg-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QString> drawn = drawAndWrite(card, path);
    if (drawn)
        m_uncachedPictures.append(path);
    return drawn;
}

std::optional<QString> ApplicationReportPictures::drawAndWrite(Card &card, const QString &path)
{
    const std::optional<QImage> picture = CardImageMakerForReporter::draw(card, m_assets.get());
    if (!picture)
        return std::nullopt;
    // Changed on the calling thread only, never by the workers, so the set needs no lock.
    m_writing.insert(path);
    // A picture encoded while others are takes its worker's thread only: the workers share the cores
    // already, and more threads only cost switching between them (the report of 200 cards took longer).
    const auto encoding = m_writers.activeThreadCount() > 0 ? CardImageMakerForReporter::Encoding::callingThread
                                                            : CardImageMakerForReporter::Encoding::twoThreads;
    // The image is captured by value, which shares its pixels, so the worker depends on neither
    // the card nor this call's locals.
    m_writers.start([picture = *picture, path, encoding] { CardImageMakerForReporter::write(picture, path, encoding); });
    return path;
}

void ApplicationReportPictures::finishPictures()
{
    m_writers.waitForDone();
    // From here the file check in cardPicture() answers alone, so a picture that did not reach the
    // disk is drawn again when next asked for.
    m_writing.clear();
}

std::optional<QString> ApplicationReportPictures::sociogramPicture(Sociogram &sociogram)
{
    CharacterLabViewController nodePictures(&sociogram, &m_packageManager);
    PackageSociogramPictureStore store(m_packageManager);
    return SociogramPicture::offscreenSociogram(sociogram, nodePictures, store, {.reuseStoredPicture = true});
}
