#pragma once

#include "../../Shell/Document/DocumentTestSupport.h"
#include "SpellingFixture.h"

#include "Foundation/KeyedArchive.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class EditorController;
class EditorView;
class QMessageBox;
class QWidget;
class SVWindow;
class Writer;

// A document as the application shows it, with the Write pane: a generated screenplay or book package
// read into a Document whose main window has the real toolbar band, on virtual time. The package's
// background spelling runs inline on the main queue with the fixture dictionary (or the one the options
// name), so the pane's spelling state is the controller's. The outline width default is removed before and after.
class WriteWorld
{
public:
    struct Options
    {
        QString templateName = QStringLiteral("Screenplay");
        // Pages of the generated script (the generator gives about this many); 0 leaves the script empty.
        int pages = 3;
        // A script given as an outline (EditorTestSupport::outlineDocument) in place of a generated one.
        QString outline;
        // Metadata entries besides "template".
        ArchiveMap metadata;
        // Revisions copied behind the first one; the document shows the last.
        int furtherRevisions = 0;
        // A new untitled document of the template instead of a generated package.
        bool newDocument = false;
        // With newDocument: the screenplay file (FDX or Fountain) the new document imports.
        std::optional<QString> importUrl;
        // The set-up's passes run before the world is handed over (the editors are then in place).
        bool settled = true;
        // The main window's size; an invalid size keeps the size the window opened at.
        QSize windowSize = QSize(1280, 860);
        // The dictionary of the background spelling.
        FixtureSpellChecker::Dictionary dictionary = FixtureSpellChecker::Dictionary::fixture;
    };

    WriteWorld();
    explicit WriteWorld(const Options &options);
    ~WriteWorld();

    WriteWorld(const WriteWorld &) = delete;
    WriteWorld &operator=(const WriteWorld &) = delete;

    FixtureSpellChecker spelling;
    std::unique_ptr<DocumentWorld> documents;
    Document *document = nullptr;
    SVWindow *window = nullptr;
    EditorController *controller = nullptr;

    // The Write pane the main window shows; null when another pane is shown.
    Writer *writer() const;
    static Writer *writerOf(Document &document);
    EditorView &editor(std::size_t index = 0) const;
    // Runs the dispatcher's passes, the posted widget events and the layout.
    void settle();
    // Shows the pane of the main window (0 Write, 1 Organize, ...) and lets its slide finish.
    bool show(int pane);
    // Another document's package made like this one's (for a second document in the same world).
    QString makePackage(const Options &options);

private:
    QString m_packages;
    int m_made = 0;
    // The options of the packages this world has made (see makePackage()).
    QSet<QByteArray> m_keys;
};

// The window-modal message boxes the window shows now.
QList<QMessageBox *> shownAlerts(QWidget &window);
