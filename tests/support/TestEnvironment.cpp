#include "support/TestEnvironment.h"

#include "Gui/FontSubstitution.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace TestEnvironment {
namespace {

std::unique_ptr<QTemporaryDir> &temporaryHome()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

void setVariable(const char *name, const QString &value)
{
    qputenv(name, value.toLocal8Bit());
}

} // namespace

void prepareBeforeApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");

    auto &dir = temporaryHome();
    dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/storvane-test-XXXXXX"));
    if (!dir->isValid()) {
        std::fprintf(stderr, "Cannot create a temporary home for the tests\n");
        std::exit(2);
    }
    const QString root = dir->path();
    for (const char *sub : {"config", "data", "cache", "runtime", "Documents"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setVariable("HOME", root);
    setVariable("XDG_CONFIG_HOME", root + QStringLiteral("/config"));
    setVariable("XDG_DATA_HOME", root + QStringLiteral("/data"));
    setVariable("XDG_CACHE_HOME", root + QStringLiteral("/cache"));
    setVariable("XDG_RUNTIME_DIR", root + QStringLiteral("/runtime"));
    setVariable("XDG_DOCUMENTS_DIR", root + QStringLiteral("/Documents"));
}

void prepareAfterApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Storvane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("corlan.com"));
    FontSubstitution::install();
}

QString home()
{
    const auto &dir = temporaryHome();
    return dir ? dir->path() : QString();
}

} // namespace TestEnvironment
