// Makes the example documents of the start window into a folder, at build time:
//
//     StorvaneExampleGenerator <output folder>
//
// It runs headless in a scratch home, so that neither the user's settings nor the machine's languages
// change what it writes. Fails (exit status 1) when a placeholder of the examples has no English text in
// the string table, or when a package cannot be written.

#include "ExampleDocuments.h"

#include "Shell/Document/Application.h"

#include "Editor/EditingEnvironment.h"
#include "Package/PackageEnvironment.h"
#include "Services/Localization.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// The background work of an open document (spelling) has nothing to do here.
class NoBackgroundTasks final : public PackageBackgroundTasks
{
};

void fail(const QString &message)
{
    std::fprintf(stderr, "StorvaneExampleGenerator: %s\n", qPrintable(message));
}

// Sets the variables that decide the program's folders and platform; answers the scratch folder, which
// lives as long as the returned object.
std::unique_ptr<QTemporaryDir> scratchHome()
{
    auto home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/storvane-examples-XXXXXX"));
    if (!home->isValid())
        return nullptr;
    const QString root = home->path();
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    // The English texts and the US date, whatever the machine's language.
    qputenv("LANGUAGE", "en");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return home;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fail(QStringLiteral("usage: StorvaneExampleGenerator <output folder>"));
        return 2;
    }
    const std::unique_ptr<QTemporaryDir> home = scratchHome();
    if (!home) {
        fail(QStringLiteral("no scratch folder"));
        return 1;
    }
    QApplication app(argc, argv);
    prepareApplication(app);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(output)) {
        fail(QStringLiteral("the folder %1 cannot be made").arg(output));
        return 1;
    }

    bool missing = false;
    for (const QString &key : examplePlaceholderKeys()) {
        const QString tableKey = QStringLiteral("EXAMPLE_DOCUMENT_") + key.toUpper();
        if (locDirectlyWithFail(tableKey) == tableKey) {
            fail(QStringLiteral("the string table has no text for %1").arg(tableKey));
            missing = true;
        }
    }
    if (missing)
        return 1;

    PackageEditorServices services = documentEditorServices();
    services.makeBackgroundTaskManager = [](PackageManager &) { return std::make_unique<NoBackgroundTasks>(); };
    PackageEnvironment::setCurrent(editingEnvironment(std::move(services)));
    for (const ExamplePackage &package : examplePackages()) {
        if (const auto written = writeExamplePackage(package, output); !written.ok()) {
            fail(QStringLiteral("%1: %2").arg(package.name, written.error().message()));
            return 1;
        }
    }
    PackageEnvironment::setCurrent({});
    return 0;
}
