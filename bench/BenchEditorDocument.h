#pragma once

#include "Foundation/MainQueue.h"
#include "Package/PackageEditorServices.h"
#include "StorvaneCore/support/ScriptGenerator.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class BaseItem;
class DocumentSession;
class EditorController;
class ObjectContext;
class Revision;

// Standard output silenced for its lifetime (a window's first layout prints its time).
class BenchQuietStdout
{
public:
    BenchQuietStdout();
    ~BenchQuietStdout();
    BenchQuietStdout(const BenchQuietStdout &) = delete;
    BenchQuietStdout &operator=(const BenchQuietStdout &) = delete;

private:
    int m_saved = -1;
};

// The editor services of a bench document: the package's chunked undo and no background tasks.
PackageEditorServices benchEditorServices();
// The same with a stand-in for the chunked undo, whose own work a benchmark does not measure.
PackageEditorServices benchStandInEditorServices();

struct BenchEditorSetup
{
    ScriptOptions script{7, 120, 12};
    PackageEditorServices services = benchEditorServices();
    // Whether a main window's controller is made and laid out (measuring on two threads).
    bool laidOut = true;
    // Whether the main queue runs on virtual time (`queue`) rather than the clock.
    bool virtualTime = true;
    // Adds to the generated script before it is saved.
    std::function<void(ObjectContext &, Revision &, BaseItem &root)> addToScript;
};

// A generated screenplay saved in a real package and opened through a document session in an editing
// environment with the setup's services, on the main queue's virtual time unless the setup says
// otherwise (then `queue` is empty). With laidOut, `controller` is the session's main controller, set up;
// the queue is not advanced.
class BenchEditorDocument
{
public:
    explicit BenchEditorDocument(const BenchEditorSetup &setup = {});
    ~BenchEditorDocument();
    BenchEditorDocument(const BenchEditorDocument &) = delete;
    BenchEditorDocument &operator=(const BenchEditorDocument &) = delete;

    ObjectContext &context() const;
    Revision &lastRevision() const;

    std::optional<MainQueueTestDriver> queue;
    QTemporaryDir folder;
    std::unique_ptr<DocumentSession> session;
    EditorController *controller = nullptr;
};
