#pragma once

#include "Shell/Document/DocumentController.h"
#include "Shell/Document/FileChooser.h"

#include "Foundation/UserDefaults.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The system as the controller's tests answer for it: every launch step is written into `log`, the
// templates text and the example packages are what the test sets, and the end of the process is only
// noted.
class RecordingLaunchServices final : public LaunchServices
{
public:
    QStringList log;
    std::optional<QString> templates;
    QMap<QString, QString> examples;
    // A folder of example packages, looked up as the application looks them up, for names not in
    // `examples`.
    QString exampleFolder;
    bool subscribed = false;

    void startReviewer() override { log << QStringLiteral("reviewer"); }
    void checkFirstLaunch(const QString &, const QString &) override { log << QStringLiteral("firstLaunch"); }
    void startHelp() override { log << QStringLiteral("help"); }
    void showManual() override { log << QStringLiteral("manual"); }
    bool hasAlreadySubscribedToNewsletter() override { return subscribed; }
    void showNewsletterSheet(QWidget *) override { log << QStringLiteral("newsletterSheet"); }
    void checkAds() override { log << QStringLiteral("ads"); }
    void removeStaleWorkingCopies() override { log << QStringLiteral("removeStaleWorkingCopies"); }
    void initialisePrintInfo() override { log << QStringLiteral("printInfo"); }
    std::optional<QString> templatesText() override { return templates; }
    std::optional<QString> exampleUrl(const QString &name) override
    {
        if (examples.contains(name))
            return examples.value(name);
        return exampleFolder.isEmpty() ? std::nullopt : exampleIn({exampleFolder}, name);
    }
    void showTemplateError(const QString &message) override { log << QStringLiteral("templateError: ") + message; }
    void showInFileManager(const QString &path) override { log << QStringLiteral("showInFileManager: ") + path; }
    void gracefulExit() override { log << QStringLiteral("gracefulExit"); }
    void terminate() override { log << QStringLiteral("terminate"); }
};

// A file panel that the test answers: the last request waits in `pending` until answer().
class ScriptedFileChooser final : public FileChooser
{
public:
    struct Pending
    {
        Request request;
        Completion done;
    };
    std::optional<Pending> pending;
    int requests = 0;

    void chooseFile(QWidget *, const Request &request, Completion done) override
    {
        ++requests;
        pending = Pending{request, std::move(done)};
    }
    void answer(std::optional<QString> path)
    {
        auto waiting = std::move(pending);
        pending.reset();
        waiting->done(std::move(path));
    }
};

// A controller over the recording services, a scripted panel and defaults of its own.
class ControllerWorld
{
public:
    ControllerWorld();
    ~ControllerWorld();

    QString path(const QString &name) const { return m_folder.filePath(name); }

    RecordingLaunchServices *services = nullptr;
    ScriptedFileChooser *chooser = nullptr;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<DocumentController> controller;

private:
    QTemporaryDir m_folder;
};
