#pragma once

#include "AnalyzeTestSupport.h"

#include "Kit/Panes/PaneDescriptions.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

class DocumentSession;
class EditorController;
class PackageManager;

// A document as the Analyze pane sees it: a package of the named template with a generated script of
// `pages` pages (none: empty), opened through a document session on virtual time, a main window and its
// Analyze description, and renderers that the test finishes (fakes) unless it asks for the real one.
class AnalyzeWorld
{
public:
    explicit AnalyzeWorld(const QString &templateName = QStringLiteral("Screenplay"), int pages = 3);
    ~AnalyzeWorld();

    AnalyzeWorld(const AnalyzeWorld &) = delete;
    AnalyzeWorld &operator=(const AnalyzeWorld &) = delete;

    MainQueueTestDriver queue;
    PackageManager &package() const;
    EditorController &controller() const { return *m_controller; }
    EditorController &secondController() const { return *m_secondController; }
    AnalyzeDescription &description() const { return *m_description; }
    QWidget &window() { return m_window; }
    DocumentSession &session() const { return *m_session; }

    // A fake renderer of a report panel, kept here; `alive` is false once its panel is gone.
    struct Kept
    {
        AnalyzeTestSupport::FakeReportRenderer fake;
        bool alive = true;
    };
    // Makes fake renderers and keeps them, in the order made.
    std::function<std::unique_ptr<ReportRenderer>()> fakeRenderers();
    std::vector<std::shared_ptr<Kept>> renderers;
    // Finishes every running job of a living panel with a two-page PDF; answers how many.
    int finishAll();
    // Jobs started by all fake renderers.
    int jobsStarted() const;

    // Ends the session now (as a closed document does); the description goes first.
    void close();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DocumentSession> m_session;
    EditorController *m_controller = nullptr;
    EditorController *m_secondController = nullptr;
    QWidget m_window;
    std::unique_ptr<AnalyzeDescription> m_description;
};
