#include "Foundation/FatalError.h"
#include "Foundation/Paths.h"
#include "Foundation/Uuid.h"
#include "Gui/FontSubstitution.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

TEST(Uuid, UpperCaseWithoutBracesAndUnique)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString uuid = newUuidString();
        EXPECT_TRUE(form.match(uuid).hasMatch()) << uuid.toStdString();
        const QUuid parsed(uuid);
        EXPECT_EQ(parsed.version(), QUuid::Random) << uuid.toStdString();
        EXPECT_EQ(parsed.variant(), QUuid::DCE) << uuid.toStdString();
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100);
}

TEST(FatalError, HookSeesMessageAndFileName)
{
    struct Stop
    {
        QString text;
    };
    setFatalErrorHandler([](const QString &message, const QString &file) { throw Stop{fatalErrorText(message, file)}; });
    try {
        fatalError(QStringLiteral("broken chain"));
        FAIL() << "fatalError returned";
    } catch (const Stop &stop) {
        EXPECT_EQ(stop.text, QStringLiteral("Fatal error: FoundationServicesTest.cpp: broken chain"));
    }
    setFatalErrorHandler({});
}

TEST(FatalErrorDeathTest, EndsTheProgramWithFatalErrorAndFileName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(fatalError(QStringLiteral("broken chain")), "Fatal error: FoundationServicesTest.cpp: broken chain");
}

TEST(Paths, FoldersAreCreatedPrivateAndCanBeRedirected)
{
    for (Paths::Location location : {Paths::Location::Logs, Paths::Location::ApplicationData,
                                      Paths::Location::WorkingCopies, Paths::Location::Caches}) {
        const QString folder = Paths::path(location);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_TRUE(folder.startsWith(QDir::homePath())) << "tests must never touch the real home: " << folder.toStdString();
        EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                  QFile::Permissions()) << folder.toStdString();
    }
    const QString elsewhere = QDir::homePath() + QStringLiteral("/elsewhere/logs");
    Paths::setOverride(Paths::Location::Logs, elsewhere);
    EXPECT_EQ(Paths::path(Paths::Location::Logs), elsewhere);
    EXPECT_TRUE(QFileInfo(elsewhere).isDir());
    Paths::clearOverrides();
    EXPECT_NE(Paths::path(Paths::Location::Logs), elsewhere);
}

TEST(FontSubstitution, DocumentFontsResolveToInstalledFamilies)
{
    const QStringList missing = FontSubstitution::missingFamilies();
    ASSERT_TRUE(missing.isEmpty()) << "Fonts missing: " << missing.join(QStringLiteral(", ")).toStdString()
                                   << ". Run scripts/install-deps (fonts-liberation2, fonts-sil-charis, fonts-dejavu-core).";
    for (const auto &substitute : FontSubstitution::substitutes()) {
        QFont font(substitute.requested, 12);
        EXPECT_EQ(QFontInfo(font).family(), substitute.installed)
            << substitute.requested.toStdString() << " resolves to " << QFontInfo(font).family().toStdString();
    }
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), FontSubstitution::systemFontFamily());
}
